// Bonuses on fixture boards: what a blast does to each kind of cell it reaches, the incoming pieces it
// spares, and the life of a projectile from its launch to the bonus it makes or its giving up.
#include <cmath>

#include "match3/M3Bonus.h"
#include "match3/M3TestSupport.h"
#include "media/FlyingObject.h"

namespace {

using M3BonusPlay = CM3Fixture;

// Seven by seven cells of plain pieces with no run of three anywhere.
const std::vector<std::string> Plain7 = {"0120120", "1201201", "2012012", "0120120", "1201201", "2012012", "0120120"};

CM3BonusItem* PutBonus(CM3Fixture& f, CM3& m, int col, int row, int type) {
    auto* b = f.Put(m, col, row, new CM3BonusItem);
    b->SetType(type, false);
    b->fadingIn = false;
    return b;
}

}  // namespace

TEST_F(M3BonusPlay, ABlastTreatsEachKindOfCellByTheEffectTable) {
    CM3& m = BareLevel(3);
    Board(m, Plain7);
    // Around a rocket bonus (the large diamond) at (3, 3), its four inner neighbours plain pieces so that
    // nothing blocks the outer ring.
    CM3BonusItem* rocket = PutBonus(*this, m, 3, 3, 2);
    Standard(m, 1, 3, 0)->chained = true;
    Standard(m, 5, 3, 1)->stoned = true;
    CM3CoinItem* plainCoin = Coin(m, 3, 1, 1);
    CM3CoinItem* leafCoin = Coin(m, 3, 5, 2);
    CM3CoinItem* lockedCoin = Coin(m, 2, 2, 3);
    Put(m, 4, 2, new CM3KeyItem);
    CM3BonusItem* star = PutBonus(*this, m, 2, 4, 1);  // inside the blast: goes off with it
    m.At(4, 4)->blastDelay = 0.5;                      // a delay pending from another blast stays

    rocket->Activate(false, false);

    EXPECT_TRUE(rocket->fired);
    EXPECT_TRUE(rocket->hit);
    EXPECT_TRUE(m.At(3, 3)->blasted);
    // A chain or a crust is taken off; the piece itself stays.
    const auto* chained = static_cast<const CM3StandartItem*>(m.ItemAt(1, 3));
    EXPECT_FALSE(chained->chained);
    EXPECT_FALSE(chained->hit);
    const auto* crusted = static_cast<const CM3StandartItem*>(m.ItemAt(5, 3));
    EXPECT_FALSE(crusted->stoned);
    EXPECT_FALSE(crusted->hit);
    // A plain coin is collected; a leaf-covered one loses its cover; a locked one is not touched at all.
    EXPECT_TRUE(plainCoin->hit);
    EXPECT_TRUE(leafCoin->uncoverPending);
    EXPECT_FALSE(leafCoin->hit);
    EXPECT_FALSE(lockedCoin->hit);
    EXPECT_FALSE(lockedCoin->uncoverPending);
    EXPECT_FALSE(m.At(2, 2)->blasted);
    EXPECT_FALSE(m.At(4, 2)->blasted);  // the key's cell
    EXPECT_FALSE(m.ItemAt(4, 2)->hit);
    // The star inside fired with it and reached a cell the rocket's diamond does not.
    EXPECT_TRUE(star->fired);
    EXPECT_TRUE(star->hit);
    EXPECT_TRUE(m.ItemAt(1, 4)->hit);
    EXPECT_TRUE(m.At(1, 4)->blasted);
    // Plain pieces are hit; the blast spreads at a tenth of a second per cell.
    EXPECT_TRUE(m.ItemAt(3, 4)->hit);
    EXPECT_NEAR(m.At(3, 4)->blastDelay, 0.1, 1e-9);
    EXPECT_NEAR(m.At(3, 2)->blastDelay, 0.1, 1e-9);
    EXPECT_TRUE(m.ItemAt(4, 4)->hit);
    EXPECT_DOUBLE_EQ(m.At(4, 4)->blastDelay, 0.5);
    // Beyond the diamond nothing happens.
    EXPECT_FALSE(m.ItemAt(0, 3)->hit);
    EXPECT_FALSE(m.At(0, 3)->blasted);
    EXPECT_FALSE(m.ItemAt(5, 5)->hit);
    // The joined mask holds the hit cells of both blasts, not the spared ones.
    EXPECT_EQ(m.blastMask[M3Index(3, 3)], 1);
    EXPECT_EQ(m.blastMask[M3Index(1, 4)], 1);
    EXPECT_EQ(m.blastMask[M3Index(1, 3)], 0);
    EXPECT_EQ(m.blastMask[M3Index(2, 2)], 0);
    EXPECT_TRUE(m.CheckPieceOwnership());
}

TEST_F(M3BonusPlay, ABlastLetsAnIncomingDropLandAndClearsOtherIncomingPieces) {
    CM3& m = BareLevel(3);
    Board(m, Plain7);
    CM3BonusItem* star = PutBonus(*this, m, 3, 3, 1);
    auto* drop = new CM3KapljaItem;
    drop->col = drop->targetCol = 4;
    drop->row = drop->targetRow = 3;
    m.At(4, 3)->incoming = drop;
    auto* gem = new CM3StandartItem;
    gem->colour = 1;
    gem->col = gem->targetCol = 3;
    gem->row = gem->targetRow = 4;
    m.At(3, 4)->incoming = gem;
    auto* crusted = new CM3StandartItem;
    crusted->colour = 2;
    crusted->stoned = true;
    crusted->col = crusted->targetCol = 2;
    crusted->row = crusted->targetRow = 3;
    m.At(2, 3)->incoming = crusted;

    star->Activate(false, false);

    EXPECT_EQ(m.At(4, 3)->incoming, drop);  // a drop always lands
    EXPECT_EQ(m.At(3, 4)->incoming, nullptr);
    EXPECT_EQ(m.At(2, 3)->incoming, crusted);  // a crusted piece only loses its crust
    EXPECT_FALSE(crusted->stoned);
    EXPECT_TRUE(m.CheckPieceOwnership());
}

TEST_F(M3BonusPlay, ProjectilesAvoidTheirBlastAndCoinsThenMakeBonusesWhereTheyLand) {
    CM3& m = BareLevel(3);
    Board(m, Plain7);
    // Only the cells of column 6 may be targets: the rest hold coins, or lie in the blast.
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 7; ++r) {
            if (std::abs(c - 1) + std::abs(r - 1) > 1) Coin(m, c, r, 3);  // locked: no blast takes them
        }
    }
    CM3BonusItem* dynamite = PutBonus(*this, m, 1, 1, 3);
    dynamite->Activate(false, false);
    ASSERT_EQ(m.projectiles.size(), 2u);
    std::vector<int> targets;
    for (const CM3Projectile* p : m.projectiles) {
        EXPECT_EQ(p->column, 6);
        EXPECT_EQ(p->projectileType, 1);
        targets.push_back(p->row);
    }
    ASSERT_NE(targets[0], targets[1]);
    // They fly, land, mark the pieces and linger; the pieces turn into stars and the records go.
    for (int f = 0; f < 600 && !m.projectiles.empty(); ++f) m.Update(1.0 / 60);
    EXPECT_TRUE(m.projectiles.empty());
    for (int row : targets) {
        const CM3Item* p = m.ItemAt(6, row);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->kind, M3K_BONUS) << row;
        EXPECT_EQ(static_cast<const CM3BonusItem*>(p)->type, 1);
    }
    EXPECT_TRUE(m.CheckPieceOwnership());
}

TEST_F(M3BonusPlay, AProjectileGivesUpOnACellThatWillNeverBeFree) {
    for (const char* label : {"box", "stone", "crusted piece", "ice"}) {
        SCOPED_TRACE(label);
        CM3& m = BareLevel(3);
        Board(m, Plain7);
        const std::string text = label;
        CM3Cell* target = m.At(5, 5);
        if (text == "box") Put(m, 5, 5, new CM3BoxItem);
        if (text == "stone") Put(m, 5, 5, new CM3StoneItem);
        if (text == "crusted piece") Standard(m, 5, 5, 1)->stoned = true;
        if (text == "ice") target->iced = true;
        auto* p = new CM3Projectile;
        p->column = 5;
        p->row = 5;
        p->projectileType = 1;
        p->path = new CFlyingObject;
        p->path->SetShallowArcPath(target->x - 200, target->y, target->x, target->y);
        m.projectiles.push_back(p);
        // Long enough for the flight: waiting would hold the level's idle clock at 0 for good.
        for (int f = 0; f < 480 && !m.projectiles.empty(); ++f) m.Update(1.0 / 60);
        EXPECT_TRUE(m.projectiles.empty());
        m.Update(1.0 / 60);
        EXPECT_GT(m.idleTime, 0.0);
        EXPECT_NE(m.ItemAt(5, 5) ? m.ItemAt(5, 5)->kind : 0, M3K_BONUS);
    }
}

TEST_F(M3BonusPlay, AZeroLengthFlightLandsAtOnce) {
    CM3& m = BareLevel(3);
    Board(m, Plain7);
    CM3Cell* target = m.At(2, 2);
    auto* p = new CM3Projectile;
    p->column = 2;
    p->row = 2;
    p->projectileType = 2;
    p->path = new CFlyingObject;
    p->path->SetShallowArcPath(target->x, target->y, target->x, target->y);
    m.projectiles.push_back(p);
    for (int f = 0; f < 300 && !m.projectiles.empty(); ++f) m.Update(1.0 / 60);
    EXPECT_TRUE(m.projectiles.empty());
    const CM3Item* made = m.ItemAt(2, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, M3K_BONUS);
    EXPECT_TRUE(std::isfinite(made->x) && std::isfinite(made->y));
}

TEST_F(M3BonusPlay, WhileABonusHintRunsTheBoardStandsStill) {
    for (const char* flag : {"combo hint", "follow-up hint"}) {
        SCOPED_TRACE(flag);
        CM3& m = BareLevel(3);
        Board(m, {"0001", "1212", "2120"});
        CM3StandartItem* run = static_cast<CM3StandartItem*>(m.At(1, 0)->item);
        if (std::string(flag) == "combo hint") m.comboHint[1] = true;
        else m.hintWaiting = true;
        for (int f = 0; f < 120; ++f) m.Update(1.0 / 60);
        EXPECT_EQ(m.ItemAt(1, 0), run);  // the run of three waits, unmatched
        EXPECT_FALSE(run->hit);
        m.comboHint[1] = false;
        m.hintWaiting = false;
        m.Update(1.0 / 60);
        EXPECT_TRUE(run->hit);
        Settle(m);
        EXPECT_TRUE(m.CheckPieceOwnership());
    }
}

TEST_F(M3BonusPlay, ABlastStateAndIceFormingRunOnTheirClocks) {
    CM3& m = BareLevel(3);
    Board(m, {"012", "120"});
    CM3Cell* blasted = m.At(0, 0);
    blasted->blasted = true;
    blasted->blastDelay = 0.3;
    blasted->blastDuration = 1.2;
    CM3Cell* freezing = m.At(2, 1);
    freezing->iceForming = true;
    auto* neighbour = static_cast<CM3StandartItem*>(m.At(1, 0)->item);
    struct Step {
        double until;
        int wobbles;  // -1: not looked at
        bool blasted, iced;
    };
    // Without effect files the blast ends with its duration, and the ice sets as its spawn starts.
    // The neighbours shake once the blast's delay has run out.
    const Step steps[] = {{0.25, 0, true, false}, {0.35, 1, true, false}, {0.95, -1, true, false},
                          {1.05, -1, true, true}, {1.15, -1, true, true}, {1.3, -1, false, true}};
    double t = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.until << " s");
        while (t < s.until) {
            m.Update(1.0 / 60);
            t += 1.0 / 60;
        }
        if (s.wobbles >= 0) {
            EXPECT_EQ(neighbour->wobbling, s.wobbles == 1);
        }
        EXPECT_EQ(blasted->blasted, s.blasted);
        EXPECT_EQ(freezing->iced, s.iced);
        if (s.blasted) {
            EXPECT_LT(m.idleTime, 0.02);  // a running blast holds the idle clock
        }
    }
    EXPECT_FALSE(freezing->iceForming);
}

TEST_F(M3BonusPlay, EachBonusTypeFiresItsPatternAndItsProjectiles) {
    struct Case {
        int type;
        const char* reach;  // 7 x 7 around (3, 3): 'x' hit, '.' spared
        size_t projectiles;
        int projectileType;
        bool shuffle;
    };
    const char* const Small = ".......|.......|...x...|..xxx..|...x...|.......|.......";
    const char* const Large = ".......|...x...|..xxx..|.xxxxx.|..xxx..|...x...|.......";
    const char* const None = ".......|.......|.......|.......|.......|.......|.......";
    const Case cases[] = {
        {1, Small, 0, 0, false}, {2, Large, 0, 0, false}, {3, Small, 2, 1, false}, {4, Large, 3, 2, false}, {5, None, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        CM3& m = BareLevel(3);
        Board(m, Plain7);
        CM3BonusItem* bonus = PutBonus(*this, m, 3, 3, c.type);
        bonus->Activate(false, false);
        EXPECT_TRUE(bonus->fired);
        EXPECT_EQ(m.bonusesUsed, 1);
        EXPECT_EQ(m.forcedShuffle, c.shuffle);
        std::string reach;
        for (int r = 0; r < 7; ++r) {
            if (r) reach += '|';
            for (int col = 0; col < 7; ++col) {
                const CM3Item* p = m.ItemAt(col, r);
                reach += p && p->hit && !(col == 3 && r == 3 && c.type == 5) ? 'x' : '.';
            }
        }
        // The centre is the bonus itself: every blast takes it, the dice waits for its shuffle.
        EXPECT_EQ(reach, c.reach);
        EXPECT_EQ(m.projectiles.size(), c.projectiles);
        for (const CM3Projectile* p : m.projectiles) {
            EXPECT_EQ(p->projectileType, c.projectileType);
            EXPECT_FALSE(m.At(p->column, p->row)->blasted);  // never into the blast that launched it
        }
        // A second activation does nothing.
        bonus->Activate(false, false);
        EXPECT_EQ(m.bonusesUsed, 1);
        EXPECT_EQ(m.projectiles.size(), c.projectiles);
    }
}
