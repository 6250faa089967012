// M3Coins.cpp: coins in their eight states, keys, water drops, and the rules that slide half coins and
// keys onto their partners.
#include <cmath>

#include "engine/hge.h"
#include "match3/M3.h"
#include "match3/M3Effect.h"
#include "media/BeamSystem.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/SoundSample.h"

namespace {

// Without an engine both helpers return the low bound, so callers need no test of their own and
// get a value that is in range.
float RandomFloat(float lo, float hi) { return g_hge ? g_hge->Random_Float(lo, hi) : lo; }
int RandomInt(int lo, int hi) { return g_hge ? g_hge->Random_Int(lo, hi) : lo; }
double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Quadratic ease in and out over 0 to 1: u = 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875,
// so a slide starts and stops gently.
double Ease(double u) { return u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u); }

// Null for an empty cell as well as for any other kind of piece, so callers test one pointer
// instead of testing the kind before the cast.
CM3CoinItem* CoinIn(CM3Item* item) { return item && item->kind == M3K_COIN ? static_cast<CM3CoinItem*>(item) : nullptr; }
// Meaningful only for the two halves, 7 and 8. Any other state would yield 7, so callers check the
// state first.
int PartnerState(int state) { return state == 7 ? 8 : 7; }

// Marks or frees both end cells and everything between, in either direction. SlideBlocked and the
// match rules read the flag, so a slide must be released with the same two columns it was reserved
// with.
void SetReserved(CM3& level, int row, int fromCol, int toCol, bool on) {
    for (int c = std::min(fromCol, toCol); c <= std::max(fromCol, toCol); ++c) {
        if (CM3Cell* cell = level.At(c, row)) cell->reserved = on;
    }
}

// The eased position between two cells of a row.
void SlidePosition(const CM3& level, CM3Item& piece, double u) {
    // Only the drawn position changes here. The piece's col stays the start column until the slide
    // ends, which is what lets every frame be worked out from the same two cells.
    double x0, y0, x1, y1;
    level.CellToScreen(piece.col, piece.row, x0, y0);
    level.CellToScreen(piece.targetCol, piece.targetRow, x1, y1);
    piece.x = x0 + Ease(u) * (x1 - x0);
    piece.y = y0 + Ease(u) * (y1 - y0);
}

// Moves a sliding piece from its cell into the target cell, when the target is free; false (and the piece
// back on its own cell) when something else stands there, so no piece is ever overwritten.
bool MoveIntoTarget(CM3& level, CM3Item& piece) {
    CM3Cell* from = level.At(piece.col, piece.row);
    CM3Cell* to = level.At(piece.targetCol, piece.row);
    // The piece must still be the one held by its start cell. Emptying that cell and filling the
    // target happen together, so exactly one cell owns the piece at any time.
    if (to && !to->item && from && from->item == &piece) {
        from->item = nullptr;
        to->item = &piece;
        piece.col = piece.targetCol;
    }
    // Done on both outcomes: after a refused move col is still the start column, so the piece
    // snaps back there and no stale target is left.
    piece.targetCol = piece.col;
    level.CellToScreen(piece.col, piece.row, piece.x, piece.y);
    return to && to->item == &piece;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Coin
// ---------------------------------------------------------------------------------------------------------

CM3CoinItem::CM3CoinItem() {
    kind = M3K_COIN;
    // The first idle turn comes after 3 to 30 seconds, drawn per coin, so coins made together do
    // not all spin at once.
    idlePeriod = RandomFloat(3.0f, 30.0f);
    // Only bound here. Update fires it at the coin's centre each time an idle animation begins.
    glow = M3_BindEffect("particles\\coin_glow.psi");
}

CM3CoinItem::~CM3CoinItem() {
    // The coin is counted when it is destroyed, after its flight, not when it is taken. Halves are
    // left out: a half that merges is deleted with state 7 or 8 still set, and the coin it
    // completed counts later.
    if (g_m3 && state != 7 && state != 8) ++g_m3->coinsCollected;
    M3_DeleteEffect(trail);
    M3_DeleteEffect(trail2);
    M3_DeleteEffect(fillEffects[0]);
    M3_DeleteEffect(fillEffects[1]);
    M3_DeleteEffect(frostEffect);
    M3_DeleteEffect(glow);
}

// State 6 starts its effect at the cell centre, so the coin needs its position before this call.
// The old effect is deleted first, so setting the state again does not leak one.
void CM3CoinItem::SetState(int s) {
    state = s;
    if (s == 6) {
        float cx, cy;
        CellCentre(cx, cy);
        M3_DeleteEffect(frostEffect);
        frostEffect = M3_StartEffect("graph\\m3\\Coin\\FrozenCoinIdleParticle.psi", cx, cy);
    }
}

// The common end of uncovering, unlocking, filling and joining. Frame 0 and the cleared flags make
// the coin start at rest, whatever animation its earlier state was in.
void CM3CoinItem::BecomePlain() {
    state = 1;
    animating = shaking = false;
    frame = 0;
}

// Takes 0.3 seconds a column, so column 2 to column 5 lasts 0.9. The coin stays in its start
// cell's item until SlideStep ends the slide; until then the whole span is reserved.
void CM3CoinItem::StartSlide(int toCol) {
    if (!g_m3) return;
    targetCol = toCol;
    targetRow = row;
    SetReserved(*g_m3, row, col, toCol, true);
    slideDuration = 0.3 * std::abs(toCol - col);
    slideTime = 0;
    sliding = true;
}

void CM3CoinItem::Update(double dt) {
    CM3* level = g_m3;
    if (!level) return;
    CM3Cell* cell = level->At(col, row);
    // Uncovering waits for the cell's blast delay to run out, so the cover breaks when the blast
    // reaches the cell and not when it is set off.
    if (uncoverPending && (!cell || cell->blastDelay == 0)) {
        if (state == 2 || state == 5 || state == 6) {
            if (state == 2) level->AddShards(x, y, M3PS_COIN_LEAF_1 + (cell ? cell->looks % 3 : 0));
            if (state == 5) {
                level->AddShards(x, y, M3PS_STONED_COIN);
                level->PlaySound(M3S_DIRTY_CLEAR);
            }
            // The effect is stopped but kept: it is still updated and drawn below, and is freed by
            // the destructor or by a new SetState(6).
            if (state == 6 && frostEffect) frostEffect->Stop();
            BecomePlain();
            uncoverPending = false;
        }
    }
    // The flight of a taken coin: a throw with gravity and a capped fall speed. The coin may be
    // deleted once fadeDelay + fadeDuration has passed, which is when the alpha in Render reaches
    // zero.
    if (dying) {
        dyingTime += dt;
        x += velocityX * dt;
        y += velocityY * dt;
        velocityY = std::min(velocityY + gravity * dt, maxFallSpeed);
        if (dyingTime >= fadeDelay + fadeDuration) deleteNow = true;
        float cx, cy;
        CellCentre(cx, cy);
        // The trails are moved before they are updated, so new particles come out at the coin's
        // position of this frame.
        for (CM3Effect* t : {trail, trail2}) {
            if (!t) continue;
            t->MoveTo(cx, cy);
            t->Update(float(dt));
        }
    }
    if (appearing) {
        appearTime += dt;
        if (appearTime > 1.0) appearing = false;
    }
    if (animating && shaking) {
        shakeTime -= dt;
        if (shakeTime < 0) {
            shaking = animating = false;
            shakeStep = 0;
        } else {
            shakeStep += dt;
            if (shakeStep > 0.04) {
                shakeStep = 0;
                // The reach of the shake shrinks with the time left: up to 2.5 pixels at the
                // start, 1.25 at half a second, nothing at the end. A new offset is drawn about
                // every 0.04 seconds.
                shakeX = RandomFloat(float(-2.5 * shakeTime), float(2.5 * shakeTime));
                shakeY = RandomFloat(float(-2.5 * shakeTime), float(2.5 * shakeTime));
            }
        }
    } else if (animating) {
        // Twelve frames of 0.05 seconds make a turn of 0.6. A dying coin spins faster as it flies:
        // 1.5 times the speed at first, 6 times after one second.
        frameTime += dt * (dying ? 1.5 * (3 * dyingTime + 1) : 1.0);
        if (frameTime >= 0.05) {
            ++frame;
            frameTime -= 0.05;
            if (frame >= 12) {
                frame = 0;
                // An idle coin stops after one full turn, back on frame 0; a dying one keeps
                // spinning.
                if (!dying) animating = false;
            }
        }
    } else if (dying) {
        animating = true;
    } else if (state == 1 || state == 2 || state == 3 || state == 5 || state == 6) {
        // States 4, 7 and 8 have no idle animation. The wait restarts from zero after each one,
        // with a newly drawn period.
        idleTime += dt;
        if (idleTime >= idlePeriod) {
            const int n = level->coinsOnBoard;
            // The fewer coins are left, the more often they draw the eye: in state 1, 3 coins wait
            // 2 to 6 seconds, 4 coins 8 to 15, and 11 coins 15 to 25. The count comes from the
            // last UpdateCoinsAfterMatch.
            if (state == 1) idlePeriod = n <= 3 ? RandomFloat(2, 6) : (n <= 10 ? RandomFloat(8, 15) : RandomFloat(15, 25));
            else if (state == 3) idlePeriod = RandomFloat(2, 5);
            else idlePeriod = n <= 3 ? RandomFloat(2, 6) : RandomFloat(10, 50);
            animating = true;
            idleTime = 0;
            // Only a plain coin spins. The covered, locked and frozen ones shake for a second
            // instead, since their cover would not turn with them.
            if (state != 1) {
                shaking = true;
                shakeTime = 1.0;
            }
            if (glow) {
                float cx, cy;
                CellCentre(cx, cy);
                glow->FireAt(cx, cy);
            }
        }
    }
    // Set by the water drop that sinks into the shape. The state stays 4 for this second while
    // Render fades one picture into the other, then the coin is plain.
    if (filling) {
        fillTime += dt;
        if (fillTime >= 1.0) {
            filling = false;
            BecomePlain();
        }
    }
    M3_UpdateEffect(fillEffects[0], dt);
    M3_UpdateEffect(fillEffects[1], dt);
    if (glow) glow->Update(float(dt));
    if (frostEffect) frostEffect->Update(float(dt));
    if (state == 6) level->firstUpdate = 0;
    if (sliding) {
        SlideStep(dt);
        // SlideStep sets x and y itself, so the base step must not run as well. The half may also
        // have just joined the dying list.
        return;
    }
    if (dying || (state != 7 && state != 8)) return;
    CM3Item::Update(dt);
    // Only state 7 looks for a partner, on its right, so a pair lying side by side starts one
    // slide and not two towards each other. The cell was looked up before the base step, hence the
    // test that it still holds this coin.
    if (state != 7 || swapping || !cell || cell->item != this) return;
    CM3Cell* right = level->At(col + 1, row);
    const CM3CoinItem* partner = right ? CoinIn(right->item) : nullptr;
    if (partner && !right->fogged && !right->iced && partner->state == 8 && !partner->sliding && !cell->RightWall()) {
        StartSlide(col + 1);
    }
}

void CM3CoinItem::SlideStep(double dt) {
    CM3& level = *g_m3;
    // While a reserved cell of the row is blasted the clock stands still and the piece waits where
    // it is. The sound plays on the first step that moves, as slideTime is still zero then.
    if (!level.SlideBlocked(row)) {
        if (slideTime == 0) level.PlaySound(M3S_KEY_MOVING);
        slideTime += dt;
    }
    if (slideTime <= slideDuration) {
        SlidePosition(level, *this, slideTime / slideDuration);
        return;
    }
    // Must come before col or targetCol changes, so that the cells freed are the same ones
    // StartSlide reserved.
    SetReserved(level, row, col, targetCol, false);
    CM3Cell* target = level.At(targetCol, row);
    if (CM3CoinItem* coin = target ? CoinIn(target->item) : nullptr; coin && coin != this) {
        if (dying) return;
        // The two halves become one coin: the one standing in the target turns plain and the
        // arriving one goes. With halves in columns 2 and 3 and the left one sliding, column 3
        // ends with the whole coin and column 2 empty.
        if (coin->state == 7 || coin->state == 8) {
            coin->BecomePlain();
            // The cell lets go before the half enters the dying list, or the piece would have two
            // owners and be deleted twice.
            if (CM3Cell* own = level.At(col, row); own && own->item == this) own->item = nullptr;
            sliding = false;
            MoveToDyingList();
            // No flight for a merged half: it goes at once, because the partner already shows the
            // whole coin.
            deleteNow = true;
            level.BoardChanged();
            return;
        }
        // The partner changed state on the way: the half stays where it started.
        sliding = false;
        targetCol = col;
        level.CellToScreen(col, row, x, y);
        return;
    }
    sliding = false;
    if (!MoveIntoTarget(level, *this) || level.hint || level.HintShown(5)) return;
    // A partner two cells away with a piece between that a swap could move: show how.
    for (int c = 0; c < M3_COLS; ++c) {
        // MoveIntoTarget has already set col to the new column. With this half in column 2 and a
        // partner in column 4, the swap tested is column 2 with column 3. Only the first partner
        // found is tried.
        const CM3CoinItem* other = CoinIn(level.ItemAt(c, row));
        if (!other || std::abs(c - col) != 2 || other->sliding || (other->state != 7 && other->state != 8)) continue;
        if (level.CanSwap(col, row, (col + c) / 2, row)) level.OpenComboHint(5, 10, x, y);
        break;
    }
}

void CM3CoinItem::Render(int layer) {
    if ((layer != 11 && layer != 18) || !g_m3) return;
    const CM3& level = *g_m3;
    const CM3Pictures& pics = level.pictures;
    double a = 1;
    // Nothing shows for the first half second, then the coin fades in: appearTime 0.75 gives 0.5.
    // The fly-out below is the reverse and replaces the alpha instead of multiplying it, with the
    // coin gone at flyOutTime 0.5.
    if (appearing) a = Clamp01((appearTime - 0.5) * 2);
    if (level.boardHideState != 0) a *= level.boardAlpha;
    if (level.flyOut) a = Clamp01((1 - level.flyOutTime - 0.5) * 2);
    if (dying && dyingTime > fadeDelay) a *= 1 - (dyingTime - fadeDelay) / fadeDuration;
    if (trail2) trail2->Render(0.5 * a * a);
    const double sx = animating && shaking ? -shakeX : 0, sy = animating && shaking ? -shakeY : 0;
    const CM3Cell* cell = level.At(col, row);
    switch (state) {
        case 7:
        case 8:
            DrawCentred(state == 7 ? pics.coinLeft : pics.coinRight, a, 1, 2);
            break;
        case 4:
            if (filling) {
                // The shape stays opaque until 0.5 while the coin fades in, and the coin is opaque
                // from then on while the shape fades out, so the pair is never see-through in the
                // middle.
                DrawCentred(pics.coinShape, Clamp01(2 * (1 - fillTime)));
                DrawCentred(pics.coinFrames[frame % 12], Clamp01(2 * fillTime));
            } else {
                DrawCentred(pics.coinShape, a);
            }
            break;
        case 5:
            DrawCentred(pics.coinStoned, a, sx, sy);
            break;
        case 6:
            DrawCentred(pics.coinFrozen, a, sx, sy);
            break;
        default: {
            // Every frame is placed by the size of the first, so the spin does not wobble.
            const CPicture* f = pics.coinFrames[frame % 12];
            if (f && pics.coinFrames[0]) {
                double w = 0, h = 0;
                pics.coinFrames[0]->GetSize(w, h);
                f->Render(x - (w - level.cellW) * 0.5 + sx, y - (h - level.cellH) * 0.5 + sy, a);
            }
            if (trail) trail->Render(a);
            if (glow) glow->Render(a);
            // The leaf is chosen by the cell's looks, the same way Update chooses its shards, so
            // the pieces that fly off match the picture.
            if (state == 2) DrawCentred(pics.coinLeaf[cell ? cell->looks % 3 : 0], a);
            if (state == 3) DrawCentred(pics.coinLock, a);
            break;
        }
    }
    // Drawn in every state, since the second effect starts while the coin fills and may outlast
    // the change to a plain coin.
    for (const CM3Effect* e : fillEffects) {
        if (e) e->Render(1.0);
    }
    if (frostEffect) frostEffect->Render(1.0);
}

void CM3CoinItem::Remove() {
    // A half cannot be collected. It returns without dying set, and CM3Cell::Update then keeps it
    // in its cell and clears its hit flag. The dying test keeps a coin from being paid out twice.
    if (state == 7 || state == 8 || dying || !g_m3) return;
    if (g_profiles) {
        g_profiles->AddTotalCoins(1);
        // The lifetime-coin achievements: 1000 first, so a coin that crosses both gives 1000 now and
        // 300 with the next coin.
        const int total = g_profiles->GetTotalCoins();
        if (g_profiles->GetAchievement(5) == 0 && total >= 1000) g_m3->GrantAchievement(5);
        else if (g_profiles->GetAchievement(4) == 0 && total >= 300) g_m3->GrantAchievement(4);
    }
    MoveToDyingList();
    g_m3->PlaySound(M3S_COIN_TAKEN);
    gravity = RandomFloat(1000, 1250);
    maxFallSpeed = RandomFloat(800, 900);
    fadeDuration = RandomFloat(0.2f, 0.3f);
    fadeDelay = RandomFloat(0.6f, 1.0f);
    // The throw is 40 to 75 degrees above the horizontal, converted to radians. At 60 degrees and
    // speed 300 the coin starts with 150 sideways and about 260 upwards, which is negative because
    // y grows downwards.
    const double theta = RandomFloat(40, 75) * 1.5707963705062866 / 90;
    const double v = RandomFloat(250, 350);
    velocityX = v * std::cos(theta);
    velocityY = -v * std::sin(theta);
    if (RandomInt(0, 1) == 1) velocityX = -velocityX;
    // A shake still running would take the shaking branch of Update in place of the spin and shift
    // the drawn picture.
    shaking = false;
    float cx, cy;
    CellCentre(cx, cy);
    trail = M3_StartEffect("particles\\amulet_trail.psi", cx, cy);
    trail2 = M3_StartEffect("particles\\amulet_trail2.psi", cx, cy);
}

// ---------------------------------------------------------------------------------------------------------
// Key
// ---------------------------------------------------------------------------------------------------------

CM3KeyItem::CM3KeyItem() {
    kind = M3K_KEY;
    // The beam is optional: if the level has no description or SetInfo refuses it, the pointer
    // stays null and the key is updated and drawn without one.
    if (g_m3 && g_m3->keyBeam) {
        beam = new CBeamSystem;
        if (beam->SetInfo(g_m3->keyBeam)) {
            beam->Fire();
        } else {
            delete beam;
            beam = nullptr;
        }
    }
}

CM3KeyItem::~CM3KeyItem() { delete beam; }

// Timed and reserved like a half coin's slide. toCoin only decides whether the key fades and the
// lock sounds on the way in; what happens at the end depends on what the target holds by then.
void CM3KeyItem::StartSlide(int toCol, bool toCoin) {
    if (!g_m3) return;
    targetCol = toCol;
    targetRow = row;
    SetReserved(*g_m3, row, col, toCol, true);
    slideDuration = 0.3 * std::abs(toCol - col);
    slideToCoin = toCoin;
    slideTime = 0;
    slideAlpha = 1.0;
    sliding = true;
}

void CM3KeyItem::Update(double dt) {
    if (beam) beam->Update(float(dt));
    pulseTime += dt;
    // A key has no flight: the first update after Remove marks it for deletion.
    if (dying) {
        deleteNow = true;
        return;
    }
    if (appearing) {
        appearTime += dt;
        if (appearTime > 1.0) appearing = false;
    }
    if (sliding) SlideStep(dt);
    else CM3Item::Update(dt);
}

void CM3KeyItem::SlideStep(double dt) {
    CM3& level = *g_m3;
    if (!level.SlideBlocked(row)) {
        if (slideTime == 0) level.PlaySound(M3S_KEY_MOVING);
        slideTime += dt;
    }
    if (slideTime <= slideDuration) {
        SlidePosition(level, *this, slideTime / slideDuration);
        double tx, ty;
        level.CellToScreen(targetCol, row, tx, ty);
        const double d = std::fabs(tx - x);
        // Over the last 40 pixels the key fades in step with the distance, so 10 pixels away it
        // has alpha 0.25. The playing test keeps the sound from being restarted on every one of
        // those frames.
        if (d < 40 && slideToCoin) {
            if (!IsSamplePlaying(level.Sample(M3S_LOCK_UNLOCKED))) level.PlaySound(M3S_LOCK_UNLOCKED);
            slideAlpha = d / 40;
        }
        return;
    }
    SetReserved(level, row, col, targetCol, false);
    sliding = false;
    CM3Cell* target = level.At(targetCol, row);
    if (CM3CoinItem* coin = target ? CoinIn(target->item) : nullptr) {
        if (coin->state == 3) {
            coin->BecomePlain();
            level.AddShards(coin->x, coin->y, M3PS_COIN_LOCK);
        }
        // Unlike CM3Cell::Update, nobody clears the cell for this path, so it is emptied here
        // before Remove passes the key to the dying list.
        if (CM3Cell* own = level.At(col, row); own && own->item == this) own->item = nullptr;
        Remove();
        level.BoardChanged();
        return;
    }
    // No coin at the end: the key just settles in the cell that the match opened, or goes back if
    // another piece took it.
    const bool moved = MoveIntoTarget(level, *this);
    slideAlpha = 1.0;
    if (!moved || level.hint || level.HintShown(6)) return;
    // As for half coins, a locked coin exactly two columns away is worth a hint when swapping the
    // key with the piece between is allowed.
    for (int c = 0; c < M3_COLS; ++c) {
        const CM3CoinItem* coin = CoinIn(level.ItemAt(c, row));
        if (!coin || std::abs(c - col) != 2 || coin->sliding || coin->state != 3) continue;
        if (level.CanSwap(col, row, (col + c) / 2, row)) level.OpenComboHint(6, 11, x, y);
        break;
    }
}

void CM3KeyItem::Render(int layer) {
    if (layer != 12 || !g_m3) return;
    const CM3& level = *g_m3;
    double a = 1;
    if (appearing) a = Clamp01((appearTime - 0.3) / 0.7);
    if (level.boardHideState != 0) a *= level.boardAlpha;
    // A sliding key uses its own alpha in place of the ones above, and the fly-out, coming last,
    // overrides both.
    if (sliding) a = slideAlpha;
    if (level.flyOut) a = Clamp01((1 - level.flyOutTime - 0.3) / 0.7);
    if (beam) {
        // Set at each drawing because the key moves while it slides or falls.
        beam->originX = float(x + level.cellW / 2);
        beam->originY = float(y + level.cellH / 2);
        beam->Render(a);
    }
    const CPicture* p = level.pictures.key;
    if (!p) return;
    double w = 0, h = 0;
    p->GetSize(w, h);
    // The size swings 3 percent either way, one pulse taking a little over a second.
    const double s = 1 + 0.03 * std::sin(6 * pulseTime);
    // Scaled about the cell's centre, as the key pulses in place.
    p->Render(x + level.cellW * 0.5 - w * s * 0.5, y + level.cellH * 0.5 - h * s * 0.5, a, s);
}

// Does not touch the cell. The caller clears its item, as SlideStep and CM3Cell::Update do.
void CM3KeyItem::Remove() { MoveToDyingList(); }

// ---------------------------------------------------------------------------------------------------------
// Water drop
// ---------------------------------------------------------------------------------------------------------

CM3KapljaItem::CM3KapljaItem() {
    kind = M3K_KAPLJA;
    // Started at the origin because the drop has no place yet; Update and Render move both effects
    // to it.
    shine[0] = M3_StartEffect("particles\\drop_shining.psi", 0, 0);
    shine[1] = M3_StartEffect("particles\\drop_shining1.psi", 0, 0);
}

CM3KapljaItem::~CM3KapljaItem() {
    M3_DeleteEffect(shine[0]);
    M3_DeleteEffect(shine[1]);
}

void CM3KapljaItem::Update(double dt) {
    CM3* level = g_m3;
    if (!level) return;
    if (dying && sinkProgress > 1.0) {
        deleteNow = true;
        // col and row are still those of the cell the drop left, so row + 1 is the coin being
        // filled. Its second effect starts as the drop vanishes into it, about 0.2 seconds after
        // the first.
        if (CM3CoinItem* coin = CoinIn(level->ItemAt(col, row + 1))) {
            float cx, cy;
            coin->CellCentre(cx, cy);
            M3_DeleteEffect(coin->fillEffects[1]);
            coin->fillEffects[1] = M3_StartEffect("particles\\coin_from_shape2.psi", cx, cy);
        }
    }
    if (appearing) {
        appearTime += dt;
        if (appearTime > 1.0) appearing = false;
    }
    if (!falling && !dying) {
        CM3CoinItem* coin = CoinIn(level->ItemAt(col, row + 1));
        CM3Cell* own = level->At(col, row);
        // The shape keeps state 4 while it fills, so the filling test stops a second drop from
        // being spent on it. The drop must also be the piece its cell holds.
        if (coin && coin->state == 4 && !coin->filling && own && own->item == this) {
            coin->filling = true;
            coin->fillTime = 0;
            float cx, cy;
            coin->CellCentre(cx, cy);
            M3_DeleteEffect(coin->fillEffects[0]);
            coin->fillEffects[0] = M3_StartEffect("particles\\coin_from_shape1.psi", cx, cy);
            // Emptied before Remove for the sake of single ownership. The drop then sinks from the
            // dying list while its old cell is free for a refill.
            own->item = nullptr;
            Remove();
            level->BoardChanged();
        }
    }
    // A shape two rows down is one swap away: in row 3 with the shape in row 5, swapping with row
    // 4 puts the drop right above it. Hint 7 opens for that once the swap is allowed.
    if (!falling && !dying && row + 2 < M3_ROWS && !level->hint && !level->HintShown(7)) {
        const CM3CoinItem* shape = CoinIn(level->ItemAt(col, row + 2));
        if (shape && shape->state == 4 && level->CanSwap(col, row, col, row + 1)) level->OpenComboHint(7, 12, x, y);
    }
    if (sinking) {
        // The sink takes 0.2 seconds. Progress runs past 1 to signal the end, so the position uses
        // a capped copy and does not overshoot the cell below.
        sinkProgress += 5 * dt;
        double x0, y0, x1, y1;
        level->CellToScreen(col, row, x0, y0);
        level->CellToScreen(targetCol, targetRow, x1, y1);
        const double k = std::min(sinkProgress, 1.0);
        x = x0 + (x1 - x0) * k;
        y = y0 + (y1 - y0) * k;
    }
    CM3Item::Update(dt);
    // The shine follows the drop as it falls, so none of it is left where the effect was first fired.
    const float cx = float(x + level->cellW / 2), cy = float(y + level->cellH / 2);
    if (shine[0]) shine[0]->MoveTo(cx, cy + 20, true);
    if (shine[1]) shine[1]->MoveTo(cx, cy + 10, true);
    M3_UpdateEffect(shine[0], dt);
    M3_UpdateEffect(shine[1], dt);
}

void CM3KapljaItem::Render(int layer) {
    if ((layer != 12 && layer != 18) || !g_m3) return;
    const CM3& level = *g_m3;
    double a = 1;
    if (appearing) a = Clamp01((appearTime - 0.3) / 0.7);
    if (level.boardHideState != 0) a *= level.boardAlpha;
    if (dying) a = Clamp01(1 - sinkProgress);
    if (level.flyOut) a = Clamp01((1 - level.flyOutTime - 0.3) / 0.7);
    DrawCentred(level.pictures.drop, a);
    const float cx = float(x + level.cellW / 2), cy = float(y + level.cellH / 2);
    if (shine[0]) {
        shine[0]->MoveTo(cx, cy + 20, true);
        shine[0]->Render(a);
    }
    if (shine[1]) {
        shine[1]->MoveTo(cx, cy + 10, true);
        shine[1]->Render(a);
    }
}

void CM3KapljaItem::Remove() {
    MoveToDyingList();
    sinking = true;
    // col and row are kept as the start of the sink and only the target is set a row lower; Update
    // moves the drop between the two.
    targetCol = col;
    targetRow = row + 1;
    dropIn = false;
    for (CM3Effect* s : shine) {
        if (s) s->Stop();
    }
    if (g_m3) g_m3->PlaySound(M3S_GOLD_TO_SHAPE);
}

// ---------------------------------------------------------------------------------------------------------
// The level's coin and key rules
// ---------------------------------------------------------------------------------------------------------

bool CM3::SlideBlocked(int row) const {
    for (int c = 0; c < M3_COLS; ++c) {
        const CM3Cell* cell = At(c, row);
        // Both flags are needed: a blast elsewhere in the row holds nothing up, while one on any
        // reserved cell stops every slide of that row, even another piece's.
        if (cell && cell->reserved && cell->blasted) return true;
    }
    return false;
}

bool CM3::HalfCoinPasses(int c, int r, const CM3Mask& mask, int partnerState, bool forKey) const {
    const CM3Cell* cell = At(c, r);
    if (!cell) return false;
    // A matched cell counts as open because its piece is going. A cell reserved by another slide
    // does not.
    if (mask[M3Index(c, r)] && !cell->reserved) {
        const CM3Item* p = cell->item;
        if (!p || p->kind != M3K_STANDART) return true;
        const auto* s = static_cast<const CM3StandartItem*>(p);
        // A bonus piece blocks the way, and so does the piece just swapped with this half or key.
        // Such a cell then fails the coin test below, as it holds no coin.
        if (s->bonusType == 0 && !(forKey ? s->swappedWithKey : s->swappedWithHalfCoin)) return true;
    }
    if (cell->fogged || cell->iced) return false;
    const CM3CoinItem* coin = CoinIn(cell->item);
    if (!coin || coin->state != partnerState) return false;
    // A half needs a partner that is standing still; a key does not ask.
    return forKey || !coin->sliding;
}

void CM3::SlideThroughMatches(CM3Item* piece, const CM3Mask& mask, bool forKey) {
    const int c = piece->col, r = piece->row;
    const int partner = forKey ? 3 : PartnerState(static_cast<CM3CoinItem*>(piece)->state);
    int left = 0, right = 0;
    for (int k = c - 1; k >= 0; --k) {
        if (!HalfCoinPasses(k, r, mask, partner, forKey)) break;
        // A cell stores the wall on its right, so going left the wall to test is the one of the
        // cell entered, and going right the one of the cell left behind. HalfCoinPasses has
        // already ruled out a missing cell.
        if (At(k, r)->RightWall()) break;
        ++left;
    }
    for (int k = c + 1; k < M3_COLS; ++k) {
        if (!HalfCoinPasses(k, r, mask, partner, forKey)) break;
        const CM3Cell* before = At(k - 1, r);
        if (before && before->RightWall()) break;
        ++right;
    }
    auto holdsCoin = [&](int k) { return CoinIn(ItemAt(k, r)) != nullptr; };
    // A run that ends on a coin beats a longer one that does not, and the right side is asked
    // first. A half in column 3 with matches in 4 and 5 and its partner in 6 gets right = 3 and
    // slides to column 6.
    if (right > 0 && holdsCoin(c + right)) left = 0;
    else if (left > 0 && holdsCoin(c - left)) right = 0;
    // Equal runs go right if any coin lies further right in the row, otherwise left. Two blocked
    // sides also come through here and leave both counts zero.
    if (right == left) {
        bool coinRight = false;
        for (int k = c + 1; k < M3_COLS; ++k) coinRight = coinRight || holdsCoin(k);
        if (coinRight) left = 0;
        else right = 0;
    }
    if (left == 0 && right == 0) return;
    const int target = right > left ? c + right : c - left;
    if (forKey) static_cast<CM3KeyItem*>(piece)->StartSlide(target, holdsCoin(target));
    else static_cast<CM3CoinItem*>(piece)->StartSlide(target);
}

namespace {

// True when at least one matched piece was moved by the player. Matches that form by falling
// pieces alone therefore slide nothing.
bool PlayerMadeMatch(const CM3& level, const CM3Mask& mask) {
    for (int i = 0; i < M3_CELLS; ++i) {
        if (mask[i] && level.cells[i] && level.cells[i]->item && level.cells[i]->item->movedByPlayer) return true;
    }
    return false;
}

}  // namespace

void CM3::UpdateCoinsAfterMatch(const CM3Mask& mask, bool fromBlast) {
    static const int Steps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    coinsOnBoard = 0;
    // The count is taken afresh on each call and sets the pace of the idle animations. Halves
    // slide after a blast or a player's match.
    const bool slideThrough = fromBlast || PlayerMadeMatch(*this, mask);
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            CM3Cell* cell = At(c, r);
            CM3CoinItem* coin = cell ? CoinIn(cell->item) : nullptr;
            // A coin in a reserved cell is part of a slide already under way. This also covers a
            // partner that a half started towards earlier in this same loop, so the two do not set
            // off at each other.
            if (!coin || cell->reserved) continue;
            ++coinsOnBoard;
            if (cell->fogged || cell->iced || cell->zhukPresent) continue;
            if (!fromBlast) {
                for (const auto& s : Steps) {
                    const int nc = c + s[0], nr = r + s[1];
                    // Only the four direct neighbours count, and a wall between shields the coin
                    // from the match.
                    if (!M3OnBoard(nc, nr) || !mask[M3Index(nc, nr)] || !NoWallBetween(c, r, nc, nr)) continue;
                    if (coin->state == 1 && !coin->hit) {
                        // Only marked here: CM3Cell::Update runs the hit timer at ten times real
                        // time and calls Remove after about 0.1 seconds.
                        coin->hit = true;
                        coinHintMoves = 0;
                    } else if (coin->state == 2) {
                        // The state stays 2 until Update uncovers the coin, so one match takes off
                        // the leaf but cannot also collect the coin, even with several matched
                        // neighbours.
                        coin->uncoverPending = true;
                        PlaySound(M3S_BREAK_LEAF);
                    }
                }
            }
            if ((coin->state == 7 || coin->state == 8) && !coin->sliding && slideThrough) {
                SlideThroughMatches(coin, mask, false);
            }
        }
    }
}

void CM3::SlideKeysIntoMatches(const CM3Mask& mask, bool fromBlast) {
    if (!fromBlast && !PlayerMadeMatch(*this, mask)) return;
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            CM3Item* item = ItemAt(c, r);
            if (item && item->kind == M3K_KEY && !static_cast<CM3KeyItem*>(item)->sliding) {
                SlideThroughMatches(item, mask, true);
            }
        }
    }
}

bool CM3::FindHalfCoinPair(int c1, int r1, int c2, int r2) {
    CM3CoinItem* half = CoinIn(ItemAt(c2, r2));
    // The second cell is looked at first and the first only if it holds no half, so at most one
    // slide starts per call.
    if (!half || (half->state != 7 && half->state != 8)) half = CoinIn(ItemAt(c1, r1));
    if (!half || (half->state != 7 && half->state != 8) || half->sliding) return false;
    const int p = PartnerState(half->state), c = half->col, r = half->row;
    const CM3CoinItem* l = CoinIn(ItemAt(c - 1, r));
    const CM3CoinItem* rt = CoinIn(ItemAt(c + 1, r));
    const bool left = l && l->state == p && !At(c - 1, r)->RightWall();
    const bool right = rt && rt->state == p && !At(c, r)->RightWall();
    if (!left && !right) return false;
    // With partners on both sides the left one wins.
    half->StartSlide(right && !left ? c + 1 : c - 1);
    return true;
}

bool CM3::StartKeySlide(int c1, int r1, int c2, int r2) {
    CM3Item* item = ItemAt(c2, r2);
    if (!item || item->kind != M3K_KEY) item = ItemAt(c1, r1);
    if (!item || item->kind != M3K_KEY) return false;
    auto* key = static_cast<CM3KeyItem*>(item);
    if (key->sliding) return false;
    const int c = key->col, r = key->row;
    const CM3CoinItem* l = CoinIn(ItemAt(c - 1, r));
    const CM3CoinItem* rt = CoinIn(ItemAt(c + 1, r));
    // The same wall rule as for the halves: the left neighbour's right wall, or the key's own. A
    // side counts only with a coin of state 3.
    const bool left = l && l->state == 3 && !At(c - 1, r)->RightWall();
    const bool right = rt && rt->state == 3 && !At(c, r)->RightWall();
    if (!left && !right) return false;
    const int target = right && !left ? c + 1 : c - 1;
    key->StartSlide(target, CoinIn(ItemAt(target, r)) != nullptr);
    return true;
}

namespace {

// The cell beyond `at` on the far side from `other`, in the snapshot, and whether a wall stands between.
const CM3CoinItem* FarCoin(const CM3& level, const CM3Snapshot& snap, int ac, int ar, int oc, int orow) {
    // Mirrors the other cell about this one: a piece in column 3 with the other in column 2 looks
    // at column 4. For a vertical pair the mirrored cell is in another row and is refused, as
    // halves and keys join only along a row.
    const int fc = ac + (ac - oc), fr = ar + (ar - orow);
    if (!M3OnBoard(fc, fr) || fr != ar) return nullptr;
    if (!level.NoWallBetween(ac, ar, fc, fr)) return nullptr;
    return CoinIn(snap[M3Index(fc, fr)]);
}

}  // namespace

bool CM3::CanHalfCoinsSwap(const CM3Snapshot& snap, int c1, int r1, int c2, int r2) const {
    int hc = c2, hr = r2, oc = c1, orow = r1;
    const CM3CoinItem* half = CoinIn(snap[M3Index(c2, r2)]);
    // If the second cell holds no half, the roles of the two cells are exchanged, so the far side
    // is always measured from the half.
    if (!half || (half->state != 7 && half->state != 8)) {
        half = CoinIn(snap[M3Index(c1, r1)]);
        hc = c1, hr = r1, oc = c2, orow = r2;
    }
    if (!half || (half->state != 7 && half->state != 8) || half->sliding) return false;
    const CM3CoinItem* far = FarCoin(*this, snap, hc, hr, oc, orow);
    return far && far->state == PartnerState(half->state);
}

bool CM3::CanKeySwap(const CM3Snapshot& snap, int c1, int r1, int c2, int r2) const {
    int kc = c2, kr = r2, oc = c1, orow = r1;
    const CM3Item* key = snap[M3Index(c2, r2)];
    if (!key || key->kind != M3K_KEY) {
        key = snap[M3Index(c1, r1)];
        kc = c1, kr = r1, oc = c2, orow = r2;
    }
    if (!key || key->kind != M3K_KEY || static_cast<const CM3KeyItem*>(key)->sliding) return false;
    // Works on the snapshot alone and starts no slide, so it can be asked about a swap without
    // changing the board.
    const CM3CoinItem* far = FarCoin(*this, snap, kc, kr, oc, orow);
    return far && far->state == 3;
}

bool CM3::CanDropCleanCoin(const CM3Snapshot& snap, int c1, int r1, int c2, int r2) const {
    const CM3Item* a = snap[M3Index(c1, r1)];
    const CM3Item* b = snap[M3Index(c2, r2)];
    // Only a vertical pair with a drop in it qualifies, and neither cell may be empty.
    if (!a || !b || c1 != c2 || (a->kind != M3K_KAPLJA && b->kind != M3K_KAPLJA)) return false;
    // The cell under the lower of the two: rows 4 and 5 look at row 6. On the bottom row there is
    // nothing below to fill.
    const int below = std::max(r1, r2) + 1;
    if (below >= M3_ROWS) return false;
    const CM3CoinItem* coin = CoinIn(snap[M3Index(c1, below)]);
    return coin && coin->state == 4;
}
