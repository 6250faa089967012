// Cannons on fixture boards: the set-up in each direction and its inert failures, the ball's line and
// flight time, what stops it and what keeps it from being spent, and the three calls that light a fuse.
#include "match3/M3BombButton.h"
#include "match3/M3Bonus.h"
#include "match3/M3Cannon.h"
#include "match3/M3TestSupport.h"

namespace {

class M3Cannons : public CM3Fixture {
protected:
    // A body at (col, row) with its barrel piece at (bc, br): the barrel cell marked Cannon 1 as the
    // level file would mark it, then the set-up.
    CM3CannonItem* Cannon(CM3& m, int col, int row, int bc, int br) {
        if (CM3Cell* barrelCell = m.At(bc, br)) {
            barrelCell->attrs[M3A_Cannon] = 1;
            Put(m, bc, br, new CM3CannonItem)->SetState(1);
        }
        auto* body = Put(m, col, row, new CM3CannonItem);
        m.At(col, row)->attrs[M3A_Cannon] = 2;
        body->SetState(2);
        body->appearing = false;
        return body;
    }
    static CM3Mask Marked(int col, int row) {
        CM3Mask mask{};
        mask[M3Index(col, row)] = 1;
        return mask;
    }
};

// Nine by nine plain pieces without a run.
const std::vector<std::string> Plain9 = {"012012012", "120120120", "201201201", "012012012", "120120120",
                                         "201201201", "012012012", "120120120", "201201201"};

}  // namespace

TEST_F(M3Cannons, TheBodyFindsItsBarrelAndTheFuseLiesOppositeInEachDirection) {
    struct Case {
        const char* name;
        int bc, br;       // barrel
        int direction;
        int fc, fr;       // fuse
    };
    const Case cases[] = {{"left", 3, 4, 0, 5, 4}, {"right", 5, 4, 1, 3, 4}, {"down", 4, 5, 2, 4, 3}, {"up", 4, 3, 3, 4, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CM3& m = BareLevel(3);
        Board(m, Plain9);
        CM3CannonItem* c = Cannon(m, 4, 4, k.bc, k.br);
        EXPECT_TRUE(c->Armed());
        EXPECT_EQ(c->direction, k.direction);
        EXPECT_EQ(c->barrelCol, k.bc);
        EXPECT_EQ(c->barrelRow, k.br);
        EXPECT_EQ(c->fuseCol, k.fc);
        EXPECT_EQ(c->fuseRow, k.fr);
        EXPECT_TRUE(m.At(k.fc, k.fr)->cannonTile);
        int shownTiles = 0;
        for (const CM3Cell* cell : m.cells) shownTiles += cell && cell->cannonTile ? 1 : 0;
        EXPECT_EQ(shownTiles, 1);
    }
}

TEST_F(M3Cannons, ABodyWithoutABarrelOrAFuseCellStaysInert) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int col, row, bc, br;  // bc < 0: no barrel at all
    };
    const Case cases[] = {
        {"no barrel beside it", {"012", "120", "201"}, 1, 1, -1, -1},
        {"the fuse off the board", {"012", "120", "201"}, 0, 1, 1, 1},
        {"the fuse on a hole", {".12", "120", "201"}, 1, 0, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CM3& m = BareLevel(3);
        Board(m, k.board);
        CM3CannonItem* c = k.bc < 0 ? nullptr : Cannon(m, k.col, k.row, k.bc, k.br);
        if (!c) {
            c = Put(m, k.col, k.row, new CM3CannonItem);
            c->SetState(2);
        }
        EXPECT_FALSE(c->Armed());
        for (const CM3Cell* cell : m.cells) EXPECT_FALSE(cell && cell->cannonTile);
        CM3Mask all;
        all.fill(1);
        m.FireCannons(all);
        EXPECT_FALSE(c->firing);
        for (int f = 0; f < 30; ++f) m.Update(1.0 / 60);
        EXPECT_EQ(m.ItemAt(k.col, k.row), c);  // neither fires nor goes
        EXPECT_FALSE(c->hit);
    }
}

TEST_F(M3Cannons, ABallFliesOverPlainPiecesToABoxAndTheCannonIsSpentWithIt) {
    CM3& m = BareLevel(3);
    Board(m, Plain9);
    CM3CannonItem* c = Cannon(m, 1, 2, 2, 2);  // pointing right along row 2
    Put(m, 6, 2, new CM3BoxItem);             // four cells beyond the barrel
    m.FireCannons(Marked(0, 2));
    ASSERT_TRUE(c->firing);
    EXPECT_EQ(c->shotCol, 6);
    EXPECT_DOUBLE_EQ(c->shotDuration, 1.0);  // 0.2 s for each step and one more
    EXPECT_EQ(m.At(0, 2)->cannonTileFlash, 1.0);
    const double dt = 1.0 / 64;
    for (int f = 0; f < 63; ++f) m.Update(dt);
    EXPECT_FALSE(m.ItemAt(6, 2)->hit);
    m.Update(dt);
    EXPECT_FALSE(c->firing);
    EXPECT_TRUE(m.ItemAt(6, 2)->hit);
    // Nothing else to shoot at: spent in the same frame, barrel and all, the fuse tile fading.
    EXPECT_TRUE(c->hit);
    EXPECT_TRUE(m.ItemAt(2, 2)->hit);
    EXPECT_GT(m.At(0, 2)->cannonTileFade, 0);
    for (int f = 0; f < 64; ++f) m.Update(dt);
    EXPECT_NE(m.ItemAt(1, 2), c);
    EXPECT_EQ(m.At(0, 2)->cannonTileFade, 1.0);
    Settle(m);
    EXPECT_TRUE(m.CheckPieceOwnership());
    EXPECT_TRUE(m.dyingItems.empty());  // the barrel is deleted like any other piece
}

TEST_F(M3Cannons, WhatStopsABallAndWhatKeepsACannonFromBeingSpent) {
    struct Case {
        const char* name;
        int setup;
        bool firesAtSix;  // the first shot goes to (6, 2)
        bool spentAtOnce;
    };
    enum { Nothing, Box, HoleThenBox, Falling, Chained, PlainCoinFar, LockedCoin, FoggedCell };
    const Case cases[] = {
        {"an empty line", Nothing, false, true},
        {"a box", Box, true, false},
        {"a hole before the box", HoleThenBox, false, true},
        {"a piece falling into the line", Falling, false, false},
        {"a chained piece", Chained, true, false},
        {"a plain coin", PlainCoinFar, true, false},
        {"a locked coin", LockedCoin, false, true},
        {"fog", FoggedCell, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CM3& m = BareLevel(3);
        Board(m, {"012012012", "120120120", "201201201"});
        CM3CannonItem* c = Cannon(m, 1, 2, 2, 2);
        switch (k.setup) {
            case Box: Put(m, 6, 2, new CM3BoxItem); break;
            case HoleThenBox:
                Put(m, 8, 2, new CM3BoxItem);
                delete m.cells[M3Index(5, 2)];
                m.cells[M3Index(5, 2)] = nullptr;
                break;
            case Falling: {
                CM3Cell* cell = m.At(6, 2);
                DeleteItem(cell->item);
                cell->item = nullptr;
                cell->incoming = new CM3StandartItem;
                cell->incoming->falling = true;
                break;
            }
            case Chained: static_cast<CM3StandartItem*>(m.ItemAt(6, 2))->chained = true; break;
            case PlainCoinFar: Coin(m, 6, 2, 1); break;
            case LockedCoin: Coin(m, 6, 2, 3); break;
            case FoggedCell: m.At(6, 2)->fogged = true; break;
            default: break;
        }
        m.FireCannons(Marked(0, 2));
        EXPECT_EQ(c->firing, k.firesAtSix);
        if (c->firing) {
            EXPECT_EQ(c->shotCol, 6);
        }
        c->Update(1.0 / 64);
        EXPECT_EQ(c->hit, k.spentAtOnce);
    }
}

TEST_F(M3Cannons, TheResolutionAndBothBlastsLightAFuseTheyReach) {
    enum { Match, BonusBlast, BombBlast };
    for (int caller : {Match, BonusBlast, BombBlast}) {
        SCOPED_TRACE(caller);
        CM3& m = BareLevel(3);
        Board(m, {"120120120", "201201201", "000120120", "120201201"});
        Board(m, {"012"}, 2, 4);
        CM3CannonItem* c = Cannon(m, 3, 3, 3, 2);  // pointing up; fuse below at (3, 4)
        Put(m, 3, 0, new CM3BoxItem);
        // The run along row 2 is only there for the match.
        if (caller != Match) Standard(m, 1, 2, 2);
        if (caller == BonusBlast) {
            auto* star = Put(m, 4, 4, new CM3BonusItem);
            star->SetType(1, false);
            star->Activate(false, false);
        } else if (caller == BombBlast) {
            auto* button = Put(m, 2, 4, new CM3BombBombButtonItem);
            button->variant = 1;
            m.ExplodeBombAt(2, 4, 1);
        } else {
            Standard(m, 3, 4, 0);
            Standard(m, 4, 4, 0);
            Standard(m, 2, 4, 0);
            m.ResolveMatches();
        }
        EXPECT_TRUE(c->firing);
        EXPECT_EQ(c->shotRow, 0);
    }
}

TEST_F(M3Cannons, ABoardWithABrokenCannonOrBombValueLosesThoseCells) {
    WriteBoardDef();
    Write("level/levels.xml", "<Levels><Level number=\"7\"/></Levels>");
    Write("level/007.xml",
          "<Level><Item fname=\"a\"/><Item fname=\"b\"/><Item fname=\"c\"/><Line num=\"0\">"
          "<Cell num=\"0\" AnyItem=\"1\"/><Cell num=\"1\" Cannon=\"3\"/><Cell num=\"2\" BombBombButton=\"3\"/>"
          "<Cell num=\"3\" AnyItem=\"1\" BombButton=\"4\"/><Cell num=\"4\" Cannon=\"-1\"/><Cell num=\"5\" BombBombButton=\"2\"/>"
          "<Cell num=\"6\" AnyItem=\"1\" BombButton=\"3\"/><Cell num=\"7\" AnyItem=\"1\"/></Line></Level>");
    CM3& m = NewLevel();
    m.Init(nullptr);
    m.InitLevel(1);
    ASSERT_TRUE(m.levelLoaded);
    for (int c : {1, 2, 3, 4}) EXPECT_EQ(m.At(c, 0), nullptr) << c;
    EXPECT_EQ(KindAt(m, 5, 0), M3K_BOMBBUTTON);
    EXPECT_TRUE(m.At(6, 0)->bombTarget);
    EXPECT_EQ(m.At(6, 0)->bombVariant, 3);
}

// Level files that break a cannon's shape or scatter bombs and markers every way: played for a while,
// every fuse lit and every marker fired, nothing crashes, hangs or is owned twice.
TEST_F(M3Cannons, DamagedCannonAndBombLevelsNeitherCrashNorHang) {
    WriteBoardDef();
    Write("level/levels.xml", "<Levels><Level number=\"9\"/></Levels>");
    auto row = [](int r, const std::string& cells) { return "<Line num=\"" + std::to_string(r) + "\">" + cells + "</Line>"; };
    auto cell = [](int c, const std::string& attrs) { return "<Cell num=\"" + std::to_string(c) + "\" " + attrs + "/>"; };
    std::string plain;
    for (int c = 0; c < 15; ++c) plain += cell(c, "AnyItem=\"1\"");
    std::string every;  // each cell a cannon body, barrel, button or marker
    for (int r = 0; r < 13; ++r) {
        std::string cells;
        for (int c = 0; c < 15; ++c) {
            static const char* const Kinds[] = {"Cannon=\"2\"", "Cannon=\"1\"", "BombBombButton=\"1\"", "BombBombButton=\"2\"",
                                                "AnyItem=\"1\" BombButton=\"1\"", "AnyItem=\"1\" BombButton=\"2\"",
                                                "AnyItem=\"1\" BombButton=\"3\"", "AnyItem=\"1\""};
            cells += cell(c, Kinds[(c * 7 + r * 3) % 8]);
        }
        every += row(r, cells);
    }
    const std::string palette = "<Item fname=\"a\"/><Item fname=\"b\"/><Item fname=\"c\"/>";
    const std::string cases[] = {
        // Two bodies side by side, a barrel with no body, a body in each corner.
        palette + row(0, cell(0, "Cannon=\"2\"") + cell(1, "Cannon=\"2\"") + cell(2, "Cannon=\"1\"") + cell(14, "Cannon=\"2\"")) +
            row(1, plain) + row(12, cell(0, "Cannon=\"2\"") + cell(1, "Cannon=\"1\"") + cell(13, "Cannon=\"1\"") + cell(14, "Cannon=\"2\"")),
        // A body whose barrel and fuse are both cannons; crossing lines over a board of markers.
        palette + row(3, cell(2, "Cannon=\"1\"") + cell(3, "Cannon=\"2\"") + cell(4, "Cannon=\"1\"") + cell(5, "AnyItem=\"1\" BombButton=\"1\"")) +
            row(4, plain) + row(5, cell(3, "Cannon=\"1\"") + cell(4, "Cannon=\"2\"") + cell(5, "BombBombButton=\"1\" BombButton=\"1\"")),
        palette + every,
        // Markers with no button, buttons with no marker, values far out of range.
        palette + row(0, cell(0, "AnyItem=\"1\" BombButton=\"2\"") + cell(1, "BombBombButton=\"2147483647\"") +
                         cell(2, "Cannon=\"-2147483648\"") + cell(3, "AnyItem=\"1\" BombButton=\"99\"")) + row(1, plain),
    };
    for (const std::string& k : cases) {
        SCOPED_TRACE(k.substr(0, 160));
        Write("level/009.xml", "<Level>" + k + "</Level>");
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(1);
        m.FinishStartSequence();
        CM3Mask all;
        all.fill(1);
        for (int f = 0; f < 240; ++f) {
            if (f == 30) m.FireCannons(all);
            if (f == 60) {
                for (CM3Cell* c : m.cells) {
                    if (c) c->FireBombTarget();
                }
            }
            m.Update(1.0 / 30);
            Click(m, f % 15, (f / 15) % 13);
            ASSERT_TRUE(m.CheckPieceOwnership());
        }
    }
}
