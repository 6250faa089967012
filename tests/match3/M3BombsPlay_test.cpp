// The demo levels with cannons and bomb buttons played from their files through the level's own mouse
// handler and frame step, from the start sequence to the level-complete dialog, with two seeds each.
#include "match3/M3BombPlayer.h"
#include "match3/M3TestSupport.h"

namespace {

class M3BombsPlay : public CM3Fixture {
protected:
    M3BombsPlay() : CM3Fixture(QM_DEMO_DATA_DIR "/") {}

    struct Outcome {
        bool complete = false;
        int moves = 0;
        int cannonShots = 0;
        int bombsGoneOff = 0;
        int cannonsLeft = 0, buttonsLeft = 0;
    };

    void Frame(CM3& m, CM3BombPlayer& player) {
        DismissHint(m);
        m.Update(1.0 / 60);
        player.Observe(m);
    }

    Outcome Play(int ordinal, int maxMoves = 250) {
        Outcome out;
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(ordinal);
        if (!m.levelLoaded) return out;
        CM3BombPlayer player;
        // The start sequence and the intro hint, as a player meets them.
        for (int f = 0; f < 240 && (m.startLock || m.hint); ++f) Frame(m, player);
        for (int i = 0; i < maxMoves && m.CoinsLeft() > 0; ++i) {
            for (int f = 0; f < 2000 && !Quiet(m); ++f) Frame(m, player);
            EXPECT_TRUE(m.CheckPieceOwnership());
            if (m.CoinsLeft() == 0) break;
            CM3BombPlayer::Move mv;
            if (!player.Choose(m, mv)) {
                // No move: the shuffle comes after 1.5 s of idleness.
                for (int f = 0; f < 150; ++f) Frame(m, player);
                continue;
            }
            Click(m, mv.c1, mv.r1);
            Click(m, mv.c2, mv.r2);
        }
        for (int f = 0; f < 1200 && !m.completeDialog; ++f) Frame(m, player);
        out.complete = m.completeDialog != nullptr && m.won;
        out.moves = m.moves;
        out.cannonShots = player.cannonShots;
        out.bombsGoneOff = player.bombsGoneOff;
        for (const CM3Cell* cell : m.cells) {
            const CM3Item* p = cell ? cell->item : nullptr;
            if (p && p->kind == M3K_CANNON && static_cast<const CM3CannonItem*>(p)->Armed()) ++out.cannonsLeft;
            if (p && p->kind == M3K_BOMBBUTTON) ++out.buttonsLeft;
        }
        return out;
    }
};

}  // namespace

TEST_F(M3BombsPlay, TheCannonAndBombLevelsArePlayedToTheirCompleteDialogs) {
    struct Level {
        int number;
        bool cannons, bombs;
    };
    const Level levels[] = {{12, false, false}, {13, true, false}, {19, true, false}, {20, false, true}, {21, true, true},
                            {22, false, true},  {23, true, true},  {24, true, true},  {25, false, true}};
    for (const Level& l : levels) {
        const int ordinal = M3OrdinalOfLevelFile(l.number);
        ASSERT_GT(ordinal, 0) << "level " << l.number << " is not in the level table";
        for (int seed : {5, 91}) {
            SCOPED_TRACE(testing::Message() << "level file " << l.number << " seed " << seed);
            g_hge->Random_Seed(seed);
            const Outcome o = Play(ordinal);
            EXPECT_TRUE(o.complete) << "after " << o.moves << " moves";
            if (!o.complete && level_) ADD_FAILURE() << Dump(*level_, 15, 13);
            if (l.cannons) {
                EXPECT_GT(o.cannonShots, 0);
            }
            if (l.bombs) {
                EXPECT_GT(o.bombsGoneOff, 0);
                EXPECT_EQ(o.buttonsLeft, 0);
            }
            std::printf("level %d seed %d: %d moves, %d shots, %d bombs\n", l.number, seed, o.moves, o.cannonShots, o.bombsGoneOff);
        }
    }
}

// The level's own frame step counts the markers and runs the pulse: five seconds into the first bomb
// level the orange bombs glow.
TEST_F(M3BombsPlay, TheBombLevelsButtonsGlowAfterFiveSecondsOfPlay) {
    CM3& m = NewLevel();
    m.Init(nullptr);
    m.InitLevel(M3OrdinalOfLevelFile(20));
    ASSERT_TRUE(m.levelLoaded);
    bool glowed = false;
    for (int f = 0; f < 60 * 9 && !glowed; ++f) {
        DismissHint(m);
        m.Update(1.0 / 60);
        for (const CM3Cell* cell : m.cells) {
            const CM3Item* p = cell ? cell->item : nullptr;
            if (p && p->kind == M3K_BOMBBUTTON) glowed = glowed || static_cast<const CM3BombBombButtonItem*>(p)->reminderGlow > 0;
        }
    }
    EXPECT_EQ(m.markerVariantCount, 1);
    EXPECT_EQ(m.pulseVariant, 1);
    EXPECT_TRUE(glowed);
}
