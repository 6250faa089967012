// The real program on the demo data (SDL's offscreen driver, real OpenGL) with a stored player who stands
// before a mahjong row: the logo menu, the town, Play, and the pyramid played through mouse clicks on its
// tiles and its slot button to the win, back in the town with the ten coins and the level booked in
// "Profiles.dat"; and a player who skips three pyramids in a row with the HUD's skip button, is offered to
// skip every mahjong level, says yes and finds the answer kept in "Profiles.dat". Frames are kept as
// mahjong*.png in the artifact folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "city/City.h"
#include "city/Game.h"
#include "city/MainMenu.h"
#include "engine/hge.h"
#include "gui/Hint.h"
#include "gui/PicturesSet.h"
#include "modes/Mhj.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/Profile.h"
#include "runtime/Profiles.h"
#include "app/Shell.h"
#include "city/RunSupport.h"
#include "support/RunVideo.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

using runsupport::ItemCentre;
using runsupport::Shot;

// The first row of `count` mahjong rows in a row, 0 for none.
int FindMahjongRun(int count) {
    for (int row = 1; row + count - 1 <= g_profiles->GetLevelCount(); ++row) {
        bool all = true;
        for (int i = 0; i < count; ++i) {
            const CLevelEntry* e = g_profiles->GetLevelEntry(row + i);
            all = all && e && e->kind == 2;
        }
        if (all) return row;
    }
    return 0;
}

class MahjongRun : public ::testing::Test {
protected:
    MahjongRun() : video(&sdl, &clock) {
        runsupport::PrepareGameFolder(folders);
        // A player who has seen the town's first scene and holds few coins, so Play is allowed.
        CProfiles store;
        store.AddProfile("Mia", false);
        store.SelectProfile(0);
        CProfile* p = const_cast<CProfile*>(store.GetProfile(0));
        p->InitStatus = 0;
        p->CoinsCount = 40;
        store.Save();
        video.script.QuitAt(9000);  // a safety net: each run quits itself when it is done
        for (int frame : {30, 70, 220}) video.ClickAt(frame);
    }
    ~MahjongRun() override { sdl.Shutdown(); }

    // Runs the program; `row` is where the player stands once the logo menu shows, `step` drives it.
    void RunProgram(int mahjongRun, const std::function<void(int frame, CMainMenu* menu)>& step) {
        video.onFrame = [&, mahjongRun](int frame) {
            CMainMenu* menu = g_game ? g_game->mainMenu : nullptr;
            if (menu && menu->logoMenu && logoAt < 0) {
                logoAt = frame;
                startRow = FindMahjongRun(mahjongRun);
                if (startRow > 0) const_cast<CProfile*>(g_profiles->GetProfile(0))->level = startRow;
            }
            if (logoAt >= 0 && frame == logoAt + 90) video.ClickLogicalAt(frame + 1, 512, 328);
            if (menu) step(frame, menu);
        };
        CScopedPlatform platform(&video, &clock);
        EXPECT_EQ(QuillmoorMain(), 0);
    }
    // Play, once the city menu has slid in and stands still.
    bool PressPlayWhenReady(int frame, CMainMenu* menu) {
        if (!menu->cityMenu || menu->LevelRunning() || menu->cityMenuSlidOut || menu->cityMenu->shiftRunning ||
            menu->cityMenu->alpha < 1.0 || menu->skipMahjongsDialog || frame < nextInput)
            return false;
        video.ClickLogicalAt(frame + 1, 917, 705);
        nextInput = frame + 60;
        return true;
    }
    CScopedGameFolders folders;
    plat::CSdlVideo sdl;
    plat::CScriptedClock clock;
    CRunVideo video;
    int logoAt = -1, startRow = 0, nextInput = 0;
};

TEST_F(MahjongRun, APyramidIsPlayedFromTheTownsPlayToItsWinAndBooked) {
    int coinsBefore = -1, coinsAfter = -1, completedAfter = -1, levelAfter = -1, backAt = -1, tilesAtStart = 0;
    runsupport::CMahjongPlayer player;
    bool started = false, won = false, slotShot = false, ended = false;
    int shotAt = -1;
    RunProgram(1, [&](int frame, CMainMenu* menu) {
        if (!started && PressPlayWhenReady(frame, menu)) coinsBefore = g_profiles->GetCoins();
        CMhj* m = menu->mhj;
        if (m) {
            if (!started) {
                started = true;
                tilesAtStart = m->tileCount;
            }
            if (frame == shotAt) Shot("mahjong_selected.png");
            if (m->intro && m->introTime > 1.6 && m->introTime < 1.6 + CRunVideo::FrameTime) Shot("mahjong_intro.png");
            if (m->won) {
                if (!won) Shot("mahjong_win.png");
                won = true;
                return;
            }
            // One step of the plan at a time: a tile, then its partner or the slot button. On the fourth
            // step the selection is photographed between the two clicks.
            const bool photo = player.step == 3;
            if (!player.Step(video, frame, *m, photo ? 14 : 5, photo ? 24 : 12)) return;
            if (photo) shotAt = frame + 8;
            if (m->slotTile && !slotShot) {
                slotShot = true;
                Shot("mahjong_slot.png");
            }
            return;
        }
        if (won && !ended && menu->cityMenu && !menu->LevelRunning()) {
            ended = true;
            backAt = frame;
        }
        if (backAt >= 0 && frame == backAt + 120) {
            Shot("mahjong_back_in_town.png");
            coinsAfter = g_profiles->GetCoins();
            completedAfter = g_profiles->GetMahjongCompleted();
            levelAfter = g_profiles->GetLevel();
            video.script.QuitAt(frame + 2);
        }
    });
    ASSERT_GT(startRow, 0) << "the demo table has no mahjong row";
    ASSERT_TRUE(started);
    EXPECT_GE(tilesAtStart, 10);
    ASSERT_TRUE(won) << player.step << " steps of the plan played";
    ASSERT_GE(backAt, 0);
    EXPECT_EQ(coinsAfter, coinsBefore + 10);
    EXPECT_EQ(completedAfter, 1);
    EXPECT_GT(levelAfter, startRow);
    const std::string saved = folders.user.Read("Profiles.dat");
    EXPECT_NE(saved.find("MahjongCompleted=\"1\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("CoinsCount=\"" + std::to_string(coinsBefore + 10) + "\""), std::string::npos) << saved;
    for (const char* png : {"mahjong_intro.png", "mahjong_selected.png", "mahjong_win.png", "mahjong_back_in_town.png"})
        EXPECT_TRUE(fs::exists(std::string(QM_ARTIFACT_DIR) + "/" + png)) << png;
}

// Three pyramids in a row, each skipped from its HUD as soon as the column stands still; the town comes
// back after each, and after the third the offer to skip every mahjong level shows. Its yes is kept, and
// Play starts the match-3 row behind the pyramids.
TEST_F(MahjongRun, ThreePyramidsSkippedInARowBringTheOfferAndItsYesIsKept) {
    constexpr int Skips = 3;
    int started = 0, skipClicks = 0, ended = 0, townBack = 0, offeredAfter = -1, answeredAt = -1, doneAt = -1;
    int rowAfterOffer = 0;
    int rowAt[Skips] = {}, skipAt[Skips] = {}, endAt[Skips] = {};
    bool inLevel = false, awaitingTown = false, offerShot = false, skippedEach = true, townAfterOffer = false;
    // Safety nets well below the fixture's: a run that stalls is cut short and says where.
    video.script.QuitAt(4000);
    RunProgram(Skips, [&](int frame, CMainMenu* menu) {
        CMhj* m = menu->mhj;
        if (m && !inLevel) {
            inLevel = true;
            if (started < Skips) rowAt[started] = g_profiles->GetLevel();
            ++started;
        }
        if (!m && inLevel) {
            inLevel = false;
            if (ended < Skips) endAt[ended] = frame;
            ++ended;
            awaitingTown = true;
        }
        if (m) {
            // The skip button is pressed once the column has slid in and the HUD takes clicks.
            if (m->leaving) {
                skippedEach = skippedEach && m->skipped;
                return;
            }
            if (m->hud->shiftRunning || m->hud->alpha < 1.0 || frame < nextInput) return;
            double bx = 0, by = 0;
            ItemCentre(m->hud, CMhj::HUD_SKIP, bx, by);
            if (skipClicks == 0) Shot("mahjong_skip_level.png");
            video.ClickLogicalAt(frame + 1, bx, by);
            if (skipClicks < Skips) skipAt[skipClicks] = frame;
            // A press that did not skip is pressed again once; a button that never answers ends the run.
            if (++skipClicks > Skips + 1) video.script.QuitAt(frame + 2);
            nextInput = frame + 30;
            return;
        }
        if (CPicturesSet* offer = menu->skipMahjongsDialog) {
            if (offeredAfter < 0) offeredAfter = ended;
            if (offer->alpha >= 1.0 && !offerShot && frame >= nextInput) {
                offerShot = true;
                Shot("mahjong_skip_offer.png");
                double bx = 0, by = 0;
                ItemCentre(offer, CMainMenu::SkipYesItem, bx, by);
                video.ClickLogicalAt(frame + 1, bx, by);
                answeredAt = frame;
            }
            return;
        }
        // The town is back when its menu stands slid in with nothing over it.
        const bool townStands = menu->cityMenu && !menu->cityMenuSlidOut && !menu->cityMenu->shiftRunning &&
                                menu->cityMenu->alpha >= 1.0 && !menu->LevelRunning();
        if (awaitingTown && townStands) {
            awaitingTown = false;
            ++townBack;
        }
        if (ended < Skips) {
            PressPlayWhenReady(frame, menu);
        } else if (offerShot && menu->m3 && doneAt < 0) {
            // Play works again once the offer is answered: the match-3 row behind the pyramids starts.
            doneAt = frame;
            rowAfterOffer = g_profiles->GetLevel();
            video.script.QuitAt(frame + 2);
        } else if (offerShot && townStands) {
            townAfterOffer = true;
            PressPlayWhenReady(frame, menu);
        } else if (!offerShot && townStands) {
            video.script.QuitAt(frame + 2);  // the town is back after the third skip and nothing was offered
        }
    });
    std::printf("[ skip run ] skip clicks at frames %d %d %d, levels ended at %d %d %d, "
                "offer answered at %d, the next level started at %d\n",
                skipAt[0], skipAt[1], skipAt[2], endAt[0], endAt[1], endAt[2], answeredAt, doneAt);
    ASSERT_GT(startRow, 0) << "the demo table has no three mahjong rows in a row";
    EXPECT_EQ(started, Skips);
    EXPECT_EQ(skipClicks, Skips) << "each skip button press ends its level";
    EXPECT_TRUE(skippedEach);
    for (int i = 0; i < Skips; ++i) EXPECT_EQ(rowAt[i], startRow + i) << "pyramid " << i;
    EXPECT_EQ(ended, Skips);
    EXPECT_EQ(offeredAfter, Skips) << "the offer comes after the third skip, not before";
    EXPECT_EQ(townBack, Skips) << "the town comes back after each pyramid, the last once the offer is answered";
    ASSERT_TRUE(townAfterOffer) << "the town did not stand again after the answer";
    ASSERT_GE(doneAt, 0) << "Play did not start the next level after the answer";
    EXPECT_EQ(rowAfterOffer, startRow + Skips);
    EXPECT_TRUE(fs::exists(std::string(QM_ARTIFACT_DIR) + "/mahjong_skip_offer.png"));

    // What the player's file says after the quit, read by a store of its own.
    CProfiles stored;
    stored.Load();
    ASSERT_EQ(stored.GetActiveIndex(), 0);
    const CProfile* p = stored.GetProfile(0);
    EXPECT_EQ(p->SkipMahjongCount, 10000) << "yes: every later mahjong level is skipped";
    EXPECT_FALSE(stored.SkipMahjongCountBelowLimit());
    EXPECT_EQ(stored.GetLevel(), startRow + Skips);
    EXPECT_EQ(stored.GetMahjongCompleted(), 0) << "a skipped pyramid is not a completed one";
}

}  // namespace
