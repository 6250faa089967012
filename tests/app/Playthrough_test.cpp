// The demo played from end to end through the real program (SDL's offscreen driver, real OpenGL, the
// scripted clock and input; every press goes through the engine's input): the logo and loading screens,
// the first name typed, the logo menu, the introduction answered page by page, the first level won, the
// achievement it brings, the calendar's scene and its purchase, a second building whose scene changes the
// season, the achievements dialog opened on the calendar, a walking ghost clicked, a pyramid and a
// find-the-difference level won by clicks, a second player added in the players dialog, the game's own
// Quit, and a second start of the program that lists both players with the first one's town intact.
//
// The run is a chain of steps, each driven by what the game shows (a set faded in, a board at rest, a
// scene waiting on its answer), never by fixed frames alone. A step that does not finish within its
// budget of frames fails by its name and frame and ends the run. Frames "playthrough_*.png" in the
// artifact folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "app/PellickApp.h"
#include "city/BuildingStrip.h"
#include "city/Buildings.h"
#include "city/ChangeName.h"
#include "city/City.h"
#include "city/EnterName.h"
#include "city/Game.h"
#include "city/MainMenu.h"
#include "city/RunSupport.h"
#include "city/ScenarioHost.h"
#include "engine/hge.h"
#include "gui/PicturesSet.h"
#include "match3/M3.h"
#include "modes/Ftd.h"
#include "modes/Mhj.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/Profile.h"
#include "runtime/Profiles.h"
#include "support/EngineHarness.h"
#include "support/RunVideo.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;
using namespace runsupport;

// The steps of the run, in their order.
enum Step {
    LogoScreen,
    LoadingScreen,
    FirstName,
    LogoMenu,
    Introduction,
    FirstLevel,
    LevelPopUp,
    CalendarScene,
    BuyCalendar,
    CalendarReady,
    BuySecond,
    SeasonChange,
    AchievementsDialog,
    GhostClick,
    MahjongLevel,
    FtdLevel,
    SecondPlayer,
    SecondPlayerTown,
    Quit,
    // The second start of the program.
    Restart,
    Done
};
constexpr const char* StepNames[] = {
    "logo screen", "loading screen", "first name", "logo menu", "introduction", "first level",
    "level's achievement pop-up", "calendar's scene", "calendar bought", "calendar ready", "second building bought",
    "season change", "achievements dialog", "ghost clicked", "mahjong level", "find-the-difference level",
    "second player", "second player's town", "quit", "restart", "done"};
static_assert(sizeof StepNames / sizeof *StepNames == Done + 1);

// Frames a step may take before the run gives up on it (a busy machine changes nothing here: the clock is
// scripted, one frame a step).
int BudgetOf(Step s) {
    switch (s) {
    case FirstLevel: return 9000;
    case Introduction: return 5000;
    case MahjongLevel:
    case FtdLevel: return 6000;
    default: return 3000;
    }
}

// What the player holds, as "Profiles.dat" keeps it.
struct CHoldings {
    std::array<int, 30> buildings{};
    std::array<int, 15> achievements{};
    int coins = -1;
    std::string name;
    static CHoldings Of(const CProfile* p) {
        CHoldings h;
        if (!p) return h;
        for (int i = 0; i < 30; ++i) h.buildings[i] = p->buildings[i + 1];
        for (int i = 0; i < 15; ++i) h.achievements[i] = p->achievements[i];
        h.coins = p->CoinsCount;
        h.name = p->name;
        return h;
    }
    bool operator==(const CHoldings&) const = default;
};

// The typed name: key codes with their characters, Enter last.
struct CTyped {
    int key, chr;
};

class CPlaythrough {
public:
    // A start of the program, driven from this step on.
    void Begin(CRunVideo& video, Step first) {
        video_ = &video;
        frame_ = 0;
        Next(first);
    }

    void Frame(int frame) {
        frame_ = frame;
        if (step_ == Done || failed) return;
        if (frame - since_ > BudgetOf(step_)) {
            ADD_FAILURE() << "stuck in step \"" << StepNames[step_] << "\" from frame " << since_ << " to " << frame;
            Shot("playthrough_stuck.png");
            failed = true;
            video_->script.QuitAt(frame + 2);
            return;
        }
        Drive();
    }

    Step step() const { return step_; }
    int since() const { return since_; }

    std::array<int, Done + 1> reached = [] {
        std::array<int, Done + 1> a{};
        a.fill(-1);
        return a;
    }();
    bool failed = false;

    // What the run saw, checked after it.
    int ghostsMet = 0, answers = 0, levelMoves = 0, quitPressedAt = -1;
    bool levelWon = false, popUpSeen = false, rainOrSnowSeen = false, highlightSeen = false;
    bool mahjongWon = false, ftdCompleted = false, secondPlayerInTown = false;
    int popUpId = 0, mahjongRow = 0, ftdRow = 0, seasonAfter = -1, differences = 0, ftdFound = 0;
    int coinsBeforeMahjong = -1, coinsAfterMahjong = -1, coinsBeforeFtd = -1, coinsAfterFtd = -1;
    CHoldings firstAtQuit;
    std::vector<std::string> listedAtRestart;
    CHoldings firstAtRestart;

private:
    void Next(Step s) {
        step_ = s;
        since_ = frame_;
        reached[s] = frame_;
        nextInput_ = frame_ + 2;
        mark_ = -1;
    }
    CMainMenu* Menu() const { return g_game ? g_game->mainMenu : nullptr; }
    bool Ready() const { return frame_ >= nextInput_; }
    void Wait(int frames) { nextInput_ = frame_ + frames; }
    static bool Shown(const CPicturesSet* set) { return set && set->alpha >= 1.0 && !set->shiftRunning; }
    void TypeName(const std::vector<CTyped>& keys) {
        for (size_t i = 0; i < keys.size(); ++i) video_->KeyAt(frame_ + 1 + 6 * static_cast<int>(i), keys[i].key, keys[i].chr);
        Wait(6 * static_cast<int>(keys.size()) + 10);
    }
    // A scene's answer (or a pop-up in its way) clicked, at most every 10 frames.
    bool Answer() {
        if (!Ready() || !AnswerScene(*video_, frame_)) return false;
        ++answers;
        Wait(10);
        return true;
    }
    // The town takes presses: the city menu stands slid in, nothing covers it, nothing scrolls.
    bool TownReady(CMainMenu& m) {
        if (!m.cityMenu || m.LevelRunning() || m.buyMenu || m.achievementPopUp || m.achievementsDialog ||
            m.popUpDelay > 0 || !m.ScenarioCanInteract() || (g_city && g_city->autoState != 0))
            return false;
        if (m.cityMenuSlidOut && Ready()) {
            // An idle menu slides away: the pointer moved over the sky brings it back.
            video_->MoveLogicalAt(frame_ + 1, 512, 600);
            Wait(30);
        }
        return !m.cityMenuSlidOut && Shown(m.cityMenu);
    }
    void SetActiveLevel(int row) {
        // The run jumps the table to the row of the mode it plays next: playing every level before it is
        // not what this run is for.
        const_cast<CProfile*>(g_profiles->GetProfile(g_profiles->GetActiveIndex()))->level = row;
    }
    // The town x of a walking ghost a click can reach, -1 for none.
    static double ShownGhostX() {
        if (!g_smallGhosts) return -1;
        for (const CSmallGhost* g : g_smallGhosts->ghosts)
            if (ClickableGhost(*g)) return g->posX + 32;
        return -1;
    }
    void CountGhostsMet() {
        ghostsMet = 0;
        for (int k = 0; k < 3; ++k) ghostsMet += g_profiles && g_profiles->GetGhostStatus(k) ? 1 : 0;
    }

    void Drive();

    CRunVideo* video_ = nullptr;
    Step step_ = LogoScreen;
    int frame_ = 0, since_ = 0, nextInput_ = 0, mark_ = -1;
    CLevelPlayer levelPlayer_;
    CMahjongPlayer mahjongPlayer_;
    CFtdPlayer ftdPlayer_;
    bool introShot_ = false;
};

void CPlaythrough::Drive() {
    CMainMenu* m = Menu();
    CScenarioHost* host = m ? m->scenarioHost : nullptr;
    const bool sceneRuns = host && host->Running();
    // The calendar opens the achievements under any press, a ghost's in front of it too: once seen, a
    // player closes them again.
    if (m && step_ > AchievementsDialog && Shown(m->achievementsDialog) && Ready()) {
        ClickItem(*video_, frame_ + 1, m->achievementsDialog, 1);
        Wait(30);
        return;
    }
    switch (step_) {
    case LogoScreen:
        // The logo's first picture, then a click skips on.
        if (g_app && g_app->screenState == CPellickApp::SCREEN_LOGO) {
            if (frame_ - since_ == 40) Shot("playthrough_logo.png");
            if (frame_ - since_ >= 45 && Ready()) {
                video_->ClickAt(frame_ + 1);
                Wait(30);
            }
        } else if (g_app && g_app->screenState == CPellickApp::SCREEN_LOADING) {
            Next(LoadingScreen);
        }
        break;
    case Restart:
        // The logo and the loading screen clicked through again.
        if (g_app && g_app->screenState != CPellickApp::SCREEN_GAME && Ready()) {
            video_->ClickAt(frame_ + 1);
            Wait(30);
        }
        break;
    case LoadingScreen:
        // The loading screen waits for a click once it has filled.
        if (g_app && g_app->screenState == CPellickApp::SCREEN_GAME) {
            Next(FirstName);
        } else if (Ready()) {
            video_->ClickAt(frame_ + 1);
            Wait(30);
        }
        break;
    case FirstName: {
        CEnterName* e = g_game ? g_game->enterName : nullptr;
        if (e && Shown(e->set) && mark_ < 0 && Ready()) {
            TypeName({{HGEK_A, 'A'}, {HGEK_D, 'd'}, {HGEK_A, 'a'}});
            mark_ = frame_;
        } else if (e && mark_ >= 0 && Ready() && std::string(e->name) == "Ada" && !e->confirmed) {
            Shot("playthrough_name.png");
            video_->KeyAt(frame_ + 1, HGEK_ENTER, 13);
            Wait(20);
        }
        if (m && m->logoMenu) Next(LogoMenu);
        break;
    }
    case LogoMenu:
        if (m && Shown(m->logoMenu) && Ready()) {
            if (mark_ < 0) {
                Shot("playthrough_logo_menu.png");
                mark_ = frame_;
            }
            ClickItem(*video_, frame_ + 1, m->logoMenu, 1);  // "To the Town"
            Wait(60);
        }
        if (m && m->cityMenu && sceneRuns && host->type == 1) Next(Introduction);
        break;
    case Introduction:
        CountGhostsMet();
        if (sceneRuns && host->type == 1 && !introShot_ && host->dialog.index >= 24) {
            Shot("playthrough_begin.png");
            introShot_ = true;
        }
        Answer();
        // Its end starts the first level by itself.
        if (m && m->m3) Next(FirstLevel);
        break;
    case FirstLevel:
        if (m && m->m3) {
            levelPlayer_.Step(*video_, frame_, *m->m3, [&] {
                levelWon = m->m3->won;
                Shot("playthrough_level.png");
            });
            levelMoves = levelPlayer_.moves;
        } else if (m && levelPlayer_.continued && m->cityMenu) {
            Next(LevelPopUp);
        }
        break;
    case LevelPopUp:
        // The achievement the level earned, seen and closed.
        if (m && m->achievementPopUp && m->achievementPopUp->alpha >= 1.0 && Ready()) {
            if (!popUpSeen) Shot("playthrough_popup.png");
            popUpSeen = true;
            popUpId = m->lastAchievementShown;
            ClickItem(*video_, frame_ + 1, m->achievementPopUp, 1);
            Wait(40);
        }
        if (popUpSeen && m && !m->achievementPopUp) Next(CalendarScene);
        break;
    case CalendarScene:
        if (sceneRuns && host->type == 2 && mark_ < 0 && Ready() && AnswerScene(*video_, frame_)) {
            // Its first page, photographed as it is answered.
            Shot("playthrough_calendar_scene.png");
            // The coins of a few more levels, so the town can grow in one run.
            g_profiles->SetCoins(g_profiles->GetCoins() + 60);
            mark_ = frame_;
            Wait(10);
        }
        if (mark_ >= 0) Answer();
        // Answered, it opens building 1's buy menu.
        if (m && m->buyMenu && g_buildings && g_buildings->buyBuilding == 1) Next(BuyCalendar);
        break;
    case BuyCalendar:
    case BuySecond:
        if (step_ == BuySecond && m && !m->buyMenu && TownReady(*m) && Ready()) {
            ClickStripBuilding(*video_, frame_ + 1, 2);
            Wait(60);
        }
        if (m && Shown(m->buyMenu) && Ready()) {
            if (step_ == BuyCalendar) Shot("playthrough_buy.png");
            ClickBuy(*video_, frame_ + 1, *m);
            Wait(60);
        }
        if (step_ == BuyCalendar && g_profiles->GetBuilding(1)) Next(CalendarReady);
        if (step_ == BuySecond && g_profiles->GetBuilding(2)) Next(SeasonChange);
        break;
    case CalendarReady:
        // The calendar's award shows once it has appeared; closed, its scene follows and is answered.
        if (sceneRuns && host->type == 0) mark_ = frame_;
        Answer();
        if (mark_ >= 0 && !sceneRuns && m && !m->achievementPopUp && m->popUpDelay <= 0 && g_city && g_city->autoState == 0)
            Next(BuySecond);
        break;
    case SeasonChange:
        if (sceneRuns && host->type == 0 && mark_ < 0 && Ready() && AnswerScene(*video_, frame_)) {
            Shot("playthrough_scene.png");
            mark_ = frame_;
            Wait(10);
        }
        if (mark_ >= 0 && !rainOrSnowSeen && g_city && g_city->transitionState == 2 && g_city->transitionTime > 3) {
            const CProfile* p = g_profiles->GetProfile(g_profiles->GetActiveIndex());
            rainOrSnowSeen = p && (p->Rain || p->Snow);
            if (rainOrSnowSeen) Shot("playthrough_weather.png");
        }
        Answer();
        if (mark_ >= 0 && rainOrSnowSeen && !sceneRuns && g_city && g_city->transitionState == 0) {
            seasonAfter = g_profiles->GetSeason();
            Next(AchievementsDialog);
        }
        break;
    case AchievementsDialog:
        if (m && m->achievementsDialog) {
            if (m->achievementsDialog->alpha >= 1.0 && mark_ < 0) {
                highlightSeen = m->achievementsDialog->GetItemAlpha(201) > 0.2;
                if (highlightSeen || frame_ - since_ > 600) {
                    Shot("playthrough_achievements.png");
                    mark_ = frame_;
                    ClickItem(*video_, frame_ + 1, m->achievementsDialog, 1);
                }
            }
        } else if (mark_ >= 0) {
            Next(GhostClick);
        } else if (m && TownReady(*m) && Ready() && g_city) {
            // The calendar in the town opens the achievements: scrolled into view by the pointer at the
            // town's edge, then clicked.
            const double x = 1905 - g_city->scrollX;
            if (150 < x && x < 874) {
                video_->MoveAndClickLogicalAt(frame_ + 1, x, 515);
                Wait(40);
            } else {
                video_->MoveLogicalAt(frame_ + 1, x < 150 ? 14 : 1010, 360);
                Wait(10);
            }
        }
        break;
    case GhostClick:
        if (m && TownReady(*m) && Ready()) {
            if (ClickAGhostInView(*video_, frame_ + 1)) {
                Wait(3);
            } else if (const double x = ShownGhostX(); x >= 0 && g_city) {
                // None in view: the pointer at the town's edge scrolls toward one.
                video_->MoveLogicalAt(frame_ + 1, x < g_city->scrollX + 512 ? 14 : 1010, 360);
                Wait(10);
            }
        }
        if (AGhostShakes()) {
            Shot("playthrough_ghost.png");
            Next(MahjongLevel);
        }
        break;
    case MahjongLevel:
    case FtdLevel: {
        const bool mahjong = step_ == MahjongLevel;
        if (m && !m->LevelRunning() && mark_ < 0 && TownReady(*m) && Ready()) {
            int& row = mahjong ? mahjongRow : ftdRow;
            row = FirstRowOfKind(mahjong ? 2 : 3);
            if (row == 0) break;
            SetActiveLevel(row);
            (mahjong ? coinsBeforeMahjong : coinsBeforeFtd) = g_profiles->GetCoins();
            ClickItem(*video_, frame_ + 1, m->cityMenu, 1);  // Play
            Wait(60);
        }
        if (m && m->mhj) {
            mark_ = frame_;
            CMhj& level = *m->mhj;
            if (level.won && !mahjongWon) Shot("playthrough_mahjong.png");
            mahjongWon = mahjongWon || level.won;
            mahjongPlayer_.Step(*video_, frame_, level);
        } else if (m && m->ftd) {
            mark_ = frame_;
            CFtd& level = *m->ftd;
            if (differences == 0)
                for (int i = 0; i < level.differenceCount; ++i) differences += level.differences[i].coin ? 0 : 1;
            if (level.completed && !ftdCompleted && level.endTime > 1.0) {
                Shot("playthrough_ftd.png");
                ftdCompleted = true;
            }
            ftdPlayer_.Step(*video_, frame_, level, 12);
            ftdFound = ftdPlayer_.found;
        } else if (mark_ >= 0 && m && m->cityMenu) {
            (mahjong ? coinsAfterMahjong : coinsAfterFtd) = g_profiles->GetCoins();
            Next(mahjong ? FtdLevel : SecondPlayer);
        }
        break;
    }
    case SecondPlayer:
        // Back to the logo menu, its players dialog, a new player named there and chosen.
        if (m && m->cityMenu && !m->logoMenu && TownReady(*m) && Ready()) {
            ClickItem(*video_, frame_ + 1, m->cityMenu, 3);
            Wait(60);
        }
        if (m && m->logoMenu && !m->changeName && Shown(m->logoMenu) && Ready()) {
            ClickItem(*video_, frame_ + 1, m->logoMenu, 5);
            Wait(40);
        }
        if (CChangeName* list = m ? m->changeName : nullptr) {
            CEnterName* e = list->enterName;
            if (!e && Shown(list->set) && Ready()) {
                const CPictureItem* second = list->set->FindItem(CChangeName::ITEM_NAME0 + 1);
                if (second && second->text == "Bo") {
                    Shot("playthrough_players.png");
                    ClickItem(*video_, frame_ + 1, list->set, CChangeName::ITEM_CHOOSE);
                } else if (mark_ < 0) {
                    ClickItem(*video_, frame_ + 1, list->set, CChangeName::ITEM_NEW);
                }
                Wait(40);
            }
            if (e && Shown(e->set) && Ready() && mark_ < 0) {
                TypeName({{HGEK_B, 'B'}, {HGEK_O, 'o'}, {HGEK_ENTER, 13}});
                mark_ = frame_;
            }
        }
        if (m && m->logoMenu && !m->changeName && g_profiles->GetCount() == 2 && g_profiles->GetActiveName() == "Bo")
            Next(SecondPlayerTown);
        break;
    case SecondPlayerTown:
        if (m && m->logoMenu && Shown(m->logoMenu) && Ready()) {
            ClickItem(*video_, frame_ + 1, m->logoMenu, 1);
            Wait(60);
        }
        // The new player's town opens on the introduction; answered until the city menu is free.
        if (sceneRuns && host->type == 1 && host->Set() && host->Set()->alpha >= 1.0 && !secondPlayerInTown) {
            Shot("playthrough_second_player.png");
            secondPlayerInTown = true;
        }
        if (secondPlayerInTown && !host->CanInteract()) Answer();
        if (secondPlayerInTown && m && host->CanInteract()) Next(Quit);
        break;
    case Quit:
        if (m && m->cityMenu && !m->logoMenu && TownReady(*m) && Ready()) {
            ClickItem(*video_, frame_ + 1, m->cityMenu, 3);  // back
            Wait(60);
        }
        if (m && m->logoMenu && !m->exitConfirm && Shown(m->logoMenu) && Ready()) {
            ClickItem(*video_, frame_ + 1, m->logoMenu, 3);  // Exit
            Wait(40);
        }
        if (m && Shown(m->exitConfirm) && Ready()) {
            firstAtQuit = CHoldings::Of(g_profiles->GetProfile(0));
            Shot("playthrough_quit.png");
            ClickItem(*video_, frame_ + 1, m->exitConfirm, 1);  // yes
            quitPressedAt = frame_ + 2;
            Wait(100000);
        }
        break;
    case Done:
        break;
    }
    // The second start: the players dialog lists both; the first player's town is as it was left.
    if (step_ == Restart && m) {
        if (m->logoMenu && !m->changeName && !m->exitConfirm && Shown(m->logoMenu) && Ready()) {
            ClickItem(*video_, frame_ + 1, m->logoMenu, listedAtRestart.empty() ? 5 : 3);
            Wait(40);
        }
        if (m->changeName && Shown(m->changeName->set) && Ready() && listedAtRestart.empty()) {
            for (int s = 0; s < 2; ++s) {
                const CPictureItem* slot = m->changeName->set->FindItem(CChangeName::ITEM_NAME0 + s);
                listedAtRestart.push_back(slot ? slot->text : "");
            }
            firstAtRestart = CHoldings::Of(g_profiles->GetProfile(0));
            Shot("playthrough_restart.png");
            ClickItem(*video_, frame_ + 1, m->changeName->set, CChangeName::ITEM_CLOSE);
            Wait(40);
        }
        if (Shown(m->exitConfirm) && Ready()) {
            ClickItem(*video_, frame_ + 1, m->exitConfirm, 1);
            quitPressedAt = frame_ + 2;
            Next(Done);
        }
    }
}

constexpr int FrameLimit = 40000;  // a safety net: each program run quits through the game's own Exit

// One start of the program in the run's folders, driven by the playthrough; the frames it ran.
int RunProgram(CPlaythrough& play, Step first) {
    plat::CSdlVideo sdl;
    plat::CScriptedClock clock;
    CRunVideo video(&sdl, &clock);
    video.script.QuitAt(FrameLimit);
    play.Begin(video, first);
    int frames = 0;
    video.onFrame = [&](int frame) {
        frames = frame;
        play.Frame(frame);
    };
    {
        CScopedPlatform platform(&video, &clock);
        EXPECT_EQ(QuillmoorMain(), 0);
    }
    sdl.Shutdown();
    return frames;
}

TEST(Playthrough, TheDemoFromTheLogoToASecondPlayerAndARestart) {
    CScopedGameFolders folders;
    PrepareGameFolder(folders);
    CPlaythrough play;

    const int firstRun = RunProgram(play, LogoScreen);
    const Step stopped = play.step();
    auto report = [&](const char* run, int frames) {
        std::printf("playthrough, %s: %d frames; the steps began at frames", run, frames);
        for (int s = LogoScreen; s <= Done; ++s) std::printf(" %d", play.reached[s]);
        std::printf("\n");
    };
    report("first run", firstRun);
    for (int s = LogoScreen; s <= Quit; ++s)
        EXPECT_GE(play.reached[s], 0) << "step \"" << StepNames[s] << "\" never began: the run stopped in \""
                                      << StepNames[stopped] << "\" (from frame " << play.since() << ")";
    ASSERT_GE(play.quitPressedAt, 0) << "no Quit: the run stopped in \"" << StepNames[stopped] << "\"";
    EXPECT_LT(firstRun - play.quitPressedAt, 60) << "the game's Exit did not end the program";

    EXPECT_EQ(play.ghostsMet, 3) << "the introduction shows all three ghosts";
    EXPECT_TRUE(play.levelWon) << play.levelMoves << " moves";
    EXPECT_TRUE(play.popUpSeen);
    EXPECT_GT(play.popUpId, 0);
    EXPECT_TRUE(play.rainOrSnowSeen);
    EXPECT_GT(play.seasonAfter, 0) << "the second building's scene changes the season";
    EXPECT_TRUE(play.highlightSeen) << "the achievements dialog shows no new one";
    EXPECT_GT(play.mahjongRow, 0);
    EXPECT_TRUE(play.mahjongWon);
    EXPECT_EQ(play.coinsAfterMahjong, play.coinsBeforeMahjong + 10);
    EXPECT_GT(play.ftdRow, 0);
    EXPECT_TRUE(play.ftdCompleted);
    EXPECT_GE(play.differences, 5);
    EXPECT_EQ(play.ftdFound, play.differences);
    EXPECT_EQ(play.coinsAfterFtd, play.coinsBeforeFtd + play.differences);
    EXPECT_TRUE(play.secondPlayerInTown);

    const CHoldings& first = play.firstAtQuit;
    EXPECT_EQ(first.name, "Ada");
    EXPECT_EQ(first.buildings[0], 1);
    EXPECT_EQ(first.buildings[1], 1);
    EXPECT_EQ(first.achievements[0], 2) << "the calendar's achievement, seen in the dialog";
    if (play.popUpId > 0) {
        EXPECT_NE(first.achievements[play.popUpId - 1], 0);
    }

    const int secondRun = RunProgram(play, Restart);
    EXPECT_EQ(play.step(), Done) << "the restart stopped in \"" << StepNames[play.step()] << "\" (from frame "
                                 << play.since() << ")";
    EXPECT_EQ(play.listedAtRestart, (std::vector<std::string>{"Ada", "Bo"}));
    EXPECT_TRUE(play.firstAtRestart == first) << "the first player's town changed on the way through the file";
    EXPECT_EQ(play.firstAtRestart.coins, first.coins);
    report("restart", secondRun);

    for (const char* png : {"logo", "name", "logo_menu", "begin", "level", "popup", "calendar_scene", "buy", "scene",
                            "weather", "achievements", "ghost", "mahjong", "ftd", "players", "second_player", "quit",
                            "restart"})
        EXPECT_TRUE(fs::exists(std::string(QM_ARTIFACT_DIR) + "/playthrough_" + png + ".png")) << png;
}

}  // namespace
