// Torches, fire and fog on fixture boards: the spreading passes and their delays, walls and fire-proof
// cells, thawing, the life of a fire counted in moves and frames, the torches going out, and fog placed,
// hiding, cleared by matches beside it and by blasts.
#include "match3/M3Bonus.h"
#include "match3/M3TestSupport.h"

namespace {

using M3Fire = CM3Fixture;

CM3FireSourceItem* Torch(CM3Fixture& f, CM3& m, int col, int row) {
    auto* t = f.Put(m, col, row, new CM3FireSourceItem);
    t->fadingIn = false;
    return t;
}

}  // namespace

TEST_F(M3Fire, SpreadingVisitsRowByRowSoTheDelayDependsOnTheDirection) {
    struct Case {
        const char* name;
        int torchCol, torchRow;
        std::vector<std::pair<int, int>> run;
        std::vector<double> delays;  // igniteDelay of each cell of the run
    };
    const Case cases[] = {
        // Later cells in the visiting order are lit in the same pass as the cell before them.
        {"torch left of the run", 0, 1, {{1, 1}, {2, 1}, {3, 1}}, {0.01, 0.01, 0.01}},
        {"torch above the run", 1, 0, {{1, 1}, {1, 2}, {1, 3}}, {0.01, 0.01, 0.01}},
        // Against the visiting order each cell waits for the next pass: 0.2 s more per cell.
        {"torch right of the run", 4, 1, {{1, 1}, {2, 1}, {3, 1}}, {0.41, 0.21, 0.01}},
        {"torch below the run", 1, 4, {{1, 1}, {1, 2}, {1, 3}}, {0.41, 0.21, 0.01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CM3& m = BareLevel(3);
        Board(m, {"01201", "12012", "20120", "01201", "12012"});
        Torch(*this, m, c.torchCol, c.torchRow);
        CM3Mask mask{};
        for (auto [col, row] : c.run) mask[M3Index(col, row)] = 1;
        m.SpreadFire(mask, true);
        for (size_t i = 0; i < c.run.size(); ++i) {
            EXPECT_NEAR(m.At(c.run[i].first, c.run[i].second)->igniteDelay, c.delays[i], 1e-9) << i;
        }
        // Cells beside the run that were not matched stay out of it.
        EXPECT_EQ(m.At(2, 4)->igniteDelay, 0);
    }
}

TEST_F(M3Fire, WallsAndFireProofCellsKeepTheFireOut) {
    struct Case {
        const char* name;
        std::function<void(CM3&)> setUp;
        std::vector<double> delays;  // of (1, 0), (2, 0), (3, 0)
    };
    const Case cases[] = {
        {"open", [](CM3&) {}, {0.01, 0.01, 0.01}},
        {"wall right of the torch", [](CM3& m) { m.At(0, 0)->attrs[M3A_RightWall] = 1; }, {0, 0, 0}},
        {"wall in the run", [](CM3& m) { m.At(1, 0)->attrs[M3A_RightWall] = 1; }, {0.01, 0, 0}},
        {"fire-proof cell in the run", [](CM3& m) { m.At(2, 0)->attrs[M3A_DisableFire] = 1; }, {0.01, 0, 0}},
        {"fire-proof first cell", [](CM3& m) { m.At(1, 0)->attrs[M3A_DisableFire] = 1; }, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CM3& m = BareLevel(3);
        Board(m, {"_000", "1212"});
        Torch(*this, m, 0, 0);
        c.setUp(m);
        m.SpreadFire(MaskOf({{1, 0}, {2, 0}, {3, 0}}), false);
        for (int col = 1; col <= 3; ++col) EXPECT_NEAR(m.At(col, 0)->igniteDelay, c.delays[col - 1], 1e-9) << col;
    }
}

TEST_F(M3Fire, AFrozenCoinBesideATorchThawsAtTheFirstMatchAnywhereOnce) {
    CM3& m = BareLevel(3);
    Board(m, {"_____", "01201", "12012"});
    Torch(*this, m, 0, 0);
    CM3CoinItem* near = Coin(m, 1, 0, 6);
    CM3CoinItem* walled = Coin(m, 0, 1, 6);
    m.At(0, 0)->attrs[M3A_BottomWall] = 1;
    CM3CoinItem* far = Coin(m, 4, 0, 6);
    m.SpreadFire(MaskOf({{2, 2}, {3, 2}, {4, 2}}), true);
    EXPECT_TRUE(near->uncoverPending);
    EXPECT_FALSE(walled->uncoverPending);
    EXPECT_FALSE(far->uncoverPending);
    // A cell the fire reaches thaws its own neighbours: a match beside the far coin that touches the fire.
    m.SpreadFire(MaskOf({{1, 1}, {2, 1}, {3, 1}, {4, 1}}), true);
    EXPECT_FALSE(far->uncoverPending);  // (1, 1) is not beside a torch or a fire
    m.At(1, 1)->fireState = 1;
    m.SpreadFire(MaskOf({{2, 1}, {3, 1}, {4, 1}}), true);
    EXPECT_TRUE(far->uncoverPending);
    // The thawed coin turns plain once its cell has no blast delay, and the torch counts no frozen coin.
    Frames(m, 2);
    EXPECT_EQ(near->state, 1);
}

TEST_F(M3Fire, APlayerMoveThatSetsTooMuchAlightShortensTheFirstFires) {
    for (bool playerMove : {true, false}) {
        SCOPED_TRACE(playerMove);
        CM3& m = BareLevel(3);
        Board(m, {"0120120", "1201201", "2012012"});
        for (int col = 0; col < 4; ++col) {
            m.At(col, 2)->fireState = 1;
            m.At(col, 2)->fireMoves = 2;
        }
        Torch(*this, m, 6, 0);
        m.SpreadFire(MaskOf({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}), playerMove);
        // 4 burning and 6 lit: 10, two above 8.
        const int expected[4] = {playerMove ? 1 : 2, playerMove ? 1 : 2, 2, 2};
        for (int col = 0; col < 4; ++col) EXPECT_EQ(m.At(col, 2)->fireMoves, expected[col]) << col;
        EXPECT_GT(m.At(0, 0)->igniteDelay, 0);
    }
}

TEST_F(M3Fire, AFireBurnsTwoMovesAndASecondWhateverItsFlamesDo) {
    // No flame description is loaded here: the fire lives by its moves, not by its flames.
    CM3& m = BareLevel(3);
    Board(m, {"012", "120"});
    CM3CoinItem* frozen = Coin(m, 2, 1, 6);  // keeps the torches burning
    (void)frozen;
    CM3Cell* cell = m.At(0, 0);
    cell->igniteDelay = 0.01;
    Frames(m, 1);
    EXPECT_EQ(cell->fireState, 1);
    EXPECT_EQ(cell->fireMoves, 2);
    EXPECT_DOUBLE_EQ(cell->fireHeat, 0.8);
    Frames(m, 300);
    EXPECT_EQ(cell->fireState, 1);  // no moves: it burns on
    m.TickCellCounters();
    m.TickCellCounters();
    EXPECT_EQ(cell->fireMoves, 0);
    Frames(m, 59);
    EXPECT_EQ(cell->fireState, 1);
    Frames(m, 3);  // a second after the second move
    EXPECT_EQ(cell->fireState, 2);
    // Going out, it stays a source until the next move, then drops to no fire.
    Frames(m, 30);
    EXPECT_EQ(cell->fireState, 2);
    m.TickCellCounters();
    Frames(m, 1);
    EXPECT_EQ(cell->fireState, 0);
    // A match over a going-out cell lights it again.
    cell->fireState = 2;
    m.SpreadFire(MaskOf({{0, 0}}), true);
    EXPECT_DOUBLE_EQ(cell->igniteDelay, 0.01);
}

TEST_F(M3Fire, OnceTheTorchesAreOutAFireDiesWithItsHeatAndNothingSpreads) {
    CM3& m = BareLevel(3);
    Board(m, {"012", "120"});
    CM3FireSourceItem* torch = Torch(*this, m, 2, 1);
    CM3Cell* cell = m.At(0, 0);
    cell->igniteDelay = 0.01;
    Frames(m, 1);  // no frozen coin: the torches go at this first update
    EXPECT_EQ(m.firstUpdate, 2);
    EXPECT_TRUE(torch->hit);
    EXPECT_EQ(cell->fireState, 1);
    Frames(m, 47);
    EXPECT_EQ(cell->fireState, 1);
    Frames(m, 2);  // 0.8 s of heat gone
    EXPECT_EQ(cell->fireState, 2);
    m.SpreadFire(MaskOf({{1, 0}}), true);
    EXPECT_EQ(m.At(1, 0)->igniteDelay, 0);
}

TEST_F(M3Fire, TorchesStayWhileACoinIsFrozenAndGoTogetherAfter) {
    for (int number : {14, 13}) {
        SCOPED_TRACE(number);
        CM3& m = BareLevel(3);
        m.levelNumber = number;
        Board(m, {"012", "120", "201"});
        CM3FireSourceItem* a = Torch(*this, m, 0, 0);
        CM3FireSourceItem* b = Torch(*this, m, 2, 2);
        CM3CoinItem* coin = Coin(m, 1, 0, 6);
        Frames(m, 30);
        EXPECT_FALSE(a->hit);
        EXPECT_FALSE(b->hit);
        EXPECT_EQ(m.hint, nullptr);
        coin->uncoverPending = true;
        Frames(m, 2);
        EXPECT_TRUE(a->hit);
        EXPECT_TRUE(b->hit);
        EXPECT_EQ(m.firstUpdate, 2);
        // The torch hint keys on the level file's number.
        ASSERT_EQ(m.hint != nullptr, number == 14);
        if (m.hint) {
            EXPECT_EQ(m.hint->kind, 0);
        }
        DismissHint(m);
        // Hit, removed, and deleted once its flame (none here) is gone; the board refills the cells.
        Frames(m, 20);
        EXPECT_NE(m.ItemAt(0, 0), a);
        EXPECT_TRUE(m.CheckPieceOwnership());
        Settle(m);
        EXPECT_TRUE(m.dyingItems.empty());
    }
}

TEST_F(M3Fire, AMatchBesideATorchOnTheBoardSetsItsCellsAlight) {
    // Through the frame step: resolution runs the spreading on the matched cells.
    CM3& m = BareLevel(3);
    Board(m, {"_0001", "12120", "20201"});
    Torch(*this, m, 0, 0);
    Coin(m, 4, 2, 6);  // keeps the torch
    Frames(m, 1);
    EXPECT_TRUE(m.ItemAt(1, 0)->hit);
    Frames(m, 1);  // the cells catch fire 0.01 s after the pass
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(m.At(col, 0)->fireState, 1) << col;
    EXPECT_EQ(m.At(4, 0)->fireState, 0);
}

TEST_F(M3Fire, FogIsPlacedWithOneOfThreeLooksAndHidesItsPiece) {
    CM3& m = BareLevel(3);
    Board(m, {"012", "120", "201"});
    m.PlaceFog(1, 1);
    const CM3Cell* cell = m.At(1, 1);
    EXPECT_TRUE(cell->fogged);
    EXPECT_TRUE(cell->fogPresent);
    const double a = cell->fogRiseAccel;
    EXPECT_TRUE(a == 2.0 || a == 3.5 || a == 5.0) << a;
    EXPECT_FALSE(m.IsCellSelectable(1, 1));
    EXPECT_FALSE(m.IsMatchable(m.ItemAt(1, 1)));
    m.PlaceFog(7, 7);  // off the cells: nothing
}

TEST_F(M3Fire, FogClearsBesideAMatchUnlessAWallOrALadybugStandsInTheWay) {
    struct Case {
        const char* name;
        std::pair<int, int> matched;
        std::function<void(CM3&)> setUp;
        bool cleared;
    };
    const Case cases[] = {
        {"match below", {1, 2}, [](CM3&) {}, true},
        {"match to the side", {0, 1}, [](CM3&) {}, true},
        {"match below with a wall between", {1, 2}, [](CM3& m) { m.At(1, 1)->attrs[M3A_BottomWall] = 1; }, false},
        {"match to the side with a wall between", {0, 1}, [](CM3& m) { m.At(0, 1)->attrs[M3A_RightWall] = 1; }, false},
        {"match on a diagonal", {0, 0}, [](CM3&) {}, false},
        {"ladybug on the fog", {1, 2}, [](CM3& m) { m.PlaceZhuk(1, 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CM3& m = BareLevel(3);
        Board(m, {"012", "120", "201"});
        m.PlaceFog(1, 1);
        c.setUp(m);
        m.ClearFogNearMatches(MaskOf({c.matched}));
        EXPECT_EQ(m.At(1, 1)->fogClearPending, c.cleared);
    }
}

TEST_F(M3Fire, ClearingFogFreesItsCellAfterAThirdOfASecondAndKeepsTheFogStep) {
    CM3& m = BareLevel(3);
    Board(m, {"012", "120", "201"});
    m.PlaceFog(1, 1);
    CM3Cell* cell = m.At(1, 1);
    Frames(m, 30);
    EXPECT_TRUE(cell->fogged);
    cell->fogClearPending = true;
    Frames(m, 17);
    EXPECT_TRUE(cell->fogged);
    Frames(m, 1);
    EXPECT_FALSE(cell->fogged);
    EXPECT_TRUE(cell->fogPresent);
    EXPECT_TRUE(m.IsCellSelectable(1, 1));
    // Cleared fog is never cleared again.
    cell->fogClearPending = false;
    m.ClearFogNearMatches(MaskOf({{1, 2}}));
    EXPECT_FALSE(cell->fogClearPending);
}

TEST_F(M3Fire, AMatchOnTheBoardClearsTheFogBesideIt) {
    CM3& m = BareLevel(3);
    Board(m, {"1211", "0002", "1212"});
    m.PlaceFog(2, 0);
    m.PlaceFog(3, 2);
    Frames(m, 1);
    EXPECT_TRUE(m.At(2, 0)->fogClearPending);
    EXPECT_FALSE(m.At(3, 2)->fogClearPending);  // diagonal to the run
    Frames(m, 20);
    EXPECT_FALSE(m.At(2, 0)->fogged);
    EXPECT_TRUE(m.At(3, 2)->fogged);
}

TEST_F(M3Fire, ABlastClearsFogButAFoggedLadybugIsOnlyScared) {
    CM3& m = BareLevel(3);
    Board(m, {"0120120", "1201201", "2012012", "0120120", "1201201", "2012012", "0120120"});
    auto* bonus = Put(m, 3, 3, new CM3BonusItem);
    bonus->SetType(2, false);
    bonus->fadingIn = false;
    m.PlaceFog(3, 1);
    m.PlaceFog(5, 3);
    m.PlaceZhuk(5, 3);
    bonus->Activate(false, false);
    EXPECT_TRUE(m.At(3, 1)->fogClearPending);
    // The ladybug row comes first: it flies off and the fog stays.
    EXPECT_FALSE(m.At(5, 3)->zhukPresent);
    EXPECT_TRUE(m.zhukScared);
    EXPECT_FALSE(m.At(5, 3)->fogClearPending);
    EXPECT_TRUE(m.At(5, 3)->fogged);
}
