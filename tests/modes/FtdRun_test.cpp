// The real program on the demo data (SDL's offscreen driver, real OpenGL): a stored player whose next row
// is the first find-the-difference level goes from the logo menu to the city and presses Play; the level
// is played through the window's mouse events (the intro hint read and clicked away, the hint's trail
// sent, a miss, every difference clicked in one picture or the other), completes, slides out and the
// player is back in the town on the next row, the level booked and its coins in "Profiles.dat".
// Frames kept in the artifact folder as "ftd_*.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "city/Game.h"
#include "city/MainMenu.h"
#include "engine/hge.h"
#include "gui/Hint.h"
#include "media/TrailEffect.h"
#include "modes/Ftd.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/Profile.h"
#include "runtime/Profiles.h"
#include "app/Shell.h"
#include "city/RunSupport.h"
#include "support/EngineHarness.h"
#include "support/RunVideo.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

// The row of the demo table's first find-the-difference level (rows count from 1), 0 for none.
int FirstHogRow() {
    std::ifstream in(std::string(QM_DEMO_DATA_DIR) + "/level/levels.xml", std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Rows are the elements named like the table's level kinds; a plain scan, since std::regex trips
    // GCC 12's maybe-uninitialized warning under the sanitizers.
    static const char* const kinds[] = {"Level", "Mahjong", "Hog", "Solitaire"};
    int n = 0;
    for (size_t at = table.find('<'); at != std::string::npos; at = table.find('<', at + 1)) {
        for (const char* kind : kinds) {
            const size_t len = std::char_traits<char>::length(kind);
            if (table.compare(at + 1, len, kind) != 0 || at + 1 + len >= table.size()) continue;
            const char next = table[at + 1 + len];
            if (next != ' ' && next != '/' && next != '>') continue;
            ++n;
            if (kind == kinds[2]) return n;
        }
    }
    return 0;
}

using runsupport::ItemCentre;
using runsupport::Shot;

TEST(FtdRun, PlayStartsTheFirstFindTheDifferenceLevelWhichIsWonByClicksAndBooked) {
    CScopedGameFolders folders;
    runsupport::PrepareGameFolder(folders);
    const int hogRow = FirstHogRow();
    ASSERT_GT(hogRow, 0);
    {
        // A player who has seen the town and whose next row is the find-the-difference level.
        CProfiles seed;
        seed.AddProfile("Ada", false);
        seed.SelectProfile(0);
        seed.ClearInitStatus();
        ASSERT_TRUE(seed.Save());
        const std::string path = folders.user.File("Profiles.dat");
        std::string saved = folders.user.Read("Profiles.dat");
        const size_t at = saved.find(" level=\"1\"");
        ASSERT_NE(at, std::string::npos) << saved;
        saved.replace(at, 10, " level=\"" + std::to_string(hogRow) + "\"");
        std::ofstream(path, std::ios::binary) << saved;
    }

    plat::CSdlVideo sdl;
    plat::CScriptedClock clock;
    CRunVideo video(&sdl, &clock);
    video.script.QuitAt(9000);  // a safety net: the run quits itself once back in the town
    for (int frame : {30, 70, 220}) video.ClickAt(frame);

    int logoSince = -1, citySince = -1, levelSince = -1, nextInput = 0, backAt = -1, missAt = -1;
    runsupport::CFtdPlayer player;
    int coinsBefore = -1, coinsAfter = -1, differences = 0, hogBefore = -1, hogAfter = -1, levelAfter = -1;
    bool playClicked = false, introSeen = false, trailSeen = false, completedSeen = false, levelWasFtd = false;
    bool missIgnored = false;
    video.onFrame = [&](int frame) {
        CMainMenu* menu = g_game ? g_game->mainMenu : nullptr;
        if (!menu) return;
        if (menu->logoMenu && !menu->cityMenu) {
            if (logoSince < 0) logoSince = frame;
            // The logo menu's "To the Town", once it has slid in.
            if (frame == logoSince + 80) video.MoveAndClickLogicalAt(frame + 1, 512, 328);
        }
        if (menu->cityMenu && citySince < 0) citySince = frame;
        if (!playClicked && citySince >= 0 && frame == citySince + 120) {
            coinsBefore = g_profiles->GetCoins();
            hogBefore = g_profiles->GetProfile(0)->HogCompleted;
            double x = 0, y = 0;
            ASSERT_TRUE(ItemCentre(menu->cityMenu, 1, x, y));
            video.MoveAndClickLogicalAt(frame + 1, x, y);
            playClicked = true;
        }
        CFtd* level = menu->ftd;
        if (level) {
            if (levelSince < 0) {
                levelSince = frame;
                levelWasFtd = menu->m3 == nullptr;
                for (int i = 0; i < level->differenceCount; ++i) differences += level->differences[i].coin ? 0 : 1;
            }
            if (frame == levelSince + 80) Shot("ftd_start.png");
            if (frame < nextInput) return;
            if (level->hint) {
                // The intro hint, read and clicked away once it is fully shown.
                if (level->hint->set && level->hint->set->alpha == 1.0) {
                    introSeen = true;
                    Shot("ftd_intro_hint.png");
                    video.MoveAndClickLogicalAt(frame + 1, 512, 384);
                    nextInput = frame + 30;
                }
                return;
            }
            if (frame < levelSince + 150) return;
            double hx = 0, hy = 0;
            if (!trailSeen && level->hintCharge >= 1 && ItemCentre(level->hud, CFtd::ID_HINT, hx, hy)) {
                video.MoveAndClickLogicalAt(frame + 1, hx, hy);
                nextInput = frame + 4;
                trailSeen = true;
                return;
            }
            if (trailSeen && level->trail && !level->trail->arrived) {
                if (frame % 10 == 0) Shot("ftd_hint_trail.png");
                return;
            }
            if (missAt < 0) {
                // A click on empty sky of the right picture finds nothing.
                missAt = frame;
                video.MoveAndClickLogicalAt(frame + 1, 512 + 30, 70);
                nextInput = frame + 6;
                return;
            }
            if (frame == missAt + 6) missIgnored = level->Remaining() == differences;
            // Every difference, every other one found in the right picture.
            if (player.Step(video, frame, *level)) {
                if (player.found == 4) Shot("ftd_found.png");
                return;
            }
            if (level->completed && !completedSeen && level->endTime > 1.0) {
                completedSeen = true;
                Shot("ftd_complete.png");
            }
            return;
        }
        if (levelSince >= 0 && menu->cityMenu && backAt < 0) backAt = frame;
        if (backAt >= 0 && frame == backAt + 90) {
            Shot("ftd_back_in_town.png");
            coinsAfter = g_profiles->GetCoins();
            hogAfter = g_profiles->GetProfile(0)->HogCompleted;
            levelAfter = g_profiles->GetLevel();
            video.script.QuitAt(frame + 2);
        }
    };
    {
        CScopedPlatform platform(&video, &clock);
        EXPECT_EQ(QuillmoorMain(), 0);
    }
    sdl.Shutdown();

    ASSERT_GE(levelSince, 0) << "Play started no find-the-difference level";
    EXPECT_TRUE(levelWasFtd);
    EXPECT_TRUE(introSeen);
    EXPECT_TRUE(trailSeen);
    EXPECT_TRUE(missIgnored);
    EXPECT_GE(differences, 5);
    EXPECT_EQ(player.found, differences);
    EXPECT_TRUE(completedSeen);
    ASSERT_GE(backAt, 0) << "never back in the town";
    EXPECT_EQ(hogAfter, hogBefore + 1);
    EXPECT_EQ(coinsAfter, coinsBefore + differences);
    EXPECT_EQ(levelAfter, hogRow + 1);
    const std::string saved = folders.user.Read("Profiles.dat");
    EXPECT_NE(saved.find("CoinsCount=\"" + std::to_string(coinsAfter) + "\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("HogCompleted=\"" + std::to_string(hogAfter) + "\""), std::string::npos) << saved;
    EXPECT_NE(saved.find(" level=\"" + std::to_string(hogRow + 1) + "\""), std::string::npos) << saved;
    for (const char* png : {"ftd_start.png", "ftd_intro_hint.png", "ftd_hint_trail.png", "ftd_found.png",
                            "ftd_complete.png", "ftd_back_in_town.png"})
        EXPECT_TRUE(fs::exists(std::string(QM_ARTIFACT_DIR) + "/" + png)) << png;
}

}  // namespace
