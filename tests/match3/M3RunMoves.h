// M3RunMoves.h: what a scripted player of the real program's match-3 levels reads of the board: whether
// it stands still, and the swap it makes.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "match3/M3.h"

namespace m3run {

// The board stands still: nothing falls, swaps, breaks or flies.
inline bool Quiet(const CM3& m) {
    for (const CM3Cell* cell : m.cells) {
        if (!cell) continue;
        if (cell->incoming || cell->refillDelay > 0 || cell->blasted) return false;
        if (const CM3Item* p = cell->item; p && (p->hit || p->swapping || p->falling)) return false;
    }
    return m.dyingItems.empty() && m.projectiles.empty() && !m.animating && !m.startLock;
}

// The swap that makes a run nearest to a coin, as a player going for the coins would choose it (or, with
// nearCoins false, the one farthest from every coin); false when the board has none.
inline bool FindMove(CM3& m, int& c1, int& r1, int& c2, int& r2, bool nearCoins = true) {
    int best = -1;
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (!m.CanSwap(c, r, c + dc, r + dr) || !m.SwapWouldMatch(c, r, c + dc, r + dr)) continue;
                int nearest = 99;
                for (int i = 0; i < M3_CELLS; ++i) {
                    const CM3Item* p = m.cells[i] ? m.cells[i]->item : nullptr;
                    if (p && p->kind == M3K_COIN)
                        nearest = std::min(nearest, std::abs(i / M3_ROWS - c) + std::abs(i % M3_ROWS - r));
                }
                const int score = nearCoins ? 100 - nearest : nearest;
                if (score > best) {
                    best = score;
                    c1 = c, r1 = r, c2 = c + dc, r2 = r + dr;
                }
            }
        }
    }
    return best >= 0;
}

}  // namespace m3run
