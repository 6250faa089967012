// The real program on the demo data (SDL's offscreen driver, real OpenGL): logo, loading, the first name
// typed on the keyboard, the logo menu, the city menu, the first match-3 level played to its complete
// dialog, Continue, and back in the town; frames of each screen kept as PNGs in the artifact folder, the
// player, the coins and the next level in "Profiles.dat".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/PellickApp.h"
#include "app/Shell.h"
#include "city/City.h"
#include "city/EnterName.h"
#include "city/Game.h"
#include "city/MainMenu.h"
#include "engine/hge.h"
#include "gui/Hint.h"
#include "gui/PicturesSet.h"
#include "match3/M3.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "support/EngineHarness.h"
#include "support/RunVideo.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;


std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The board stands still: nothing falls, swaps, breaks or flies.
bool Quiet(const CM3& m) {
    for (const CM3Cell* cell : m.cells) {
        if (!cell) continue;
        if (cell->incoming || cell->refillDelay > 0 || cell->blasted) return false;
        if (const CM3Item* p = cell->item; p && (p->hit || p->swapping || p->falling)) return false;
    }
    return m.dyingItems.empty() && m.projectiles.empty() && !m.animating && !m.startLock;
}

// The swap that makes a run nearest to a coin, as a player going for the coins would choose it; false
// when the board has none.
bool FindMove(CM3& m, int& c1, int& r1, int& c2, int& r2) {
    int best = -1;
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (!m.CanSwap(c, r, c + dc, r + dr) || !m.SwapWouldMatch(c, r, c + dc, r + dr)) continue;
                int nearest = 99;
                for (int i = 0; i < M3_CELLS; ++i) {
                    const CM3Item* p = m.cells[i] ? m.cells[i]->item : nullptr;
                    if (p && p->kind == M3K_COIN)
                        nearest = std::min(nearest, std::abs(i / M3_ROWS - c) + std::abs(i % M3_ROWS - r));
                }
                if (100 - nearest > best) {
                    best = 100 - nearest;
                    c1 = c, r1 = r, c2 = c + dc, r2 = r + dr;
                }
            }
        }
    }
    return best >= 0;
}

TEST(GameScreenRun, LogoLoadingFirstNameCityFirstLevelAndBack) {
    CScopedGameFolders folders;
    std::error_code ignored;
    fs::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"),
                  fs::copy_options::overwrite_existing, ignored);
    fs::copy(std::string(QM_GAME_DIR) + "/logo", folders.program.File("logo"), fs::copy_options::recursive, ignored);
    fs::create_directories(QM_ARTIFACT_DIR, ignored);

    plat::CSdlVideo sdl;
    plat::CScriptedClock clock;
    CRunVideo video(&sdl, &clock);
    video.script.QuitAt(12000);  // a safety net: the run quits itself once back in the town
    for (int frame : {30, 70, 220}) video.ClickAt(frame);
    // The name, typed: the first letter replaces the proposed one.
    const struct {
        int key, chr;
    } keys[] = {{HGEK_A, 'A'}, {HGEK_D, 'd'}, {HGEK_A, 'a'}, {HGEK_ENTER, 13}};
    for (int i = 0; i < 4; ++i) video.KeyAt(290 + 6 * i, keys[i].key, keys[i].chr);

    std::map<std::string, int> firstSeen;
    std::string typed;
    bool cityMenuSeen = false, cityScrolled = false;
    double scrollFrom = 0;
    int coinsBefore = 0, levelBefore = 0, coinsPlaced = 0, coinsAfter = -1, moves = 0;
    int nextInput = 0, playShotAt = -1, backAt = -1;
    bool levelSeen = false, continued = false, won = false;
    auto shot = [](const char* name) {
        g_hge->System_Snapshot((std::string(QM_ARTIFACT_DIR) + "/" + name).c_str());
    };
    video.onFrame = [&](int frame) {
        CMainMenu* menu = g_game ? g_game->mainMenu : nullptr;
        if (g_game && g_game->enterName && !firstSeen.count("name")) firstSeen["name"] = frame;
        if (g_game && g_game->enterName) typed = g_game->enterName->name;
        if (frame == 285) shot("game_screen_first_name.png");
        if (frame == 308) shot("game_screen_name_typed.png");
        if (menu && menu->logoMenu && !firstSeen.count("logo")) firstSeen["logo"] = frame;
        if (frame == 380) shot("game_screen_logo_menu.png");
        // The logo menu's "To the Town" button, clicked once the menu has slid in.
        if (frame == 400) video.ClickLogicalAt(frame + 1, 512, 328);
        if (menu && menu->cityMenu && !firstSeen.count("city")) firstSeen["city"] = frame;
        if (menu && menu->cityMenu && g_city && frame == 480) {
            cityMenuSeen = true;
            shot("game_screen_city_menu.png");
            // The mouse at the town's right side scrolls it.
            scrollFrom = g_city->scrollX;
            video.MoveLogicalAt(frame + 1, 1010, 360);
        }
        if (frame == 555 && g_city) {
            cityScrolled = g_city->scrollX > scrollFrom + 100;
            shot("game_screen_city_scrolled.png");
            // Back to the middle of the town, then Play.
            video.MoveLogicalAt(frame + 1, 512, 600);
            coinsBefore = g_profiles->GetCoins();
            levelBefore = g_profiles->GetLevel();
        }
        if (frame == 570) video.ClickLogicalAt(frame + 1, 917, 705);
        CM3* level = menu ? menu->m3 : nullptr;
        if (level) {
            levelSeen = true;
            if (level->hint && level->hint->kind == 0 && level->hint->set && level->hint->set->alpha == 1.0 &&
                frame >= nextInput) {
                // A player reads the hint and clicks it away.
                video.ClickLogicalAt(frame + 1, 512, 384);
                nextInput = frame + 4;
            } else if (level->completeDialog) {
                if (!continued && level->completeRevealed && level->completeDialog->GetItemAlpha(1) >= 1.0 &&
                    level->completeCount == 25) {
                    shot("game_screen_level_complete.png");
                    won = level->won;
                    coinsPlaced = level->coinsPlaced;
                    const CPictureItem* b = level->completeDialog->FindItem(1);
                    video.ClickLogicalAt(frame + 1, (b->hitX1 + b->hitX2) / 2.0 + level->completeDialog->originX,
                                         (b->hitY1 + b->hitY2) / 2.0 + level->completeDialog->originY);
                    continued = true;
                }
            } else if (frame >= nextInput && level->levelLoaded && level->CoinsLeft() > 0 && Quiet(*level)) {
                int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
                if (FindMove(*level, c1, r1, c2, r2)) {
                    double x1, y1, x2, y2;
                    level->CellToScreen(c1, r1, x1, y1);
                    level->CellToScreen(c2, r2, x2, y2);
                    video.ClickLogicalAt(frame + 1, x1 + level->cellW / 2.0, y1 + level->cellH / 2.0);
                    video.ClickLogicalAt(frame + 3, x2 + level->cellW / 2.0, y2 + level->cellH / 2.0);
                    ++moves;
                    if (moves == 1) playShotAt = frame + 30;
                }
                nextInput = frame + 6;
            }
        }
        if (frame == playShotAt) shot("game_screen_match3_play.png");
        if (continued && menu && !menu->m3 && menu->cityMenu && backAt < 0) backAt = frame;
        if (backAt >= 0 && frame == backAt + 90) {
            shot("game_screen_back_in_town.png");
            coinsAfter = g_profiles->GetCoins();
            video.script.QuitAt(frame + 2);
        }
    };
    {
        CScopedPlatform platform(&video, &clock);
        EXPECT_EQ(QuillmoorMain(), 0);
    }
    sdl.Shutdown();

    ASSERT_TRUE(firstSeen.count("name"));
    EXPECT_EQ(typed, "Ada");
    ASSERT_TRUE(firstSeen.count("logo"));
    EXPECT_GT(firstSeen["logo"], 314);
    ASSERT_TRUE(firstSeen.count("city"));
    EXPECT_TRUE(cityMenuSeen);
    EXPECT_TRUE(cityScrolled);
    // The first level, played from the city's Play to its complete dialog, and Continue back to the town
    // with the coins it placed and the next level, in the file too.
    EXPECT_TRUE(levelSeen);
    ASSERT_TRUE(continued) << moves << " moves";
    EXPECT_TRUE(won);
    EXPECT_GT(coinsPlaced, 0);
    ASSERT_GE(backAt, 0);
    EXPECT_EQ(coinsAfter, coinsBefore + coinsPlaced);
    const std::string saved = ReadFile(folders.user.File("Profiles.dat"));
    EXPECT_NE(saved.find("name=\"Ada\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("CoinsCount=\"" + std::to_string(coinsBefore + coinsPlaced) + "\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("level=\"" + std::to_string(levelBefore) + "\""), std::string::npos) << saved;
    for (const char* png : {"game_screen_first_name.png", "game_screen_logo_menu.png", "game_screen_city_menu.png",
                            "game_screen_match3_play.png", "game_screen_level_complete.png", "game_screen_back_in_town.png"})
        EXPECT_TRUE(fs::exists(std::string(QM_ARTIFACT_DIR) + "/" + png)) << png;
}

}  // namespace
