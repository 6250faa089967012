// The real program on the demo data (SDL's offscreen driver, real OpenGL): the logo screen, the loading
// screen and the game screen's state, driven by scripted clicks, with frames kept as PNGs in the artifact
// folder. A second run does the same over a pack whose layouts, loading set and effect and scene files
// are damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/PellickApp.h"
#include "app/Shell.h"
#include "engine/hge.h"
#include "gui/LoadingScreenWidget.h"
#include "gui/LogoWidget.h"
#include "gui/WidgetMainWnd.h"
#include "gui/WidgetManager.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/SoundSystem.h"
#include "support/EngineHarness.h"
#include "support/RunVideo.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

constexpr double FrameTime = CRunVideo::FrameTime;

// What the run saw on each frame.
struct CFrameLog {
    std::vector<int> screenState;
    std::vector<double> progress;  // -1 outside the loading screen
    std::vector<int> logoPhase;    // -1 outside the logo screen
    bool menuMusicDuringLoading = false;
};

// Runs the program from folders until `quitAt`; clicks at the given frames; keeps the frames listed in
// `shots` as PNGs named prefix + "_" + frame.
CFrameLog RunFirstScreens(CScopedGameFolders& folders, const std::string& pack, int quitAt, const std::vector<int>& clicks,
                          const std::vector<int>& shots, const std::string& prefix) {
    std::error_code ignored;
    fs::copy_file(pack, folders.program.File("data.bin"), fs::copy_options::overwrite_existing, ignored);
    fs::copy(std::string(QM_GAME_DIR) + "/logo", folders.program.File("logo"), fs::copy_options::recursive, ignored);
    fs::create_directories(QM_ARTIFACT_DIR, ignored);

    CFrameLog log;
    plat::CSdlVideo sdl;
    plat::CScriptedClock clock;
    CRunVideo video(&sdl, &clock);
    video.script.QuitAt(quitAt);
    for (int frame : clicks) video.ClickAt(frame);
    video.onFrame = [&](int frame) {
        const int state = g_app ? g_app->screenState : -1;
        log.screenState.push_back(state);
        CWidgetWnd* window = g_widgetManager ? g_widgetManager->current : nullptr;
        CWidget* widget = window ? window->FindWidget(100) : nullptr;
        auto* loading = dynamic_cast<CLoadingScreenWidget*>(widget);
        auto* logo = dynamic_cast<CLogoWidget*>(widget);
        log.progress.push_back(loading ? loading->progress : -1);
        log.logoPhase.push_back(logo ? logo->phase : -1);
        if (loading && g_soundSystem && g_soundSystem->currentType == 1) log.menuMusicDuringLoading = true;
        for (int shot : shots) {
            if (shot != frame) continue;
            char name[64];
            std::snprintf(name, sizeof name, "%s_%04d.png", prefix.c_str(), frame + 1);  // the next frame is kept
            g_hge->System_Snapshot((std::string(QM_ARTIFACT_DIR) + "/" + name).c_str());
        }
    };
    {
        CScopedPlatform platform(&video, &clock);
        EXPECT_EQ(QuillmoorMain(), 0);
    }
    sdl.Shutdown();
    return log;
}

int FirstFrameOf(const std::vector<int>& states, int state) {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i] == state) return int(i);
    return -1;
}

TEST(FirstScreensRun, LogoThenLoadingThenTheGameScreenThroughScriptedClicks) {
    CScopedGameFolders folders;
    // Frame 70 (1.17 s) falls in the first folder picture's hold, 220 after the end of loading.
    const CFrameLog log = RunFirstScreens(folders, std::string(QM_GAME_DIR) + "/data.bin", 260, {30, 70, 100, 220},
                                          {20, 50, 100, 115, 200, 240}, "first_screens");
    const int loadingFrom = FirstFrameOf(log.screenState, CPellickApp::SCREEN_LOADING);
    const int gameFrom = FirstFrameOf(log.screenState, CPellickApp::SCREEN_GAME);

    // The click during the first picture's fade-in did nothing; the one during its hold ended the screen.
    ASSERT_GT(loadingFrom, 0);
    EXPECT_EQ(log.logoPhase[30], CLogoWidget::PHASE_IMAGE_IN);
    EXPECT_EQ(log.logoPhase[69], CLogoWidget::PHASE_IMAGE_HOLD);
    EXPECT_EQ(loadingFrom, 70);

    // The bar moves: many distinct values, never backwards, up to 1, and the click while loading did
    // nothing.
    std::vector<double> seen;
    for (size_t i = size_t(loadingFrom); i < log.progress.size(); ++i) {
        if (log.progress[i] < 0) break;
        if (!seen.empty()) {
            EXPECT_GE(log.progress[i], seen.back()) << "frame " << i;
        }
        if (seen.empty() || seen.back() != log.progress[i]) seen.push_back(log.progress[i]);
    }
    EXPECT_GE(seen.size(), 20u);
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    EXPECT_TRUE(log.menuMusicDuringLoading);

    // The click after loading reaches the game screen's state 0.1 s later.
    ASSERT_GT(gameFrom, 220);
    EXPECT_LE(gameFrom, 220 + 8);
    EXPECT_EQ(log.screenState.back(), CPellickApp::SCREEN_GAME);
    EXPECT_TRUE(fs::exists(std::string(QM_ARTIFACT_DIR) + "/first_screens_0021.png"));
    EXPECT_TRUE(fs::exists(std::string(QM_ARTIFACT_DIR) + "/first_screens_0116.png"));
}

TEST(FirstScreensRun, DamagedLayoutsSetsEffectsAndScenesInThePackDoNotStopTheScreens) {
    CTempFolder data, out;
    std::error_code ignored;
    fs::copy(QM_DEMO_DATA_DIR, data.Path(), fs::copy_options::recursive, ignored);
    const std::string broken = "<ElementsList><Texture fname=\"\xF0\x9F";
    for (const char* file : {"dialogs/logogui.txt", "dialogs/loading.txt", "dialogs/game.txt", "graph/loading/loading.xml"})
        data.Write(file, broken);
    data.Write("fx/broken.psi", "<ps><");
    data.Write("fx/broken.xml", "\x01\x02garbage");
    data.Write("scn/broken.scn", "not a scene");
    data.Write("reslist.xml",
               "<total val=\"6\"/><fonts/><psparam file=\"fx\\broken.psi\"/><cpsparam file=\"fx\\broken.xml\"/>"
               "<bpsparam file=\"fx\\broken.xml\"/><scn file=\"scn\\broken.scn\"/><scn file=\"scn\\missing.scn\"/>");
    const std::string cmd = std::string(QM_MKPACK) + " " + data.Path() + " " + out.File("data.bin") + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    CScopedGameFolders folders;
    // No clicks during the logo: its 2 x 2.9 + 3.85 s run out by themselves.
    const CFrameLog log = RunFirstScreens(folders, out.File("data.bin"), 700, {660}, {400, 690}, "first_screens_damaged");
    const int loadingFrom = FirstFrameOf(log.screenState, CPellickApp::SCREEN_LOADING);
    EXPECT_GE(loadingFrom * FrameTime, 2 * 2.9 + 3.85);
    EXPECT_LT(loadingFrom * FrameTime, 2 * 2.9 + 3.85 + 0.2);
    EXPECT_EQ(log.screenState.back(), CPellickApp::SCREEN_GAME);
}

}  // namespace
