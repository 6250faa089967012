#include <gtest/gtest.h>

#include "app/PellickApp.h"
#include "app/Shell.h"
#include "engine/EngineHooks.h"
#include "engine/HGE_Impl.h"
#include "runtime/Globals.h"
#include "runtime/RenderList.h"
#include "runtime/UpdatingObjectList.h"
#include "support/EngineHarness.h"

TEST(Shell, WindowedModeNeedsADesktopLargerThanTheLogicalScreen) {
    struct Case {
        int w, h;
        bool available;
    } cases[] = {{1024, 768, false}, {1024, 1200, false}, {1600, 768, false}, {1025, 769, true}, {1920, 1080, true}};
    for (const Case& c : cases) EXPECT_EQ(IsWindowedModeAvailableFor(c.w, c.h), c.available) << c.w << "x" << c.h;
}

TEST(Shell, ScreenStateMachineMakesOneTransitionPerFrame) {
    CUpdatingObjectList list;
    g_updatingObjects = &list;
    {
        CPellickApp app;
        app.logoGUI.active = true;
        app.UpdateScreen(0.01f);
        EXPECT_EQ(app.screenState, CPellickApp::SCREEN_LOGO);  // the logo still runs

        app.logoGUI.active = false;
        app.UpdateScreen(0.01f);
        EXPECT_EQ(app.screenState, CPellickApp::SCREEN_LOADING);
        app.loadingGUI.active = true;
        app.UpdateScreen(0.01f);
        EXPECT_EQ(app.screenState, CPellickApp::SCREEN_LOADING);  // loading still runs

        app.loadingGUI.active = false;
        app.UpdateScreen(0.01f);
        EXPECT_EQ(app.screenState, CPellickApp::SCREEN_GAME);
        app.UpdateScreen(0.01f);
        EXPECT_EQ(app.screenState, CPellickApp::SCREEN_GAME);  // never goes back

        // The volume setter runs on the first frame only.
        list.Add(&app.volumeSetter);
        EXPECT_TRUE(list.Contains(&app.volumeSetter));
        list.Update(0.01f);
        EXPECT_FALSE(list.Contains(&app.volumeSetter));
    }
    g_updatingObjects = nullptr;
}

namespace {

struct CCountingRenderable : CRenderable {
    void Render(uint32_t, void*) override { ++draws; }
    int draws = 0;
};

}  // namespace

TEST(Shell, RenderCallbackFlags) {
    plat::CHeadlessVideo video;
    plat::CScriptedClock clock;
    CScopedPlatform platform(&video, &clock);
    g_hge = hgeCreate(HGE_VERSION);
    CRenderList list;
    CCountingRenderable renderable;
    list.Insert(&renderable, 100, nullptr);
    g_renderList = &list;

    // The render-skip flag: nothing drawn, the in-render flag untouched.
    g_skipRender = true;
    HgeRenderFunc();
    EXPECT_FALSE(g_inRender);
    EXPECT_EQ(renderable.draws, 0);
    g_skipRender = false;

    // A scene that cannot begin (no device here) draws nothing and leaves the flag clear.
    HgeRenderFunc();
    EXPECT_FALSE(g_inRender);
    EXPECT_EQ(renderable.draws, 0);

    // A render entered while one is drawing returns at once.
    g_inRender = true;
    HgeRenderFunc();
    EXPECT_EQ(renderable.draws, 0);
    g_inRender = false;

    g_renderList = nullptr;
    g_hge->Release();
    g_hge = nullptr;
}
