// The real program on the demo data (SDL's offscreen driver, real OpenGL): a stored player short of coins
// goes from the logo menu to the city, plays the first match-3 level to its complete dialog and continues,
// clicks the first building in the strip with the coins won, buys it in the buy menu and quits; a second
// start of the program finds the building built, its look standing in the city and the coins spent.
// Frames kept in the artifact folder as "buy_run_*.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <functional>
#include <string>

#include "app/Shell.h"
#include "city/BuildingStrip.h"
#include "city/Buildings.h"
#include "city/City.h"
#include "city/Game.h"
#include "city/MainMenu.h"
#include "city/RunSupport.h"
#include "city/ScenarioHost.h"
#include "engine/hge.h"
#include "gui/Hint.h"
#include "match3/M3.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "support/EngineHarness.h"
#include "support/RunVideo.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

constexpr int SeededCoins = 9;


using runsupport::ClickItem;
using runsupport::ClickMoveNearACoin;
using runsupport::Shot;

// The alpha of a city picture, -1 when the city has no such item.
double CityAlpha(int id) {
    CPictureItem* item = g_city && g_city->citySet ? g_city->citySet->FindItem(id) : nullptr;
    return item ? item->alpha : -1;
}

// Runs the program until it quits (or the frame limit); the hook sees each frame.
void RunProgram(CRunVideo& video, plat::CScriptedClock& clock, int lastFrame) {
    video.script.QuitAt(lastFrame);
    CScopedPlatform platform(&video, &clock);
    EXPECT_EQ(QuillmoorMain(), 0);
}

TEST(BuyRun, TheCoinsOfAWonLevelBuyTheFirstBuildingAndARestartShowsItBuilt) {
    CScopedGameFolders folders;
    runsupport::PrepareGameFolder(folders);
    {
        // A player a few coins short of the first building: only a won level can pay for it.
        CProfiles seed;
        seed.AddProfile("Ada", false);
        seed.SelectProfile(0);
        seed.SetCoins(SeededCoins);
        seed.ClearInitStatus();  // the introduction is behind this player
        ASSERT_TRUE(seed.Save());
    }

    // -----------------------------------------------------------------------------------------------------
    // The first run: to the city, the first level won, the strip's first building, Buy.
    // -----------------------------------------------------------------------------------------------------
    int price = 0, builtItem = 0, plotItem = 0, coinsWon = -1, moves = 0;
    bool levelStarted = false, levelWon = false, stripClicked = false, buyMenuSeen = false, buyClicked = false;
    bool scrolledToSite = false, buildingShown = false, affordableBefore = true, calendarAsked = false;
    int coinsAfter = -1, levelFrames = 0;
    {
        plat::CSdlVideo sdl;
        plat::CScriptedClock clock;
        CRunVideo video(&sdl, &clock);
        for (int frame : {30, 70, 220}) video.MoveAndClickLogicalAt(frame, 512, 384);
        int logoSince = -1, citySince = -1, backSince = -1, buyMenuSince = -1, boughtAt = -1, nextInput = 0, nextAnswer = 0;
        video.onFrame = [&](int frame) {
            CMainMenu* menu = g_game ? g_game->mainMenu : nullptr;
            if (!menu) return;
            if (menu->logoMenu && !menu->cityMenu) {
                if (logoSince < 0) logoSince = frame;
                // The logo menu's "To the Town".
                if (frame == logoSince + 60) menu->OnMessage(1, menu->logoMenu);
            }
            if (menu->cityMenu && g_buildingStrip && citySince < 0) citySince = frame;
            // Play, once the city menu has slid in.
            if (!levelStarted && citySince >= 0 && frame == citySince + 120) {
                Shot("buy_run_city_short.png");
                affordableBefore = g_buildings && g_buildings->Record(1)->affordable;
                EXPECT_TRUE(ClickItem(video, frame + 1, menu->cityMenu, 1));
            }
            if (CM3* m = menu->m3) {
                levelStarted = true;
                ++levelFrames;
                if (frame < nextInput) return;
                if (m->completeDialog) {
                    if (m->completeRevealed && m->completeDialog->GetItemAlpha(1) >= 1.0 && m->completeCount == m->coinsPlaced &&
                        !levelWon) {
                        levelWon = m->won;
                        Shot("buy_run_level_complete.png");
                        EXPECT_TRUE(ClickItem(video, frame + 1, m->completeDialog, 1));  // Continue
                        nextInput = frame + 100000;
                    }
                    return;
                }
                // A player reads each blocking hint and clicks it away.
                if (m->hint && m->hint->kind == 0 && m->hint->set && m->hint->set->alpha == 1.0) {
                    video.MoveAndClickLogicalAt(frame + 1, 512, 384);
                    nextInput = frame + 20;
                    return;
                }
                if (m->CoinsLeft() > 0 && runsupport::Quiet(*m) && m->CanAcceptInput() && moves < 300) {
                    if (ClickMoveNearACoin(video, frame + 1, *m)) ++moves;
                    nextInput = frame + 12;
                }
                return;
            }
            if (!levelStarted) return;
            if (backSince < 0 && menu->cityMenu && g_buildingStrip) {
                backSince = frame;
                coinsWon = g_profiles->GetCoins();
                if (const CBuildingRecord* first = g_buildings ? g_buildings->Record(1) : nullptr) {
                    price = first->price;
                    for (const CBuildingItem& item : first->items) {
                        if (item.type == 0 && !builtItem) builtItem = item.id;
                        if (item.type == 1 && !plotItem) plotItem = item.id;
                    }
                }
            }
            // After the first level the calendar's scene (behind the level's achievement) asks for building 1
            // and, answered, opens its buy menu.
            CScenarioHost* host = menu->scenarioHost;
            if (backSince >= 0 && frame >= nextAnswer && runsupport::AnswerScene(video, frame)) {
                if (host && host->Running() && !calendarAsked) Shot("buy_run_calendar_scene.png");
                calendarAsked = calendarAsked || (host && host->Running());
                nextAnswer = frame + 20;
            }
            // The town as the player comes back to it, whichever way building 1 is then asked for.
            if (backSince >= 0 && frame == backSince + 150) Shot("buy_run_city_before.png");
            if (!stripClicked && !calendarAsked && backSince >= 0 && frame == backSince + 150 && g_buildings) {
                const CBuildingRecord& first = *g_buildings->Record(1);
                // Building 1 leads the strip and the level's coins pay for it: its icon takes a click.
                EXPECT_LT(first.iconRect[0], first.iconRect[2]);
                video.MoveAndClickLogicalAt(frame + 1, (first.iconRect[0] + first.iconRect[2]) / 2, (first.iconRect[1] + first.iconRect[3]) / 2);
                stripClicked = true;
            }
            if (menu->buyMenu && buyMenuSince < 0) {
                buyMenuSince = frame;
                buyMenuSeen = true;
            }
            if (!buyClicked && buyMenuSince >= 0 && frame == buyMenuSince + 60 && menu->buyMenu) {
                Shot("buy_run_menu.png");
                EXPECT_TRUE(ClickItem(video, frame + 1, menu->buyMenu, CBuildings::BuyButtonId));
                buyClicked = true;
            }
            if (boughtAt < 0 && g_profiles && g_profiles->GetBuilding(1)) {
                boughtAt = frame;
                scrolledToSite = g_city && g_city->autoState != 0 && g_city->buildingAppearing;
            }
            if (boughtAt >= 0 && frame == boughtAt + 30) Shot("buy_run_appearing.png");
            if (boughtAt >= 0 && frame == boughtAt + 240) {
                Shot("buy_run_built.png");
                buildingShown = CityAlpha(builtItem) > 0.9;
                coinsAfter = g_profiles->GetCoins();
                video.script.QuitAt(frame + 10);
            }
        };
        RunProgram(video, clock, 8000);
        sdl.Shutdown();
    }
    EXPECT_FALSE(affordableBefore) << "the stored coins alone pay for the first building";
    ASSERT_TRUE(levelStarted) << "Play started no level";
    ASSERT_TRUE(levelWon) << "after " << moves << " moves, " << levelFrames << " frames";
    ASSERT_GT(coinsWon, SeededCoins);
    ASSERT_TRUE(stripClicked || calendarAsked);
    ASSERT_TRUE(buyMenuSeen) << "no buy menu opened";
    ASSERT_TRUE(buyClicked);
    EXPECT_TRUE(scrolledToSite) << "the city did not scroll to the bought building";
    EXPECT_NE(builtItem, 0);
    EXPECT_TRUE(buildingShown);
    ASSERT_GT(price, 0);
    ASSERT_LE(price, coinsWon);
    EXPECT_EQ(coinsAfter, coinsWon - price);

    // -----------------------------------------------------------------------------------------------------
    // The second run: the building stands.
    // -----------------------------------------------------------------------------------------------------
    bool builtOnRestart = false, lookOnRestart = false, plotGone = false;
    double stripOffset = -1, plotAlpha = -1;
    int coinsOnRestart = -1;
    {
        plat::CSdlVideo sdl;
        plat::CScriptedClock clock;
        CRunVideo video(&sdl, &clock);
        for (int frame : {30, 70, 220}) video.MoveAndClickLogicalAt(frame, 512, 384);
        int logoSince = -1, citySince = -1;
        video.onFrame = [&](int frame) {
            CMainMenu* menu = g_game ? g_game->mainMenu : nullptr;
            if (!menu) return;
            if (menu->logoMenu && !menu->cityMenu) {
                if (logoSince < 0) logoSince = frame;
                if (frame == logoSince + 60) menu->OnMessage(1, menu->logoMenu);
            }
            if (menu->cityMenu && g_buildingStrip && citySince < 0) citySince = frame;
            if (citySince >= 0 && frame == citySince + 120) {
                Shot("buy_run_restart.png");
                builtOnRestart = g_buildings && g_buildings->IsBuilt(1) && g_profiles->GetBuilding(1) == 1;
                lookOnRestart = CityAlpha(builtItem) > 0.9;
                plotAlpha = CityAlpha(plotItem);
                plotGone = plotItem == 0 || plotAlpha < 0.1;
                coinsOnRestart = g_profiles->GetCoins();
                stripOffset = g_buildingStrip->offset;
                video.script.QuitAt(frame + 10);
            }
        };
        RunProgram(video, clock, 1000);
        sdl.Shutdown();
    }
    EXPECT_TRUE(builtOnRestart);
    EXPECT_TRUE(lookOnRestart);
    EXPECT_TRUE(plotGone) << "plot " << plotItem << " alpha " << plotAlpha;
    // The strip opens past the built building, on the next one to buy.
    EXPECT_EQ(stripOffset, CBuildingStrip::SlotWidth);
    EXPECT_EQ(coinsOnRestart, coinsWon - price);
    for (const char* png : {"buy_run_city_before.png", "buy_run_menu.png", "buy_run_built.png", "buy_run_restart.png"})
        EXPECT_TRUE(fs::exists(std::string(QM_ARTIFACT_DIR) + "/" + png)) << png;
}

}  // namespace
