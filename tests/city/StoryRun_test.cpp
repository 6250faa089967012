// The story through the real program on the demo data (SDL's offscreen driver, real OpenGL, every press
// through the engine's input): the first name, the introduction answered page by page (the ghosts met in
// it), the first level it starts, the calendar's scene and its buy menu, the second building bought from
// the strip with its scene bringing spring, and a walking ghost clicked in the town. Frames "story_*.png"
// in the artifact folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "city/BuildingStrip.h"
#include "city/Buildings.h"
#include "city/City.h"
#include "city/RunSupport.h"
#include "city/SmallGhosts.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "app/Shell.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;
using namespace runsupport;

TEST(StoryRun, FirstNameIntroductionABuildingsSceneAndAGhostClicked) {
    CScopedGameFolders folders;
    runsupport::PrepareGameFolder(folders);

    plat::CSdlVideo sdl;
    plat::CScriptedClock clock;
    CRunVideo video(&sdl, &clock);
    video.script.QuitAt(20000);  // a safety net: the run quits itself after the ghost's click
    for (int frame : {30, 70, 220}) video.ClickAt(frame);
    const struct {
        int key, chr;
    } keys[] = {{HGEK_A, 'A'}, {HGEK_D, 'd'}, {HGEK_A, 'a'}, {HGEK_ENTER, 13}};
    for (int i = 0; i < 4; ++i) video.KeyAt(290 + 6 * i, keys[i].key, keys[i].chr);

    auto shot = [](const std::string& name) { Shot(name); };
    CLevelPlayer player;
    bool beginPlayed = false, levelWon = false, calendarScene = false, calendarBought = false;
    bool secondScene = false, springCame = false, ghostClicked = false;
    int answers = 0, nextAnswer = 0, beginShots = 0, calendarAt = -1, stripAt = -1, buyTwoAt = -1, ghostFrom = -1;
    int ghostsMet = 0;
    video.onFrame = [&](int frame) {
        // The logo menu's "To the Town" (a point of the window once it exists).
        if (frame == 400) video.ClickLogicalAt(frame + 1, 512, 328);
        CMainMenu* menu = g_game ? g_game->mainMenu : nullptr;
        if (!menu) return;
        CScenarioHost* host = menu->scenarioHost;
        const bool sceneRuns = host && host->Running();
        if (sceneRuns && host->type == 1) {
            // Pictures of the introduction: the lady alone, then the three together.
            const int index = host->dialog.index;
            if ((beginShots == 0 && index >= 8) || (beginShots == 1 && index >= 24)) {
                shot(beginShots == 0 ? "story_begin_lady.png" : "story_begin_three.png");
                ++beginShots;
            }
            if (index >= host->dialog.count - 3) beginPlayed = true;
        }
        if (frame >= nextAnswer && AnswerScene(video, frame)) {
            ++answers;
            nextAnswer = frame + 25;
        }
        if (CM3* level = menu->m3) {
            player.Step(video, frame, *level, [&] { levelWon = level->won; });
            return;
        }
        if (!player.continued || !menu->cityMenu) return;

        // Back in the town: the calendar's scene, answered, opens building 1's buy menu.
        if (sceneRuns && host->type == 2 && !calendarScene && host->Set() && host->Set()->alpha >= 1.0) {
            calendarScene = true;
            shot("story_calendar_scene.png");
            // The coins of a few more levels, so the town can grow in one run.
            g_profiles->SetCoins(g_profiles->GetCoins() + 60);
        }
        if (menu->buyMenu && !calendarBought && calendarAt < 0 && g_buildings && g_buildings->buyBuilding == 1) calendarAt = frame;
        if (calendarAt >= 0 && frame == calendarAt + 40) ClickBuy(video, frame + 1, *menu);
        if (!calendarBought && g_profiles->GetBuilding(1)) {
            calendarBought = true;
            stripAt = frame + 120;
        }
        // Building 2 from the strip once the town has shown the calendar (and its award and scene are over).
        const bool townFree = !menu->buyMenu && !sceneRuns && !menu->achievementPopUp && menu->popUpDelay <= 0 &&
                              g_city && g_city->autoState == 0;
        if (calendarBought && townFree && !g_profiles->GetBuilding(2) && frame >= stripAt) {
            ClickStripBuilding(video, frame + 1, 2);
            stripAt = frame + 60;
        }
        if (menu->buyMenu && g_buildings && g_buildings->buyBuilding == 2 && buyTwoAt < 0) buyTwoAt = frame;
        if (buyTwoAt >= 0 && frame == buyTwoAt + 40 && menu->buyMenu) {
            shot("story_buy_menu.png");
            ClickBuy(video, frame + 1, *menu);
        }
        // The living house's scene: its first answer brings spring with its rain.
        if (sceneRuns && host->type == 0 && g_profiles->GetBuilding(2) && !secondScene) {
            secondScene = true;
            shot("story_house_scene.png");
        }
        if (secondScene && !springCame && g_city && g_city->transitionState == 2 && g_city->transitionTime > 3) {
            shot("story_spring_rain.png");
            springCame = true;
        }
        // After the scene: a ghost met in the introduction, walking in view, takes a click.
        if (springCame && !sceneRuns && ghostFrom < 0 && g_profiles->GetSeason() == 1) {
            ghostFrom = frame + 60;
            shot("story_spring.png");
        }
        if (ghostFrom >= 0 && frame >= ghostFrom && !ghostClicked && frame % 10 == 0 && ClickAGhostInView(video, frame + 1))
            ghostFrom = frame + 3;
        if (ghostFrom >= 0 && frame > ghostFrom - 2 && !ghostClicked && AGhostShakes()) {
            ghostClicked = true;
            shot("story_ghost_clicked.png");
            video.script.QuitAt(frame + 20);
        }
        ghostsMet = 0;
        for (int k = 0; k < 3; ++k) ghostsMet += g_profiles->GetGhostStatus(k) ? 1 : 0;
    };
    {
        CScopedPlatform platform(&video, &clock);
        EXPECT_EQ(QuillmoorMain(), 0);
    }
    sdl.Shutdown();

    EXPECT_TRUE(beginPlayed);
    EXPECT_EQ(beginShots, 2);
    EXPECT_EQ(ghostsMet, 3) << "the introduction shows all three ghosts";
    EXPECT_TRUE(levelWon) << player.moves << " moves";
    EXPECT_TRUE(calendarScene);
    EXPECT_TRUE(calendarBought);
    EXPECT_TRUE(secondScene) << "building 2's scene";
    EXPECT_TRUE(springCame);
    EXPECT_TRUE(ghostClicked);
    EXPECT_GE(answers, 10);
    for (const char* png : {"story_begin_lady.png", "story_begin_three.png", "story_calendar_scene.png",
                            "story_house_scene.png", "story_spring_rain.png", "story_ghost_clicked.png"})
        EXPECT_TRUE(fs::exists(std::string(QM_ARTIFACT_DIR) + "/" + png)) << png;
}

}  // namespace
