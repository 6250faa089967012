// M3Item.cpp: the motion every piece shares, the standard piece and the three covers (box, stone, leaf).
#include "match3/M3Item.h"

#include <cmath>

#include "engine/hge.h"
#include "match3/M3.h"
#include "match3/M3Effect.h"
#include "media/FlyingObject.h"
#include "media/Picture.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Without an engine both random helpers return the lower bound, so every roll below becomes a
// fixed value instead of failing.
float RandomFloat(float lo, float hi) { return g_hge ? g_hge->Random_Float(lo, hi) : lo; }
int RandomInt(int lo, int hi) { return g_hge ? g_hge->Random_Int(lo, hi) : lo; }
double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

void DeleteItem(CM3Item* item) { delete item; }

// ---------------------------------------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------------------------------------

void CM3Item::MoveToDyingList() {
    // The dying flag makes a repeated call harmless: a piece enters dyingItems at most once. With
    // no level the flag stays clear as well.
    if (dying || !g_m3) return;
    dying = true;
    g_m3->dyingItems.push_back(this);
}

void CM3Item::CellCentre(float& cx, float& cy) const {
    // Falls back to a half cell of 32 when no level exists. The halves are integers, so an odd
    // cell size rounds down.
    const int hw = g_m3 ? g_m3->cellW / 2 : 32, hh = g_m3 ? g_m3->cellH / 2 : 32;
    cx = float(x + hw);
    cy = float(y + hh);
}

double CM3Item::CoverAlpha(bool appearing, double appearTime) const {
    double a = 1;
    // Invisible for the first 0.3 of appearTime, then a linear rise to full at 1.0; at 0.65 the
    // result is 0.5.
    if (appearing) a = Clamp01((appearTime - 0.3) / 0.7);
    // Replaces the appearing value rather than scaling it. The cover is opaque at flyOutTime 0,
    // half faded at 0.35 and gone from 0.7 on. Only the board fade below multiplies.
    if (g_m3 && g_m3->flyOut) a = Clamp01((1 - g_m3->flyOutTime - 0.3) / 0.7);
    if (g_m3 && g_m3->boardHideState != 0) a *= g_m3->boardAlpha;
    return a;
}

void CM3Item::DrawCentred(const CPicture* picture, double alpha, double dx, double dy) const {
    if (!picture || !g_m3) return;
    double w = 0, h = 0;
    picture->GetSize(w, h);
    // x and y are the cell's top left corner, so a picture larger than the cell overhangs equally
    // on both sides: 80 wide in a 64 cell starts 8 to the left.
    picture->Render(x - (w - g_m3->cellW) * 0.5 + dx, y - (h - g_m3->cellH) * 0.5 + dy, alpha);
}

// ---------------------------------------------------------------------------------------------------------
// Base motion
// ---------------------------------------------------------------------------------------------------------

void CM3Item::FinishSwap() {
    // The level is used without a test because Update, which calls this, has already returned when
    // there is none. Both cells must be looked up before col and row change below.
    CM3* level = g_m3;
    CM3Cell* here = level->At(col, row);
    CM3Cell* there = level->At(targetCol, targetRow);
    CM3Item* partner = there ? there->item : nullptr;
    // Both pieces are exchanged by whichever finishes first; the other then no longer swaps, so the
    // exchange happens once.
    const int fromCol = col, fromRow = row;
    col = targetCol;
    row = targetRow;
    swapping = false;
    level->CellToScreen(col, row, x, y);
    // The partner gets the old coordinates and loses its swapping flag, which keeps its own Update
    // from exchanging the two again.
    if (partner && partner != this) {
        partner->col = fromCol;
        partner->row = fromRow;
        partner->swapping = false;
        partner->swapProgress = 1;
        level->CellToScreen(fromCol, fromRow, partner->x, partner->y);
    }
    // The cells' item pointers must follow the coordinates changed above, otherwise the board and
    // the pieces would disagree about who stands where.
    if (here && there) std::swap(here->item, there->item);
    CM3Item* pieces[2] = {this, partner};
    // Runs after the exchange, so a bonus activates from its new cell. Either piece, or both, can
    // be a bonus.
    for (CM3Item* p : pieces) {
        if (p && p->kind == M3K_BONUS) {
            static_cast<CM3BonusItem*>(p)->Activate(true, false);
        }
    }
    if (!partner) return;
    // Gives the piece opposite the one of kind k, or null if neither has that kind. For two pieces
    // of kind k it returns the partner, which the M3K_STANDART tests below then reject.
    auto other = [&](int k) -> CM3Item* {
        if (kind == k) return partner;
        if (partner->kind == k) return this;
        return nullptr;
    };
    // Coordinates passed on here are those after the swap. The standard piece is flagged only when
    // no key slide starts; the coin case below works the same way with its pair search.
    if (CM3Item* s = other(M3K_KEY); s && s->kind == M3K_STANDART) {
        const CM3Item* key = s == partner ? this : partner;
        if (!level->StartKeySlide(key->col, key->row, s->col, s->row)) static_cast<CM3StandartItem*>(s)->swappedWithKey = true;
    }
    if (CM3Item* s = other(M3K_COIN); s && s->kind == M3K_STANDART) {
        const CM3Item* coin = s == partner ? this : partner;
        if (!level->FindHalfCoinPair(coin->col, coin->row, s->col, s->row)) {
            static_cast<CM3StandartItem*>(s)->swappedWithHalfCoin = true;
        }
    }
}

// The states are tried in a fixed order: falling, swapping, dropIn, dying, flying, and last a
// piece at rest, which is snapped to its cell. The first that applies sets the position and
// returns, so an earlier state hides the later ones.
void CM3Item::Update(double dt) {
    CM3* level = g_m3;
    if (!level) return;
    if (falling) {
        level->idleTime = 0;
        dropIn = false;
        // Straight fall: fallProgress runs from 0 to 1 for one move from (col, row) to the target,
        // and fallSpeed is in such moves per second. It gains 50 per second up to 15.
        if (col == targetCol) {
            diagonalStarted = false;
            fallProgress += fallSpeed * dt;
            fallSpeed = std::min(fallSpeed + 50 * dt, 15.0);
        } else {
            // A sideways step cuts the speed once, on entry; a straight step rearms the cut.
            // Coming in at 10, the piece drops to 7 and advances at 4.9 per second, since progress
            // is scaled by 0.7 too.
            if (!diagonalStarted) {
                diagonalStarted = true;
                fallSpeed = std::min(fallSpeed * 0.7, 10.5);
            }
            fallProgress += fallSpeed * dt * 0.7;
            fallSpeed = std::min(fallSpeed + 5 * dt, 10.5);
        }
        if (fallProgress >= 1) {
            fallProgress = 1;
            // Testing arrived first plays the landing sound once, at a random volume, even if
            // further updates come while the piece still counts as falling. Neither col, row nor
            // falling is changed here.
            if (!arrived) {
                static const double Volumes[5] = {1.0, 0.7, 0.5, 0.4, 0.3};
                level->PlaySound(M3S_ITEM_DROP, Volumes[Game_Rand() % 5]);
            }
            arrived = true;
        }
        double x0, y0, x1, y1;
        level->CellToScreen(col, row, x0, y0);
        level->CellToScreen(targetCol, targetRow, x1, y1);
        x = x0 + (x1 - x0) * fallProgress;
        y = y0 + (y1 - y0) * fallProgress;
        return;
    }
    if (swapping) {
        // One direction takes a sixth of a second, so a refused swap, out and back, takes about a
        // third.
        const double step = 6 * dt;
        if (returning) {
            swapProgress -= step;
            if (swapProgress <= 0) {
                swapProgress = 0;
                swapping = returning = false;
            }
        } else {
            swapProgress += step;
            if (swapProgress >= 1) {
                // FinishSwap has already put both pieces on their new cells, so the interpolation
                // below is skipped. A swap that is not valid turns round at full distance instead.
                if (swapValid) {
                    FinishSwap();
                    return;
                }
                swapProgress = 1;
                returning = true;
            }
        }
        double x0, y0, x1, y1;
        level->CellToScreen(col, row, x0, y0);
        level->CellToScreen(targetCol, targetRow, x1, y1);
        x = x0 + (x1 - x0) * swapProgress;
        y = y0 + (y1 - y0) * swapProgress;
        return;
    }
    if (dropIn) {
        // Two full sine waves in about 0.42 seconds, their height shrinking from 2 to 0. At a
        // phase of Pi/2 the offset is 1.75.
        dropInTime += 30 * dt;
        if (dropInTime >= 4 * Pi) {
            dropIn = false;
            dropInTime = 0;
            // With this set, a diagonal step coming next starts at the full 6.0 without the 0.7
            // cut.
            diagonalStarted = true;
            fallSpeed = 6.0;
        }
        level->CellToScreen(col, row, x, y);
        y += std::sin(dropInTime) * (2 - 2 * dropInTime / (4 * Pi));
        return;
    }
    // A dying or flying piece gets x and y from CM3StandartItem::Update; snapping it to the cell
    // here would cancel that movement.
    if (dying) return;
    if (kind == M3K_STANDART) {
        const auto* s = static_cast<const CM3StandartItem*>(this);
        if (s->flyingIn || s->flyingOut) return;
    }
    level->CellToScreen(col, row, x, y);
}

// ---------------------------------------------------------------------------------------------------------
// Standard piece
// ---------------------------------------------------------------------------------------------------------

CM3StandartItem::CM3StandartItem() {
    kind = M3K_STANDART;
    crustDelay = RandomFloat(0.7f, 0.8f);
}

// The piece owns its two paths and the crust effect. The colour tally rises on destruction, not in
// Remove, so deleting a piece with a valid colour for any reason while the level exists counts it.
CM3StandartItem::~CM3StandartItem() {
    delete flyInPath;
    delete flyOutPath;
    M3_DeleteEffect(crustEffect);
    if (g_m3 && colour >= 0 && colour < M3_MAX_PALETTE) ++g_m3->removedByColour[colour];
}

void CM3StandartItem::Update(double dt) {
    if (dying) {
        dyingTime += dt;
        spinAngle += spinRate * dt;
        if (spinAngle > 2 * Pi) spinAngle -= 2 * Pi;
        else if (spinAngle < -2 * Pi) spinAngle += 2 * Pi;
        // Screen y grows downwards: Remove gives a negative velocityY, and gravity turns the throw
        // into a fall capped at maxFallSpeed.
        x += velocityX * dt;
        y += velocityY * dt;
        velocityY = std::min(velocityY + gravity * dt, maxFallSpeed);
        // This is the moment when the fade in Render reaches zero.
        if (dyingTime >= fadeDelay + fadeDuration) deleteNow = true;
    }
    if (flyingIn && g_m3) {
        if (flyInPath) {
            flyInPath->UpdateAccelBrake(dt);
            if (flyInPath->done) {
                flyInProgress = 1;
                delete flyInPath;
                flyInPath = nullptr;
            } else {
                x = flyInPath->posX;
                y = flyInPath->posY;
                flyInProgress = flyInPath->length > 0 ? flyInPath->dist / flyInPath->length : 1;
            }
        }
        // Covers both a path that ended just now and a fly-in that never had one. The dropIn
        // bounce begins in this same update, because the base Update runs further down.
        if (!flyInPath) {
            flyingIn = false;
            g_m3->CellToScreen(col, row, x, y);
            dropIn = true;
        }
        g_m3->animating = true;
    }
    if (flyingOut && flyOutPath) {
        flyOutPath->UpdateAccelBrake(dt);
        // flyingOut stays set after the path is gone, and progress 1 means zero alpha in Render,
        // so the piece remains hidden and is not snapped back to its cell.
        if (flyOutPath->done) {
            flyOutProgress = 1;
            delete flyOutPath;
            flyOutPath = nullptr;
        } else {
            x = flyOutPath->posX;
            y = flyOutPath->posY;
            flyOutProgress = flyOutPath->length > 0 ? flyOutPath->dist / flyOutPath->length : 1;
        }
    }
    M3_UpdateEffect(crustEffect, dt);
    // The crust waits until the fly-in is over. After crustDelay the effect starts once and
    // crustAlpha rises at 2 per second: 0.25 seconds past the delay it is 0.5, and just after 0.5
    // seconds the crust is complete.
    if (stoned && !flyingIn && !crustComplete && g_m3) {
        g_m3->animating = true;
        crustTime += dt;
        if (crustTime > crustDelay) {
            if (!crustEffectFired) {
                float cx, cy;
                CellCentre(cx, cy);
                M3_DeleteEffect(crustEffect);
                crustEffect = M3_StartEffect("particles\\stoned_item_appears.psi", cx, cy);
                crustEffectFired = true;
            }
            crustAlpha = Clamp01(2 * (crustTime - crustDelay));
            if (crustTime > crustDelay + 0.5) crustComplete = true;
        }
    }
    CM3Item::Update(dt);
    if (wobbling) {
        wobbleTime -= dt;
        if (wobbleTime <= 0) wobbling = false;
    }
    // Stops at 2.0, the end of the chain's flash in Render.
    if (chained && !flyingIn && chainTime < 2.0) chainTime = std::min(chainTime + dt, 2.0);
}

void CM3StandartItem::Render(int layer) {
    if ((layer != 11 && layer != 18) || deleteNow || !g_m3) return;
    const CM3* level = g_m3;
    double alpha = 1, angle = 0;
    if (flyingIn) {
        alpha = flyInProgress;
        // Squaring makes the turn slow down towards landing: with flyInSpin 2 at half way the
        // angle is 1 radian, and at progress 1 it is 0.
        angle = std::pow(flyInSpin * (1 - flyInProgress), 2);
    }
    if (level->boardHideState != 0) alpha *= level->boardAlpha;
    if (flyingOut) {
        // Assigned, not multiplied, so it discards the board fade above; the falling case for
        // spawned pieces further down replaces alpha in the same way.
        alpha = 1 - flyOutProgress;
        angle = std::pow(flyOutSpin * flyOutProgress, 2);
    }
    const CPicture* plain = level->PiecePicture(colour, false);
    const CPicture* stonedPic = level->PiecePicture(colour, true);
    double w = level->cellW, h = level->cellH;
    if (plain) plain->GetSize(w, h);
    double offX = (w - level->cellW) * 0.5, offY = (h - level->cellH) * 0.5;
    if (wobbling && !falling && !dying && !hit) {
        // wobbleTime counts down from 1, so it serves as both phase and amplitude: the shake
        // starts at up to 2 and dies away to nothing.
        offX += 2 * std::sin(wobbleRateX * wobbleTime) * wobbleTime;
        offY += 2 * std::sin(wobbleRateY * wobbleTime) * wobbleTime;
    }
    if (falling && spawned) alpha = fallProgress;
    double s = 1, ox = 0, oy = 0, g = 0;
    if (dying) {
        // The shift is half of the added tenth, which keeps the enlarged piece centred. A hit
        // piece at hitTimer 1 has the same scale, shift and glow of 0.5, so hit passes into dying
        // without a jump.
        s = 1.1;
        ox = -0.05 * w;
        oy = -0.05 * h;
        if (dyingTime < 0.1) {
            // Over the first 0.1 seconds u goes from 0.5 to 1 and the glow from 0.5 to 0.
            const double u = 0.5 + 5 * dyingTime;
            g = 2 * u * (1 - u);
        }
        if (dyingTime > fadeDelay) alpha *= 1 - (dyingTime - fadeDelay) / fadeDuration;
        angle = spinAngle;
    } else if (hit) {
        const double t = hitTimer;
        s = 1 + 0.1 * t;
        ox = -0.05 * t * w;
        oy = -0.05 * t * h;
        g = t - t * t / 2;
    }
    const double px = x - offX + ox, py = y - offY + oy;
    if (level->shuffleRunning) {
        const double p = level->shuffleTime;
        // A piece with no remembered colour fades into itself. The return below means crust, glow
        // and chain are not drawn during a shuffle.
        if (savedColour < 0) savedColour = colour;
        const CPicture* before = level->PiecePicture(savedColour, stoned);
        const CPicture* after = level->PiecePicture(colour, stoned);
        if (before) before->Render(px, py, 1 - p, s, angle);
        if (after) after->Render(px, py, p, s, angle);
        return;
    }
    const CPicture* last = nullptr;
    if (stoned && crustComplete) {
        if (stonedPic) stonedPic->Render(px, py, alpha, s, angle);
        last = stonedPic;
    } else if (stoned) {
        if (stonedPic) {
            if (plain) plain->Render(px, py, alpha * (1 - crustAlpha), s, angle);
            stonedPic->Render(px, py, alpha * crustAlpha, s, angle);
        }
        last = plain;
    } else {
        if (plain) plain->Render(px, py, alpha, s, angle);
        last = plain;
    }
    if (g > 0 && last) last->Render(px, py, g * alpha, s, angle, true);
    if (crustEffect) crustEffect->Render(1.0);
    if (chained && chainTime > 0 && level->pictures.chain) {
        // The chain fades in over the first second and stays, while the second pass peaks at 1 and
        // is gone at 2: at 1.5 they are 1 and 0.5.
        const double a = std::min(chainTime, 1.0);
        const double b = chainTime <= 1 ? chainTime : 2 - chainTime;
        DrawCentred(level->pictures.chain, a * alpha, ox, oy);
        double cw = 0, ch = 0;
        level->pictures.chain->GetSize(cw, ch);
        level->pictures.chain->Render(x - (cw - level->cellW) * 0.5 + ox, y - (ch - level->cellH) * 0.5 + oy, b * alpha,
                                      1.0, 0.0, true);
    }
}

void CM3StandartItem::Remove() {
    // Nothing is deleted here; the values rolled below drive the dying branch of Update, which
    // sets deleteNow once the fade ends.
    MoveToDyingList();
    spinAngle = 0;
    spinRate = RandomFloat(1.0f, 5.0f);
    gravity = RandomFloat(600.0f, 1800.0f);
    maxFallSpeed = RandomFloat(400.0f, 1200.0f);
    fadeDuration = RandomFloat(0.3f, 0.4f);
    fadeDelay = RandomFloat(0.1f, 0.2f);
    // Degrees to radians. At 62 degrees and speed 200 the piece leaves at about 94 sideways and
    // 177 upwards, and the coin toss below picks left or right.
    const double theta = RandomFloat(62.0f, 75.0f) * 1.5707963705062866 / 90;
    const double v = RandomFloat(150.0f, 350.0f);
    velocityX = v * std::cos(theta);
    velocityY = -v * std::sin(theta);
    if (RandomInt(0, 1) == 1) velocityX = -velocityX;
}

// Handles only sound and effect; stoned and the crust fields keep their values.
void CM3StandartItem::ClearStoned() {
    if (g_m3) g_m3->PlaySound(M3S_STONED_CLEAR);
    float cx, cy;
    CellCentre(cx, cy);
    M3_DeleteEffect(crustEffect);
    crustEffect = M3_StartEffect("particles\\stoned_item_combo.psi", cx, cy);
}

void CM3StandartItem::StartWobble() {
    wobbling = true;
    wobbleTime = 1.0;
    wobbleRateX = RandomFloat(50.0f, 70.0f);
    wobbleRateY = RandomFloat(50.0f, 70.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Box and stone
// ---------------------------------------------------------------------------------------------------------

CM3SolidItem::~CM3SolidItem() { M3_DeleteEffect(explosion); }

void CM3SolidItem::Update(double dt) {
    // A dying box or stone lives on while its explosion is set, so the burst can still be drawn.
    // With no effect it goes at the first update.
    if (dying && !explosion) deleteNow = true;
    if (appearing) {
        appearTime += dt;
        if (appearTime > 1.0) appearing = false;
    }
    M3_UpdateEffect(explosion, dt);
    CM3Item::Update(dt);
}

// True tells the caller that the burst has been drawn in place of the cover.
bool CM3SolidItem::RenderBurst() const {
    if (!explosion) return false;
    explosion->Render(1.0);
    return true;
}

void CM3SolidItem::Burst(const char* effect) {
    float cx, cy;
    CellCentre(cx, cy);
    explosion = M3_StartEffect(effect, cx, cy);
}

CM3BoxItem::CM3BoxItem() {
    kind = M3K_BOX;
    look = RandomInt(0, 2);
    if (g_m3) g_m3->hadBoxes = true;
}

void CM3BoxItem::Render(int layer) {
    if ((layer != 11 && layer != 18) || !g_m3) return;
    // The burst must be tried before the dying test, since a cover that is bursting is already
    // dying.
    if (RenderBurst() || dying) return;
    DrawCentred(g_m3->pictures.box[look % 3], CoverAlpha(appearing, appearTime));
}

void CM3BoxItem::Remove() {
    MoveToDyingList();
    if (!g_m3) return;
    g_m3->PlaySound(M3S_BOX_EXPLOSION);
    g_m3->AddShards(x, y, M3PS_BOX);
    Burst("particles\\box_mech_explosion.psi");
}

CM3StoneItem::CM3StoneItem() {
    kind = M3K_STONE;
    look = RandomInt(0, 2);
}

void CM3StoneItem::Render(int layer) {
    if ((layer != 14 && layer != 15 && layer != 18) || !g_m3) return;
    // Layer 14 holds only the shadow, which just subtype 1 has. The burst is kept out of it and
    // belongs to the other two layers.
    if (layer == 14 && subtype != 1) return;
    if ((layer != 14 && RenderBurst()) || dying) return;
    const double a = CoverAlpha(appearing, appearTime);
    if (layer == 14) {
        DrawCentred(g_m3->pictures.stoneShadow, a);
        return;
    }
    if (subtype == 1) DrawCentred(g_m3->pictures.stone[look % 3], a);
    else if (subtype == 2) DrawCentred(g_m3->pictures.looseStone[look % 3], a);
}

void CM3StoneItem::Remove() {
    MoveToDyingList();
    if (!g_m3) return;
    if (subtype == 1) {
        g_m3->AddShards(x, y, M3PS_STONE_GROUND);
        g_m3->PlaySound(M3S_GROUND_CLEAR);
    } else {
        g_m3->PlaySound(M3S_BOMB_EXPLOSION);
        g_m3->AddShards(x, y, M3PS_STONE_DROPPING);
    }
    Burst("particles\\stone_explosion.psi");
}

// ---------------------------------------------------------------------------------------------------------
// Leaf cover
// ---------------------------------------------------------------------------------------------------------

CM3LeafItem::CM3LeafItem() {
    kind = M3K_LEAF;
    look = RandomInt(0, 2);
}

void CM3LeafItem::Update(double dt) {
    // A leaf has no burst to wait for, so it goes at its next update. The base Update is not
    // called, so no motion state moves a leaf.
    if (dying) deleteNow = true;
    if (appearing) {
        appearTime += dt;
        if (appearTime > 1.0) appearing = false;
    }
}

void CM3LeafItem::Render(int layer) {
    if (layer != 11 || dying || !g_m3) return;
    DrawCentred(g_m3->pictures.leaf[look % 3], CoverAlpha(appearing, appearTime));
}

void CM3LeafItem::Remove() {
    MoveToDyingList();
    if (!g_m3) return;
    g_m3->PlaySound(M3S_BREAK_LEAF);
    g_m3->AddShards(x, y, M3PS_LEAF);
}

// ---------------------------------------------------------------------------------------------------------
// Breaking covers next to matches
// ---------------------------------------------------------------------------------------------------------

namespace {

// Flags each piece of the given kind that touches a masked cell, and leaves removal to others.
// With a box at (3, 4) and (3, 5) in the mask, the first step already marks it.
void HitNextToMatches(CM3& level, const CM3Mask& mask, int pieceKind) {
    static const int Steps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            CM3Cell* cell = level.At(c, r);
            if (!cell || !cell->item || cell->item->kind != pieceKind) continue;
            // Fog, ice or a zhuk on the cell shields its cover from neighbouring matches.
            if (cell->fogged || cell->iced || cell->zhukPresent) continue;
            for (const auto& s : Steps) {
                const int nc = c + s[0], nr = r + s[1];
                // The board test must come first, because it keeps the mask index in range at the
                // edges. A cover already hit is left as it is.
                if (!M3OnBoard(nc, nr) || !mask[M3Index(nc, nr)] || cell->item->hit) continue;
                if (!level.NoWallBetween(c, r, nc, nr)) continue;
                cell->item->hit = true;
                // One matching neighbour is enough; several around the same cover still count as a
                // single hit.
                break;
            }
        }
    }
}

}  // namespace

void CM3::HitBoxesNearMatches(const CM3Mask& mask) { HitNextToMatches(*this, mask, M3K_BOX); }
void CM3::DamageLeavesNearMatches(const CM3Mask& mask) { HitNextToMatches(*this, mask, M3K_LEAF); }
