// The loading screen on the recording engine: the resource list with a recording target, the progress
// on every frame, the end, the click to go on and its delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/LoadingGUI.h"
#include "gui/LoadingScreenWidget.h"
#include "gui/PicturesSet.h"
#include "gui/ResourceList.h"
#include "platform/Files.h"

namespace {

constexpr float Step = 1.0f / 64.0f;

// Every request of the list, as "kind:name".
class CRecordingTarget : public CResourceListTarget {
public:
    void LoadTexturePack(const char* n) override { asked.push_back(std::string("texpack:") + n); }
    void GetTexture(const char* n) override { asked.push_back(std::string("texture:") + n); }
    void GetScene(const char* n) override { asked.push_back(std::string("scn:") + n); }
    void GetBeamInfo(const char* n) override { asked.push_back(std::string("bpsparam:") + n); }
    void GetEmitterInfo(const char* n) override { asked.push_back(std::string("cpsparam:") + n); }
    void GetParticleInfo(const char* n) override { asked.push_back(std::string("psparam:") + n); }
    void GetFile(const char* n) override { asked.push_back(std::string("bytes:") + n); }
    void GetSample(const char* n) override { asked.push_back(std::string("sound:") + n); }
    std::vector<std::string> asked;
};

TEST(ResourceList, EveryKindAsksForItsResourceAndUnknownOnesOnlyCount) {
    CResourceList list;
    ASSERT_TRUE(list.OpenText(
        "<total val=\"20\"/>"
        "<texpack subdef=\"p.xml\"/><texture file=\"t.png\"/><scn file=\"s.scn\"/><bpsparam file=\"b.xml\"/>"
        "<cpsparam file=\"c.xml\"/><psparam file=\"p.psi\"/><bytes file=\"f.bin\"/><sound file=\"x.ogg\"/>"
        "<fonts/><city/><whatever file=\"w\"/><Texture file=\"case.png\"/><texture fname=\"wrong-attr\"/>"
        "<texture file=\"heavy.png\" val=\"5\"/>"));
    CRecordingTarget target;
    while (list.ApplyNext(target)) {
    }
    EXPECT_EQ(target.asked, (std::vector<std::string>{"texpack:p.xml", "texture:t.png", "scn:s.scn", "bpsparam:b.xml",
                                                      "cpsparam:c.xml", "psparam:p.psi", "bytes:f.bin", "sound:x.ogg",
                                                      "texture:heavy.png"}));
    // 13 entries of weight 1 and one of 5; "total" itself weighs nothing.
    EXPECT_EQ(list.loaded, 18);
    EXPECT_EQ(list.total, 20);
    EXPECT_DOUBLE_EQ(list.Progress(), 0.9);
}

TEST(ResourceList, ProgressIsAFractionClampedToOneAndTotalsBelowOneCountAsOne) {
    struct Case {
        const char* list;
        std::vector<double> progress;  // after each entry
    } cases[] = {
        {"<total val=\"3\"/><a/><b/><c/>", {0, 1 / 3.0, 2 / 3.0, 1}},
        {"<total val=\"4\"/><a val=\"3\"/><total val=\"100\"/><b/>", {0, 0.75, 0.75, 1}},  // a later total changes nothing
        {"<a/><b/>", {1, 1}},                                   // no total: 1
        {"<total val=\"0\"/><a/>", {0, 1}},                     // 0 counts as 1
        {"<total val=\"-5\"/><a/>", {0, 1}},                    // so does a negative total
        {"<total val=\"2\"/><a val=\"-4\"/><b val=\"5\"/>", {0, 0, 0.5}},  // never below 0
        {"<total/><a/>", {0, 1}},                               // a total without val: 1
    };
    for (const Case& c : cases) {
        CResourceList list;
        ASSERT_TRUE(list.OpenText(c.list)) << c.list;
        CRecordingTarget target;
        std::vector<double> seen;
        while (list.ApplyNext(target)) seen.push_back(list.Progress());
        EXPECT_EQ(seen, c.progress) << c.list;
    }
}

TEST(ResourceList, AMissingOrBrokenListIsEmpty) {
    CResourceList list;
    CRecordingTarget target;
    EXPECT_FALSE(list.OpenText("<total val=\"3\"/><a"));
    EXPECT_FALSE(list.HasCurrent());
    EXPECT_FALSE(list.ApplyNext(target));
    EXPECT_FALSE(list.OpenText(""));
    EXPECT_FALSE(list.HasCurrent());
    CRecordedDrawing drawing;
    EXPECT_FALSE(list.Open("reslist.xml"));
    EXPECT_FALSE(list.HasCurrent());
    drawing.AddFile("reslist.xml", "<texture file=\"a.png\"/>");
    EXPECT_TRUE(list.Open("reslist.xml"));
    EXPECT_TRUE(list.HasCurrent());
}

class LoadingScreen : public CGuiTest {
protected:
    LoadingScreen() {
        AddLayout(CLoadingGUI::LayoutName, "<window id=\"2\" x=\"0\" y=\"0\" w=\"1024\" h=\"768\"/>");
    }
    CLoadingScreenWidget* Widget() const {
        return Current() ? dynamic_cast<CLoadingScreenWidget*>(Current()->FindWidget(100)) : nullptr;
    }
    void Frame() { g_widgetManager->Update(Step); }
    void Click() { g_widgetManager->OnInputEvent(Event(INPUT_MBUTTONDOWN, HGEK_LBUTTON, 300, 300)); }

    CRecordingTarget target;
    CLoadingGUI loading;
};

TEST_F(LoadingScreen, OneEntryPerFrameThenTheEndWaitsForAClick) {
    drawing.AddFile("reslist.xml", "<total val=\"4\"/><texture file=\"a.png\"/><sound file=\"b.ogg\" val=\"2\"/><bytes file=\"c\"/>");
    ASSERT_TRUE(loading.Start(&target));
    ASSERT_TRUE(loading.active);
    ASSERT_NE(Widget(), nullptr);
    EXPECT_EQ(Widget()->z, 1000);
    EXPECT_TRUE(hge->System_GetStateBool(HGE_DONTSUSPEND));

    struct Expect {
        size_t asked;
        double progress;
        bool done, dontSuspend;
    } frames[] = {
        {0, 0.0, false, true},  // "total" takes its frame too
        {1, 0.25, false, true},
        {2, 0.75, false, true},
        {3, 1.0, false, false},  // the last entry: the program may pause while unfocused again
        {3, 1.0, true, false},   // the frame after: the end
    };
    for (const Expect& e : frames) {
        Click();  // clicks while loading do nothing
        Frame();
        EXPECT_EQ(target.asked.size(), e.asked);
        EXPECT_DOUBLE_EQ(Widget()->progress, e.progress);
        EXPECT_EQ(Widget()->done, e.done);
        EXPECT_EQ(hge->System_GetStateBool(HGE_DONTSUSPEND), e.dontSuspend);
        EXPECT_EQ(Widget()->closeDelay, 0.0);
    }
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_TRUE(loading.active);  // waits for the click

    // The click ends the screen 0.1 s later; a second click within that time starts the 0.1 s again.
    Click();
    EXPECT_DOUBLE_EQ(Widget()->closeDelay, 0.1);
    for (int i = 0; i < 4; ++i) Frame();  // 0.0625 s
    Click();
    for (int i = 0; i < 6; ++i) Frame();  // 0.09375 s
    EXPECT_TRUE(loading.active);
    Frame();  // 0.109375 s
    EXPECT_FALSE(loading.active);
    EXPECT_FALSE(hge->System_GetStateBool(HGE_DONTSUSPEND));
}

TEST_F(LoadingScreen, AMissingListFinishesOnTheFirstFrameWithAFullBar) {
    ASSERT_TRUE(loading.Start(&target));
    Frame();
    EXPECT_TRUE(Widget()->done);
    EXPECT_DOUBLE_EQ(Widget()->progress, 1.0);
    EXPECT_TRUE(target.asked.empty());
    Click();
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_FALSE(loading.active);
}

TEST_F(LoadingScreen, WithoutItsLayoutTheScreenStillRunsAndEnds) {
    drawing.RemoveFile(CLoadingGUI::LayoutName);
    drawing.AddFile("reslist.xml", "<texture file=\"a.png\"/>");
    EXPECT_FALSE(loading.Start(&target));
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->sink, &loading);
    ASSERT_NE(Widget(), nullptr);
    Frame();
    Frame();
    EXPECT_TRUE(Widget()->done);
    Click();
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_FALSE(loading.active);
}

TEST_F(LoadingScreen, OnlyTheWidgetsEndCommandEndsTheScreen) {
    ASSERT_TRUE(loading.Start(&target));
    struct Case {
        int widget, event;
        bool ends;
    } cases[] = {{100, 0, false}, {1001, 0, false}, {1000, 0, false}, {99, 1, false}, {100, 1, true}};
    for (const Case& c : cases) {
        loading.active = true;
        Current()->SendCommand(c.widget, c.event);
        EXPECT_EQ(!loading.active, c.ends) << c.widget << "," << c.event;
    }
}

TEST_F(LoadingScreen, StartingLoadsTheFontsForTheScreensThatFollow) {
    AddPicture("fonts\\f.png", 128, 128);
    drawing.AddFile("fonts\\f.fnt", std::string(2048, '\0'));
    drawing.AddFile("fonts\\fonts.xml", "<font name=\"f\" fnt=\"f.fnt\" tex=\"f.png\" marginw=\"0\" spacew=\"5\"/>");
    EXPECT_EQ(g_resources->GetFont("f"), nullptr);
    loading.Start(&target);
    EXPECT_NE(g_resources->GetFont("f"), nullptr);
}

}  // namespace

namespace {

// The screen's own set: the bar follows the progress, the end fades the bar and the caption out and
// flashes the prompt, and the set goes with the loading window.
class LoadingScreenSet : public LoadingScreen {
protected:
    LoadingScreenSet() {
        for (const char* name : {"bar.png", "caption.png", "prompt.png"}) AddPicture(name, 100, 20);
        drawing.AddFile(CLoadingScreenWidget::SetName, "<ElementsList fadein=\"0.25\"><Texture id=\"22\" fname=\"bar.png\" autoremove=\"1\"/><Texture id=\"20\" fname=\"caption.png\" autoremove=\"1\"/>"
            "<Texture id=\"21\" fname=\"prompt.png\" alpha=\"0\" autoremove=\"1\"/></ElementsList>");
    }
    CPicturesSet* Set() const { return Widget() ? Widget()->pictures : nullptr; }
    double BarTo() const {
        const CPictureItem* bar = Set() ? Set()->FindItem(CLoadingScreenWidget::ITEM_BAR) : nullptr;
        return bar && bar->clipOn ? bar->clipXTo : -1;
    }
};

TEST_F(LoadingScreenSet, TheBarShowsTheProgressOnEveryFrame) {
    drawing.AddFile("reslist.xml", "<total val=\"3\"/><a/><b val=\"2\"/>");
    ASSERT_TRUE(loading.Start(&target));
    ASSERT_NE(Set(), nullptr);
    EXPECT_DOUBLE_EQ(BarTo(), 0.0);  // empty before the first frame
    for (double expected : {0.0, 1 / 3.0, 1.0, 1.0}) {
        Frame();
        EXPECT_DOUBLE_EQ(BarTo(), expected);
        const CPictureItem* bar = Set()->FindItem(CLoadingScreenWidget::ITEM_BAR);
        EXPECT_EQ(bar->clipXFrom, 0.0);
        EXPECT_EQ(bar->clipYFrom, 0.0);
        EXPECT_EQ(bar->clipYTo, 1.0);
    }
}

TEST_F(LoadingScreenSet, TheEndFadesTheBarAndCaptionAndFlashesThePrompt) {
    ASSERT_TRUE(loading.Start(&target));
    for (int i = 0; i < 16; ++i) Frame();  // the set has faded in; the empty list ended on the first frame
    ASSERT_TRUE(Widget()->done);
    EXPECT_DOUBLE_EQ(Set()->alpha, 1.0);
    for (int i = 0; i < 40; ++i) Frame();  // 0.625 s after the end
    EXPECT_DOUBLE_EQ(Set()->GetItemAlpha(CLoadingScreenWidget::ITEM_BAR), 0.0);
    EXPECT_DOUBLE_EQ(Set()->GetItemAlpha(CLoadingScreenWidget::ITEM_FADED_AT_END), 0.0);
    // The prompt swings between 0 and 1 once a second.
    std::vector<double> prompt;
    for (int i = 0; i < 64; ++i) {
        Frame();
        prompt.push_back(Set()->GetItemAlpha(CLoadingScreenWidget::ITEM_FLASH_AT_END));
    }
    EXPECT_GT(*std::max_element(prompt.begin(), prompt.end()), 0.9);
    EXPECT_LT(*std::min_element(prompt.begin(), prompt.end()), 0.1);
}

TEST_F(LoadingScreenSet, TheSetLeavesWithTheLoadingWindow) {
    ASSERT_TRUE(loading.Start(&target));
    CPicturesSet* set = Set();
    ASSERT_NE(set, nullptr);
    CWidgetMainWnd* window = Current();
    EXPECT_TRUE(window->Lists(set));
    EXPECT_EQ(g_picturesSets.back(), set);
    // The next screen retires the window; the frame's end deletes it, the widget and the set.
    g_widgetManager->OpenMainWindow(CLoadingGUI::LayoutName, nullptr);
    g_widgetManager->DestroyPushedWindows();
    EXPECT_TRUE(std::find(g_picturesSets.begin(), g_picturesSets.end(), set) == g_picturesSets.end());
    EXPECT_EQ(drawing.LiveTextures(), 0);
}

}  // namespace

namespace {

// The demo data's list: every name it gives is a file of the demo data, and its total is the sum of its
// weights, so the bar fills exactly at the end.
TEST(ResourceList, TheDemoListNamesFilesThatExistAndItsTotalIsTheSumOfItsWeights) {
    const std::string dir = std::string(QM_DEMO_DATA_DIR) + "/";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(dir + "reslist.xml", bytes));
    CResourceList list;
    ASSERT_TRUE(list.OpenText(std::string(bytes.begin(), bytes.end()).c_str()));
    struct CExisting : CResourceListTarget {
        std::string dir;
        std::vector<std::string> missing;
        int asked = 0;
        void Check(std::string name) {
            ++asked;
            for (char& c : name) c = c == '\\' ? '/' : c;
            if (!plat::FileExists(dir + name)) missing.push_back(name);
        }
        void LoadTexturePack(const char* n) override { Check(n); }
        void GetTexture(const char* n) override { Check(n); }
        void GetScene(const char* n) override { Check(n); }
        void GetBeamInfo(const char* n) override { Check(n); }
        void GetEmitterInfo(const char* n) override { Check(n); }
        void GetParticleInfo(const char* n) override { Check(n); }
        void GetFile(const char* n) override { Check(n); }
        void GetSample(const char* n) override { Check(std::string("sound\\") + n); }
    } existing;
    existing.dir = dir;
    while (list.ApplyNext(existing)) {
    }
    EXPECT_EQ(existing.missing, std::vector<std::string>{});
    EXPECT_GT(existing.asked, 20);
    EXPECT_EQ(list.loaded, list.total);
}

}  // namespace
