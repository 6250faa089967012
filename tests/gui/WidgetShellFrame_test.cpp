// The frame callback hands the queued input to the current window, updates it, and deletes the windows
// replaced during the frame at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PellickApp.h"
#include "app/Shell.h"
#include "engine/HGE_Impl.h"
#include "gui/GuiTestSupport.h"
#include "runtime/Profiles.h"
#include "runtime/ScreenFrame.h"
#include "runtime/Settings.h"
#include "runtime/SoundSystem.h"
#include "runtime/UpdatingObjectList.h"
#include "support/EngineHarness.h"
#include "support/TestFolders.h"

TEST(WidgetShellFrame, InputReachesTheCurrentWindowAndReplacedWindowsGoAtTheFrameEnd) {
    CScopedGameFolders folders;
    plat::CHeadlessVideo video;
    plat::CScriptedClock clock;
    CScopedPlatform platform(&video, &clock);
    auto* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    g_hge = hge;
    hge->screenWidth = 1024;
    hge->screenHeight = 768;
    g_settings = new CSettings;
    g_renderList = new CRenderList;
    g_widgetManager = new CWidgetManager;
    g_updatingObjects = new CUpdatingObjectList;
    g_visualOptions = new CVisualOptions;
    g_resources = new CResourceCache;
    g_profiles = new CProfiles;
    g_screenFrame = new CScreenFrame;
    g_soundSystem = new CSoundSystem;
    g_app = new CPellickApp;

    std::vector<std::string> log;
    g_widgetManager->current = new CWidgetMainWnd;
    CWidgetMainWnd* first = g_widgetManager->current;
    auto* probe = new CProbeWidget(&log, "probe");
    first->AddWidget(probe);
    // The probe's first call replaces its window, as a screen does from a command.
    probe->action = [] {
        g_widgetManager->PushMainWindow();
        g_widgetManager->current = new CWidgetMainWnd;
    };

    hgeInputEvent click{};
    click.type = INPUT_MBUTTONDOWN;
    click.key = HGEK_LBUTTON;
    click.x = 12;
    click.y = 34;
    hge->events.push_back(click);
    HgeFrameFunc();
    // The click reached the window; the window replaced by it got no update and is gone by the frame's end.
    EXPECT_EQ(log, (std::vector<std::string>{"probe:down(12,34)", "probe:deleted"}));
    EXPECT_TRUE(g_widgetManager->retired.empty());
    EXPECT_NE(g_widgetManager->current, first);

    auto* next = new CProbeWidget(&log, "next");
    g_widgetManager->current->AddWidget(next);
    log.clear();
    HgeFrameFunc();
    EXPECT_EQ(log, (std::vector<std::string>{"next:update(active)"}));

    g_widgetManager->CloseAll();
    delete g_widgetManager;
    g_widgetManager = nullptr;
    delete g_app;
    g_app = nullptr;
    delete g_soundSystem;
    g_soundSystem = nullptr;
    delete g_screenFrame;
    g_screenFrame = nullptr;
    delete g_profiles;
    g_profiles = nullptr;
    delete g_resources;
    g_resources = nullptr;
    delete g_visualOptions;
    g_visualOptions = nullptr;
    delete g_updatingObjects;
    g_updatingObjects = nullptr;
    delete g_renderList;
    g_renderList = nullptr;
    delete g_settings;
    g_settings = nullptr;
    hge->Release();
    g_hge = nullptr;
}
