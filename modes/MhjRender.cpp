// MhjRender.cpp: drawing the mahjong board: the tiles layer by layer, the coins, the slot tile and the
// hint arrows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "media/ParticleSystem.h"
#include "media/Picture.h"
#include "modes/Mhj.h"

namespace {
constexpr float Pi = 3.1415927410125732f;
}

// Draws one tile with its motion worked out on local copies, so the tile's stored position never
// changes here. Removed tiles (state 2) and null are skipped; the tile in the slot (state 3) takes
// the same path.
void CMhj::RenderTiles(CMhjTile* tile) {
    if (!tile || tile->state == 2) return;
    // One fade for the whole board, multiplied into each tile's own alpha. A restart clamps at 0
    // because restartTime may run below it.
    const double g = leaving ? fadeTime : (restarting ? std::max(0.0, restartTime) : 1.0);
    double x = tile->x, y = tile->y, alpha = 1, scale = 1, angle = 0;
    if (intro) {
        if (introTime < tile->appearStart) return;
        // Being inside this window also means appearEnd is greater than appearStart, so the
        // division below is never by zero.
        if (introTime < tile->appearEnd) {
            const double u = (introTime - tile->appearStart) / (tile->appearEnd - tile->appearStart);
            // w falls from 1 to 0, fast at first. Halfway, u = 0.5 gives w = 0.25: the tile is 100
            // px out, 1.25 times its size and at alpha 0.75.
            const double w = (1 - u) * (1 - u);
            alpha = 0.5 + 0.5 * u;
            // Tiles fly in from the centre outwards; one standing at the centre itself has no direction.
            const double dx = tile->x - 512, dy = tile->y - 384, len = std::sqrt(dx * dx + dy * dy);
            if (len > 1e-6) {
                x += 400 * w * dx / len;
                y += 400 * w * dy / len;
            }
            scale = 1 + w;
            angle = w * (tile->layer % 2 ? 0.5 : -0.5);
        }
    }
    // The swing reaches at most 2 * shakeTime pixels, so it shrinks to nothing as shakeTime nears
    // 0.
    if (tile->shaking) x += std::sin(tile->shakeTime * 20 * Pi) * 2 * tile->shakeTime;
    if (tile->removing) {
        alpha *= 1 - tile->removeProgress;
        x += tile->slideDir * tile->removeProgress * 10;
    }
    const double a = alpha * g;
    if (tile->symbol >= 0 && tile->symbol < SymbolCount && symbolPictures[tile->symbol])
        symbolPictures[tile->symbol]->Render(x, y, a, scale, angle);
    if (topEffect) topEffect->Render(x, y, a, scale, angle);
    if (tile->layer < topLayer) {
        // The top layer gets no mask. With topLayer 5, layer 4 takes mask 0 and layer 1 takes mask
        // 3; layer 0 would give 4 and is held at 3, the last one.
        CPicture* mask = maskBlack[std::min(topLayer - tile->layer - 1, 3)];
        if (mask) mask->Render(x, y, a, scale, angle);
    }
    if (tile == selected && maskGreen) maskGreen->Render(tile->x, tile->y, g);
}

void CMhj::Render() {
    if (ended) return;
    // Layer by layer; within a layer by diagonals from the top right, so tiles further left and further
    // down lie over those further right and further up.
    std::vector<CMhjTile*> order;
    order.reserve(tiles.size());
    // The slot tile is held back and drawn after the coins, so flying coins pass beneath it.
    for (CMhjTile* t : tiles)
        if (t != slotTile && t->state != 2 && t->layer < Layers) order.push_back(t);
    std::stable_sort(order.begin(), order.end(), [&](const CMhjTile* p, const CMhjTile* q) {
        if (p->layer != q->layer) return p->layer < q->layer;
        // With maxCol 20 and minRow 4, a tile at column 18, row 4 and one at column 20, row 6 both
        // give 2; the tie goes to the higher column, which is drawn first.
        const int sp = (maxCol - p->col) + (p->row - minRow), sq = (maxCol - q->col) + (q->row - minRow);
        if (sp != sq) return sp < sq;
        return p->col > q->col;
    });
    for (CMhjTile* t : order) RenderTiles(t);

    for (const CMhjCoin& c : coins) {
        if (c.state != 1 && c.state != 2) continue;
        if (c.particles) c.particles->Render(1.0);
        const double p = c.flight.length > 0 ? std::clamp(c.flight.dist / c.flight.length, 0.0, 1.0) : 0.0;
        const double px = c.state == 2 ? c.flight.posX : c.x, py = c.state == 2 ? c.flight.posY : c.y;
        // The coin stays opaque for the first 80% of its flight, then fades: 0.9 of the way gives
        // 0.5. It also shrinks, down to 0.65 on arrival.
        const double alpha = p > 0.8 ? (1 - p) * 5 : 1.0;
        if (coinPictures[c.frame]) coinPictures[c.frame]->Render(px - 39, py - 39, alpha, 1 - 0.35 * p);
    }

    if (slotTile) RenderTiles(slotTile);

    if (hintState != 0 && arrow) {
        const double alpha = (hintState == 1 || hintState == 3) ? hintValue : 1.0;
        const double w = std::sin(6 * hintTime) * 15;
        // A pair gets an arrow over each tile. Without one, the arrows mark a single free tile and
        // a fixed point above the slot, meaning that tile should go there.
        if (hintTileA && hintTileB) {
            for (const CMhjTile* t : {hintTileA, hintTileB}) arrow->Render(t->x + 30, t->y - 70 + w, alpha);
        } else if (hintFreeTile) {
            arrow->Render(hintFreeTile->x + 30, hintFreeTile->y - 70 + w, alpha);
            arrow->Render(920, 133 + w, alpha);
        }
    }
}
