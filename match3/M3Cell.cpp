// M3Cell.cpp: one cell's frame step and clean-up.
#include "match3/M3Cell.h"

#include "match3/M3.h"
#include "match3/M3Item.h"
#include "match3/M3Bonus.h"
#include "match3/M3Effect.h"

const char* const g_m3AttrNames[M3A_COUNT] = {
    "AnyItem", "Bonus", "Box", "Bricks", "Fog", "Frozen", "Item", "Stone", "Stoned", "Tiles",
    "Key", "Lock", "BottomWall", "RightWall", "FireSource", "Zhuk", "DisableBonus", "Hint",
    "Moving", "Coin", "Kaplja", "BombButton", "BombBombButton", "Chain", "IsEmpty", "DisableFire", "Cannon"};

CM3Cell::~CM3Cell() {
    DeleteItem(item);
    DeleteItem(incoming);
    for (CParticleSystem*& e : blastEffects) M3_DeleteEffect(e);
    for (CParticleSystem*& e : disableFireEffects) M3_DeleteEffect(e);
    M3_DeleteEffect(iceEffect);
    for (CParticleSystem*& e : fireEffects) M3_DeleteEffect(e);
    M3_DeleteEffect(fogEffect);
    M3_DeleteScenePlayer(zhukAnim);
    for (CParticleSystem*& e : markerIdle) M3_DeleteEffect(e);
    for (CParticleSystem*& e : markerClear) M3_DeleteEffect(e);
    for (CParticleSystem*& e : cannonTileEffects) M3_DeleteEffect(e);
}

void CM3Cell::Update(double dt) {
    if (item) {
        item->Update(dt);
        if (item && item->hit && blastDelay == 0) {
            item->hitTimer += 10 * dt;
            if (item->hitTimer > 1) {
                CM3Item* gone = item;
                const bool bonusBirth = gone->kind == M3K_STANDART && static_cast<CM3StandartItem*>(gone)->bonusType;
                gone->Remove();
                // A piece whose removal keeps it on the board (a half coin) stays where it is, unhit: only a
                // piece that went to the dying list leaves the cell, so no piece is owned twice.
                if (gone->dying) {
                    item = nullptr;
                    if (bonusBirth) {
                        gone->deleteNow = true;
                        M3_BonusBirth(*this, static_cast<CM3StandartItem*>(gone)->bonusType);
                    } else {
                        refillDelay = 0.3;
                    }
                    if (g_m3) g_m3->BoardChanged();
                } else {
                    gone->hit = false;
                    gone->hitTimer = 0;
                }
            }
        }
    }
    refillDelay -= dt;
    if (refillDelay < 0) refillDelay = 0;
    if (incoming) incoming->Update(dt);
    UpdateStates(dt);
}
