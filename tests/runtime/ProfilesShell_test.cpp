// The store inside the real program: loaded at start-up, fed the play time every frame, saved at exit.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Shell.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "support/EngineHarness.h"
#include "support/EngineRun.h"
#include "support/TestFolders.h"

namespace {

void RunGameTimed(CScopedGameFolders& folders, int frames) {
    // The real clock, so that frames take time.
    plat::CSystemClock clock;
    // The run has to end with exit code 0 and with the global store gone, so what the tests check
    // afterwards comes from the files alone.
    EXPECT_EQ(RunGameForFrames(folders, frames, clock), 0);
    EXPECT_EQ(g_profiles, nullptr);
}

}  // namespace

// Bob is the active player and starts at 10 seconds, so anything above that was gained in the run.
// Ann keeps 0 seconds and 40 coins.
TEST(ProfilesShell, TheActivePlayerGainsPlayTimeAndIsSavedAtExit) {
    CScopedGameFolders folders;
    folders.user.Write("Profiles.dat",
                       "<meta active=\"1\" /><profile name=\"Ann\" CoinsCount=\"40\" />"
                       "<profile name=\"Bob\" TotalTime=\"10.000000\" />");
    RunGameTimed(folders, 8);

    // A separate store reads the file again, which shows that the time was saved.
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
    RunGameTimed(folders, 3);
    EXPECT_FALSE(plat::FileExists(folders.user.File("Profiles.dat")));
}

TEST(ProfilesShell, AnUnreadableFileIsKeptAsideAcrossARun) {
    CScopedGameFolders folders;
    // The tag is never closed, so no player can be read from it. The copy has to match byte for
    // byte.
    folders.user.Write("Profiles.dat", "<profile name=\"Ann\"");
    RunGameTimed(folders, 3);
    EXPECT_EQ(folders.user.Read("Profiles.dat.bad"), "<profile name=\"Ann\"");
    EXPECT_FALSE(plat::FileExists(folders.user.File("Profiles.dat")));
}
