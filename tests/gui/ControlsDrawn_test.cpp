// The label, image and list controls, and every control's quads where a window not at the origin puts
// them: drawn where its input lands.
#include <string>
#include <vector>

#include "gui/ButtonWidget.h"
#include "gui/CheckBoxWidget.h"
#include "gui/GuiTestSupport.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"
#include "gui/LayoutAttributes.h"
#include "gui/SelectionListWidget.h"
#include "media/Picture.h"

namespace {

class ControlsDrawnTest : public CGuiTest {
protected:
    ControlsDrawnTest() {
        AddFont();
        AddPicture("pic.png", 60, 30);
    }
    // Opens a window at the origin holding one control, so the control's layout coordinates are
    // also screen coordinates. Null means that the load failed. The cast is unchecked: T has to be
    // the class the element creates.
    template <class T>
    T* OpenOne(const std::string& element, int id) {
        if (!Open("<window w=\"1024\" h=\"768\" id=\"1\">" + element + "</window>")) return nullptr;
        return static_cast<T*>(Current()->FindWidget(id));
    }
};

}  // namespace

// The clamp wins over the sign. "-2" gives 2^32 - 2 = 0xFFFFFFFE, but "-100000000" has a magnitude
// one past 32 bits and stays at 0xFFFFFFFF instead of being negated to 1.
TEST_F(ControlsDrawnTest, HexColoursParseLikeA32BitStrtoul) {
    struct Case {
        const char* text;
        uint32_t value;
        // True when the whole text was a number. The value is still that of the part read:
        // "FF00zz" gives 0xFF00 but is not whole, and a text without digits gives 0.
        bool whole;
    };
    const std::vector<Case> cases = {
        {"80FF0000", 0x80FF0000u, true},   {"ff", 0xFFu, true},          {"0x1F", 0x1Fu, true},
        {"123456789", 0xFFFFFFFFu, true},  {"FFFFFFFFFFFFFFFFFFFF", 0xFFFFFFFFu, true},
        {"FF00zz", 0xFF00u, false},        {"zz", 0u, false},            {"", 0u, false},
        // A minus sign negates within 32 bits; a magnitude past 32 bits still clamps.
        {"-2", 0xFFFFFFFEu, true},         {"-80000000", 0x80000000u, true}, {"-FFFFFFFF", 0x1u, true},
        {"-0", 0u, true},                  {"-100000000", 0xFFFFFFFFu, true}, {" -1", 0xFFFFFFFFu, true},
        {"-FFFFFFFFFFFFFFFFFFFF", 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a call that left it unset would fail.
        bool whole = !c.whole;
        EXPECT_EQ(ParseHexColour(c.text, &whole), c.value) << c.text;
        EXPECT_EQ(whole, c.whole) << c.text;
    }
}

TEST_F(ControlsDrawnTest, ImageColours) {
    struct Case {
        const char* attrs;
        // ARGB with alpha on top. Channels not given count as 255, and each keeps its low eight
        // bits: 300 becomes 300 - 256 = 44 = 0x2C, and 256 becomes 0. A color attribute that
        // parses whole replaces all four.
        uint32_t colour;
    };
    const std::vector<Case> cases = {
        {"", 0xFFFFFFFFu},
        {"r=\"16\" g=\"32\" b=\"48\" a=\"128\"", 0x80102030u},
        // Each channel keeps to its own byte.
        {"r=\"300\" g=\"-1\" b=\"256\" a=\"511\"", 0xFF2CFF00u},
        {"a=\"-1\" r=\"0\" g=\"0\" b=\"0\"", 0xFF000000u},
        {"r=\"0\" color=\"80FF0000\"", 0x80FF0000u},
        {"r=\"0\" color=\"123456789\"", 0xFFFFFFFFu},
        // Not a whole hexadecimal number: the channels stand.
        {"r=\"0\" color=\"FF00FFzz\"", 0xFF00FFFFu},
        {"r=\"0\" color=\"\"", 0xFF00FFFFu},
    };
    for (const Case& c : cases) {
        auto* img = OpenOne<CImageWidget>("<image id=\"5\" x=\"1\" y=\"2\" w=\"3\" h=\"4\" " + std::string(c.attrs) + "/>", 5);
        ASSERT_NE(img, nullptr) << c.attrs;
        EXPECT_EQ(img->colour, c.colour) << c.attrs;
        ClearQuads();
        img->Render();
        ASSERT_EQ(Quads().size(), 1u);
        const RecordedQuad first = Quads()[0];
        for (const hgeVertex& v : first.v) EXPECT_EQ(v.col, c.colour) << c.attrs;
        EXPECT_EQ(Quads()[0].tex, 0u);  // without a picture: a plain rectangle
        // Each case opens a window of its own, which is taken down before the next one.
        g_widgetManager->DestroyPushedWindows();
    }
}

// Without w and h the image is as large as its picture, 60 x 30, so from (10, 20) it reaches (70,
// 50). The texture is 64 x 32, so the coordinates end at 60 / 64 and 30 / 32.
TEST_F(ControlsDrawnTest, ImageTakesItsPicturesSizeAndTextureRectangle) {
    auto* img = OpenOne<CImageWidget>("<image id=\"5\" x=\"10\" y=\"20\" tex=\"pic.png\"/>", 5);
    ASSERT_NE(img, nullptr);
    img->Render();
    ASSERT_EQ(Quads().size(), 1u);
    const RecordedQuad q = Quads()[0];
    EXPECT_EQ(q.tex, img->picture->texture);
    EXPECT_EQ(q.blend, BLEND_DEFAULT);
    EXPECT_EQ(q.v[0].x, 10.0f);
    EXPECT_EQ(q.v[0].y, 20.0f);
    EXPECT_EQ(q.v[2].x, 70.0f);
    EXPECT_EQ(q.v[2].y, 50.0f);
    EXPECT_FLOAT_EQ(q.v[1].tx, 60.0f / 64.0f);
    EXPECT_FLOAT_EQ(q.v[3].ty, 30.0f / 32.0f);
    EXPECT_EQ(q.v[1].ty, 0.0f);
    // A picture that cannot be had draws the colour; it fails nothing.
    auto* plain = OpenOne<CImageWidget>("<image id=\"5\" x=\"10\" y=\"20\" w=\"5\" h=\"5\" tex=\"none.png\" r=\"0\"/>", 5);
    ASSERT_NE(plain, nullptr);
    // The load succeeds with a null picture, so code that uses this field has to check it first.
    EXPECT_EQ(plain->picture, nullptr);
}

// "AB" takes 16 x 16 pixels. Centred, x is 10 + 101 / 2 - 8 = 52.5, floored to 52; right-aligned
// it is 111 - 16 = 95, and bottom-aligned y is 45 - 16 = 29.
TEST_F(ControlsDrawnTest, LabelAlignsItsTextOnWholePixels) {
    struct Case {
        const char* align;
        float x, y;
    };
    const std::vector<Case> cases = {
        {"", 10, 24},  // left, centred: floor(32.5 - 8)
        {"halign=\"center\" valign=\"top\"", 52, 20},
        {"halign=\"right\" valign=\"bottom\"", 95, 29},
        {"halign=\"right\" valign=\"center\"", 95, 24},
    };
    for (const Case& c : cases) {
        // 10..111 x 20..45: odd sizes, so the centred cases fall on half pixels before the floor.
        auto* label = OpenOne<CLabelWidget>("<label id=\"3\" x=\"10\" y=\"20\" w=\"101\" h=\"25\" font=\"f\" text=\"AB\""
                                            " fontcolor=\"FF123456\" " + std::string(c.align) + "/>", 3);
        ASSERT_NE(label, nullptr) << c.align;
        ClearQuads();
        label->Render();
        // One quad for each letter; the top-left corner of the first is where the text starts.
        ASSERT_EQ(Quads().size(), 2u);
        EXPECT_EQ(Quads()[0].v[0].x, c.x) << c.align;
        EXPECT_EQ(Quads()[0].v[0].y, c.y) << c.align;
        EXPECT_EQ(Quads()[0].v[0].col, 0xFF123456u);
        g_widgetManager->DestroyPushedWindows();
    }
    // Neither label loads: the first has no text, the second no font.
    EXPECT_FALSE(Open("<window w=\"1\" h=\"1\" id=\"1\"><label id=\"3\" x=\"0\" y=\"0\" font=\"f\"/></window>"));
    EXPECT_FALSE(Open("<window w=\"1\" h=\"1\" id=\"1\"><label id=\"3\" x=\"0\" y=\"0\" text=\"t\"/></window>"));
}

TEST_F(ControlsDrawnTest, AnEmptyListIgnoresInputAndDrawsOnlyItsThumb) {
    auto* list = OpenOne<CSelectionListWidget>(
        "<list id=\"9\" x=\"40\" y=\"400\" w=\"300\" h=\"100\" font=\"f\" btntex=\"pic.png\" markertex=\"pic.png\""
        " btn_x=\"350\" btn_y1=\"400\" btn_y2=\"481\" btn_w=\"20\" btn_h=\"10\" marker_x1=\"3\"/>", 9);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->step, 16);  // the font's height
    EXPECT_EQ(list->visibleRows, 4);  // trunc(100 / 16) - 2
    EXPECT_EQ(list->markerX1, 3);
    // The point (50, 410) lies inside the list's area, so the press, its repeat and the wheel are
    // all aimed at the list. With no rows they must leave both row numbers at 0.
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 50, 410));
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 50, 410, HGEINP_REPEAT));
    g_widgetManager->OnInputEvent(Event(INPUT_MOUSEWHEEL, 0, 50, 410, 0, 0, 3));
    g_widgetManager->Update(0.5f);
    EXPECT_EQ(list->firstRow, 0);
    EXPECT_EQ(list->selectedRow, 0);

    list->Render();
    // A single quad: selectedRow is 0, but there is no row to mark, so no marker is drawn.
    ASSERT_EQ(Quads().size(), 1u);
    const RecordedQuad thumb = Quads()[0];
    EXPECT_EQ(thumb.tex, list->thumb->texture);
    EXPECT_EQ(thumb.v[0].x, 350.0f);
    // With no rows to scroll, the thumb rests half-way along its 81 pixel track, at 440.5 before
    // the floor.
    EXPECT_EQ(thumb.v[0].y, 440.0f);  // floor(0.5 * 81 + 400)
    EXPECT_EQ(thumb.v[2].x, 370.0f);
    EXPECT_EQ(thumb.v[2].y, 450.0f);
}

TEST_F(ControlsDrawnTest, ListStepOfZeroOrLessCountsAsOne) {
    for (const char* step : {"0", "-4"}) {
        auto* list = OpenOne<CSelectionListWidget>(
            "<list id=\"9\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" font=\"f\" btntex=\"pic.png\" markertex=\"pic.png\""
            " btn_x=\"0\" btn_y1=\"0\" btn_y2=\"0\" btn_w=\"1\" btn_h=\"1\" step=\"" + std::string(step) + "\"/>", 9);
        ASSERT_NE(list, nullptr) << step;
        EXPECT_EQ(list->step, 1) << step;
        // A step of 1 gives 100 / 1 - 2 = 98 rows. Taken as written, a step of 0 would divide by
        // zero.
        EXPECT_EQ(list->visibleRows, 98) << step;
        g_widgetManager->DestroyPushedWindows();
    }
    // A short list shows at least one row.
    auto* tall = OpenOne<CSelectionListWidget>(
        "<list id=\"9\" x=\"0\" y=\"0\" w=\"300\" h=\"40\" font=\"f\" btntex=\"pic.png\" markertex=\"pic.png\""
        " btn_x=\"0\" btn_y1=\"0\" btn_y2=\"0\" btn_w=\"1\" btn_h=\"1\"/>", 9);
    ASSERT_NE(tall, nullptr);
    // Here trunc(40 / 16) - 2 is 0, which is raised to 1.
    EXPECT_EQ(tall->visibleRows, 1);
}

// A hand-edited layout with numbers past int: each is held to the layout bound before it is scaled or
// added, so the list lays out and draws (the sanitizer build sees no overflow).
TEST_F(ControlsDrawnTest, ListGeometryPastIntIsHeldToTheLayoutBound) {
    auto* list = OpenOne<CSelectionListWidget>(
        "<list id=\"9\" x=\"-99999999999\" y=\"99999999999\" w=\"99999999999\" h=\"2147483647\" font=\"f\""
        " btntex=\"pic.png\" markertex=\"pic.png\" btn_x=\"99999999999\" btn_y1=\"-99999999999\""
        " btn_y2=\"99999999999\" btn_w=\"2147483648\" btn_h=\"-2147483649\" marker_x1=\"99999999999\""
        " step=\"99999999999\"/>", 9);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->x, -LAYOUT_INT_LIMIT);
    EXPECT_EQ(list->w, LAYOUT_INT_LIMIT);
    EXPECT_EQ(list->btnW, LAYOUT_INT_LIMIT);
    EXPECT_EQ(list->btnH, -LAYOUT_INT_LIMIT);
    EXPECT_EQ(list->markerX1, LAYOUT_INT_LIMIT);
    EXPECT_EQ(list->step, LAYOUT_INT_LIMIT);
    // Height and step are held to the same bound, so their quotient is 1; less 2 that is -1, which
    // is raised to 1.
    EXPECT_EQ(list->visibleRows, 1);
    list->Render();
    ASSERT_EQ(Quads().size(), 1u);
    // Both btn_x and btn_w are held to the bound, so the thumb's right edge lies at twice the
    // bound. The width comes back right only if that sum did not overflow.
    EXPECT_EQ(Quads()[0].v[2].x - Quads()[0].v[0].x, float(LAYOUT_INT_LIMIT));
}

TEST_F(ControlsDrawnTest, ListRequiredAttributes) {
    const std::string base = "<list id=\"9\" x=\"0\" y=\"0\" font=\"f\" btntex=\"pic.png\" markertex=\"pic.png\""
                             " btn_x=\"0\" btn_y1=\"0\" btn_y2=\"0\" btn_w=\"1\" btn_h=\"1\"/>";
    // The full element has to load first, or the failures below would say nothing about the
    // attribute taken out. It has no w or h, so the list does not require these.
    ASSERT_NE(OpenOne<CSelectionListWidget>(base, 9), nullptr);
    for (const char* attr : {"font=\"f\"", "btntex=\"pic.png\"", "markertex=\"pic.png\"", "btn_x=\"0\"", "btn_y1=\"0\"",
                             "btn_y2=\"0\"", "btn_w=\"1\"", "btn_h=\"1\""}) {
        std::string xml = base;
        xml.erase(xml.find(attr), std::string(attr).size());
        EXPECT_EQ(OpenOne<CSelectionListWidget>(xml, 9), nullptr) << attr;
    }
    std::string badFont = base;
    badFont.replace(badFont.find("font=\"f\""), 8, "font=\"F\"");  // font names match exactly
    EXPECT_EQ(OpenOne<CSelectionListWidget>(badFont, 9), nullptr);
}

// A control's screen position is the window's plus its own: 200 + 10 = 210 and 100 + 20 = 120 for
// the button, 200 + 300 = 500 for the check mark.
TEST_F(ControlsDrawnTest, InAnOffsetWindowControlsDrawWhereTheirInputLands) {
    AddPicture("b.png", 100, 40);
    CRecordingSink sink;
    ASSERT_TRUE(Open("<window x=\"200\" y=\"100\" w=\"600\" h=\"400\" id=\"2\">"
                     "<button id=\"1\" x=\"10\" y=\"20\" normal=\"b.png\" light=\"b.png\" press=\"b.png\"/>"
                     "<checkbox id=\"2\" x=\"300\" y=\"20\" tex=\"pic.png\"/>"
                     "<label id=\"3\" x=\"10\" y=\"300\" w=\"100\" h=\"16\" font=\"f\" text=\"A\" valign=\"top\"/>"
                     "</window>",
                     &sink));
    auto* button = static_cast<CButtonWidget*>(Current()->FindWidget(1));
    EXPECT_EQ(button->left, 10);  // window-relative
    // Drawing goes through the render list instead of a widget's own Render, so the window's
    // offset is part of what is checked. The quads come in layout order, one for each control
    // here.
    g_renderList->DrawAll();
    ASSERT_EQ(Quads().size(), 3u);
    EXPECT_EQ(Quads()[0].v[0].x, 210.0f);  // the button on the screen
    EXPECT_EQ(Quads()[0].v[0].y, 120.0f);
    EXPECT_EQ(Quads()[0].v[2].x, 310.0f);
    EXPECT_EQ(Quads()[1].v[0].x, 500.0f);  // the check mark
    EXPECT_EQ(Quads()[2].v[0].x, 210.0f);  // the label's glyph
    EXPECT_EQ(Quads()[2].v[0].y, 400.0f);

    // A screen point on the button's drawn corner is inside it; one just before it is not.
    g_widgetManager->OnInputEvent(Event(INPUT_MOUSEMOVE, 0, 209, 120));
    EXPECT_EQ(button->state, CButtonWidget::Normal);
    // 210 - 200 = 10 is the button's left edge, which counts as inside, while 209 gives 9 and
    // misses.
    g_widgetManager->OnInputEvent(Event(INPUT_MOUSEMOVE, 0, 210, 120));
    EXPECT_EQ(button->state, CButtonWidget::ToLight);
    auto* box = static_cast<CCheckBoxWidget*>(Current()->FindWidget(2));
    // The check mark was drawn above, so the box starts out checked, and this press on the mark's
    // corner clears it.
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 500, 120));
    EXPECT_FALSE(box->checked);
}
