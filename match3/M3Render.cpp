// M3Render.cpp: the board's drawing: 26 layers in ascending order, the border round the occupied cells,
// and each cell's share of a layer (tiles, selection, ice, walls, cell effects).
//
// Drawing allocates nothing: every picture is held by the level, every effect was made by the update.
#include <algorithm>

#include "match3/M3.h"
#include "match3/M3Effect.h"
#include "media/BitmapFont.h"
#include "media/Picture.h"
#include "runtime/Globals.h"

namespace {

// Draws the board from level and cell state, one depth after another. CM3::Render walks the layer
// numbers; a few are drawn board-wide (border, dying pieces, projectiles, ladybug flights, shards)
// and the others go to CM3Cell::Render, which draws its own part or passes the number on to its
// pieces. BoardAlpha turns the start, hide and fly-out state into one opacity for the cells, while
// RenderBorder works out its own. The border is derived afresh on each call from which cells
// exist, so no outline has to be kept in step with the board.
double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

enum { LBO, LTO, RBO, RTO, LBI, LTI, RBI, RTI, B, L, R, T };

}  // namespace

double CM3::BoardAlpha(bool forBorder) const {
    (void)forBorder;
    double a = 1.0;
    if (startLock && !restarted) a = startTime;
    if (boardHideState != 0) a *= boardAlpha;
    if (flyOut && !restartAfterFlyOut) a = 1 - flyOutTime;
    return a;
}

void CM3::Render() {
    const double a = Clamp01(BoardAlpha(false));
    // The black veil, 40% opaque at full alpha, comes before the levelLoaded test, so the screen
    // is dimmed even while there is no board to draw.
    DrawRect(0, 0, 1024, 768, uint32_t(AlphaToByte(a * 0.4)) << 24);
    if (!levelLoaded) return;
    // The loop alone sets the depth; the order of the cases means nothing. A layer is finished for
    // the whole board before the next starts, so no cell's tile can cover a neighbour's piece.
    for (int layer = 0; layer < 26; ++layer) {
        switch (layer) {
            case 6: RenderBorder(1.0); break;
            case 18:
                for (CM3Item* it : dyingItems) {
                    if (it->kind != M3K_BONUS) it->Render(18);
                }
                break;
            case 25:
                for (CM3Item* it : dyingItems) {
                    if (it->kind == M3K_BONUS) it->Render(25);
                }
                break;
            case 22:
                for (const CM3Projectile* p : projectiles) p->Render();
                RenderZhukFlights();
                break;
            case 23:
                for (const CM3Shards* s : shardBursts) s->Render();
                break;
            default:
                for (const CM3Cell* cell : cells) {
                    if (cell) cell->Render(layer);
                }
                break;
        }
    }
}

void CM3Cell::Render(int layer) const {
    CM3* level = g_m3;
    if (!level) return;
    const double a = level->BoardAlpha(false);
    // Checkerboard: cell (3, 4) takes set 1, its neighbour (4, 4) set 0.
    const CM3TileSet& tiles = level->tileSets[(col + row) % 2];
    switch (layer) {
        case 0:
            RenderCannonTile(a);
            break;
        case 1:
            if (attrs[M3A_DisableFire] && !cannonTile && level->disableFirePicture) level->disableFirePicture->Render(x, y, a);
            break;
        case 2:
            if (attrs[M3A_DisableFire] && !cannonTile) {
                for (const CParticleSystem* e : disableFireEffects) {
                    if (e) e->Render(a);
                }
            }
            break;
        case 3: {
            // A cannon tile in full view stands in for the cell's own tile.
            if (cannonTile && cannonTileFade == 0) break;
            if (!attrs[M3A_DisableFire] && tiles.tile) {
                // During a restart's start phase the tiles ignore the hide and fly-out fades that
                // BoardAlpha may still apply; the walls in case 17 follow the same rule.
                const double ta = level->restarted && level->startLock ? 1.0 : a;
                // The scale turns 64 pixels into 65, and the half-pixel shift spreads the extra to
                // both sides, so neighbouring tiles overlap slightly and leave no seam.
                tiles.tile->Render(x - 0.5, y - 0.5, ta, 1.015625);
            }
            RenderMarker(3, a);
            break;
        }
        case 4:
            RenderMarker(4, a);
            break;
        case 5:
            if (level->selected && level->selCol == col && level->selRow == row && tiles.selected) {
                double sa = a;
                // A bomb target wins over a bonus piece: the frame drops to 0.2, otherwise to 0.5
                // for a bonus.
                if (bombTarget) sa = a * 0.2;
                else if (item && item->kind == M3K_BONUS) sa = a * 0.5;
                tiles.selected->Render(x, y, sa);
            }
            break;
        case 7: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 24:
            if (item) item->Render(layer);
            // A cell can hold a standing and an incoming piece at once; the incoming one is drawn
            // later and so lies on top within the layer.
            if (incoming) incoming->Render(layer);
            break;
        case 16: {
            // BoardAlpha leaves the fly-out out when a restart follows, so this factor is what
            // fades the ice in that case.
            const double m = level->flyOut ? 1 - level->flyOutTime : 1;
            if (iced) {
                if (level->icePicture) level->icePicture->Render(x, y, a * m);
            } else if (iceForming) {
                // The solid picture stays invisible for the first second of forming, then comes in
                // over half a second under the effect: iceFormTime 1.25 gives 0.5, and 1.5 gives
                // 1.
                const double k = Clamp01((iceFormTime - 1) * 2);
                if (level->icePicture) level->icePicture->Render(x, y, a * m * k);
                if (iceEffect) iceEffect->Render(a * m);
            } else if (iceEffect) {
                iceEffect->Render(a * m);
            }
            break;
        }
        case 17: {
            const double wa = level->restarted && level->startLock ? 1.0 : a;
            // The pictures lie in pairs, bottom then right: looks 3 gives v = 1, hence entries 2
            // and 3. A cell draws walls only on its bottom and right edges, so a wall shared by
            // two cells is drawn once.
            const int v = looks % 2;
            if (BottomWall()) {
                if (const CPicture* p = level->wallPictures[v * 2]) p->Render(x - 15, y + level->cellH - 15, wa);
            }
            if (RightWall()) {
                if (const CPicture* p = level->wallPictures[v * 2 + 1]) p->Render(x + level->cellW - 15, y - 15, wa);
            }
            break;
        }
        case 8:
            for (const CParticleSystem* e : fireEffects) {
                if (e) e->Render(a);
            }
            break;
        case 19:
            if (fogEffect) fogEffect->Render(a);
            break;
        case 20:
            RenderZhuk(a);
            break;
        case 21:
            if (blasted) {
                for (const CParticleSystem* e : blastEffects) {
                    if (e) e->Render(a);
                }
            }
            break;
        default:
            break;
    }
}

// The corners run clockwise from the top left with matching texture coordinates. Since w and h
// come from the caller, a piece can be stretched beyond its picture's own size.
void CM3::DrawBorderPiece(double x, double y, const CPicture* p, double dx, double dy, double w, double h,
                          double alpha) const {
    if (!p || !g_hge) return;
    hgeQuad q{};
    const uint32_t colour = AlphaToColour(alpha);
    const float x0 = float(x + dx), y0 = float(y + dy), x1 = float(x + dx + w), y1 = float(y + dy + h);
    q.v[0] = {x0, y0, 0, colour, p->texLeft, p->texTop};
    q.v[1] = {x1, y0, 0, colour, p->texRight, p->texTop};
    q.v[2] = {x1, y1, 0, colour, p->texRight, p->texBottom};
    q.v[3] = {x0, y1, 0, colour, p->texLeft, p->texBottom};
    q.tex = p->texture;
    q.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE;
    g_hge->Gfx_RenderQuad(&q);
}

void CM3::RenderBorder(double alpha) {
    if (startLock && !restarted) alpha = startTime;
    // Only hide states 1 and 3 fade the border, whereas BoardAlpha applies boardAlpha in every
    // state but 0.
    if (boardHideState == 1 || boardHideState == 3) alpha *= boardAlpha;
    if (flyOut && !restartAfterFlyOut) alpha = 1 - flyOutTime;
    alpha = Clamp01(alpha);
    auto piece = [&](int kind, double cx, double cy, double moveX = 0, double moveY = 0) {
        const CM3BorderPiece& b = border[kind];
        if (!b.picture) return;
        double w = 0, h = 0;
        b.picture->GetSize(w, h);
        double sx = 0, sy = 0;
        // Moves the anchor from the cell's top left to the corner or edge the piece belongs to.
        // Inner kinds are placed in the empty cell, so their side is reversed: LTI goes to that
        // cell's top right, where its right and upper neighbours meet.
        switch (kind) {
            case LBO: case RBI: case B: sy = cellH; break;
            case RBO: case LBI: sx = cellW; sy = cellH; break;
            case RTO: case LTI: case R: sx = cellW; break;
            default: break;
        }
        double dx = b.offsetX + sx + moveX, dy = b.offsetY + sy + moveY;
        // Straight pieces grow by half a pixel at each end to close the joints between them.
        if (kind == T || kind == B) {
            dx -= 0.5;
            w += 1;
        } else if (kind == L || kind == R) {
            dy -= 0.5;
            h += 1;
        }
        DrawBorderPiece(cx, cy, b.picture, dx, dy, w, h, alpha);
    };
    auto has = [&](int c, int r) { return At(c, r) != nullptr; };
    for (int r = 0; r < M3_ROWS; ++r) {
        for (int c = 0; c < M3_COLS; ++c) {
            const CM3Cell* cell = At(c, r);
            if (!cell) continue;
            const double x = cell->x, y = cell->y;
            if (!has(c, r - 1)) {
                piece(T, x, y);
                // When the left neighbour's top is open too, the edge runs on, and an extra piece
                // 32 pixels back covers the joint. The other three sides do the same along their
                // own direction.
                if (c != 0 && has(c - 1, r) && (r == 0 || !has(c - 1, r - 1))) piece(T, x, y, -32, 0);
            }
            if (!has(c, r + 1)) {
                piece(B, x, y);
                if (c != 0 && has(c - 1, r) && (r == M3_ROWS - 1 || !has(c - 1, r + 1))) piece(B, x, y, -32, 0);
            }
            if (!has(c - 1, r)) {
                piece(L, x, y);
                if (r != 0 && has(c, r - 1) && (c == 0 || !has(c - 1, r - 1))) piece(L, x, y, 0, -32);
            }
            if (!has(c + 1, r)) {
                piece(R, x, y);
                if (r != 0 && has(c, r - 1) && (c == M3_COLS - 1 || !has(c + 1, r - 1))) piece(R, x, y, 0, -32);
            }
        }
    }
    // Corners need a second pass so that they lie over all the straight pieces.
    for (int r = 0; r < M3_ROWS; ++r) {
        for (int c = 0; c < M3_COLS; ++c) {
            const bool A = has(c, r - 1), Bl = has(c, r + 1), Lf = has(c - 1, r), Rt = has(c + 1, r);
            double x, y;
            // An empty cell has no object to read a position from, so it is computed.
            CellToScreen(c, r, x, y);
            if (!has(c, r)) {
                if (Rt && A) piece(LTI, x, y);
                if (Lf && A) piece(RTI, x, y);
                if (Lf && Bl) piece(RBI, x, y);
                if (Rt && Bl) piece(LBI, x, y);
                continue;
            }
            // An outer corner is left out when the diagonal cell exists, because the empty cells
            // between them draw inner corners there. With only (1, 1) and (2, 2) occupied, (1, 2)
            // draws LTI and (2, 1) draws RBI at the point where the two touch.
            if (!Lf && !A && (c == 0 || r == 0 || !has(c - 1, r - 1))) piece(LTO, x, y);
            if (!Rt && !A && (c == M3_COLS - 1 || r == 0 || !has(c + 1, r - 1))) piece(RTO, x, y);
            if (!Rt && !Bl && (c == M3_COLS - 1 || r == M3_ROWS - 1 || !has(c + 1, r + 1))) piece(RBO, x, y);
            if (!Lf && !Bl && (c == 0 || r == M3_ROWS - 1 || !has(c - 1, r + 1))) piece(LBO, x, y);
        }
    }
}
