// M3Fire.cpp: torches, fire and fog on a match-3 board.
//
// A torch (CM3FireSourceItem) stands on its cell and sets matched cells beside it alight; fire creeps
// through the matched area one pass at a time and thaws the frozen coins it touches. The torches go out
// together at the first frame step in which no coin is frozen any more. Fog covers a cell's piece until a
// match beside it (or a blast over it) clears it, and then drifts up and fades.
//
// A fire's life rests on its moves and its timer, never on its flames: a burning cell whose flame effect
// has died (a finite description) lights a new one, and a cell without a flame description burns just as
// long, unseen. Only a fire that is going out drops to no fire once its flames are gone.
#include <cmath>

#include "engine/hge.h"
#include "match3/M3.h"
#include "match3/M3Effect.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/SoundSample.h"

namespace {

const char* const FlameNames[2] = {"particles\\cells_on_fire_1.psi", "particles\\cells_on_fire_2.psi"};
const char* const FogNames[3] = {"particles\\item_fog1.psi", "particles\\item_fog2.psi", "particles\\item_fog3.psi"};

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The spreading passes' neighbour order: below, right, left, above.
const int SpreadSteps[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
const int Orthogonal[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The torch
// ---------------------------------------------------------------------------------------------------------

CM3FireSourceItem::~CM3FireSourceItem() { M3_DeleteEffect(flame); }

void CM3FireSourceItem::Update(double dt) {
    if (dying && !flame) deleteNow = true;
    if (fadingIn) {
        fadeInTime += dt;
        if (fadeInTime > 1.0) fadingIn = false;
    }
    if (!flame && !dying && g_m3) {
        flame = M3_StartEffect(FlameNames[0], float(x + g_m3->cellW / 2), float(y + g_m3->cellH / 2));
    } else if (flame) {
        M3_UpdateEffect(flame, dt);
    }
    CM3Item::Update(dt);
}

void CM3FireSourceItem::Render(int layer) {
    const CM3* level = g_m3;
    if (!level || layer != (dying ? 18 : 9)) return;
    double a = 1;
    if (fadingIn) a = Clamp01((fadeInTime - 0.3) / 0.7);
    if (level->flyOut) a = Clamp01((1 - level->flyOutTime - 0.3) / 0.7);
    if (level->boardHideState == 0) {
        if (hit) a = Clamp01(1 - hitTimer);
        if (const CPicture* torch = level->pictures.torch) {
            double w = 0, h = 0;
            torch->GetSize(w, h);
            torch->Render(x - (0.7 * w - level->cellW) / 2, y - (0.7 * h - level->cellH) / 2, a, 0.7);
        }
    }
    // The flame burns on while the board hides: it is the torch's light, not its picture.
    if (flame) flame->Render(1.0);
}

void CM3FireSourceItem::Remove() {
    if (flame) flame->Stop();
    MoveToDyingList();
}

void CM3::RemoveAllFireSources() {
    for (CM3Cell* cell : cells) {
        if (cell && cell->item && cell->item->kind == M3K_FIRESOURCE) cell->item->hit = true;
    }
    if (levelNumber == 14 && !GameCompleted() && !hint && !pauseMenu && !help) OpenHint("Hints\\torch_and_fire.xml", 0);
}

// ---------------------------------------------------------------------------------------------------------
// Fire
// ---------------------------------------------------------------------------------------------------------

void CM3::SpreadFire(const CM3Mask& mask, bool playerMove) {
    if (firstUpdate == 2) return;
    int lit[M3_CELLS] = {};
    int burning = 0;
    for (int i = 0; i < M3_CELLS; ++i) {
        const CM3Cell* cell = cells[i];
        if (!cell) continue;
        if (cell->fireState != 0) {
            lit[i] = 1;
            ++burning;
        }
        if (cell->item && cell->item->kind == M3K_FIRESOURCE) lit[i] = 1;
    }
    bool changed = true;
    for (int pass = 0; pass < 100 && changed; ++pass) {
        changed = false;
        for (int r = 0; r < M3_ROWS; ++r) {
            for (int c = 0; c < M3_COLS; ++c) {
                CM3Cell* cell = At(c, r);
                if (!cell) continue;
                const int i = M3Index(c, r);
                if (mask[i]) {
                    if (cell->fireState == 1) cell->fireMoves = 2;
                    else if (cell->fireState == 2) cell->igniteDelay = 0.01;
                }
                if (!lit[i]) continue;
                for (const auto& s : SpreadSteps) {
                    const int nc = c + s[0], nr = r + s[1];
                    CM3Cell* next = At(nc, nr);
                    if (!next || !NoWallBetween(c, r, nc, nr)) continue;
                    if (next->item && next->item->kind == M3K_COIN) {
                        auto* coin = static_cast<CM3CoinItem*>(next->item);
                        if (coin->state == 6 && !coin->uncoverPending) {
                            coin->uncoverPending = true;
                            float cx, cy;
                            next->Centre(cx, cy);
                            M3_DeleteEffect(next->iceEffect);
                            next->iceEffect = M3_StartEffect("particles\\freeze_single_break.psi", cx, cy);
                            AddShards(next->x, next->y, M3PS_ICE);
                            PlaySound(M3S_BREAK_ICE);
                        }
                    }
                    const int ni = M3Index(nc, nr);
                    if (mask[ni] && !lit[ni] && !next->attrs[M3A_DisableFire]) {
                        lit[ni] = pass + 2;
                        changed = true;
                    }
                }
            }
        }
    }
    for (int i = 0; i < M3_CELLS; ++i) {
        if (lit[i] < 2) continue;
        cells[i]->igniteDelay = 0.01 + 0.2 * (lit[i] - 2);
        ++burning;
    }
    if (burning > 8 && playerMove) {
        int excess = burning - 8;
        for (int r = 0; r < M3_ROWS && excess > 0; ++r) {
            for (int c = 0; c < M3_COLS && excess > 0; ++c) {
                CM3Cell* cell = At(c, r);
                if (cell && cell->fireState == 1 && cell->fireMoves > 0) {
                    --cell->fireMoves;
                    --excess;
                }
            }
        }
    }
}

void CM3::TickCellCounters() {
    for (CM3Cell* cell : cells) {
        if (!cell || cell->fireState == 0) continue;
        if (cell->fireMoves > 0) --cell->fireMoves;
        cell->fireTimer = 0;
    }
}

void CM3Cell::UpdateFire(double dt) {
    CM3* level = g_m3;
    if (!level) return;
    float cx, cy;
    Centre(cx, cy);
    for (int k = 0; k < 2; ++k) {
        M3_UpdateEffect(fireEffects[k], dt);
        // A burning cell keeps its flames: one that died on its own is lit again.
        if (fireState == 1 && !fireEffects[k]) fireEffects[k] = M3_StartEffect(FlameNames[k], cx, cy);
    }
    if (fireState != 0) {
        fireTimer += dt;
        fireHeat -= dt;
        if (fireHeat < 0) fireHeat = 0;
        if (fireState == 2 && !fireEffects[0] && !fireEffects[1]) fireState = 0;
        if ((level->firstUpdate == 2 && fireHeat == 0) || (fireMoves == 0 && fireTimer > 1.0)) {
            for (CParticleSystem* e : fireEffects) {
                if (e) e->Stop();
            }
            fireState = 2;
        }
    }
    if (igniteDelay > 0) {
        igniteDelay -= dt;
        if (igniteDelay <= 0) {
            igniteDelay = 0;
            fireState = 1;
            fireMoves = 2;
            for (int k = 0; k < 2; ++k) {
                if (!fireEffects[k]) fireEffects[k] = M3_StartEffect(FlameNames[k], cx, cy);
            }
            const CSoundSample* appears = level->Sample(M3S_FIRE_APPEARS);
            if (!appears || !appears->IsPlaying()) level->PlaySound(M3S_FIRE_APPEARS);
            fireHeat = 0.8;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Fog
// ---------------------------------------------------------------------------------------------------------

void CM3::PlaceFog(int col, int row) {
    CM3Cell* cell = At(col, row);
    if (!cell) return;
    cell->fogPresent = true;
    cell->fogged = true;
    const int look = g_hge ? g_hge->Random_Int(0, 2) : 0;
    M3_DeleteEffect(cell->fogEffect);
    cell->fogEffect = M3_StartEffect(FogNames[look], float(cell->x + 0.5 * cellW), float(cell->y + 0.5 * cellH));
    cell->fogRiseAccel = 2.0 + 1.5 * look;
}

void CM3::ClearFogNearMatches(const CM3Mask& mask) {
    for (int c = 0; c < M3_COLS; ++c) {
        for (int r = 0; r < M3_ROWS; ++r) {
            CM3Cell* cell = At(c, r);
            if (!cell || !cell->fogPresent || cell->fogClearTime != 0 || cell->zhukPresent) continue;
            for (const auto& s : Orthogonal) {
                const int nc = c + s[0], nr = r + s[1];
                if (M3OnBoard(nc, nr) && mask[M3Index(nc, nr)] && At(nc, nr) && NoWallBetween(c, r, nc, nr)) {
                    cell->fogClearPending = true;
                    break;
                }
            }
        }
    }
}

void CM3Cell::UpdateFog(double dt) {
    CM3* level = g_m3;
    if (!level) return;
    if (fogClearPending && fogClearTime == 0) {
        if (fogEffect) fogEffect->Stop();
        fogClearTime = 0.0001;
        level->PlaySound(M3S_FOG_DISABLED);
    }
    M3_UpdateEffect(fogEffect, dt);
    if (fogClearTime > 0) {
        fogClearTime += dt;
        if (fogClearTime > 0.3) fogged = false;
        if (fogEffect) {
            fogRiseSpeed += fogRiseAccel * dt;
            fogRise += fogRiseSpeed;
            fogEffect->MoveTo(float(x + 0.5 * level->cellW), float(y + 0.5 * level->cellH - fogRise), true);
        }
    }
}
