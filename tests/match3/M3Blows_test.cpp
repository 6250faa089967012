// The blow one cell takes from a bonus blast, a bomb blast and a cannon ball: one routine, its rows, and
// where the three blows part ways.
#include "match3/M3BombButton.h"
#include "match3/M3Bonus.h"
#include "match3/M3Cannon.h"
#include "match3/M3TestSupport.h"

namespace {

using M3Blows = CM3Fixture;

// What stands on the middle cell when the blow lands. Chained and Stoned set a flag on the piece,
// while Fogged and Iced set one on the cell and leave a plain piece under it.
enum Setup { Empty, Plain, Chained, Stoned, PlainCoin, LeafCoin, LockedCoin, HalfCoin, Key, Cannon, OtherButton, Fogged, Iced };

// The expected outcome of one DamageCell call. The two flags are separate because a cell can be
// reached while its piece is spared, as when the blow spends itself on a chain.
struct Case {
    const char* name;
    Setup setup;
    CM3Blow blow;
    bool reached;    // the cell counts as reached (it is blasted and gets the effects)
    bool pieceHit;   // the piece on the cell is hit
    int shards;      // shard bursts started
};

// The blows part in two places here. A chain hit by a bomb or a ball starts one shard burst but
// none under a bonus blast, and a key's cell is reached by the ball but by neither blast. A row
// with pieceHit true has reached true as well.
const Case Cases[] = {
    {"empty cell, bonus", Empty, CM3Blow::BonusBlast, true, false, 0},
    {"empty cell, bomb", Empty, CM3Blow::BombBlast, true, false, 0},
    {"empty cell, ball", Empty, CM3Blow::CannonBall, true, false, 0},
    {"plain piece, bonus", Plain, CM3Blow::BonusBlast, true, true, 0},
    {"plain piece, bomb", Plain, CM3Blow::BombBlast, true, true, 0},
    {"plain piece, ball", Plain, CM3Blow::CannonBall, true, true, 0},
    {"chained, bonus", Chained, CM3Blow::BonusBlast, true, false, 0},
    {"chained, bomb", Chained, CM3Blow::BombBlast, true, false, 1},
    {"chained, ball", Chained, CM3Blow::CannonBall, true, false, 1},
    {"crusted, bomb", Stoned, CM3Blow::BombBlast, true, false, 0},
    {"crusted, ball", Stoned, CM3Blow::CannonBall, true, false, 0},
    {"plain coin, bomb", PlainCoin, CM3Blow::BombBlast, true, true, 0},
    {"plain coin, ball", PlainCoin, CM3Blow::CannonBall, true, true, 0},
    {"leaf coin, ball", LeafCoin, CM3Blow::CannonBall, true, false, 0},
    {"locked coin, bonus", LockedCoin, CM3Blow::BonusBlast, false, false, 0},
    {"locked coin, bomb", LockedCoin, CM3Blow::BombBlast, false, false, 0},
    {"half coin, bomb", HalfCoin, CM3Blow::BombBlast, true, false, 0},
    {"key, bonus", Key, CM3Blow::BonusBlast, false, false, 0},
    {"key, bomb", Key, CM3Blow::BombBlast, false, false, 0},
    {"key, ball", Key, CM3Blow::CannonBall, true, false, 0},
    {"cannon, bomb", Cannon, CM3Blow::BombBlast, false, false, 0},
    {"other bomb button, bonus", OtherButton, CM3Blow::BonusBlast, false, false, 0},
    {"other bomb button, bomb", OtherButton, CM3Blow::BombBlast, false, false, 0},
    {"fog, bomb", Fogged, CM3Blow::BombBlast, true, false, 0},
    {"ice, ball", Iced, CM3Blow::CannonBall, true, false, 0},
};

}  // namespace

TEST_F(M3Blows, EachBlowAnswersTheRowsOfTheOneTable) {
    for (const Case& k : Cases) {
        SCOPED_TRACE(k.name);
        CM3& m = BareLevel(3);
        Board(m, {"012", "120", "201"});
        CM3Cell& cell = *m.At(1, 1);
        DeleteItem(cell.item);
        // Empty puts nothing back, so this null is what DamageCell and the checks below find in
        // that setup.
        cell.item = nullptr;
        switch (k.setup) {
            case Empty: break;
            case Plain: Standard(m, 1, 1, 0); break;
            case Chained: Standard(m, 1, 1, 0)->chained = true; break;
            case Stoned: Standard(m, 1, 1, 0)->stoned = true; break;
            case PlainCoin: Coin(m, 1, 1, 1); break;
            case LeafCoin: Coin(m, 1, 1, 2); break;
            case LockedCoin: Coin(m, 1, 1, 3); break;
            case HalfCoin: Coin(m, 1, 1, 7); break;
            case Key: Put(m, 1, 1, new CM3KeyItem); break;
            case Cannon: Put(m, 1, 1, new CM3CannonItem); break;
            case OtherButton: Put(m, 1, 1, new CM3BombBombButtonItem)->variant = 1; break;
            case Fogged: Standard(m, 1, 1, 0); cell.fogged = true; break;
            case Iced: Standard(m, 1, 1, 0); cell.iced = true; break;
        }
        EXPECT_EQ(m.DamageCell(cell, k.blow, false, false), k.reached);
        // A hit piece has to be still in its cell, with its flag set, right after the call. The
        // null test covers Empty, whose rows expect false.
        EXPECT_EQ(cell.item && cell.item->hit, k.pieceHit);
        // This is the whole length of the list, not a difference, so no burst may be left over
        // from the setup.
        EXPECT_EQ(int(m.shardBursts.size()), k.shards);
        // The blow takes the chain or the crust in place of the piece. Both flags are checked
        // although the setup sets just one.
        if (k.setup == Chained || k.setup == Stoned) {
            const auto* s = static_cast<const CM3StandartItem*>(cell.item);
            EXPECT_FALSE(s->chained);
            EXPECT_FALSE(s->stoned);
        }
        // The coin is not hit, but its uncovering is marked as pending. Fog and ice below are
        // marked in the same way, on the cell.
        if (k.setup == LeafCoin) {
            EXPECT_TRUE(static_cast<const CM3CoinItem*>(cell.item)->uncoverPending);
        }
        if (k.setup == Fogged) {
            EXPECT_TRUE(cell.fogClearPending);
        }
        if (k.setup == Iced) {
            EXPECT_TRUE(cell.iceBreakPending);
        }
        EXPECT_TRUE(m.CheckPieceOwnership());
    }
}

// A piece on its way into a cell hangs on `incoming`, apart from `item`, and has its own rules,
// which these cases fix.
TEST_F(M3Blows, TheBlastsDeleteOnlyAFallingStandardPieceAndTheBallLeavesItAlone) {
    struct Falling {
        const char* name;
        CM3Blow blow;
        int kind;      // of the falling piece
        bool stoned;
        bool kept;     // still falling into the cell afterwards
        bool crusted;  // and still crusted
    };
    // A bomb deletes a bare gem, but a crusted one loses its crust and falls on. The ball changes
    // neither. Drops and coins outlast the bomb, and their `crusted` value is not checked.
    const Falling cases[] = {
        {"gem under a bomb", CM3Blow::BombBlast, M3K_STANDART, false, false, false},
        {"gem under a bonus blast", CM3Blow::BonusBlast, M3K_STANDART, false, false, false},
        {"crusted gem under a bomb", CM3Blow::BombBlast, M3K_STANDART, true, true, false},
        {"drop under a bomb", CM3Blow::BombBlast, M3K_KAPLJA, false, true, false},
        {"coin under a bomb", CM3Blow::BombBlast, M3K_COIN, false, true, false},
        {"gem under a ball", CM3Blow::CannonBall, M3K_STANDART, false, true, false},
        {"crusted gem under a ball", CM3Blow::CannonBall, M3K_STANDART, true, true, true},
    };
    for (const Falling& k : cases) {
        SCOPED_TRACE(k.name);
        CM3& m = BareLevel(3);
        Board(m, {"_"});
        CM3Cell& cell = *m.At(0, 0);
        CM3Item* in = nullptr;
        if (k.kind == M3K_STANDART) {
            auto* s = new CM3StandartItem;
            s->stoned = k.stoned;
            in = s;
        } else if (k.kind == M3K_KAPLJA) {
            in = new CM3KapljaItem;
        } else {
            in = new CM3CoinItem;
        }
        in->falling = true;
        // From here on the piece is looked at through the cell alone, because a blast may delete
        // it and leave `in` dangling.
        cell.incoming = in;
        // The swap is recorded at 0, 0, the place of the struck cell, so that a blast has
        // something to clear.
        m.lastSwap[0] = {0, 0, true};
        // The cell counts as reached in every case, even where the falling piece is left
        // untouched.
        EXPECT_TRUE(m.DamageCell(cell, k.blow, false, false));
        EXPECT_EQ(cell.incoming != nullptr, k.kept);
        // The kind test keeps the cast right, since drops and coins can be kept too.
        if (cell.incoming && k.kind == M3K_STANDART) {
            EXPECT_EQ(static_cast<CM3StandartItem*>(cell.incoming)->stoned, k.crusted);
        }
        // The ball takes no pending swap either; a blast clears it.
        EXPECT_EQ(m.lastSwap[0].pending, k.blow == CM3Blow::CannonBall);
    }
}
