#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/Globals.h"
#include "runtime/Shell.h"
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
