// Layout loading: the window element, the factory's element names, ids and failures part-way.
#include <string>

#include "gui/ButtonWidget.h"
#include "gui/ImageWidget.h"
#include "gui/WidgetWnd.h"
#include "gui/GuiTestSupport.h"

namespace {

// Runs layout texts through the widget manager and looks at the window that comes out, whether or
// not the load succeeded. Open returns the load's result and Current() the window, so a test can
// see how far a refused layout got. b.png has to be registered before a layout names it, because a
// button fails to load without its picture; its 100 by 40 also sizes a button that gives no size.
class WidgetFactoryTest : public CGuiTest {
protected:
    WidgetFactoryTest() { AddPicture("b.png", 100, 40); }
};

// Gives no w or h, so its far edges come from the picture: right 1 + 100 = 101, bottom 2 + 40 =
// 42.
const char* const Button5 = "<button id=\"5\" x=\"1\" y=\"2\" normal=\"b.png\" light=\"b.png\" press=\"b.png\"/>";

}  // namespace

TEST_F(WidgetFactoryTest, LayoutsAsATable) {
    struct Case {
        const char* what;
        std::string xml;
        bool loads;
        std::vector<int> ids;  // the window's widgets afterwards, in order
    };
    const std::string W = "<window w=\"1024\" h=\"768\" id=\"1\">";
    // Loading stops at the first control that fails, so ids holds what came before it: with
    // Button5 twice and then image 7, only {5} is left. The duplicate check is made for the
    // button, not for the image, and it counts images too: image 5 followed by Button5 fails,
    // while Button5 followed by image 5 loads as {5, 5}.
    const std::vector<Case> cases = {
        {"an empty window", W + "</window>", true, {}},
        {"a window without children, self-closed", "<window w=\"10\" h=\"10\" id=\"1\"/>", true, {}},
        {"missing w", "<window h=\"768\" id=\"1\"/>", false, {}},
        {"missing h", "<window w=\"1024\" id=\"1\"/>", false, {}},
        {"missing id", "<window w=\"1024\" h=\"768\"/>", false, {}},
        {"no window element", "<dialog w=\"1\" h=\"1\" id=\"1\"/>", false, {}},
        {"the first element named window is the root", "<other/><window w=\"1\" h=\"1\" id=\"1\"><image x=\"0\" y=\"0\" id=\"3\"/></window>", true, {3}},
        {"an XML error", "<window w=\"1\" h=\"1\" id=\"1\"><image", false, {}},
        {"ends inside a UTF-8 sequence", "\xEF\xBB\xBF<a b=\"\xC4", false, {}},
        {"unknown and wrongly cased elements are skipped",
         W + "<Button id=\"1\" x=\"0\" y=\"0\"/><foo/><image x=\"0\" y=\"0\" id=\"2\"/><IMAGE/></window>", true, {2}},
        {"every control of the seven names is made", W + Button5 + "<image x=\"0\" y=\"0\" id=\"6\"/></window>", true, {5, 6}},
        {"duplicate button ids fail, the first stays", W + Button5 + Button5 + "<image x=\"0\" y=\"0\" id=\"7\"/></window>", false, {5}},
        {"duplicate image ids load", W + "<image x=\"0\" y=\"0\" id=\"4\"/><image x=\"1\" y=\"1\" id=\"4\"/></window>", true, {4, 4}},
        {"an image may repeat a button's id", W + Button5 + "<image x=\"0\" y=\"0\" id=\"5\"/></window>", true, {5, 5}},
        {"a button may not repeat an image's id", W + "<image x=\"0\" y=\"0\" id=\"5\"/>" + Button5 + "</window>", false, {5}},
        {"a control failing mid-list keeps the ones before it",
         W + "<image x=\"0\" y=\"0\" id=\"1\"/><button id=\"2\" x=\"0\" y=\"0\" normal=\"missing.png\" light=\"b.png\" press=\"b.png\"/>"
             "<image x=\"0\" y=\"0\" id=\"3\"/></window>",
         false, {1}},
        {"a missing common attribute fails", W + "<image x=\"0\" id=\"1\"/></window>", false, {}},
        {"a common attribute that is no number fails", W + "<image x=\"0\" y=\"zero\" id=\"1\"/></window>", false, {}},
        {"a label without its font fails", W + "<label x=\"0\" y=\"0\" id=\"1\" font=\"nope\" text=\"t\"/></window>", false, {}},
    };
    for (const Case& c : cases) {
        CRecordingSink sink;
        EXPECT_EQ(Open(c.xml, &sink), c.loads) << c.what;
        ASSERT_NE(Current(), nullptr) << c.what;
        std::vector<int> ids;
        // Read by position, since a lookup by id could not show two widgets sharing one, as in {4,
        // 4}.
        for (size_t i = 0; i < Current()->WidgetCount(); ++i) ids.push_back(Current()->WidgetAt(i)->id);
        EXPECT_EQ(ids, c.ids) << c.what;
        // The sink is set only for a layout that loaded.
        EXPECT_EQ(Current()->sink, c.loads ? &sink : nullptr) << c.what;
        // Open retires the window of the row before, and this deletes it; the row's own window
        // stays current until the next Open or CloseAll.
        g_widgetManager->DestroyPushedWindows();
    }
    // Every widget a failed load made was deleted, with its pictures.
    g_widgetManager->CloseAll();
    EXPECT_EQ(drawing.LiveTextures(), 0);
}

TEST_F(WidgetFactoryTest, MissingFileFailsAndLeavesAnEmptyWindowCurrent) {
    CRecordingSink sink;
    // No layout was added under this name. The caller gets false, yet a window without widgets or
    // sink is current afterwards.
    EXPECT_FALSE(g_widgetManager->OpenMainWindow("dialogs\\none.txt", &sink));
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->WidgetCount(), 0u);
    EXPECT_EQ(Current()->sink, nullptr);
}

TEST_F(WidgetFactoryTest, DefaultsAndCommonAttributes) {
    ASSERT_TRUE(Open("<window w=\"1024\" h=\"768\" id=\"9\">"
                     "<image x=\"10\" y=\"20\" id=\"1\"/>"
                     "<image x=\"10\" y=\"20\" w=\"30\" h=\"40\" z=\"-5\" id=\"2\"/>" +
                     std::string(Button5) + "</window>"));
    CWidgetMainWnd* wnd = Current();
    EXPECT_EQ(wnd->windowId, 9);
    // Image 1 gives only x, y and id, so the z, the zero width and the cleared flags are defaults.
    // With keptByCreator false the window deletes the widget.
    CWidget* a = wnd->WidgetAt(0);
    EXPECT_EQ(a->z, 100);
    EXPECT_EQ(a->w, 0);
    EXPECT_FALSE(a->disabled);
    EXPECT_FALSE(a->hidden);
    EXPECT_FALSE(a->keptByCreator);
    EXPECT_EQ(a->owner, wnd);
    CWidget* b = wnd->WidgetAt(1);
    EXPECT_EQ(b->z, -5);
    // These are edges, not sizes: 10 + 30 and 20 + 40.
    EXPECT_EQ(b->right, 40);
    EXPECT_EQ(b->bottom, 60);
    // A button without a size takes its normal picture's.
    auto* button = static_cast<CButtonWidget*>(wnd->FindWidget(5));
    EXPECT_EQ(button->w, 100);
    EXPECT_EQ(button->h, 40);
    EXPECT_EQ(button->right, 101);
    EXPECT_EQ(button->bottom, 42);
    // One render-list entry per widget.
    EXPECT_EQ(g_renderList->Count(), 3u);
}

TEST_F(WidgetFactoryTest, WindowGeometryAndScaledLayout) {
    // Has to come before Open, which lays the window out for the size in force: 1536 / 1024 and
    // 1152 / 768 both scale by 1.5.
    SetScreenSize(1536, 1152);
    ASSERT_TRUE(Open("<window x=\"11\" y=\"21\" w=\"100\" h=\"50\" id=\"4\">"
                     "<image x=\"11\" y=\"3\" w=\"7\" h=\"5\" id=\"1\"/></window>"));
    CWidgetMainWnd* wnd = Current();
    EXPECT_EQ(wnd->authoredLeft, 11);
    EXPECT_EQ(wnd->authoredRight, 111);
    EXPECT_EQ(wnd->authoredTop, 21);
    EXPECT_EQ(wnd->authoredBottom, 71);
    EXPECT_EQ(wnd->left, 16);     // floor(16.5)
    EXPECT_EQ(wnd->right, 166);   // floor(166.5)
    EXPECT_EQ(wnd->top, 31);      // floor(31.5)
    EXPECT_EQ(wnd->bottom, 106);  // floor(106.5)
    // Widget rectangles stay relative to the window.
    CWidget* img = wnd->WidgetAt(0);
    // 11 * 1.5 = 16.5 is floored to 16; adding the window's own 16 would give 32. The far edges
    // are counted from the floored near ones: right is 10.5 + 16 = 26.5, so 26, where scaling the
    // authored edge 18 would give 27.
    EXPECT_EQ(img->left, 16);
    EXPECT_EQ(img->top, 4);
    EXPECT_EQ(img->right, 26);   // floor(7 * 1.5 + 16)
    EXPECT_EQ(img->bottom, 11);  // floor(5 * 1.5 + 4)

    // A screen-mode change lays the current window out again.
    SetScreenSize(1024, 768);
    g_widgetManager->Relayout();
    // Worked out from the authored 11, not from the scaled 16, so rounding does not pile up over
    // mode changes.
    EXPECT_EQ(wnd->left, 11);
    EXPECT_EQ(img->right, 18);
}

TEST_F(WidgetFactoryTest, APartlyLoadedWindowDrawsAndTakesInputButCommandsNobody) {
    CRecordingSink sink;
    EXPECT_FALSE(Open("<window w=\"1024\" h=\"768\" id=\"1\">"
                      "<image x=\"10\" y=\"10\" w=\"5\" h=\"5\" id=\"1\"/>" + std::string(Button5) +
                      "<label x=\"0\" y=\"0\" id=\"2\" font=\"missing\" text=\"t\"/></window>",
                      &sink));
    // The label's missing font stops the load after two widgets. The image names no picture but
    // still draws a quad below.
    ASSERT_EQ(Current()->WidgetCount(), 2u);
    g_renderList->DrawAll();
    ASSERT_EQ(Quads().size(), 2u);
    EXPECT_EQ(Quads()[0].v[0].x, 10.0f);  // laid out although the load stopped
    EXPECT_EQ(Quads()[1].v[2].x, 101.0f);

    auto* button = static_cast<CButtonWidget*>(Current()->FindWidget(5));
    // (5, 5) lies inside the button, which spans 1 to 101 by 2 to 42; the three updates then carry
    // the press on to PressedToNormal.
    g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 5, 5));
    for (int i = 0; i < 3; ++i) g_widgetManager->Update(0.1f);
    EXPECT_EQ(button->state, CButtonWidget::PressedToNormal);  // it was pressed and fired
    EXPECT_TRUE(sink.commands.empty());                        // into no sink
}
