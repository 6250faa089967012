// Ladybugs on fixture boards: placing, settling and sleeping, waking beside a match, the walk to a free
// neighbour and its turn, which cell a walking ladybug belongs to, scares, and the flights off the
// screen; the level's two ladybug flags as the menu reads them.
#include <cmath>

#include "city/MainMenu.h"
#include "match3/M3Bonus.h"
#include "match3/M3TestSupport.h"
#include "media/FlyingObject.h"
#include "media/ScenePlayer.h"

namespace {

using M3Zhuk = CM3Fixture;

// Scenes need a drawing device, which these boards have not: the ladybug gets a player of its own, so the
// animation's owner can be followed.
CScenePlayer* GiveAnim(CM3Cell* cell) {
    // The cell holds a plain pointer, and the one it had before is overwritten without being
    // deleted. Tests keep the returned pointer only to compare it later with the one in another
    // cell or in a flight.
    cell->zhukAnim = new CScenePlayer;
    return cell->zhukAnim;
}

// Forces state 3 straight after placing, which skips the settling (1) and the sleep (2) that a
// placed ladybug otherwise goes through. State 4 is a walk and 0 an empty cell.
CM3Cell* AwakeZhuk(CM3& m, int col, int row) {
    m.PlaceZhuk(col, row);
    CM3Cell* cell = m.At(col, row);
    cell->zhukState = 3;
    return cell;
}

}  // namespace

TEST_F(M3Zhuk, APlacedLadybugSettlesBlocksItsPieceAndMarksTheLevel) {
    CM3& m = BareLevel(3);
    Board(m, {"012", "120", "201"});
    EXPECT_FALSE(MenuLevel::ReadResult(&m).zhukLevel);
    m.PlaceZhuk(1, 1);
    const CM3Cell* cell = m.At(1, 1);
    EXPECT_EQ(cell->zhukState, 1);
    EXPECT_TRUE(cell->zhukPresent);
    EXPECT_TRUE(m.zhukLevel);
    // The heading a ladybug is placed with is not pinned down here, only that it is a whole number
    // of quarter turns.
    EXPECT_EQ(std::fmod(cell->zhukAngle, 90.0), 0.0);
    // It is drawn on its cell from the start, so a scare before the first frame flies from there.
    EXPECT_DOUBLE_EQ(cell->zhukX, cell->x + 32);
    EXPECT_DOUBLE_EQ(cell->zhukY, cell->y + 32);
    // zhukAngle is in degrees and zhukDrawAngle in radians. The shortened pi matters: at 90
    // degrees the full constant would differ by about 3e-8, more than the tolerance.
    EXPECT_NEAR(cell->zhukDrawAngle, cell->zhukAngle * 3.1415926 / 180, 1e-9);
    EXPECT_FALSE(m.IsCellSelectable(1, 1));
    EXPECT_FALSE(m.IsMatchable(m.ItemAt(1, 1)));
    const CM3LevelResult r = MenuLevel::ReadResult(&m);
    EXPECT_TRUE(r.zhukLevel);
    EXPECT_FALSE(r.zhukScared);
    m.PlaceZhuk(9, 9);  // no cell there: nothing
}

TEST_F(M3Zhuk, ASettlingLadybugSleepsAfterASecondAndOnlyAMatchBesideItWakesIt) {
    struct Case {
        const char* name;
        std::pair<int, int> matched;
        std::function<void(CM3&)> setUp;
        int state;
    };
    // Coordinates are column, then row, with row 2 below row 1. A wall is stored on one of the two
    // cells it parts: the one between (1, 1) and (1, 2) is the upper cell's bottom wall, the one
    // between (0, 1) and (1, 1) the left cell's right wall.
    const Case cases[] = {
        {"match below", {1, 2}, [](CM3&) {}, 3},
        {"match to the left", {0, 1}, [](CM3&) {}, 3},
        {"match on a diagonal", {2, 2}, [](CM3&) {}, 2},
        {"match below a wall", {1, 2}, [](CM3& m) { m.At(1, 1)->attrs[M3A_BottomWall] = 1; }, 2},
        {"match left of a wall", {0, 1}, [](CM3& m) { m.At(0, 1)->attrs[M3A_RightWall] = 1; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CM3& m = BareLevel(3);
        Board(m, {"012", "120", "201"});
        m.PlaceZhuk(1, 1);
        CM3Cell* cell = m.At(1, 1);
        m.WakeZhuksNearMatches(MaskOf({c.matched}));
        EXPECT_EQ(cell->zhukState, 1);  // settling: not woken
        // A second is 60 frames. The checks stand at 59 and 61, one frame to either side, so
        // rounding in the summed frame times cannot decide the result.
        Frames(m, 59);
        EXPECT_EQ(cell->zhukState, 1);
        Frames(m, 2);
        EXPECT_EQ(cell->zhukState, 2);
        c.setUp(m);
        // The same mask as before, so a different outcome comes from the sleeping state and from
        // the wall that setUp has just added.
        m.WakeZhuksNearMatches(MaskOf({c.matched}));
        EXPECT_EQ(cell->zhukState, c.state);
    }
}

TEST_F(M3Zhuk, AMatchOnTheBoardWakesTheLadybugBesideIt) {
    CM3& m = BareLevel(3);
    Board(m, {"1211", "0002", "1212"});
    m.PlaceZhuk(2, 0);
    // Put to sleep by hand to skip the settling second. The three 0s in row 1 already form a match
    // whose right end (2, 1) lies directly under the ladybug, so a single frame has to both find
    // the match and wake it.
    m.At(2, 0)->zhukState = 2;
    Frames(m, 1);
    EXPECT_EQ(m.At(2, 0)->zhukState, 3);
}

TEST_F(M3Zhuk, AnAwakeLadybugWalksHalfASecondLaterToTheOneFreeNeighbourAndTurnsTheShortWay) {
    // The ladybug at (1, 1); three sides are closed by a wall, a hole, another ladybug or the cell another
    // ladybug walks to.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::function<void(CM3&)> setUp;
        std::pair<int, int> target;
        double startAngle, targetAngle;
    };
    // Headings run anticlockwise from 0 for up: 90 is left, 180 down, 270 right. In the last case
    // the target is 360 and not 0, because from 270 that is a turn of 90 degrees, where 0 would
    // mean 270 degrees the other way.
    const Case cases[] = {
        {"left free", {"0.2", "012", "2.0"}, [](CM3& m) { m.At(1, 1)->attrs[M3A_RightWall] = 1; }, {0, 1}, 0, 90},
        {"right free", {"0.2", "012", "2.0"}, [](CM3& m) { m.PlaceZhuk(0, 1); }, {2, 1}, 0, 270},
        {"below free", {"0.2", "012", "201"},
         [](CM3& m) {
             m.At(0, 1)->attrs[M3A_RightWall] = 1;
             m.At(2, 1)->zhukPresent = true;  // another ladybug walks there
         },
         {1, 2}, 90, 180},
        {"above free", {"010", "012", "2.0"},
         [](CM3& m) {
             m.At(0, 1)->attrs[M3A_RightWall] = 1;
             m.PlaceZhuk(2, 1);
         },
         {1, 0}, 270, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CM3& m = BareLevel(3);
        Board(m, c.rows);
        c.setUp(m);
        CM3Cell* cell = AwakeZhuk(m, 1, 1);
        cell->zhukAngle = c.startAngle;
        // Half a second is 30 frames, so the ladybug still waits after 29 and is walking after 32.
        Frames(m, 29);
        EXPECT_EQ(cell->zhukState, 3);
        Frames(m, 3);
        ASSERT_EQ(cell->zhukState, 4);
        EXPECT_EQ(cell->zhukTargetCol, c.target.first);
        EXPECT_EQ(cell->zhukTargetRow, c.target.second);
        // The target is marked as occupied as soon as the walk starts, which keeps other ladybugs
        // from choosing the same cell.
        EXPECT_TRUE(m.At(c.target.first, c.target.second)->zhukPresent);
        EXPECT_DOUBLE_EQ(cell->zhukTargetAngle, c.targetAngle);
        // Set when the walk starts, so that after arriving the ladybug must wait for one move of
        // the player before it walks again.
        EXPECT_EQ(cell->zhukCountdown, 1);
    }
}

TEST_F(M3Zhuk, ALadybugWithNoFreeNeighbourWaits) {
    CM3& m = BareLevel(3);
    Board(m, {"01", "12"});
    // The corner cell has no neighbours above or to the left, the wall closes the right side and
    // the second ladybug the cell below. The 120 frames are four times the usual wait, so the
    // ladybug is held by the closed sides and not by its timer.
    m.At(0, 0)->attrs[M3A_RightWall] = 1;
    m.PlaceZhuk(0, 1);
    CM3Cell* cell = AwakeZhuk(m, 0, 0);
    Frames(m, 120);
    EXPECT_EQ(cell->zhukState, 3);
}

TEST_F(M3Zhuk, AWalkMovesTheWholeLadybugInASecondThenItWaitsForAMoveAndGoesOnTheSameWay) {
    CM3& m = BareLevel(3);
    // The hole under (0, 0) leaves the right as the one way out, so the drawn direction is
    // certain.
    Board(m, {"01201", ".2012"});
    CM3Cell* a = AwakeZhuk(m, 0, 0);
    a->zhukAngle = 0;
    Frames(m, 32);
    ASSERT_EQ(a->zhukState, 4);
    EXPECT_EQ(a->zhukTargetCol, 1);
    EXPECT_NE(a->zhukKeepDir, 0);  // a newly drawn direction
    Frames(m, 61);
    CM3Cell* b = m.At(1, 0);
    // Arrival moves the state to the target cell and empties the old one. From here on the test
    // has to follow b, since a no longer describes a ladybug.
    EXPECT_EQ(a->zhukState, 0);
    EXPECT_FALSE(a->zhukPresent);
    EXPECT_EQ(b->zhukState, 3);
    EXPECT_TRUE(b->zhukPresent);
    EXPECT_DOUBLE_EQ(b->zhukAngle, 270);
    EXPECT_NE(b->zhukKeepDir, 0);
    // One walk per move of the player.
    Frames(m, 200);
    // Far more than the half second has passed, yet it stays: the countdown of 1 still holds it,
    // and frames alone do not lower that.
    EXPECT_EQ(b->zhukState, 3);
    m.TickZhuks();
    EXPECT_EQ(b->zhukCountdown, 0);
    Frames(m, 32);
    ASSERT_EQ(b->zhukState, 4);
    // At (1, 0) the cells to the left and below are free as well. It goes right because the
    // non-zero zhukKeepDir makes it repeat its direction once; the walk uses that up, so the value
    // is 0 afterwards.
    EXPECT_EQ(b->zhukTargetCol, 2);
    EXPECT_EQ(b->zhukTargetRow, 0);
    EXPECT_EQ(b->zhukKeepDir, 0);
}

TEST_F(M3Zhuk, AnAcceptedSwapCountsDownTheAwakeLadybugs) {
    CM3& m = BareLevel(3);
    Board(m, {"0010", "1221", "2102"});
    CM3Cell* awake = AwakeZhuk(m, 0, 2);
    awake->zhukCountdown = 1;
    // A value other than 0, so that the reset by the swap can be seen.
    awake->zhukTimer = 0.3;
    m.PlaceZhuk(3, 2);
    m.At(3, 2)->zhukState = 2;
    m.At(3, 2)->zhukCountdown = 1;
    // Swapping the 1 and the 0 gives row 0 three 0s in a line, so the move is accepted. Both
    // ladybugs sit in row 2, not beside that match, so the sleeping one is not woken by it.
    m.DoSwap(2, 0, 3, 0);
    EXPECT_EQ(m.moves, 1);
    EXPECT_EQ(awake->zhukCountdown, 0);
    EXPECT_EQ(awake->zhukTimer, 0);
    EXPECT_EQ(m.At(3, 2)->zhukCountdown, 1);  // asleep: not counted
}

TEST_F(M3Zhuk, AWalkingLadybugBelongsToItsOldCellForHalfTheWalkAndIsScaredOnlyThere) {
    struct Case {
        double progress;
        bool blastOnTarget;
        bool activeOnSource, activeOnTarget, scared;
    };
    // At 0.3 the ladybug still counts for the source cell, at 0.7 for the target. A blast on the
    // other of the two cells does nothing, even though both are marked as occupied.
    const Case cases[] = {
        {0.3, false, true, false, true},
        {0.3, true, true, false, false},
        {0.7, false, false, true, false},
        {0.7, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.progress << (c.blastOnTarget ? " on the target" : " on the source"));
        CM3& m = BareLevel(3);
        Board(m, {"012", "120"});
        CM3Cell* a = AwakeZhuk(m, 0, 0);
        CM3Cell* b = m.At(1, 0);
        a->zhukState = 4;
        a->zhukTargetCol = 1;
        a->zhukTargetRow = 0;
        a->zhukProgress = c.progress;
        // Marks the target by hand, as the start of a real walk does. The walk's state and
        // progress stay on the source cell, so a question about b has to be answered from a.
        b->zhukPresent = true;
        EXPECT_EQ(a->HasActiveZhuk(), c.activeOnSource);
        EXPECT_EQ(b->HasActiveZhuk(), c.activeOnTarget);
        EXPECT_EQ(m.ScareZhuk(c.blastOnTarget ? b : a, false), c.scared);
        EXPECT_EQ(m.zhukScared, c.scared);
        EXPECT_EQ(MenuLevel::ReadResult(&m).zhukScared, c.scared);
        if (c.scared) {
            // Gone from both cells; with no scene it simply goes.
            EXPECT_FALSE(a->zhukPresent);
            EXPECT_FALSE(b->zhukPresent);
            EXPECT_EQ(a->zhukState, 0);
        } else {
            EXPECT_EQ(a->zhukState, 4);
        }
    }
}

TEST_F(M3Zhuk, AnActiveLadybugBesideABlastsCentreBlocksTheCellsBehindItAndIsScared) {
    CM3& m = BareLevel(3);
    Board(m, {"0120120", "1201201", "2012012", "0120120", "1201201", "2012012", "0120120"});
    auto* bonus = Put(m, 3, 3, new CM3BonusItem);
    bonus->SetType(2, false);
    bonus->fadingIn = false;
    // Just placed, so it is still settling, and that already counts as active for the blast.
    m.PlaceZhuk(3, 2);
    bonus->Activate(false, false);
    EXPECT_FALSE(m.At(3, 2)->zhukPresent);
    EXPECT_TRUE(m.zhukScared);
    EXPECT_FALSE(m.ItemAt(3, 2)->hit);    // nothing else happens to its cell
    EXPECT_FALSE(m.ItemAt(3, 1)->hit);    // behind it
    EXPECT_TRUE(m.ItemAt(3, 4)->hit);     // the open side
}

TEST_F(M3Zhuk, TheTurnCurveOvershootsAndSettlesOnOne) {
    struct Case {
        double t, duration, value;
    };
    // Only t / duration matters, and values between the curve's points are interpolated linearly.
    // 0.79 / 0.8 is 0.9875, three quarters of the way from 0.95 (1.029) to 1 (1.0), so a quarter
    // of the extra 0.029 is left. Times before the start give 0, times past the end 1, and a
    // duration of 0 counts as finished.
    const Case cases[] = {
        {0, 0.5, 0},        {0.25, 0.5, 0.5},      {0.425, 0.5, 1.113}, {0.0125, 0.5, 0.007},
        {0.4875, 0.5, 1.0145}, {0.5, 0.5, 1.0},    {0.6, 0.5, 1.0},     {0.79, 0.8, 1.0 + (1.029 - 1.0) * 0.25},
        {-1, 0.5, 0},       {0.3, 0, 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(ZhukTurnCurve(c.t, c.duration), c.value, 1e-3) << c.t << " / " << c.duration;
}

TEST_F(M3Zhuk, TheNearestQuadrantOfTheHeadingChoosesTheSideOfTheFlight) {
    struct Case {
        double degrees;
        int side;
    };
    // Each side covers 90 degrees around its heading and includes its lower edge: 45 is already
    // side 1 and 315 side 0 again. Angles outside one turn are wrapped first, so -90 acts as 270
    // and 725 as 5.
    const Case cases[] = {{0, 0},   {44, 0},  {45, 1},  {90, 1},   {134, 1}, {135, 2}, {180, 2},
                          {224, 2}, {225, 3}, {270, 3}, {314, 3},  {315, 0}, {359, 0}, {360, 0},
                          {400, 0}, {-10, 0}, {-90, 3}, {725, 0}};
    for (const Case& c : cases) EXPECT_EQ(ZhukFlightSide(c.degrees), c.side) << c.degrees;
}

TEST_F(M3Zhuk, AScaredLadybugHandsItsAnimationToAFlightThatLeavesOnItsSide) {
    struct Case {
        double angle;
        double endX, endY;
    };
    const Case cases[] = {{0, 512, -100}, {90, -100, 380}, {180, 512, 850}, {270, 1100, 380}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CM3& m = BareLevel(3);
        Board(m, {"012", "120", "201"});
        m.PlaceZhuk(1, 1);
        CM3Cell* cell = m.At(1, 1);
        CScenePlayer* anim = GiveAnim(cell);
        cell->zhukAngle = c.angle;
        cell->zhukDrawAngle = c.angle * 3.1415926 / 180;
        ASSERT_TRUE(m.ScareZhuk(cell, false));
        // The pointer moves to the flight and the cell lets go of it, so the player has one owner
        // at a time.
        EXPECT_EQ(cell->zhukAnim, nullptr);
        EXPECT_EQ(m.flights[0].anim, anim);
        EXPECT_DOUBLE_EQ(m.flights[0].x, cell->x + 32);
        EXPECT_DOUBLE_EQ(m.flights[0].y, cell->y + 32);
        int frames = 0;
        // The limit of 1200 frames makes a flight that never ends fail the checks below instead of
        // hanging the test.
        while (m.flights[0].anim && frames < 1200) {
            Frames(m, 1);
            ++frames;
        }
        EXPECT_EQ(m.flights[0].anim, nullptr);
        // The position stays readable after the player is gone.
        EXPECT_NEAR(m.flights[0].x, c.endX, 5.0);
        EXPECT_NEAR(m.flights[0].y, c.endY, 5.0);
        Frames(m, 1);
        EXPECT_FALSE(m.flightsActive);
    }
}

TEST_F(M3Zhuk, TheAnimationGoesWithTheWalkAndTheBoardDeletesFlightsOnce) {
    CM3& m = BareLevel(3);
    Board(m, {"01201", ".2012"});
    CM3Cell* a = AwakeZhuk(m, 0, 0);
    CScenePlayer* anim = GiveAnim(a);
    int frames = 0;
    while (m.At(1, 0)->zhukState != 3 && frames < 600) {
        Frames(m, 1);
        ++frames;
    }
    EXPECT_EQ(a->zhukAnim, nullptr);
    EXPECT_EQ(m.At(1, 0)->zhukAnim, anim);
    // A full set of flights: the next scared ladybug vanishes at once.
    for (int i = 0; i < 100; ++i) {
        // No frame runs inside the loop, so no flight can end and each pass takes up another slot.
        m.PlaceZhuk(4, 1);
        GiveAnim(m.At(4, 1));
        ASSERT_TRUE(m.ScareZhuk(m.At(4, 1), false));
    }
    m.PlaceZhuk(4, 1);
    GiveAnim(m.At(4, 1));
    // The scare still succeeds without a free slot; only the flight is left out, and the cell's
    // pointer is cleared.
    EXPECT_TRUE(m.ScareZhuk(m.At(4, 1), false));
    EXPECT_EQ(m.At(4, 1)->zhukAnim, nullptr);
    // Lets the flights get under way, so that ClearBoard has to end them in mid-air. Each must
    // drop both its player and its path, and the level's two flags are reset as well.
    Frames(m, 2);
    m.ClearBoard();
    for (const CM3ZhukFlight& f : m.flights) {
        EXPECT_EQ(f.anim, nullptr);
        EXPECT_EQ(f.path, nullptr);
    }
    EXPECT_FALSE(m.zhukLevel);
    EXPECT_FALSE(m.zhukScared);
}
