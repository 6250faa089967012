// The real program on the demo data (SDL's offscreen driver, real OpenGL) with a stored player who stands
// before a mahjong row: the logo menu, the town, Play, and the pyramid played through mouse clicks on its
// tiles and its slot button to the win, back in the town with the ten coins and the level booked in
// "Profiles.dat". Frames are kept as mahjong*.png in the artifact folder.
#include <gtest/gtest.h>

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
#include "support/RunVideo.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

void Shot(const char* name) { g_hge->System_Snapshot((std::string(QM_ARTIFACT_DIR) + "/" + name).c_str()); }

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

// The centre of a set's item on the screen.
void ItemCentre(CPicturesSet* set, int id, double& x, double& y) {
    const CPictureItem* item = set->FindItem(id);
    x = (item->hitX1 + item->hitX2) / 2.0 + set->originX;
    y = (item->hitY1 + item->hitY2) / 2.0 + set->originY;
}

class MahjongRun : public ::testing::Test {
protected:
    MahjongRun() : video(&sdl, &clock) {
        std::error_code ignored;
        fs::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"),
                      fs::copy_options::overwrite_existing, ignored);
        fs::copy(std::string(QM_GAME_DIR) + "/logo", folders.program.File("logo"), fs::copy_options::recursive, ignored);
        fs::create_directories(QM_ARTIFACT_DIR, ignored);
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
    // A hint of the level is read and clicked away.
    bool DismissHint(int frame, CMhj* m) {
        if (!m->hint || !m->hint->set || m->hint->set->alpha < 1.0 || frame < nextInput) return false;
        video.ClickLogicalAt(frame + 1, 40, 40);
        nextInput = frame + 6;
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
    size_t step = 0;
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
            if (DismissHint(frame, m) || frame < nextInput || m->intro || m->hint || step >= m->plan.size()) return;
            for (const CMhjTile* t : m->tiles)
                if (t->removing) return;
            const CMhjPlanStep& s = m->plan[step];
            // One step of the plan: a tile, then its partner or the slot button. On the fourth step the
            // selection is photographed between the two clicks.
            const bool photo = step == 3;
            double bx = s.b ? s.b->x + 60 : 0, by = s.b ? s.b->y + 46 : 0;
            if (!s.b) ItemCentre(m->hud, CMhj::HUD_TO_SLOT, bx, by);
            video.ClickLogicalAt(frame + 1, s.a->x + 60, s.a->y + 46);
            video.ClickLogicalAt(frame + (photo ? 14 : 5), bx, by);
            if (photo) shotAt = frame + 8;
            ++step;
            nextInput = frame + (photo ? 24 : 12);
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
    ASSERT_TRUE(won) << step << " steps of the plan played";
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

}  // namespace
