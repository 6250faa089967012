#include <gtest/gtest.h>

#include <filesystem>

#include "app/PellickApp.h"
#include "app/Shell.h"
#include "engine/EngineHooks.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/GlRecordingRenderer.h"
#include "platform/GlRenderer.h"
#include "runtime/Globals.h"
#include "support/EngineHarness.h"
#include "support/EngineRun.h"
#include "support/TestFolders.h"

// The real program path: start-up, a few frames of the real loop on SDL's offscreen driver, the window
// closing, the whole shut-down; exit code 0 and every singleton gone.
TEST(ShellRun, RealMainRunsFramesAndShutsDownInOrder) {
    CScopedGameFolders folders;
    plat::CScriptedClock clock;
    int frames = 0;
    EXPECT_EQ(RunGameForFrames(folders, 5, clock, &frames), 0);
    EXPECT_GE(frames, 5);
    EXPECT_EQ(g_hge, nullptr);
    EXPECT_EQ(g_settings, nullptr);
    EXPECT_EQ(g_renderList, nullptr);
    EXPECT_EQ(g_widgetManager, nullptr);
    EXPECT_EQ(g_updatingObjects, nullptr);
    EXPECT_EQ(g_resources, nullptr);
    EXPECT_EQ(g_profiles, nullptr);
    EXPECT_EQ(g_screenFrame, nullptr);
    EXPECT_EQ(g_soundSystem, nullptr);
    EXPECT_EQ(g_app, nullptr);
}

// With no display at all the program does not start the engine: it says so and exits nonzero.
TEST(ShellRun, NoDisplaySaysSoAndExitsNonzero) {
    CScopedGameFolders folders;
    plat::CHeadlessVideo video;
    video.initWorks = false;
    video.initError = "x11 (no DISPLAY), wayland (no compositor)";
    plat::CScriptedClock clock;
    CScopedPlatform platform(&video, &clock);
    testing::internal::CaptureStderr();
    const int code = QuillmoorMain();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(code, 0);
    EXPECT_NE(err.find("No display"), std::string::npos) << err;
    EXPECT_NE(err.find("x11 (no DISPLAY), wayland (no compositor)"), std::string::npos) << err;
    EXPECT_EQ(g_hge, nullptr);
    EXPECT_FALSE(plat::FileExists(folders.user.File("Settings.dat")));
}

// The engine cannot start: the player is told to reinstall, and the one shut-down routine takes back
// what the start-up had made (the settings and the engine), so nothing is left behind; exit code 0.
TEST(ShellRun, AFailedEngineStartUpSaysSoAndLeavesNothing) {
    CScopedGameFolders folders;
    plat::CHeadlessVideo video;
    plat::CScriptedClock clock;
    CScopedPlatform platform(&video, &clock);
    plat::CGlRecordingRenderer renderer;
    renderer.initWorks = false;
    plat::SetGlRendererForTests(&renderer);
    testing::internal::CaptureStderr();
    const int code = QuillmoorMain();
    const std::string err = testing::internal::GetCapturedStderr();
    plat::SetGlRendererForTests(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_NE(err.find("Sorrelin: Cannot initialize system, please reinstall"), std::string::npos) << err;
    EXPECT_EQ(g_hge, nullptr);
    EXPECT_EQ(g_settings, nullptr);
    EXPECT_EQ(g_requestVideoMode, nullptr);
    EXPECT_EQ(g_renderList, nullptr);
    EXPECT_EQ(g_widgetManager, nullptr);
    EXPECT_EQ(g_profiles, nullptr);
    EXPECT_EQ(g_app, nullptr);
    // The settings were saved back before the engine started; no player file was touched.
    EXPECT_TRUE(plat::FileExists(folders.user.File("Settings.dat")));
    EXPECT_FALSE(plat::FileExists(folders.user.File("Profiles.dat")));
}

namespace {

// The real program on the headless video double until the script ends it; standard error captured.
std::string RunHeadless(CScriptedVideo& video, plat::IClock& clock, int* code) {
    CScopedPlatform platform(&video, &clock);
    testing::internal::CaptureStderr();
    *code = QuillmoorMain();
    return testing::internal::GetCapturedStderr();
}

}  // namespace

// No "data.bin" and no loose files: the player learns which file is missing and where it was looked
// for; the game goes on. Loose files alone are enough to say nothing.
TEST(ShellRun, MissingDataSaysWhichFileAndWhere) {
    for (bool loose : {false, true}) {
        SCOPED_TRACE(loose ? "loose files" : "nothing");
        CScopedGameFolders folders;
        if (loose) folders.program.Write("dialogs/logogui.txt", "<window />");
        plat::CHeadlessVideo headless;
        CScriptedVideo video(&headless);
        video.QuitAt(2);
        plat::CScriptedClock clock;
        int code = -1;
        const std::string err = RunHeadless(video, clock, &code);
        EXPECT_EQ(code, 0);
        EXPECT_GE(video.Frames(), 2);  // it went on
        const bool said = err.find("\"data.bin\"") != std::string::npos &&
                          err.find(folders.program.Path()) != std::string::npos;
        EXPECT_EQ(said, !loose) << err;
    }
}

// HGE_ICON names the window's icon, which the demo data holds; the game's pack serves it.
TEST(ShellRun, TheWindowGetsTheGamesIcon) {
    CScopedGameFolders folders;
    std::filesystem::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"));
    plat::CHeadlessVideo headless;
    CScriptedVideo video(&headless);
    video.QuitAt(1);
    plat::CScriptedClock clock;
    int code = -1;
    RunHeadless(video, clock, &code);
    EXPECT_EQ(headless.iconWidth, 64);
    EXPECT_EQ(headless.iconHeight, 64);
}

// The display going away ends the game at once, through the whole shut-down: the players' file is
// saved as at any exit.
TEST(ShellRun, DisplayLossEndsTheGameAndSavesThePlayers) {
    CScopedGameFolders folders;
    folders.user.Write("Profiles.dat", "<meta active=\"0\" /><profile name=\"Ann\" TotalTime=\"10.000000\" />");
    plat::CHeadlessVideo headless;
    CScriptedVideo video(&headless);
    plat::PlatformEvent lost;
    lost.type = plat::PlatformEvent::DisplayLost;
    video.At(20, lost);
    video.QuitAt(500);  // only if the loss were ignored
    plat::CSystemClock clock;
    int code = -1;
    RunHeadless(video, clock, &code);
    EXPECT_EQ(video.Frames(), 20);
    EXPECT_EQ(g_profiles, nullptr);
    const std::string saved = folders.user.Read("Profiles.dat");
    const size_t at = saved.find("TotalTime=\"");
    ASSERT_NE(at, std::string::npos) << saved;
    EXPECT_GT(std::stod(saved.substr(at + 11)), 10.0) << saved;
}
