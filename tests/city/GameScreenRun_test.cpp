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
#include "city/RunSupport.h"

namespace {

namespace fs = std::filesystem;


using namespace runsupport;

TEST(GameScreenRun, LogoLoadingFirstNameCityFirstLevelAndBack) {
    CScopedGameFolders folders;
    runsupport::PrepareGameFolder(folders);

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
    bool cityMenuSeen = false, beginSeen = false;
    int nextAnswer = 0, answers = 0;
    int coinsBefore = 0, levelBefore = 0, coinsPlaced = 0, coinsAfter = -1, moves = 0;
    int playShotAt = -1, backAt = -1;
    CLevelPlayer player;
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
        // The introduction plays as soon as the city menu opens: its answers clicked as they fade in.
        if (menu && menu->scenarioHost && menu->scenarioHost->Running() && menu->scenarioHost->type == 1) beginSeen = true;
        if (frame >= nextAnswer && AnswerScene(video, frame)) {
            ++answers;
            nextAnswer = frame + 20;
        }
        if (menu && menu->cityMenu && g_city && firstSeen.count("city") && frame == firstSeen["city"] + 90) {
            cityMenuSeen = true;
            shot("game_screen_city_menu.png");
            coinsBefore = g_profiles->GetCoins();
            levelBefore = g_profiles->GetLevel();
        }
        CM3* level = menu ? menu->m3 : nullptr;
        if (level) {
            levelSeen = true;
            const int movesBefore = player.moves;
            player.Step(video, frame, *level, [&] {
                shot("game_screen_level_complete.png");
                won = level->won;
                coinsPlaced = level->coinsPlaced;
            });
            continued = player.continued;
            moves = player.moves;
            if (moves == 1 && movesBefore == 0) playShotAt = frame + 30;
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
    // The introduction, answered page by page, starts the first level by itself when it ends.
    EXPECT_TRUE(beginSeen);
    EXPECT_GE(answers, 7);
    // The first level, played to its complete dialog, and Continue back to the town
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
