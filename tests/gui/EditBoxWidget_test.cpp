// The edit box: which keys add or remove what, the caret's fade, where text and caret are drawn.
#include <string>
#include <vector>

#include "gui/EditBoxWidget.h"
#include "gui/GuiTestSupport.h"

namespace {

// Opens a window holding one edit box for each test. Keys reach the box through the widget
// manager, and the commands it sends back are collected in the sink.
class EditBoxWidgetTest : public CGuiTest {
protected:
    EditBoxWidgetTest() {
        AddFont();
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // do not compile in a constructor. AddFont comes first because this layout names font "f".
        EXPECT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"1\">"
                         "<edit id=\"4\" x=\"100\" y=\"50\" w=\"200\" h=\"40\" font=\"f\"/></window>",
                         &sink));
        // The cast is unchecked, so id 4 in the layout above must stay an edit element.
        edit = static_cast<CEditBoxWidget*>(Current()->FindWidget(4));
    }
    CRecordingSink sink;
    CEditBoxWidget* edit = nullptr;
};

}  // namespace

TEST_F(EditBoxWidgetTest, KeysAsATable) {
    struct Case {
        const char* what;
        std::string before;
        // A chr of 0 means the event carries no character, and the key code has to supply it. The
        // sign cases do the reverse with key 0, so the character alone must be enough.
        int key, chr;
        bool shift;
        std::string after;
        // Whether the box must send its own command; in this table that is exactly when the text
        // changes.
        bool command;
    };
    // Twelve characters fill the box: a further 'm' leaves the text as it is, while Backspace
    // still shortens it to eleven.
    const std::string twelve = "abcdefghijkl";
    const std::vector<Case> cases = {
        {"a letter", "", HGEK_A, 'a', false, "a", true},
        {"the engine's upper case", "x", HGEK_A, 'A', true, "xA", true},
        {"Shift does not touch the engine's character", "", HGEK_B, 'b', true, "b", true},
        {"a digit", "", HGEK_1, '1', false, "1", true},
        {"no character: from the key code", "", HGEK_Q, 0, false, "q", true},
        {"no character, Shift held: upper case", "", HGEK_A, 0, true, "A", true},
        {"no character, last letter", "", HGEK_Z, 0, false, "z", true},
        {"minus from its key", "a", HGEK_MINUS, 0, false, "a-", true},
        {"full stop from its key", "a", HGEK_PERIOD, 0, false, "a.", true},
        {"every sign", "", 0, '!', false, "!", true},
        {"dollar", "", 0, '$', false, "$", true},
        {"ampersand", "", 0, '&', false, "&", true},
        {"asterisk", "", 0, '*', false, "*", true},
        {"plus", "", 0, '+', false, "+", true},
        {"at sign", "", 0, '@', false, "@", true},
        {"a sign the box does not take", "a", HGEK_3, '#', true, "a", false},
        {"percent", "a", 0, '%', false, "a", false},
        {"a Latin-1 letter is outside the range", "a", 0, 0xE9, false, "a", false},
        {"a code past a byte", "a", 0, 0x1E9, false, "a", false},
        {"a negative code", "a", 0, -23, false, "a", false},
        {"Enter", "a", HGEK_ENTER, 13, false, "a", false},
        {"a leading space is refused", "", HGEK_SPACE, ' ', false, "", false},
        {"a later space is taken", "ab", HGEK_SPACE, ' ', false, "ab ", true},
        {"a thirteenth character", twelve, HGEK_M, 'm', false, twelve, false},
        {"Backspace", "abc", HGEK_BACKSPACE, 8, false, "ab", true},
        {"Delete", "abc", HGEK_DELETE, 0, false, "ab", true},
        {"Backspace on nothing", "", HGEK_BACKSPACE, 8, false, "", false},
        {"Backspace on a full box", twelve, HGEK_BACKSPACE, 8, false, "abcdefghijk", true},
    };
    for (const Case& c : cases) {
        // Text and recorded commands are reset per case, so one open window serves the whole table
        // and no case depends on the one before.
        edit->text = c.before;
        sink.commands.clear();
        // Shift is set in the engine's key state; the event's own flags stay 0.
        hge->keyMods = c.shift ? HGEINP_SHIFT : 0;
        // Sent through the manager with no click beforehand, so the box must receive keys without
        // being selected first.
        g_widgetManager->OnInputEvent(Event(INPUT_KEYDOWN, c.key, 0, 0, 0, c.chr));
        EXPECT_EQ(edit->text, c.after) << c.what;
        // Enter also commands the window itself (1000); only the box's own command counts here.
        int own = 0;
        for (const auto& cmd : sink.commands) {
            if (cmd.widgetId == 4) {
                EXPECT_EQ(cmd.event, 1);
                ++own;
            }
        }
        // An exact count, so a command sent twice for one key fails as well.
        EXPECT_EQ(own, c.command ? 1 : 0) << c.what;
    }
}

TEST_F(EditBoxWidgetTest, TheCaretFadesInAndOutOnceASecond) {
    struct Case {
        double clock;
        int alpha;
    };
    // A triangle over one second, peaking at 255 at 0.5. A quarter is 127.5, expected as 128 on
    // the way up and as 127 on the way down.
    for (const Case& c : std::vector<Case>{{0, 0}, {0.25, 128}, {0.5, 255}, {0.75, 127}, {0.999, 1}}) {
        EXPECT_EQ(CEditBoxWidget::CaretAlpha(c.clock), c.alpha) << c.clock;
    }
    edit->Update(0.6f, true);
    EXPECT_NEAR(edit->caretClock, 0.6, 1e-6);
    edit->Update(0.6f, true);
    // 0.6 + 0.6 passes one second, and the clock restarts at exactly 0 rather than keeping the
    // remaining 0.2.
    EXPECT_EQ(edit->caretClock, 0.0);
}

TEST_F(EditBoxWidgetTest, TextCentredCaretAtTheEndFromTheWidgetsTop) {
    edit->text = "Ab";
    // A quarter second gives alpha 128, the 0x80 in the caret colours below.
    edit->caretClock = 0.25;
    edit->Render();
    ASSERT_EQ(Quads().size(), 3u);  // two glyphs and the caret
    // 16 wide, 16 high, centred in 100..300 x 50..90.
    EXPECT_EQ(Quads()[0].v[0].x, 192.0f);
    // 50 + (40 - 16) / 2 = 62; across, 100 + (200 - 16) / 2 = 192.
    EXPECT_EQ(Quads()[0].v[0].y, 62.0f);
    // The caret is drawn after the glyphs. It is copied because Quads() returns a temporary
    // vector.
    const RecordedQuad caret = Quads()[2];
    EXPECT_EQ(caret.tex, 0u);
    // The text's left edge plus its width, 192 + 16. The caret is 3 wide and 16 high.
    EXPECT_EQ(caret.v[0].x, 208.0f);
    EXPECT_EQ(caret.v[0].y, 50.0f);
    EXPECT_EQ(caret.v[2].x, 211.0f);
    EXPECT_EQ(caret.v[2].y, 66.0f);
    // The default colours, red on the first two corners and magenta on the last two, with the
    // alpha taken from the clock.
    EXPECT_EQ(caret.v[0].col, 0x80FF0000u);
    EXPECT_EQ(caret.v[1].col, 0x80FF0000u);
    EXPECT_EQ(caret.v[2].col, 0x80FF00FFu);
    EXPECT_EQ(caret.v[3].col, 0x80FF00FFu);
}

TEST_F(EditBoxWidgetTest, AttributesAlignmentAndCaretColours) {
    ASSERT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"1\">"
                     "<edit id=\"1\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" font=\"f\" halign=\"right\" valign=\"bottom\""
                     " fontcolor=\"FF00FF00trailing\" cursorrgb2=\"123456\" cursorrgb4=\"abcdef\"/>"
                     "<edit id=\"2\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" font=\"f\" halign=\"middle\" cursorrgb1=\"00ff00\"/>"
                     "</window>"));
    auto* a = static_cast<CEditBoxWidget*>(Current()->FindWidget(1));
    auto* b = static_cast<CEditBoxWidget*>(Current()->FindWidget(2));
    EXPECT_EQ(a->halign, 2);
    EXPECT_EQ(a->valign, 2);
    EXPECT_EQ(a->textColour, 0xFF00FF00u);  // what parses is taken
    EXPECT_EQ(a->caretColours[0], 0xFF0000u);
    EXPECT_EQ(a->caretColours[1], 0x123456u);
    // cursorrgb3 is absent, so the third corner repeats the second. In the same way cursorrgb1
    // alone colours all four corners of the other box, while the missing cursorrgb1 here leaves
    // the default red.
    EXPECT_EQ(a->caretColours[2], 0x123456u);
    EXPECT_EQ(a->caretColours[3], 0xABCDEFu);
    EXPECT_EQ(b->halign, 1);  // an unknown word keeps the default
    for (uint32_t c : b->caretColours) EXPECT_EQ(c, 0x00FF00u);

    a->text = "x";
    // Rendered directly rather than through the window, so the second box, which lies at the same
    // place, adds no quads.
    a->Render();
    ASSERT_FALSE(Quads().empty());
    EXPECT_EQ(Quads()[0].v[0].x, 92.0f);  // right - 8
    EXPECT_EQ(Quads()[0].v[0].y, 24.0f);  // bottom - 16
    EXPECT_EQ(Quads()[0].v[0].col, 0xFF00FF00u);
    EXPECT_EQ(Quads()[1].v[0].y, 0.0f);   // the caret still starts at the top

    // An edit without size and font makes opening the whole window fail.
    EXPECT_FALSE(Open("<window w=\"1\" h=\"1\" id=\"1\"><edit id=\"1\" x=\"0\" y=\"0\"/></window>"));
}
