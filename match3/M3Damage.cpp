// M3Damage.cpp: the blow one cell takes from a bonus blast, a bomb blast or a cannon ball, written once
// for all three, and the neighbourhood the two blasts' cut-offs read.
//
// The rows are tried in order and the first that applies is the cell's answer: a ladybug shields the
// cell, fog and ice take the blow in place of the piece, a chain or a crust comes off and the piece stays,
// a bonus fires, a coin answers by its state, cannons, keys, drops and torches are left alone, and
// anything else is hit. The three blows differ in a few rows only:
// - a bomb blast leaves other bomb buttons alone and hits the one at its centre;
// - the blasts fire a bonus and the bomb-target markers of the cells they reach; a cannon ball does
//   neither (it hits a bonus like any other piece);
// - the blasts delete a standard piece falling into the cell (a crusted one only loses its crust, which
//   the bonus blast also shows); the ball leaves the falling piece alone. Keys, drops and coins in
//   flight always land.
#include <algorithm>

#include "match3/M3.h"
#include "match3/M3BombButton.h"
#include "match3/M3Bonus.h"
#include "match3/M3Effect.h"
#include "match3/M3Item.h"

namespace {

CM3StandartItem* AsStandart(CM3Item* item) {
    return item && item->kind == M3K_STANDART ? static_cast<CM3StandartItem*>(item) : nullptr;
}

}  // namespace

bool CM3::DamageCell(CM3Cell& cell, CM3Blow blow, bool centre, bool nested) {
    const bool ball = blow == CM3Blow::CannonBall;
    CM3Item* it = cell.item;
    if (blow == CM3Blow::BombBlast && it && it->kind == M3K_BOMBBUTTON) {
        if (!centre) return false;
        it->hit = true;
    }
    // A ladybug on the cell, or walking into it, is scared away; nothing else happens to the cell.
    if (cell.zhukPresent) {
        ScareZhuk(&cell, false);
        return true;
    }
    if (cell.fogged) {
        cell.fogClearPending = true;
        return true;
    }
    if (cell.iced) {
        cell.iceBreakPending = true;
        return true;
    }
    CM3StandartItem* s = AsStandart(it);
    if (s && s->chained) {
        s->chained = false;
        PlaySound(M3S_CHAIN_CLEAR);
        // The bonus blast's own flash hides the chain's fall; a bomb or a ball shows its pieces.
        if (blow != CM3Blow::BonusBlast) AddShards(cell.x, cell.y, M3PS_CHAIN);
        return true;
    }
    if (s && s->stoned) {
        // A blow takes the crust and leaves the piece.
        s->ClearStoned();
        s->stoned = false;
        return true;
    }
    if (!ball && it && it->kind == M3K_BONUS) {
        auto* b = static_cast<CM3BonusItem*>(it);
        b->Activate(false, nested);
        if (b->type == 1 || b->type == 2) cell.FireBombTarget();
        return true;
    }
    if (it && it->kind == M3K_COIN) {
        auto* coin = static_cast<CM3CoinItem*>(it);
        if (coin->state == 1) coin->hit = true;
        else if (coin->state == 2 || coin->state == 5) coin->uncoverPending = true;
        // Locked coins, empty shapes and frozen coins are out of a blast's reach; the ball still bursts there.
        else if (coin->state == 3 || coin->state == 4 || coin->state == 6) return ball;
        return true;
    }
    const bool leftAlone = it && (it->kind == M3K_CANNON || it->kind == M3K_KEY || it->kind == M3K_KAPLJA ||
                                  it->kind == M3K_FIRESOURCE || (it->kind == M3K_BOMBBUTTON && !centre));
    if (leftAlone) return ball;
    if (ball) {
        if (it) it->hit = true;
        return true;
    }
    cell.FireBombTarget();
    // No piece, nothing to hit: an empty cell is only reached.
    if (it) it->hit = true;
    if (CM3StandartItem* in = AsStandart(cell.incoming)) {
        if (in->stoned) {
            if (blow == CM3Blow::BonusBlast) in->ClearStoned();
            in->stoned = false;
        } else {
            DeleteItem(in);
            cell.incoming = nullptr;
        }
    }
    for (CM3SwapCell& ls : lastSwap) {
        if (ls.col == cell.col && ls.row == cell.row) ls.pending = false;
    }
    return true;
}

std::array<std::array<CM3BlastCell, 5>, 5> CM3::BlastSurroundings(int col, int row) const {
    std::array<std::array<CM3BlastCell, 5>, 5> around{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const CM3Cell* cell = At(col + i - 2, row + j - 2);
            if (!cell) continue;
            CM3BlastCell& b = around[i][j];
            b.exists = true;
            b.rightWall = cell->RightWall();
            b.bottomWall = cell->BottomWall();
            const CM3Item* it = cell->item;
            const bool plain = !it || (it->kind == M3K_STANDART && !static_cast<const CM3StandartItem*>(it)->stoned);
            b.blocker = cell->fogged || cell->iced || cell->HasActiveZhuk() || !plain;
        }
    }
    return around;
}

void CM3Cell::FireMechanicalBlast() {
    static const char* const Names[2] = {"particles\\bomb_mech_explosion.psi", "particles\\bomb_mech_explosion2.psi"};
    blasted = true;
    float cx, cy;
    Centre(cx, cy);
    for (int k = 0; k < 2; ++k) {
        if (!blastEffects[k]) blastEffects[k] = M3_BindEffect(Names[k]);
        if (blastEffects[k]) blastEffects[k]->FireAt(cx, cy);
    }
}
