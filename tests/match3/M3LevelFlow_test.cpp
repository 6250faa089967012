// A demo level played through the real OpenGL path from its start to its end dialog: won and continued
// (the profile gets the coins, the best result and the next level; the owner hears 1115), and lost on a
// moves limit and retried. The end dialogs' frames are kept in the artifact folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/Hint.h"
#include "gui/WidgetManager.h"
#include "match3/M3.h"
#include "match3/M3RunMoves.h"
#include "platform/Audio.h"
#include "platform/MessageBox.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/RenderList.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSystem.h"
#include "support/EngineRun.h"

namespace {

class CRecordingOwner : public CMessage {
public:
    int OnMessage(int id, CPicturesSet*) override {
        heard.push_back(id);
        return 0;
    }
    std::vector<int> heard;
};

class M3LevelFlow : public ::testing::Test {
protected:
    M3LevelFlow() : run(&sdl) {
        plat::SetHeadlessMessageBoxes(true);
        run.CopyDemoPack();
        run.OpenPack();
        run.CreateCache();
        g_resources->LoadFonts();
        g_renderList = new CRenderList;
        g_widgetManager = new CWidgetManager;
        g_widgetManager->OpenMainWindow("dialogs\\game.txt", nullptr);
        g_profiles = new CProfiles;
        g_profiles->LoadLevelList();
        g_profiles->SelectProfile(g_profiles->AddProfile("Tester", false));
    }
    ~M3LevelFlow() override {
        level.reset();
        delete g_soundSystem;
        g_soundSystem = nullptr;
        plat::SetAudioForTests(nullptr);
        g_widgetManager->CloseAll();
        delete g_widgetManager;
        g_widgetManager = nullptr;
        delete g_renderList;
        g_renderList = nullptr;
        delete g_profiles;
        g_profiles = nullptr;
    }

    // One frame of the game screen: the level, the window's picture sets, then the drawing.
    void Frame(const std::string& snapshot = "") {
        const double dt = 1.0 / 60;
        if (level) level->Update(dt);
        g_widgetManager->Update(float(dt));
        if (!g_hge->Gfx_BeginScene(0)) return;
        g_hge->Gfx_Clear(0xFF203040);
        if (level) level->Render();
        g_renderList->DrawAll();
        if (!snapshot.empty()) {
            std::filesystem::create_directories(QM_ARTIFACT_DIR);
            g_hge->System_Snapshot((std::string(QM_ARTIFACT_DIR) + "/" + snapshot).c_str());
        }
        g_hge->Gfx_EndScene();
    }
    template <class Done>
    bool FramesUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            // A player reads each blocking hint (a new bonus, how to fire it) and clicks it away.
            if (level && level->hint && level->hint->kind == 0 && level->hint->set && level->hint->set->alpha == 1.0) {
                if (hintFrames++ == 0) Frame("m3_flow_bonus_hint.png");
                level->hint->set->OnMouseDown(512, 384);
            }
            Frame();
        }
        return done();
    }
    bool Quiet() const { return m3run::Quiet(*level); }
    bool Sliding() const {
        for (const CM3Cell* cell : level->cells) {
            const CM3Item* p = cell ? cell->item : nullptr;
            if (p && p->kind == M3K_COIN && static_cast<const CM3CoinItem*>(p)->sliding) return true;
        }
        return false;
    }
    // The swap that makes a run nearest to a coin (or farthest from them); false when the board has none.
    bool MakeMove(bool nearCoins) {
        int bc = 0, br = 0, bc2 = 0, br2 = 0;
        if (!m3run::FindMove(*level, bc, br, bc2, br2, nearCoins)) return false;
        Click(bc, br);
        Click(bc2, br2);
        return true;
    }
    void Click(int col, int row) {
        double x, y;
        level->CellToScreen(col, row, x, y);
        level->OnMouseDown(x + level->cellW / 2.0, y + level->cellH / 2.0);
        level->StopDrag();
    }
    // A press on a dialog's button, as the window hands it to the set.
    static void Press(CPicturesSet* set, int id) {
        // The clickable item of that id: a label may share the id of its button to fade in with it.
        const CPictureItem* b = nullptr;
        for (const CPictureItem& item : set->items) {
            if (item.id == id && item.hitX2 > item.hitX1 && !b) b = &item;
        }
        ASSERT_NE(b, nullptr);
        set->OnMouseDown((b->hitX1 + b->hitX2) / 2.0 + set->originX, (b->hitY1 + b->hitY2) / 2.0 + set->originY);
        set->OnMouseUp(0, 0);
    }

    // The sound system on the headless device, for the tests that follow the music.
    void StartSound() {
        plat::SetAudioForTests(&audio);
        g_soundSystem = new CSoundSystem;
        g_soundSystem->Init();
    }
    // The music last asked for: while a fade-out runs, the type that follows it.
    static int MusicAsked() {
        std::lock_guard<std::mutex> hold(g_soundSystem->lock);
        const int state = g_soundSystem->musicState;
        const bool waiting = state == CSoundSystem::MUSIC_FADING_OUT || state == CSoundSystem::MUSIC_ENDED;
        return waiting ? g_soundSystem->pendingType : g_soundSystem->currentType;
    }

    plat::CHeadlessAudio audio;
    plat::CSdlVideo sdl;
    CEngineRun run;
    CRecordingOwner owner;
    std::unique_ptr<CM3> level;
    int hintFrames = 0;
};

}  // namespace

TEST_F(M3LevelFlow, TheFirstLevelIsWonAndContinueBooksTheCoinsAndTheNextLevel) {
    ASSERT_TRUE(run.initiated);
    level = std::make_unique<CM3>();
    level->Init(&owner);
    level->InitLevel(1);
    ASSERT_TRUE(level->levelLoaded);
    ASSERT_NE(level->hud, nullptr);
    // The start sequence locks the board for a second, then the intro hint of level 1 opens a second later.
    EXPECT_TRUE(FramesUntil([&] { return level->hint != nullptr; }, 200));
    Frame("m3_flow_start.png");
    const int levelBefore = g_profiles->GetLevel();
    for (int moves = 0; moves < 200 && level->CoinsLeft() > 0; ++moves) {
        ASSERT_TRUE(FramesUntil([&] { return Quiet(); }, 2000))
            << level->animating << level->startLock << level->dyingItems.size() << level->projectiles.size();
        if (level->CoinsLeft() == 0) break;
        if (!MakeMove(true)) {
            for (int f = 0; f < 120; ++f) Frame();
        }
        if (moves == 6) {
            for (int f = 0; f < 20; ++f) Frame();
            Frame("m3_flow_play.png");
        }
    }
    ASSERT_EQ(level->CoinsLeft(), 0);
    ASSERT_TRUE(FramesUntil([&] { return level->completeDialog && level->completeRevealed; }, 1200));
    EXPECT_TRUE(level->won);
    EXPECT_TRUE(FramesUntil([&] { return level->completeDialog->GetItemAlpha(1) >= 1.0 && level->completeCount == 25; }, 600));
    // Played without limits, the time row shows under its own label.
    EXPECT_EQ(level->completeDialog->GetItemAlpha(38), 1.0);
    EXPECT_EQ(level->completeDialog->GetItemAlpha(15), 0.0);  // the limits' row label is gone
    Frame("m3_level_complete.png");
    const int coins = level->coinsPlaced + g_profiles->GetCoins(), moves = level->moves;
    // Two presses in one frame act once.
    Press(level->completeDialog, 1);
    Press(level->completeDialog, 1);
    EXPECT_EQ(g_profiles->GetCoins(), coins);
    EXPECT_NE(g_profiles->GetLevel(), levelBefore);
    EXPECT_TRUE(FramesUntil([&] { return !owner.heard.empty(); }, 400));
    EXPECT_EQ(owner.heard, std::vector<int>{1115});
    EXPECT_EQ(g_profiles->GetCoins(), coins);
    int bestTime = -1, bestMoves = -1;
    EXPECT_TRUE(g_profiles->GetLevelBest(1, &bestTime, &bestMoves));
    EXPECT_EQ(bestMoves, moves);
    // The profile on disk holds the same.
    CProfiles reread;
    reread.LoadLevelList();
    reread.Load();
    ASSERT_TRUE(reread.SelectProfile(0));
    EXPECT_EQ(reread.GetCoins(), coins);
    EXPECT_EQ(reread.GetLevel(), g_profiles->GetLevel());
    // The best result went in before the save that moved the player on.
    int savedTime = -1, savedMoves = -1;
    EXPECT_TRUE(reread.GetLevelBest(1, &savedTime, &savedMoves));
    EXPECT_EQ(savedMoves, moves);
    EXPECT_EQ(savedTime, bestTime);
}

TEST_F(M3LevelFlow, AMovesLimitedLevelIsLostAndRetriedWithItsMusic) {
    ASSERT_TRUE(run.initiated);
    StartSound();
    g_profiles->SetMovesLimitMode(true);
    level = std::make_unique<CM3>();
    level->Init(&owner);
    level->InitLevel(4);
    ASSERT_TRUE(level->levelLoaded);
    ASSERT_TRUE(FramesUntil([&] { return !level->startLock; }, 200));
    EXPECT_EQ(MusicAsked(), 2);
    ASSERT_GT(level->MovesAllowed(), 0);
    const int addedBefore = g_profiles->GetAddedMoves();
    level->movesLimit = 2;  // a short limit keeps the test brief; the rule is the same
    while (level->moves < level->MovesAllowed()) {
        ASSERT_TRUE(FramesUntil([&] { return Quiet() && !level->DialogOpen(); }, 2000));
        ASSERT_TRUE(MakeMove(false));
    }
    ASSERT_TRUE(FramesUntil([&] { return level->failedDialog != nullptr; }, 1200));
    EXPECT_FALSE(level->won);
    EXPECT_EQ(MusicAsked(), -1);  // the dialog fades the music out
    EXPECT_GT(g_profiles->GetAddedMoves(), addedBefore);  // bonus moves at once, retry or not
    for (int f = 0; f < 40; ++f) Frame();
    Frame("m3_level_failed.png");
    Press(level->failedDialog, 1);
    Press(level->failedDialog, 2);  // a second button in the same frame does nothing
    EXPECT_TRUE(level->flyOut);
    EXPECT_TRUE(level->restartAfterFlyOut);
    EXPECT_TRUE(FramesUntil([&] { return level->restarted; }, 200));
    EXPECT_EQ(level->moves, 0);
    EXPECT_FALSE(level->gameOver);
    EXPECT_EQ(MusicAsked(), -1);
    EXPECT_TRUE(FramesUntil([&] { return !level->startLock && level->failedDialog == nullptr; }, 200));
    EXPECT_EQ(MusicAsked(), 2);  // the retried level plays its music again
    Frame("m3_flow_retried.png");
    EXPECT_TRUE(owner.heard.empty());
}

namespace {

// Takes every coin off the board, as if the player had just collected the last.
void TakeTheCoins(CM3& m) {
    for (CM3Cell* cell : m.cells) {
        if (cell && cell->item && cell->item->kind == M3K_COIN) {
            DeleteItem(cell->item);
            cell->item = nullptr;
        }
    }
}

}  // namespace

TEST_F(M3LevelFlow, ReplayPlaysTheLevelAgainWithItsMusicAndBooksNothing) {
    ASSERT_TRUE(run.initiated);
    StartSound();
    level = std::make_unique<CM3>();
    level->Init(&owner);
    level->InitLevel(2);
    ASSERT_TRUE(level->levelLoaded);
    ASSERT_TRUE(FramesUntil([&] { return Quiet() && !level->DialogOpen(); }, 600));
    Frame("m3_flow_half_coins.png");
    ASSERT_TRUE(MakeMove(true));
    // The move's run and any half coin it set sliding are over before the coins go.
    ASSERT_TRUE(FramesUntil([&] { return Quiet() && !Sliding(); }, 600));
    TakeTheCoins(*level);
    ASSERT_TRUE(FramesUntil([&] { return level->completeDialog && level->completeRevealed; }, 1500));
    const int coins = g_profiles->GetCoins(), levelBefore = g_profiles->GetLevel();
    EXPECT_EQ(MusicAsked(), -1);  // the fanfare's dialog fades the music out
    Press(level->completeDialog, 2);
    Press(level->completeDialog, 1);  // Continue in the same frame comes too late
    EXPECT_FALSE(level->continueChosen);
    EXPECT_TRUE(level->restartAfterFlyOut);
    EXPECT_TRUE(FramesUntil([&] { return level->restarted; }, 300));
    EXPECT_EQ(level->moves, 0);
    EXPECT_FALSE(level->gameOver);
    EXPECT_GT(level->CoinsLeft(), 0);  // the board is dealt anew, coins and all
    EXPECT_EQ(g_profiles->GetCoins(), coins);
    EXPECT_EQ(g_profiles->GetLevel(), levelBefore);
    EXPECT_FALSE(g_profiles->GetLevelBest(2, nullptr, nullptr));
    EXPECT_TRUE(FramesUntil([&] { return !level->startLock && !level->completeDialog; }, 300));
    EXPECT_EQ(MusicAsked(), 2);
    EXPECT_TRUE(owner.heard.empty());
}

TEST_F(M3LevelFlow, LeavingFromThePauseMenuTellsTheOwnerAndBooksNothing) {
    ASSERT_TRUE(run.initiated);
    level = std::make_unique<CM3>();
    level->Init(&owner);
    level->InitLevel(2);
    ASSERT_TRUE(level->levelLoaded);
    ASSERT_TRUE(FramesUntil([&] { return Quiet() && !level->DialogOpen(); }, 600));
    ASSERT_TRUE(MakeMove(true));
    ASSERT_TRUE(FramesUntil([&] { return Quiet(); }, 600));
    const int coins = g_profiles->GetCoins(), levelBefore = g_profiles->GetLevel();
    Press(level->hud, 1);
    ASSERT_NE(level->pauseMenu, nullptr);
    // The pause holds the play clock and the board's input.
    for (int f = 0; f < 30; ++f) Frame();
    const double clock = level->timePlayed;
    for (int f = 0; f < 60; ++f) Frame();
    EXPECT_EQ(level->timePlayed, clock);
    const int movesBefore = level->moves;
    EXPECT_FALSE(MakeMove(true) && level->moves != movesBefore);
    Frame("m3_flow_paused.png");
    Press(level->pauseMenu, 4);
    EXPECT_TRUE(level->flyOut);
    EXPECT_FALSE(level->restartAfterFlyOut);
    EXPECT_TRUE(FramesUntil([&] { return !owner.heard.empty(); }, 400));
    EXPECT_EQ(owner.heard, std::vector<int>{1115});
    EXPECT_EQ(g_profiles->GetCoins(), coins);
    EXPECT_EQ(g_profiles->GetLevel(), levelBefore);
    EXPECT_FALSE(g_profiles->GetLevelBest(2, nullptr, nullptr));
}

TEST_F(M3LevelFlow, ATimedLevelIsLostWhenItsClockRunsOut) {
    ASSERT_TRUE(run.initiated);
    g_profiles->SetTimedMode(true);
    level = std::make_unique<CM3>();
    level->Init(&owner);
    level->InitLevel(4);
    ASSERT_TRUE(level->levelLoaded);
    ASSERT_GT(level->TimeAllowed(), 0);
    const int addedBefore = g_profiles->GetAddedTime();
    level->timeLimit = 3 - addedBefore;  // three seconds keep the test brief
    ASSERT_TRUE(FramesUntil([&] { return Quiet() && !level->DialogOpen(); }, 600));
    EXPECT_EQ(level->timePlayed, 0.0);  // the clock starts with the first move
    ASSERT_TRUE(MakeMove(true));
    ASSERT_TRUE(FramesUntil([&] { return level->failedDialog != nullptr; }, 900));
    EXPECT_GT(level->timePlayed, 3.0);
    EXPECT_FALSE(level->won);
    EXPECT_GT(level->CoinsLeft(), 0);
    EXPECT_EQ(level->failedDialog->GetItemAlpha(11), 1.0);  // the time's-up line
    EXPECT_EQ(level->failedDialog->GetItemAlpha(10), 0.0);
    EXPECT_GT(g_profiles->GetAddedTime(), addedBefore);
    for (int f = 0; f < 40; ++f) Frame();
    Frame("m3_level_failed_timed.png");
}
