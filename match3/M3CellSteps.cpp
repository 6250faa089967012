// M3CellSteps.cpp: a cell's own states, stepped after its pieces every frame: fog, the blast state, ice
// breaking and forming, fire, the ladybug, and the DisableFire glow.
#include "match3/M3Cell.h"

#include "match3/M3.h"
#include "match3/M3Effect.h"
#include "match3/M3Item.h"

namespace {

// An effect that never dies out (an endless description) holds its state no longer than this many seconds.
constexpr double EndlessEffectCap = 4.0;

}  // namespace

void CM3Cell::Centre(float& cx, float& cy) const {
    const int hw = g_m3 ? g_m3->cellW / 2 : 32, hh = g_m3 ? g_m3->cellH / 2 : 32;
    cx = float(x + hw);
    cy = float(y + hh);
}

void CM3Cell::UpdateStates(double dt) {
    CM3* level = g_m3;
    if (!level) return;
    float cx, cy;
    Centre(cx, cy);
    if (fogPresent) UpdateFog(dt);
    if (blasted) {
        if (blastDelay > 0) {
            blastDelay -= dt;
            if (blastDelay <= 0) {
                blastDelay = 0;
                static const int Steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
                for (const auto& s : Steps) {
                    CM3Item* it = level->ItemAt(col + s[0], row + s[1]);
                    if (it && it->kind == M3K_STANDART) static_cast<CM3StandartItem*>(it)->StartWobble();
                }
            }
        }
        if (blastDelay == 0) {
            M3_UpdateEffect(blastEffects[0], dt);
            M3_UpdateEffect(blastEffects[1], dt);
        }
        blastDuration -= dt;
        // Effects that never die out cannot hold the cell once the blast's time is over.
        if (blastDuration <= 0 && ((!blastEffects[0] && !blastEffects[1]) || blastDuration < -EndlessEffectCap)) {
            M3_DeleteEffect(blastEffects[0]);
            M3_DeleteEffect(blastEffects[1]);
            blasted = false;
            blastDuration = 0;
        }
        level->idleTime = 0;
    } else if (blastDelay > 0) {
        blastDelay = 0;
    }
    if (iced && iceBreakPending && blastDelay == 0 && !iceEffect) {
        iced = false;
        iceBreakPending = false;
        iceEffect = M3_StartEffect("particles\\freeze_single_break.psi", cx, cy);
        level->AddShards(x, y, M3PS_ICE);
        level->PlaySound(M3S_BREAK_ICE);
    }
    if (iceForming) {
        if (level->moves == 0) level->animating = true;
        iceFormTime += dt;
        if (iceFormTime > 1.0 && !iceSpawnStarted) {
            iceSpawnStarted = true;
            M3_DeleteEffect(iceEffect);
            iceEffect = M3_StartEffect("particles\\freeze_spawn.psi", cx, cy);
            level->PlaySound(M3S_SPAWN_ICE);
        }
        if (iceSpawnStarted) {
            M3_UpdateEffect(iceEffect, dt);
            if (!iceEffect || iceFormTime > 1.0 + EndlessEffectCap) {
                M3_DeleteEffect(iceEffect);
                iced = true;
                iceForming = false;
            }
        }
    } else {
        M3_UpdateEffect(iceEffect, dt);
    }
    UpdateMarker(dt);
    UpdateFire(dt);
    if (zhukState != 0) UpdateZhuk(dt);
    if (attrs[M3A_DisableFire]) {
        static const char* const Names[2] = {"particles\\disable_fire1.psi", "particles\\disable_fire2.psi"};
        for (int k = 0; k < 2; ++k) {
            if (!disableFireEffects[k]) disableFireEffects[k] = M3_StartEffect(Names[k], cx, cy);
            else disableFireEffects[k]->Update(float(dt));
        }
    }
    UpdateCannonTile(dt);
}
