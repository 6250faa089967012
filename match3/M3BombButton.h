// M3BombButton.h: the bomb button of a match-3 board (CM3BombBombButtonItem, level attribute
// BombBombButton).
//
// A bomb button waits in its cell, glowing now and then when the level's reminder pulse picks its
// variant. Matching or blasting a bomb-target marker of its variant launches a bomb that flies from the
// fired cell to the button (a CM3Projectile with a trail, types 11 and 12) and explodes there
// (CM3::ExplodeBombAt), destroying the button and damaging the plus of cells round it. The markers, their
// firing and the bomb blast are in M3BombButton.cpp beside it.
#pragma once

#include "match3/M3Item.h"

class CM3BombBombButtonItem : public CM3Item {
public:
    CM3BombBombButtonItem() { kind = M3K_BOMBBUTTON; }
    ~CM3BombBombButtonItem() override;
    void Update(double dt) override;
    void Render(int layer) override;
    void Remove() override;
    // Launches this button's bomb from the cell (col, row), unless it stands there itself or a bomb is
    // already on its way to it.
    void LaunchBomb(int fromCol, int fromRow);
    // Starts the reminder glow after a delay (the level's pulse).
    void StartReminder(double delay);

    int variant = 0;  // 1 orange, 2 blue
    bool appearing = true;
    double appearTime = 0;
    double reminderTimer = 0;
    int reminderState = 0;  // 0 idle, 1 waiting, 2 rising, 3 falling
    double reminderGlow = 0;
    double fade = 1.0;
    CM3Effect* effect = nullptr;  // the idle effect, made at the first update
    bool effectTried = false;
};
