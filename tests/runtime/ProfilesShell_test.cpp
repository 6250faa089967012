// The store inside the real program: loaded at start-up, fed the play time every frame, saved at exit.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/Shell.h"
#include "support/EngineHarness.h"
#include "support/TestFolders.h"

namespace {

void RunGameForFrames(CScopedGameFolders& folders, int frames) {
    std::error_code ignored;
    std::filesystem::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"), ignored);
    plat::CSdlVideo sdl;
    CScriptedVideo video(&sdl);
    video.QuitAt(frames);
    // The real clock, so that frames take time.
    plat::CSystemClock clock;
    CScopedPlatform platform(&video, &clock);
    EXPECT_EQ(QuillmoorMain(), 0);
    EXPECT_EQ(g_profiles, nullptr);
    sdl.Shutdown();
}

}  // namespace

TEST(ProfilesShell, TheActivePlayerGainsPlayTimeAndIsSavedAtExit) {
    CScopedGameFolders folders;
    folders.user.Write("Profiles.dat",
                       "<meta active=\"1\" /><profile name=\"Ann\" CoinsCount=\"40\" />"
                       "<profile name=\"Bob\" TotalTime=\"10.000000\" />");
    RunGameForFrames(folders, 8);

    CProfiles store;
    store.Load();
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.GetActiveIndex(), 1);
    EXPECT_GT(store.GetProfile(1)->TotalTime, 10.0);
    EXPECT_EQ(store.GetProfile(0)->TotalTime, 0.0);
    EXPECT_EQ(store.GetProfile(0)->CoinsCount, 40);
}

TEST(ProfilesShell, AFirstRunWithoutAPlayerWritesNoFile) {
    CScopedGameFolders folders;
    RunGameForFrames(folders, 3);
    EXPECT_FALSE(plat::FileExists(folders.user.File("Profiles.dat")));
}

TEST(ProfilesShell, AnUnreadableFileIsKeptAsideAcrossARun) {
    CScopedGameFolders folders;
    folders.user.Write("Profiles.dat", "<profile name=\"Ann\"");
    RunGameForFrames(folders, 3);
    EXPECT_EQ(folders.user.Read("Profiles.dat.bad"), "<profile name=\"Ann\"");
    EXPECT_FALSE(plat::FileExists(folders.user.File("Profiles.dat")));
}
