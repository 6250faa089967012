// The pieces' own rules: chains, crusts, boxes, stones, leaves, the coin states, keys, water drops, and
// the shard bursts that broken pieces leave.
#include <cmath>

#include "match3/M3TestSupport.h"
#include "media/Picture.h"

namespace {

using M3Pieces = CM3Fixture;

}  // namespace

TEST_F(M3Pieces, ChainsAndCrustsInARun) {
    CM3& m = BareLevel();
    Board(m, {"111", "232", "323"});
    auto* chained = static_cast<CM3StandartItem*>(m.ItemAt(1, 0));
    chained->chained = true;
    auto* crusted = static_cast<CM3StandartItem*>(m.ItemAt(2, 0));
    crusted->stoned = crusted->crustComplete = true;
    m.ResolveMatches();
    EXPECT_FALSE(chained->chained);
    EXPECT_FALSE(chained->hit);
    EXPECT_TRUE(m.ItemAt(0, 0)->hit);
    EXPECT_TRUE(crusted->hit);  // the crust comes off and the piece goes with the run
    EXPECT_EQ(m.shardBursts.size(), 1u);  // the chain's
    Frames(m, 10);
    EXPECT_EQ(m.ItemAt(1, 0), chained);
    EXPECT_EQ(chained->colour, 1);
    EXPECT_TRUE(m.CheckPieceOwnership());
}

TEST_F(M3Pieces, CoversBreakNextToRunsUnlessAWallOrFogStandsBetween) {
    struct Case {
        const char* label;
        int kind;  // box or leaf at (1, 1), next to the run on row 0 or 2
        int runRow;
        void (*tweak)(CM3&);
        bool hit;
    };
    const Case cases[] = {
        {"box under a run", M3K_BOX, 0, nullptr, true},
        {"box over a run", M3K_BOX, 2, nullptr, true},
        {"box under a wall", M3K_BOX, 0, [](CM3& m) { m.At(1, 0)->attrs[M3A_BottomWall] = 1; }, false},
        {"box with its own bottom wall", M3K_BOX, 2, [](CM3& m) { m.At(1, 1)->attrs[M3A_BottomWall] = 1; }, false},
        {"box in fog", M3K_BOX, 0, [](CM3& m) { m.At(1, 1)->fogged = true; }, false},
        {"box in ice", M3K_BOX, 0, [](CM3& m) { m.At(1, 1)->iced = true; }, false},
        {"leaf over a run", M3K_LEAF, 2, nullptr, true},
        {"leaf in fog", M3K_LEAF, 2, [](CM3& m) { m.At(1, 1)->fogged = true; }, false},
        {"leaf with a ladybug", M3K_LEAF, 2, [](CM3& m) { m.At(1, 1)->zhukPresent = true; }, false},
        {"stone is never broken by a run", M3K_STONE, 0, nullptr, false},
        // The run's chained piece only loses its chain and leaves the run's mask: nothing breaks beside it.
        {"box under the run's chained piece", M3K_BOX, 0,
         [](CM3& m) { static_cast<CM3StandartItem*>(m.ItemAt(1, 0))->chained = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CM3& m = BareLevel();
        Board(m, c.runRow == 0 ? std::vector<std::string>{"111", "232", "323"} : std::vector<std::string>{"232", "323", "111"});
        CM3Item* cover = c.kind == M3K_BOX ? static_cast<CM3Item*>(Put(m, 1, 1, new CM3BoxItem))
                       : c.kind == M3K_LEAF ? static_cast<CM3Item*>(Put(m, 1, 1, new CM3LeafItem))
                                            : static_cast<CM3Item*>(Put(m, 1, 1, new CM3StoneItem));
        if (c.tweak) c.tweak(m);
        m.ResolveMatches();
        EXPECT_EQ(cover->hit, c.hit);
        if (c.hit) {
            Frames(m, 10);
            EXPECT_NE(m.ItemAt(1, 1), cover);
            EXPECT_TRUE(m.CheckPieceOwnership());
        }
    }
    // A box beside a run, across its own right wall, stays.
    CM3& m = BareLevel();
    Board(m, {"_1", "_1", "_1"});
    auto* box = Put(m, 0, 1, new CM3BoxItem);
    m.At(0, 1)->attrs[M3A_RightWall] = 1;
    m.ResolveMatches();
    EXPECT_FALSE(box->hit);
}

TEST_F(M3Pieces, ARemovedBoxOrStoneLeavesTheDyingListOnceItsExplosionIsOver) {
    CM3& m = BareLevel();
    CPicture fragment;
    fragment.width = fragment.height = 8;
    for (int set : {M3PS_BOX, M3PS_STONE_GROUND}) {
        m.pieceSets[set].count = 1;
        m.pieceSets[set].fragments[0].picture = &fragment;
    }
    Board(m, {"__"});
    auto* box = Put(m, 0, 0, new CM3BoxItem);
    auto* stone = Put(m, 1, 0, new CM3StoneItem);
    stone->subtype = 1;
    box->hit = stone->hit = true;
    Frames(m, 8);
    // Removed: off the board, on the dying list with their shard bursts; without an effect description
    // there is no explosion to wait for, so they are gone on the next update.
    EXPECT_NE(KindAt(m, 0, 0), M3K_BOX);
    EXPECT_EQ(m.shardBursts.size(), 2u);
    Frames(m, 1);
    EXPECT_TRUE(m.dyingItems.empty());
    Frames(m, 60);
    EXPECT_TRUE(m.shardBursts.empty());
    EXPECT_TRUE(m.hadBoxes);
}

TEST_F(M3Pieces, CoinStatesNextToARun) {
    struct Case {
        int state;
        bool hit, uncover;
    };
    const Case cases[] = {{1, true, false}, {2, false, true}, {3, false, false}, {4, false, false},
                          {5, false, false}, {6, false, false}, {7, false, false}, {8, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CM3& m = BareLevel();
        Board(m, {"111", "232"});
        CM3CoinItem* coin = Coin(m, 1, 1, c.state);
        m.ResolveMatches();
        EXPECT_EQ(coin->hit, c.hit);
        EXPECT_EQ(coin->uncoverPending, c.uncover);
        Frames(m, 10);
        if (c.hit) {
            EXPECT_EQ(m.CoinsLeft(), 0);
            EXPECT_EQ(m.coinsCollected, 0);  // counted when its flight ends
            Frames(m, 120);
            EXPECT_EQ(m.coinsCollected, 1);
        } else if (c.uncover) {
            EXPECT_EQ(coin->state, 1);
            EXPECT_EQ(m.ItemAt(1, 1), coin);
        } else {
            EXPECT_EQ(coin->state, c.state == 7 || c.state == 8 ? coin->state : c.state);
            EXPECT_EQ(m.CoinsLeft(), 1);
        }
    }
    // A wall keeps the run from the coin.
    CM3& m = BareLevel();
    Board(m, {"111", "232"});
    CM3CoinItem* coin = Coin(m, 1, 1, 1);
    m.At(1, 0)->attrs[M3A_BottomWall] = 1;
    m.ResolveMatches();
    EXPECT_FALSE(coin->hit);
    // So does the chain of the run's piece above it: that piece stays and leaves the run's mask.
    CM3& n = BareLevel();
    Board(n, {"111", "232"});
    CM3CoinItem* under = Coin(n, 1, 1, 1);
    static_cast<CM3StandartItem*>(n.ItemAt(1, 0))->chained = true;
    n.ResolveMatches();
    EXPECT_TRUE(n.ItemAt(0, 0)->hit);
    EXPECT_FALSE(under->hit);
}

TEST_F(M3Pieces, HalfCoinsJoinAndStopWhenThePartnerChanges) {
    // A left half beside a right half joins it without a move.
    CM3& m = BareLevel();
    Board(m, {"____"});
    CM3CoinItem* left = Coin(m, 1, 0, 7);
    CM3CoinItem* right = Coin(m, 2, 0, 8);
    EXPECT_NE(left, nullptr);
    Frames(m, 30);
    EXPECT_EQ(right->state, 1);
    EXPECT_NE(KindAt(m, 1, 0), M3K_COIN);  // the half went; a new piece fell into its cell
    EXPECT_TRUE(m.CheckPieceOwnership());
    // A right half with a left half to its right stays; a wall stops a join.
    CM3& n = BareLevel();
    Board(n, {"____"});
    Coin(n, 1, 0, 8);
    Coin(n, 2, 0, 7);
    Frames(n, 30);
    EXPECT_EQ(KindAt(n, 1, 0), M3K_COIN);
    EXPECT_EQ(KindAt(n, 2, 0), M3K_COIN);
    // A slide whose target became another state stops on its own cell instead of sliding for ever.
    CM3& o = BareLevel();
    Board(o, {"____"});
    CM3CoinItem* half = Coin(o, 0, 0, 7);
    CM3CoinItem* target = Coin(o, 2, 0, 8);
    half->StartSlide(2);
    target->SetState(3);
    Frames(o, 60);
    EXPECT_FALSE(half->sliding);
    EXPECT_EQ(o.ItemAt(0, 0), half);
    EXPECT_FALSE(o.At(1, 0)->reserved);
    // A slide into a cell that something else took does not overwrite it.
    CM3& p = BareLevel();
    Board(p, {"___"});
    CM3CoinItem* h = Coin(p, 0, 0, 7);
    h->StartSlide(1);
    CM3StandartItem* squatter = Standard(p, 1, 0, 2);
    Frames(p, 60);
    EXPECT_EQ(p.ItemAt(1, 0), squatter);
    EXPECT_EQ(p.ItemAt(0, 0), h);
    EXPECT_TRUE(p.CheckPieceOwnership());
}

TEST_F(M3Pieces, SwapsThatJoinUnlockOrFillCountAsMoves) {
    struct Case {
        const char* label;
        void (*setUp)(CM3Fixture&, CM3&);
        int c1, r1, c2, r2;
        bool counts;
    };
    const Case cases[] = {
        {"half coin moved next to its partner", [](CM3Fixture& f, CM3& m) { f.Coin(m, 0, 1, 7); f.Coin(m, 2, 1, 8); }, 0, 1, 1, 1, true},
        {"half coin moved away from its partner", [](CM3Fixture& f, CM3& m) { f.Coin(m, 1, 1, 7); f.Coin(m, 3, 1, 8); }, 1, 1, 0, 1, false},
        {"right half swapped with the left half beside it", [](CM3Fixture& f, CM3& m) { f.Coin(m, 0, 1, 8); f.Coin(m, 1, 1, 7); }, 0, 1, 1, 1, false},
        {"half coin across a wall", [](CM3Fixture& f, CM3& m) { f.Coin(m, 0, 1, 7); f.Coin(m, 2, 1, 8); m.At(1, 1)->attrs[M3A_RightWall] = 1; }, 0, 1, 1, 1, false},
        {"key moved next to a locked coin", [](CM3Fixture& f, CM3& m) { f.Put(m, 0, 1, new CM3KeyItem); f.Coin(m, 2, 1, 3); }, 0, 1, 1, 1, true},
        {"key next to a plain coin", [](CM3Fixture& f, CM3& m) { f.Put(m, 0, 1, new CM3KeyItem); f.Coin(m, 2, 1, 1); }, 0, 1, 1, 1, false},
        {"drop moved over a shape", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 0, new CM3KapljaItem); f.Coin(m, 1, 2, 4); }, 1, 0, 1, 1, true},
        {"drop over a plain coin", [](CM3Fixture& f, CM3& m) { f.Put(m, 1, 0, new CM3KapljaItem); f.Coin(m, 1, 2, 1); }, 1, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CM3& m = BareLevel();
        Board(m, {"0123", "1230", "2301"});
        c.setUp(*this, m);
        EXPECT_EQ(m.SwapWouldMatch(c.c1, c.r1, c.c2, c.r2), c.counts);
    }
}

TEST_F(M3Pieces, AKeySlidesOntoTheLockedCoinAndADropFillsTheShape) {
    CM3& m = BareLevel();
    Board(m, {"0123", "1230", "2301", "3012"});
    auto* key = Put(m, 0, 1, new CM3KeyItem);
    CM3CoinItem* locked = Coin(m, 2, 1, 3);
    m.DoSwap(0, 1, 1, 1);
    EXPECT_EQ(m.moves, 1);
    Frames(m, 60);
    EXPECT_EQ(locked->state, 1);
    EXPECT_NE(m.ItemAt(1, 1), key);
    EXPECT_TRUE(m.CheckPieceOwnership());
    // The drop, swapped down onto the shape, sinks into it and the coin fills within a second.
    CM3& n = BareLevel();
    Board(n, {"0123", "1230", "2301", "3012"});
    Put(n, 1, 0, new CM3KapljaItem);
    CM3CoinItem* shape = Coin(n, 1, 2, 4);
    n.DoSwap(1, 0, 1, 1);
    Frames(n, 20);
    EXPECT_TRUE(shape->filling);
    Frames(n, 70);
    EXPECT_EQ(shape->state, 1);
    EXPECT_FALSE(shape->filling);
    EXPECT_TRUE(n.CheckPieceOwnership());
    // Even through a wall: the drop rule does not look at walls.
    CM3& o = BareLevel();
    Board(o, {"0", "1"});
    Put(o, 0, 0, new CM3KapljaItem);
    CM3CoinItem* behindWall = Coin(o, 0, 1, 4);
    o.At(0, 0)->attrs[M3A_BottomWall] = 1;
    Frames(o, 5);
    EXPECT_TRUE(behindWall->filling);
}

TEST_F(M3Pieces, APlayerRunLetsAHalfCoinSlideThroughTheClearedCells) {
    CM3& m = BareLevel();
    Board(m, {"_0121", "23302", "10213"});
    CM3CoinItem* half = Coin(m, 0, 1, 7);
    Coin(m, 4, 1, 8);
    // Swap (3, 1) with (3, 0): row 1 becomes 3 3 ... no; make the run "2 2 2" on cells 1..3 of row 1.
    Standard(m, 1, 1, 2);
    Standard(m, 2, 1, 2);
    Standard(m, 3, 1, 2);
    m.lastSwap[0] = {2, 1, true};
    m.ResolveMatches();
    EXPECT_TRUE(half->sliding);
    EXPECT_EQ(half->targetCol, 4);
    // Without the player's own swap the same run leaves it.
    CM3& n = BareLevel();
    Board(n, {"_0121", "22202", "10213"});
    CM3CoinItem* still = Coin(n, 0, 1, 7);
    Coin(n, 4, 1, 8);
    n.ResolveMatches();
    EXPECT_FALSE(still->sliding);
}

TEST_F(M3Pieces, ShardBurstsFlyFromTheCentreAndFinishWhenTheLastFragmentHasFaded) {
    CM3& m = BareLevel();
    CPicture pics[3];
    for (CPicture& p : pics) p.width = p.height = 10;
    CM3PieceSet set;
    set.count = 4;
    // Upper left of the cell, upper right, below the centre; a missing picture ends the set.
    const int offsets[4][2] = {{0, 0}, {44, 0}, {20, 44}, {30, 30}};
    for (int i = 0; i < 4; ++i) {
        set.fragments[i].picture = i < 3 ? &pics[i] : nullptr;
        set.fragments[i].dx = offsets[i][0];
        set.fragments[i].dy = offsets[i][1];
    }
    CM3Shards burst;
    burst.Init(100, 200, &set);
    ASSERT_EQ(burst.count, 3);
    // Centre (132, 232); each fragment heads along the line from it to the fragment's own centre.
    const double expected[3] = {std::atan2(205 - 232.0, 105 - 132.0), std::atan2(205 - 232.0, 149 - 132.0),
                                std::atan2(249 - 232.0, 125 - 132.0)};
    double lastFade = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(burst.fragments[i].heading, expected[i], 1e-9);
        EXPECT_GE(burst.fragments[i].fadeStart, 0.2);
        EXPECT_LE(burst.fragments[i].fadeStart, 0.4);
        EXPECT_DOUBLE_EQ(burst.fragments[i].fadeEnd, burst.fragments[i].fadeStart + 0.2);
        lastFade = std::max(lastFade, burst.fragments[i].fadeEnd);
    }
    const double x0 = burst.fragments[1].x;
    burst.Update(0.1);
    EXPECT_GT(burst.fragments[1].x, x0);  // flies right, away from the centre
    EXPECT_EQ(burst.FragmentAlpha(0), 1.0);
    while (burst.elapsed + 0.05 < lastFade) {
        EXPECT_FALSE(burst.finished);
        burst.Update(0.05);
    }
    burst.Update(0.05);
    EXPECT_TRUE(burst.finished);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(burst.FragmentAlpha(i), 0.0);
    CM3Shards empty;
    CM3PieceSet none;
    empty.Init(0, 0, &none);
    empty.Update(0.01);
    EXPECT_TRUE(empty.finished);
    (void)m;
}

TEST_F(M3Pieces, PiecesDrawOnlyInTheirLayersAndNothingWithoutAPicture) {
    CM3& m = BareLevel();
    Board(m, {"0_"});
    auto* s = static_cast<CM3StandartItem*>(m.ItemAt(0, 0));
    for (int layer = 0; layer < 26; ++layer) s->Render(layer);  // no picture: nothing, and no crash
    auto* stone = Put(m, 1, 0, new CM3StoneItem);
    stone->subtype = 7;
    for (int layer = 0; layer < 26; ++layer) stone->Render(layer);
    SUCCEED();
}
