// The move rules: runs, deferral, picking and swapping, dragging, gravity and the shuffle.
#include "match3/M3TestSupport.h"

namespace {

using M3Moves = CM3Fixture;

int Marked(const CM3Mask& mask) {
    int n = 0;
    for (uint8_t b : mask) n += b;
    return n;
}

}  // namespace

TEST_F(M3Moves, FindMatchesOnFixtureBoards) {
    struct Case {
        const char* label;
        std::vector<std::string> rows;
        int triples, marked;
        void (*tweak)(CM3&);
    };
    const Case cases[] = {
        {"row of three", {"111", "232", "323"}, 1, 3, nullptr},
        {"row of four", {"1111", "2323", "3232"}, 2, 4, nullptr},
        {"row of five", {"11111", "23232", "32323"}, 3, 5, nullptr},
        {"column of three", {"12", "13", "12"}, 1, 3, nullptr},
        {"T of five", {"111", "212", "313"}, 2, 5, nullptr},
        {"L of five", {"1..", "1..", "111"}, 2, 5, nullptr},
        {"no run", {"121", "212"}, 0, 0, nullptr},
        {"hole breaks a run", {"1.11"}, 0, 0, nullptr},
        {"right wall inside the run", {"111"}, 0, 0, [](CM3& m) { m.At(0, 0)->attrs[M3A_RightWall] = 1; }},
        {"right wall at its end", {"1112"}, 1, 3, [](CM3& m) { m.At(2, 0)->attrs[M3A_RightWall] = 1; }},
        {"bottom wall in a column", {"1", "1", "1"}, 0, 0, [](CM3& m) { m.At(0, 1)->attrs[M3A_BottomWall] = 1; }},
        {"fog", {"111"}, 0, 0, [](CM3& m) { m.At(1, 0)->fogged = true; }},
        {"ladybug", {"111"}, 0, 0, [](CM3& m) { m.At(2, 0)->zhukPresent = true; }},
        {"hit piece", {"111"}, 0, 0, [](CM3& m) { m.ItemAt(0, 0)->hit = true; }},
        {"swapping piece", {"111"}, 0, 0, [](CM3& m) { m.ItemAt(1, 0)->swapping = true; }},
        {"won level", {"111"}, 0, 0, [](CM3& m) { m.won = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CM3& m = BareLevel();
        Board(m, c.rows);
        if (c.tweak) c.tweak(m);
        CM3Snapshot snap;
        m.SnapshotItems(snap);
        CM3Mask mask;
        mask.fill(9);
        EXPECT_EQ(m.FindMatches(snap, &mask), c.triples);
        EXPECT_EQ(Marked(mask), c.marked);
    }
}

TEST_F(M3Moves, ARunWaitsForAPieceAboutToLandBesideIt) {
    struct Case {
        const char* label;
        std::vector<std::string> rows;  // the run is "111" in the middle row, E at column 3 of that row
        int eRow;
        bool defers;
        void (*tweak)(CM3&);
    };
    const Case cases[] = {
        {"stops in E: full below", {"____", "1112", "2121"}, 1, true, nullptr},
        {"moves on: empty below", {"____", "111_", "212_"}, 1, false, nullptr},
        {"bottom row always waits", {"____", "____", "111_"}, 2, true, nullptr},
        {"E behind a wall", {"____", "1112", "2121"}, 1, false, [](CM3& m) { m.At(2, 1)->attrs[M3A_RightWall] = 1; }},
        {"bottom wall under E: stops", {"____", "111_", "212_"}, 1, true, [](CM3& m) { m.At(3, 1)->attrs[M3A_BottomWall] = 1; }},
        {"diagonal on to the right", {"_____", "111_2", "2121_"}, 1, false, nullptr},
        {"diagonal blocked by a wall below", {"_____", "111_2", "2121_"}, 1, true,
         [](CM3& m) { m.At(4, 1)->attrs[M3A_BottomWall] = 1; }},
        {"diagonal on to the left, under the run's end", {"____", "111_", "21_2"}, 1, false, nullptr},
        {"diagonal left blocked by the end's bottom wall", {"____", "111_", "21_2"}, 1, true,
         [](CM3& m) { m.At(2, 1)->attrs[M3A_BottomWall] = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CM3& m = BareLevel();
        Board(m, c.rows);
        if (c.tweak) c.tweak(m);
        CM3Cell* e = m.At(3, c.eRow);
        DeleteItem(e->item);
        e->item = nullptr;
        auto* falling = new CM3StandartItem;
        falling->colour = 1;
        falling->col = 3;
        falling->row = c.eRow - 1;
        falling->falling = true;
        e->incoming = falling;
        CM3Snapshot snap;
        m.SnapshotItems(snap);
        EXPECT_EQ(m.FindMatches(snap, nullptr) == 0, c.defers);
    }
    // A column run waits for the piece falling onto its top when that piece cannot move on.
    CM3& m = BareLevel();
    Board(m, {"2_2", "212", "121", "212"});
    for (int r = 1; r <= 3; ++r) {
        Standard(m, 1, r, 1);
    }
    auto* falling = new CM3StandartItem;
    falling->colour = 1;
    m.At(1, 0)->incoming = falling;
    CM3Snapshot snap;
    m.SnapshotItems(snap);
    EXPECT_EQ(m.FindMatches(snap, nullptr), 0);
    // It stands when that piece can move on diagonally beside the run's top.
    DeleteItem(m.At(2, 1)->item);
    m.At(2, 1)->item = nullptr;
    m.SnapshotItems(snap);
    CM3Mask mask{};
    EXPECT_GT(m.FindMatches(snap, &mask), 0);
    EXPECT_EQ(mask[M3Index(1, 1)], 1);
    // In the board's last row a run beside a piece about to land always waits.
    CM3& low = BareLevel();
    Board(low, {"2323", "111_"}, 0, M3_ROWS - 2);
    auto* landing = new CM3StandartItem;
    landing->colour = 1;
    low.At(3, M3_ROWS - 1)->incoming = landing;
    low.SnapshotItems(snap);
    EXPECT_EQ(low.FindMatches(snap, nullptr), 0);
}

TEST_F(M3Moves, TheLongerRunIsResolvedOnceThePieceHasLanded) {
    CM3& m = BareLevel();
    Board(m, {"2323", "111_", "2323"});
    m.At(3, 1)->attrs[M3A_BottomWall] = 1;
    auto* falling = new CM3StandartItem;
    falling->colour = 1;
    falling->col = 3;
    falling->row = 0;
    falling->targetCol = 3;
    falling->targetRow = 1;
    falling->falling = true;
    falling->fallProgress = 0.9;
    m.At(3, 1)->incoming = falling;
    m.ResolveMatches();
    EXPECT_EQ(m.triplesTotal, 0);
    for (int i = 0; i < 5 && m.triplesTotal == 0; ++i) m.Update(1.0 / 60);
    EXPECT_EQ(m.triplesTotal, 2);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(m.ItemAt(c, 1)->hit) << c;
}

TEST_F(M3Moves, WhichCellsThePlayerMayPick) {
    struct Case {
        const char* label;
        void (*setUp)(CM3Fixture&, CM3&);
        bool selectable;
    };
    const Case cases[] = {
        {"standard", [](CM3Fixture& f, CM3& m) { f.Standard(m, 1, 1, 0); }, true},
        {"stoned", [](CM3Fixture& f, CM3& m) { f.Standard(m, 1, 1, 0)->stoned = true; }, false},
        {"chained", [](CM3Fixture& f, CM3& m) { f.Standard(m, 1, 1, 0)->chained = true; }, false},
        {"hit", [](CM3Fixture& f, CM3& m) { f.Standard(m, 1, 1, 0)->hit = true; }, false},
        {"fog", [](CM3Fixture& f, CM3& m) { f.Standard(m, 1, 1, 0); m.At(1, 1)->fogged = true; }, false},
        {"ice", [](CM3Fixture& f, CM3& m) { f.Standard(m, 1, 1, 0); m.At(1, 1)->iced = true; }, false},
        {"ladybug", [](CM3Fixture& f, CM3& m) { f.Standard(m, 1, 1, 0); m.At(1, 1)->zhukPresent = true; }, false},
        {"reserved", [](CM3Fixture& f, CM3& m) { f.Standard(m, 1, 1, 0); m.At(1, 1)->reserved = true; }, false},
        {"incoming", [](CM3Fixture& f, CM3& m) { f.Standard(m, 1, 1, 0); m.At(1, 1)->incoming = new CM3StandartItem; }, false},
        {"empty cell", [](CM3Fixture&, CM3& m) { m.PlaceCell(1, 1); }, false},
        {"hole", [](CM3Fixture&, CM3&) {}, false},
        {"plain coin", [](CM3Fixture& f, CM3& m) { f.Coin(m, 1, 1, 1); }, false},
        {"left half coin", [](CM3Fixture& f, CM3& m) { f.Coin(m, 1, 1, 7); }, true},
        {"right half coin", [](CM3Fixture& f, CM3& m) { f.Coin(m, 1, 1, 8); }, true},
        {"key", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 1, new CM3KeyItem); }, true},
        {"drop", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 1, new CM3KapljaItem); }, true},
        {"bonus", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 1, new CM3BonusItem); }, true},
        {"box", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 1, new CM3BoxItem); }, false},
        {"stone", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 1, new CM3StoneItem); }, false},
        {"leaf", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 1, new CM3LeafItem); }, false},
        {"tutorial: other cell", [](CM3Fixture& f, CM3& m) { m.levelIndex = 1; f.Standard(m, 1, 1, 0); }, false},
        {"tutorial: after a move", [](CM3Fixture& f, CM3& m) { m.levelIndex = 1; m.moves = 1; f.Standard(m, 1, 1, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CM3& m = BareLevel();
        c.setUp(*this, m);
        EXPECT_EQ(m.IsCellSelectable(1, 1), c.selectable);
    }
    CM3& m = BareLevel();
    EXPECT_FALSE(m.IsCellSelectable(-1, 0));
    EXPECT_FALSE(m.IsCellSelectable(15, 0));
    EXPECT_FALSE(m.IsCellSelectable(0, 13));
}

TEST_F(M3Moves, WhichSwapsAreAllowed) {
    struct Case {
        const char* label;
        void (*setUp)(CM3Fixture&, CM3&);
        int c2, r2;  // swapped with (1, 1)
        bool allowed;
    };
    const Case cases[] = {
        {"right", nullptr, 2, 1, true},
        {"below", nullptr, 1, 2, true},
        {"diagonal", nullptr, 2, 2, false},
        {"two apart", nullptr, 3, 1, false},
        {"itself", nullptr, 1, 1, false},
        {"right wall", [](CM3Fixture&, CM3& m) { m.At(1, 1)->attrs[M3A_RightWall] = 1; }, 2, 1, false},
        {"left neighbour's wall", [](CM3Fixture&, CM3& m) { m.At(0, 1)->attrs[M3A_RightWall] = 1; }, 0, 1, false},
        {"bottom wall", [](CM3Fixture&, CM3& m) { m.At(1, 1)->attrs[M3A_BottomWall] = 1; }, 1, 2, false},
        {"upper cell's wall", [](CM3Fixture&, CM3& m) { m.At(1, 0)->attrs[M3A_BottomWall] = 1; }, 1, 0, false},
        {"bottom wall does not stop a row swap", [](CM3Fixture&, CM3& m) { m.At(1, 1)->attrs[M3A_BottomWall] = 1; }, 2, 1, true},
        {"coin vertically", [](CM3Fixture& f, CM3& m) { f.Coin(m, 1, 2, 7); }, 1, 2, false},
        {"coin sideways", [](CM3Fixture& f, CM3& m) { f.Coin(m, 2, 1, 7); }, 2, 1, true},
        {"key vertically", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 2, new CM3KeyItem); }, 1, 2, false},
        {"drop sideways", [](CM3Fixture& f, CM3& m) { f.Put(m, 2, 1, new CM3KapljaItem); }, 2, 1, false},
        {"drop vertically", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 2, new CM3KapljaItem); }, 1, 2, true},
        {"unpickable neighbour", [](CM3Fixture& f, CM3& m) { f.Put(m, 2, 1, new CM3BoxItem); }, 2, 1, false},
        {"tutorial refuses others", [](CM3Fixture&, CM3& m) { m.levelIndex = 1; }, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CM3& m = BareLevel();
        Board(m, {"0123", "1230", "2301"});
        if (c.setUp) c.setUp(*this, m);
        EXPECT_EQ(m.CanSwap(1, 1, c.c2, c.r2), c.allowed);
        EXPECT_EQ(m.CanSwap(c.c2, c.r2, 1, 1), c.allowed);
    }
    CM3& m = BareLevel();
    m.levelIndex = 1;
    Board(m, {"0000000001", "0000000001", "0000000101", "0000000001"});
    EXPECT_TRUE(m.CanSwap(7, 2, 7, 3));
    EXPECT_TRUE(m.CanSwap(7, 3, 7, 2));
    EXPECT_FALSE(m.CanSwap(7, 2, 8, 2));
}

TEST_F(M3Moves, ClicksSelectSwapAndDeselect) {
    CM3& m = BareLevel();
    Board(m, {"0120", "1201", "0012"});
    // Row 2 reads 0 0 1; swapping (2, 2) with the 0 above it makes 0 0 0.
    Click(m, 2, 2);
    EXPECT_TRUE(m.selected);
    EXPECT_EQ(m.selCol, 2);
    Click(m, 2, 2);  // the same piece again
    EXPECT_FALSE(m.selected);
    Click(m, 2, 2);
    Click(m, 2, 1);
    EXPECT_FALSE(m.selected);
    EXPECT_TRUE(m.ItemAt(2, 2)->swapping);
    EXPECT_EQ(m.moves, 1);
    Settle(m);
    EXPECT_EQ(m.triplesTotal, 1);
    EXPECT_TRUE(m.CheckPieceOwnership());
    // A click outside the board clears the selection; a click while pieces move is refused.
    Click(m, 0, 0);
    EXPECT_TRUE(m.selected);
    m.OnMouseDown(m.originX - 5, m.originY);
    EXPECT_FALSE(m.selected);
    m.animating = true;
    Click(m, 0, 0);
    EXPECT_FALSE(m.selected);
}

TEST_F(M3Moves, ASwapExchangesThePiecesOnceAndARefusedSwapComesBack) {
    CM3& m = BareLevel();
    Board(m, {"0120", "1201", "0012"});
    CM3Item* a = m.ItemAt(2, 2);
    CM3Item* b = m.ItemAt(2, 1);
    m.DoSwap(2, 2, 2, 1);
    for (int i = 0; i < 12; ++i) m.Update(1.0 / 60);
    EXPECT_EQ(m.ItemAt(2, 1), a);
    EXPECT_EQ(m.ItemAt(2, 2) == b || b->hit || b->dying, true);
    EXPECT_EQ(a->row, 1);
    EXPECT_FALSE(a->swapping);
    EXPECT_FALSE(b->swapping);

    CM3& n = BareLevel();
    Board(n, {"0123", "1230", "2301"});
    CM3Item* p = n.ItemAt(0, 0);
    CM3Item* q = n.ItemAt(1, 0);
    n.DoSwap(0, 0, 1, 0);
    EXPECT_EQ(n.moves, 0);
    for (int i = 0; i < 11; ++i) n.Update(1.0 / 60);
    EXPECT_TRUE(p->returning);
    for (int i = 0; i < 12; ++i) n.Update(1.0 / 60);
    EXPECT_FALSE(p->swapping);
    EXPECT_EQ(n.ItemAt(0, 0), p);
    EXPECT_EQ(n.ItemAt(1, 0), q);
    EXPECT_EQ(p->x, n.At(0, 0)->x);
    EXPECT_EQ(n.moves, 0);
}

TEST_F(M3Moves, DraggingSwapsBeyondTenPixelsInTheMainDirection) {
    struct Case {
        double dx, dy;
        int col, row;  // the cell swapped with (5, 5); (5, 5) itself when no swap starts
    };
    const Case cases[] = {
        {10, 0, 5, 5}, {10.01, 0, 6, 5}, {-10.01, 0, 4, 5}, {0, 10.01, 5, 6}, {0, -10.01, 5, 4},
        {8, 8, 6, 5},   // 45 degrees: horizontal
        {-8, -8, 4, 5}, {7, -9, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        CM3& m = BareLevel();
        Board(m, {"0123012", "1230123", "2301230", "3012301", "0123012", "1230123", "2301230"}, 2, 2);
        // Every neighbour swap is accepted so only the geometry decides.
        auto* bonus = Put(m, 5, 5, new CM3BonusItem);
        double x, y;
        m.CellToScreen(5, 5, x, y);
        x += 20;
        y += 20;
        m.OnMouseDown(x, y);
        m.OnMouseMove(x + c.dx, y + c.dy);
        if (c.col == 5 && c.row == 5) {
            EXPECT_FALSE(bonus->swapping);
            EXPECT_TRUE(m.selected);
        } else {
            EXPECT_TRUE(bonus->swapping);
            EXPECT_EQ(bonus->targetCol, c.col);
            EXPECT_EQ(bonus->targetRow, c.row);
            EXPECT_FALSE(m.selected);
        }
    }
    // At the board's edge the drag finds no neighbour; a release keeps the selection.
    CM3& m = BareLevel();
    Board(m, {"01", "12"});
    auto* bonus = Put(m, 0, 0, new CM3BonusItem);
    double x, y;
    m.CellToScreen(0, 0, x, y);
    m.OnMouseDown(x + 5, y + 5);
    m.OnMouseMove(x - 20, y + 5);
    EXPECT_FALSE(bonus->swapping);
    m.StopDrag();
    EXPECT_TRUE(m.selected);
    m.OnMouseMove(x + 40, y + 5);  // no drag after the release
    EXPECT_FALSE(bonus->swapping);
}

TEST_F(M3Moves, GravityFillsHolesAroundWallsAndFromSpawnCells) {
    // Columns 0 to 3; '.' holes. Column 1 has a wall under row 1, column 3 a hole at row 1.
    CM3& m = BareLevel();
    Board(m, {"0123", "1230", "2301", "3012"});
    m.At(1, 1)->attrs[M3A_BottomWall] = 1;
    delete m.cells[M3Index(3, 1)];
    m.cells[M3Index(3, 1)] = nullptr;
    // A fixed stone stays; a loose one falls.
    auto* fixedStone = Put(m, 0, 1, new CM3StoneItem);
    fixedStone->subtype = 1;
    auto* loose = Put(m, 2, 0, new CM3StoneItem);
    loose->subtype = 2;
    // Empty (0, 3), (1, 3), (2, 3), (3, 3).
    for (int c = 0; c < 4; ++c) {
        DeleteItem(m.At(c, 3)->item);
        m.At(c, 3)->item = nullptr;
    }
    CM3Item* aboveWall = m.ItemAt(1, 1);
    CM3Item* colour2 = m.ItemAt(1, 2);
    Settle(m);
    SCOPED_TRACE(Dump(m, 4, 4));
    // Column 0: the fixed stone stays; the piece under it falls, and the cell it leaves stays empty, shut
    // off by the stone above and the wall under its upper-right neighbour.
    EXPECT_EQ(m.ItemAt(0, 1), fixedStone);
    EXPECT_NE(m.ItemAt(0, 3), nullptr);
    EXPECT_EQ(m.ItemAt(0, 2), nullptr);
    // Column 1: the piece under the wall falls, the one above it stays.
    EXPECT_EQ(m.ItemAt(1, 1), aboveWall);
    EXPECT_EQ(m.ItemAt(1, 3), colour2);
    EXPECT_NE(m.ItemAt(1, 2), nullptr);
    // Column 2: the loose stone fell two rows, as column 2 also fed the cell under column 3's hole.
    int looseRow = -1;
    for (int r = 0; r < 4; ++r) {
        if (m.ItemAt(2, r) == loose) looseRow = r;
    }
    EXPECT_EQ(looseRow, 2);
    // Column 3: the cell under the hole was filled diagonally; every other cell holds a piece.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (m.At(c, r) && !(c == 0 && r == 2)) {
                EXPECT_NE(m.ItemAt(c, r), nullptr) << c << "," << r;
            }
        }
    }
    EXPECT_TRUE(m.CheckPieceOwnership());
}

// The diagonal pulls of gravity: the upper-left cell is asked before the upper-right one, and a water drop
// falls only straight down. The empty cell (1, 1) sits under a fixed stone, which neither falls nor waits.
TEST_F(M3Moves, DiagonalPullsTryTheUpperLeftFirstAndNeverTakeADrop) {
    struct Case {
        const char* label;
        bool leftDrop, rightDrop;
        int from;  // the column the piece in (1, 1) comes from, -1 none
    };
    const Case cases[] = {
        {"both sides hold pieces: the upper-left goes", false, false, 0},
        {"a drop on the upper-left: the upper-right goes", true, false, 2},
        {"drops on both sides: nothing comes", true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CM3& m = BareLevel();
        Board(m, {"020", "3_4"});
        auto* stone = Put(m, 1, 0, new CM3StoneItem);
        stone->subtype = 1;
        CM3Item* left = c.leftDrop ? Put(m, 0, 0, new CM3KapljaItem) : m.ItemAt(0, 0);
        CM3Item* right = c.rightDrop ? Put(m, 2, 0, new CM3KapljaItem) : m.ItemAt(2, 0);
        m.ApplyGravity();
        CM3Item* in = m.At(1, 1)->incoming;
        EXPECT_EQ(in, c.from == 0 ? left : c.from == 2 ? right : nullptr);
        EXPECT_TRUE(m.CheckPieceOwnership());
    }
    // A drop above an empty cell falls straight into it.
    CM3& m = BareLevel();
    Board(m, {"0", "_"});
    CM3Item* drop = Put(m, 0, 0, new CM3KapljaItem);
    m.ApplyGravity();
    EXPECT_EQ(m.At(0, 1)->incoming, drop);
}

TEST_F(M3Moves, SpawnCells) {
    CM3& m = BareLevel();
    Board(m, {"__._", "____", "._.."});
    m.At(0, 0)->attrs[M3A_BottomWall] = 1;
    EXPECT_TRUE(m.IsSpawnCell(1, 0));    // row 0
    EXPECT_TRUE(m.IsSpawnCell(0, 1));    // under a wall
    EXPECT_FALSE(m.IsSpawnCell(1, 1));   // under a cell
    EXPECT_FALSE(m.IsSpawnCell(2, 1));   // under a hole, but the upper-right cell feeds it
    EXPECT_FALSE(m.IsSpawnCell(1, 2));
    m.At(2, 1)->attrs[M3A_RightWall] = 1;
    EXPECT_FALSE(m.IsSpawnCell(2, 1));   // upper-left (1, 0) exists without a wall, left exists without wall
    m.At(1, 1)->attrs[M3A_RightWall] = 1;
    EXPECT_TRUE(m.IsSpawnCell(2, 1));    // now the left cell's wall closes it off
    // Under a hole with no cell to its left, the upper-left cell feeds it diagonally: no spawn. With a
    // hole on the upper left too nothing can feed it: a spawn.
    CM3& n = BareLevel();
    Board(n, {"_..", ".__"});
    EXPECT_FALSE(n.IsSpawnCell(1, 1));
    EXPECT_TRUE(n.IsSpawnCell(2, 1));
}

TEST_F(M3Moves, TheMoveCountStopsAtFiveAndSeesOnlyTheTutorialSwap) {
    CM3& m = BareLevel();
    Board(m, {"0123", "1230", "2301"});
    EXPECT_EQ(m.CountPossibleMoves(), 0);
    CM3& n = BareLevel();
    Board(n, {"0010010010", "1101101101", "2323232323"});
    EXPECT_EQ(n.CountPossibleMoves(), 5);
    // Level 1 before its first move: only (7, 2)-(7, 3) counts.
    CM3& t = BareLevel();
    t.levelIndex = 1;
    Board(t, {"012301230123", "120312031203", "231023102130", "302130213021"});
    Standard(t, 7, 2, 0);
    Standard(t, 6, 3, 0);
    Standard(t, 8, 3, 0);
    EXPECT_EQ(t.CountPossibleMoves(), 1);
}

TEST_F(M3Moves, ABoardWithoutAMoveIsRecolouredButFixedPiecesKeepTheirColours) {
    CM3& m = BareLevel(4);
    Board(m, {"0123", "1230", "2301", "3012"});
    auto* stoned = static_cast<CM3StandartItem*>(m.ItemAt(0, 0));
    stoned->stoned = stoned->crustComplete = true;
    auto* chained = static_cast<CM3StandartItem*>(m.ItemAt(1, 0));
    chained->chained = true;
    m.At(2, 0)->attrs[M3A_DisableBonus] = 1;
    ASSERT_EQ(m.CountPossibleMoves(), 0);
    m.idleTime = 1.6;
    m.UpdateShuffle(0.0);
    EXPECT_TRUE(m.shuffleRunning);
    EXPECT_EQ(m.shuffleCount, 1);
    EXPECT_EQ(ColourAt(m, 0, 0), 0);
    EXPECT_EQ(ColourAt(m, 1, 0), 1);
    EXPECT_EQ(ColourAt(m, 2, 0), 2);
    CM3Snapshot snap;
    m.SnapshotItems(snap);
    EXPECT_EQ(m.FindMatches(snap, nullptr), 0);
    EXPECT_GE(m.CountPossibleMoves(), 1);
    EXPECT_EQ(static_cast<CM3StandartItem*>(m.ItemAt(3, 3))->savedColour, 2);
    EXPECT_FALSE(m.CanAcceptInput());
    for (int i = 0; i < 70; ++i) m.UpdateShuffle(1.0 / 60);
    EXPECT_FALSE(m.shuffleRunning);
    EXPECT_TRUE(m.CanAcceptInput());
}

TEST_F(M3Moves, AShuffleThatFindsNoMoveStopsRetryingUntilTheBoardChanges) {
    CM3& m = BareLevel(1);
    Board(m, {"0_0", "_0_"});  // no swap can make a run of one colour on this board
    m.idleTime = 1.6;
    m.UpdateShuffle(0.0);
    EXPECT_EQ(m.shuffleCount, 1);
    for (int i = 0; i < 200; ++i) {
        m.idleTime += 1.0 / 60;
        m.UpdateShuffle(1.0 / 60);
    }
    EXPECT_EQ(m.shuffleCount, 1);
    EXPECT_TRUE(m.CanAcceptInput());
    m.BoardChanged();
    m.idleTime = 1.6;
    m.UpdateShuffle(0.0);
    EXPECT_EQ(m.shuffleCount, 2);
}

TEST_F(M3Moves, OneMoveLeftTurnsAPieceIntoAShuffleBonusAfterTheFirstSwap) {
    CM3& m = BareLevel();
    Board(m, {"0121", "2121", "3002"});
    ASSERT_EQ(m.CountPossibleMoves(), 1);
    m.idleTime = 1.6;
    m.UpdateShuffle(0.0);
    EXPECT_EQ(m.shuffleCount, 0);
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(m.ItemAt(c, 0)->hit);
    m.moves = 1;
    m.lastSwap[0] = {3, 2, false};
    m.possibleMoves = 0;
    m.UpdateShuffle(0.0);
    auto* s = static_cast<CM3StandartItem*>(m.ItemAt(3, 2));
    EXPECT_EQ(s->bonusType, 5);
    EXPECT_TRUE(s->hit);
    for (int i = 0; i < 10; ++i) m.Update(1.0 / 60);
    EXPECT_EQ(KindAt(m, 3, 2), M3K_BONUS);
    EXPECT_TRUE(m.CheckPieceOwnership());
}

TEST_F(M3Moves, FallingPiecesSpeedUpAndSlowToSevenTenthsOnADiagonal) {
    CM3& m = BareLevel();
    Board(m, {"__", "__", "__"});
    auto* p = new CM3StandartItem;
    p->col = p->targetCol = 0;
    p->row = 0;
    p->targetRow = 1;
    p->falling = true;
    p->Update(0.1);
    EXPECT_DOUBLE_EQ(p->fallProgress, 0.6);  // 6 cells per second
    EXPECT_DOUBLE_EQ(p->fallSpeed, 11.0);    // + 50 per second
    EXPECT_FALSE(p->diagonalStarted);
    p->Update(0.1);
    EXPECT_TRUE(p->arrived);
    EXPECT_DOUBLE_EQ(p->fallProgress, 1.0);
    EXPECT_DOUBLE_EQ(p->fallSpeed, 15.0);  // capped
    // Straight on into a diagonal step: 0.7 of the speed, at most 10.5, and 0.7 of that per second.
    p->col = 0;
    p->row = 1;
    p->targetCol = 1;
    p->targetRow = 2;
    p->fallProgress = 0;
    p->arrived = false;
    p->fallSpeed = 10.0;
    p->Update(0.1);
    EXPECT_TRUE(p->diagonalStarted);
    EXPECT_NEAR(p->fallProgress, 7.0 * 0.1 * 0.7, 1e-12);
    EXPECT_NEAR(p->fallSpeed, 7.5, 1e-12);
    // The landing bounce lasts 4 pi / 30 s and leaves the piece on its cell.
    p->falling = false;
    p->col = 1;
    p->row = 2;
    p->dropIn = true;
    p->dropInTime = 0;
    double t = 0;
    while (p->dropIn && t < 1) {
        p->Update(0.01);
        t += 0.01;
    }
    EXPECT_NEAR(t, 4 * 3.14159265358979 / 30, 0.011);
    EXPECT_EQ(p->y, m.At(1, 2)->y);
    EXPECT_DOUBLE_EQ(p->fallSpeed, 6.0);
    delete p;
}
