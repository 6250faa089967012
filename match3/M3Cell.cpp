// M3Cell.cpp: one cell's frame step and clean-up.
#include "match3/M3Cell.h"

#include "match3/M3.h"
#include "match3/M3Item.h"

const char* const g_m3AttrNames[M3A_COUNT] = {
    "AnyItem", "Bonus", "Box", "Bricks", "Fog", "Frozen", "Item", "Stone", "Stoned", "Tiles",
    "Key", "Lock", "BottomWall", "RightWall", "FireSource", "Zhuk", "DisableBonus", "Hint",
    "Moving", "Coin", "Kaplja", "BombButton", "BombBombButton", "Chain", "IsEmpty", "DisableFire", "Cannon"};

CM3Cell::~CM3Cell() {
    DeleteItem(item);
    DeleteItem(incoming);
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
                        // The birth of a bonus (its effects and sound) plugs in here with the bonuses.
                        gone->deleteNow = true;
                        auto* bonus = new CM3BonusItem;
                        bonus->SetType(static_cast<CM3StandartItem*>(gone)->bonusType, true);
                        bonus->col = bonus->targetCol = col;
                        bonus->row = bonus->targetRow = row;
                        bonus->x = x;
                        bonus->y = y;
                        item = bonus;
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
    // Fog, blasts, ice, markers, fire, ladybugs, DisableFire effects and cannon tiles step here.
}
