// M3BombButton.cpp: bomb buttons, the bomb-target markers they answer to, the bombs' launch and blast,
// ice bombs, and the level's reminder pulse of the buttons.
//
// A bomb is a CM3Projectile with a trail (types 11 and 12): it is done only once it has gone off and its
// effect has died (or never existed), so a bomb never vanishes without exploding. The blast runs inside
// the projectile pass: everything it starts (bonus blasts, projectiles, further bombs) is appended to the
// lists, never taken out of them, so the pass walking the projectiles goes on safely.
#include "match3/M3BombButton.h"

#include <cmath>

#include "engine/hge.h"
#include "match3/M3.h"
#include "match3/M3Bonus.h"
#include "match3/M3Effect.h"
#include "media/Picture.h"
#include "media/TrailEffect.h"
#include "runtime/Globals.h"

namespace {

// With no engine the lower bound comes back, so a caller still gets a value inside its range.
float RandomFloat(float lo, float hi) { return g_hge ? g_hge->Random_Float(lo, hi) : lo; }
double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Indexed by variant - 1, then by effect slot. The third row, the ice bomb, has a single effect;
// PlaceMarker skips its null slot.
const char* const IdleEffects[3][2] = {{"particles\\button1-1.psi", "particles\\button1-2.psi"},
                                       {"particles\\button2-1.psi", "particles\\button2-2.psi"},
                                       {"particles\\ice_bomb.psi", nullptr}};
// Indexed by variant - 1 for the two coloured markers. The ice bomb has no row here, so
// FireBombTarget must have left before it reaches this table.
const char* const ClearEffects[2][2] = {{"particles\\button1-clear-1.psi", "particles\\button1-clear-2.psi"},
                                        {"particles\\button2-clear-1.psi", "particles\\button2-clear-2.psi"}};
// The ribbons of the orange and the blue bomb.
const uint32_t TrailColours[2] = {0xFFE341, 0x14E8FF};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------------------

void CM3::LoadBombAndCannonPictures() {
    char name[64];
    // The first index is the button's variant - 1, the second one of four looks, which the
    // button's Render picks by its cell's looks % 4.
    for (int v = 0; v < 2; ++v) {
        for (int n = 0; n < 4; ++n) {
            std::snprintf(name, sizeof name, "graph\\m3\\Bomb%d-%d.png", v + 1, n + 1);
            bombPictures[v][n] = HoldTexture(name);
        }
    }
    // The order matters: centre, top, left, right, bottom. RenderMarker pairs pictures 1 to 4 with
    // its own table of neighbours by position.
    static const char* const Ice[5] = {"graph\\m3\\IceBomb\\IceBombCenter.png", "graph\\m3\\IceBomb\\SnowTop.png",
                                       "graph\\m3\\IceBomb\\SnowLeft.png", "graph\\m3\\IceBomb\\SnowRight.png",
                                       "graph\\m3\\IceBomb\\SnowBottom.png"};
    for (int i = 0; i < 5; ++i) iceBombPictures[i] = HoldTexture(Ice[i]);
    cannonPicture = HoldTexture("graph\\m3\\Cannon.png");
    ballPicture = HoldTexture("graph\\m3\\Ball.png");
    cannonTilePicture = HoldTexture("graph\\m3\\border\\iFace_mainTile_Cannon.png");
    whiteSquarePicture = HoldTexture("graph\\m3\\border\\white_square.png");
}

// ---------------------------------------------------------------------------------------------------------
// Markers
// ---------------------------------------------------------------------------------------------------------

void CM3Cell::PlaceMarker(int variant) {
    // Both IdleEffects and the later drawing index by variant - 1, so a value outside 1 to 3 must
    // leave the cell untouched.
    if (variant < 1 || variant > 3) return;
    bombTarget = true;
    bombVariant = variant;
    markerFading = false;
    markerFade = 0;
    float cx, cy;
    Centre(cx, cy);
    for (int k = 0; k < 2; ++k) {
        // The old effect is deleted in both slots, even where the new variant has no name for the
        // slot; otherwise an ice bomb placed over a coloured marker would keep the second glow.
        M3_DeleteEffect(markerIdle[k]);
        if (const char* name = IdleEffects[variant - 1][k]) markerIdle[k] = M3_StartEffect(name, cx, cy);
    }
}

void CM3Cell::FireBombTarget() {
    CM3* level = g_m3;
    if (!level || !bombTarget) return;
    // Variant 3 acts on the cells beside it and ends there. Variants 1 and 2 act on the whole
    // board: each marker of the variant clears, and a bomb starts from this cell towards each
    // button of the variant.
    const int variant = bombVariant;
    if (variant == 3) {
        markerFading = true;
        markerFade = 1.0;
        level->PlaySound(M3S_BUTTON_BOMB_FROZEN);
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                // Leaves the cell itself and its four straight neighbours: (0, 1) adds up to 1 and
                // stays, (-1, 1) adds up to 2 and is skipped.
                if (std::abs(dc) + std::abs(dr) > 1) continue;
                CM3Cell* n = level->At(col + dc, row + dr);
                // Ice that already stands is left alone, and a cell with a bomb button is not
                // frozen. A cell whose ice is still forming passes this test and starts forming
                // afresh.
                if (!n || n->iced || (n->item && n->item->kind == M3K_BOMBBUTTON)) continue;
                M3_DeleteEffect(n->iceEffect);
                n->iced = false;
                n->iceFormTime = 1.0;
                n->iceSpawnStarted = false;
                n->iceForming = true;
            }
        }
        return;
    }
    if (variant != 1 && variant != 2) return;
    for (int r = 0; r < M3_ROWS; ++r) {
        for (int c = 0; c < M3_COLS; ++c) {
            CM3Cell* x = level->At(c, r);
            if (!x) continue;
            // bombTarget stays true through the fade, so markerFading is what keeps a marker
            // already going out from restarting its fade and its clearing effects.
            if (x->bombTarget && !x->markerFading && x->bombVariant == variant) {
                if (level->levelIndex == 20) level->level20HintState = 2;
                x->markerFading = true;
                x->markerFade = 1.0;
                // The idle effects are stopped but kept in their slots, so RenderMarker goes on
                // drawing them at the falling markerFade.
                for (CParticleSystem* e : x->markerIdle) {
                    if (e) e->Stop(false);
                }
                float cx, cy;
                x->Centre(cx, cy);
                for (int k = 0; k < 2; ++k) {
                    M3_DeleteEffect(x->markerClear[k]);
                    x->markerClear[k] = M3_StartEffect(ClearEffects[variant - 1][k], cx, cy);
                }
            }
            if (x->item && x->item->kind == M3K_BOMBBUTTON) {
                auto* button = static_cast<CM3BombBombButtonItem*>(x->item);
                // The bomb starts from the fired cell, not from the marker found in this scan.
                // Several markers of one variant therefore still give one bomb for each button.
                if (button->variant == variant) button->LaunchBomb(col, row);
            }
        }
    }
}

// Effects are updated whether or not a marker stands here, since the clearing burst may outlast
// it. The marker itself goes after one second of fading, and only then does the cell stop being a
// bomb target.
void CM3Cell::UpdateMarker(double dt) {
    for (CParticleSystem*& e : markerIdle) M3_UpdateEffect(e, dt);
    for (CParticleSystem*& e : markerClear) M3_UpdateEffect(e, dt);
    if (bombTarget && markerFading) {
        markerFade -= dt;
        if (markerFade <= 0) {
            markerFade = 0;
            markerFading = false;
            bombTarget = false;
        }
    }
}

void CM3Cell::RenderMarker(int layer, double a) const {
    CM3* level = g_m3;
    if (!level) return;
    // Once fired, the marker follows its own fade and no longer the strength the caller passes in.
    const double b = markerFading ? markerFade : a;
    if (layer == 3) {
        if (!bombTarget || (bombVariant != 1 && bombVariant != 2)) return;
        if (const CPicture* marker = level->markerPictures[bombVariant - 1]) {
            marker->Render(x, y, b);
            // A second pass over the same picture adds the pulse, at most 0.3 of the marker's own
            // strength: with pulseGlow 0.5 and b 1 it is drawn at 0.15.
            if (bombVariant == level->pulseVariant) marker->Render(x, y, level->pulseGlow * b * 0.3, 1, 0, true);
        }
        return;
    }
    if (layer != 4 || cannonTile) return;
    if (bombTarget && bombVariant == 3) {
        if (const CPicture* p = level->iceBombPictures[0]) p->Render(x, y, b);
        // The snow reaches the neighbours the ice bomb would freeze, at the pictures' own 64 pixels.
        static const int Around[4][4] = {{0, -1, 0, -64}, {-1, 0, -64, 0}, {1, 0, 64, 0}, {0, 1, 0, 64}};
        for (int k = 0; k < 4; ++k) {
            const CPicture* p = level->iceBombPictures[k + 1];
            // Snow is drawn only towards a cell that exists, so at the board's edge or beside a
            // hole that side stays bare.
            if (p && level->At(col + Around[k][0], row + Around[k][1])) p->Render(x + Around[k][2], y + Around[k][3], b);
        }
    }
    for (const CParticleSystem* e : markerIdle) {
        if (e) e->Render(b);
    }
    for (const CParticleSystem* e : markerClear) {
        // The clearing burst is drawn at full strength; tied to b it would fade out together with
        // the marker it replaces.
        if (e) e->Render(1.0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The bomb button
// ---------------------------------------------------------------------------------------------------------

CM3BombBombButtonItem::~CM3BombBombButtonItem() { M3_DeleteEffect(effect); }

void CM3BombBombButtonItem::Update(double dt) {
    if (dying) {
        // Fades at 2 a second, so a dying button is gone after half a second; deleteNow then marks
        // it for removal.
        fade -= 2 * dt;
        if (fade <= 0) {
            fade = 0;
            deleteNow = true;
        }
    }
    if (appearing) {
        appearTime += dt;
        if (appearTime > 1.0) appearing = false;
    }
    if (!effect) {
        // Made once: a missing description leaves the button without its glow, not making one every frame.
        if (!effectTried) {
            effectTried = true;
            float cx, cy;
            CellCentre(cx, cy);
            effect = M3_StartEffect(variant == 2 ? "particles\\bomb2.psi" : "particles\\bomb1.psi", cx, cy);
        }
    } else {
        effect->Update(float(dt));
    }
    // One timer serves the whole reminder: a countdown while waiting, then the glow itself. It
    // rises at 2 a second and falls at 1, so a delay of 0.4 puts the peak at about 0.9 seconds and
    // the end at about 1.9.
    switch (reminderState) {
        case 0:
            reminderTimer = 0;
            reminderGlow = 0;
            break;
        case 1:
            reminderTimer -= dt;
            if (reminderTimer <= 0) {
                // The wait can overshoot below zero; the rising state starts from this value and
                // shows it as glow, so it has to begin at exactly 0.
                reminderTimer = 0;
                reminderState = 2;
            }
            break;
        case 2:
            reminderTimer += 2 * dt;
            if (reminderTimer >= 1) {
                reminderTimer = 1;
                reminderState = 3;
            }
            reminderGlow = reminderTimer;
            break;
        case 3:
            reminderTimer -= dt;
            if (reminderTimer <= 0) {
                reminderTimer = 0;
                reminderState = 0;
            }
            reminderGlow = reminderTimer;
            break;
        default:
            reminderState = 0;
            break;
    }
}

// The level's pulse comes round after some 6.2 seconds at the earliest, and a reminder with the
// longest delay of 0.7 takes 2.2, so the glow has died before the next start.
void CM3BombBombButtonItem::StartReminder(double delay) {
    reminderState = 1;
    reminderTimer = delay;
}

void CM3BombBombButtonItem::Render(int layer) {
    CM3* level = g_m3;
    // A living button is drawn on layer 7 and a dying one on layer 18, so each is drawn once a
    // frame.
    if (!level || (layer != 7 && layer != 18) || (layer == 18) != dying) return;
    double a = 1;
    // Stays invisible for the first 0.3 seconds and then rises over 0.7: at appearTime 0.65 it is
    // half there.
    if (appearing) a = Clamp01((appearTime - 0.3) / 0.7);
    if (level->boardHideState != 0) a *= level->boardAlpha;
    // Replaces the strength worked out above instead of scaling it. It is 1 at flyOutTime 0, 0.5
    // at 0.35 and 0 from 0.7 on.
    if (level->flyOut) a = Clamp01((1 - level->flyOutTime - 0.3) / 0.7);
    const CM3Cell* cell = level->At(col, row);
    const int n = (cell ? cell->looks : 0) % 4;
    const CPicture* p = level->bombPictures[variant == 2 ? 1 : 0][n];
    if (p) {
        double w = 0, h = 0;
        p->GetSize(w, h);
        // Centres the picture on the cell whatever its size: one 80 wide in a cell 64 wide starts
        // 8 pixels left of it.
        const double px = x - (w - level->cellW) / 2, py = y - (h - level->cellH) / 2;
        p->Render(px, py, fade * a);
        if (variant == level->pulseVariant) p->Render(px, py, reminderGlow * a * 0.5 * fade, 1, 0, true);
    }
    if (effect) effect->Render(fade * a);
}

void CM3BombBombButtonItem::Remove() {
    // The button lives on in the dying list while Update fades it. Its stopped effect stays with
    // it, drawn at the same fade, until the destructor deletes it.
    MoveToDyingList();
    if (effect) effect->Stop(false);
    if (g_m3) g_m3->AddShards(x, y, variant == 2 ? M3PS_BLUE_BOMB : M3PS_ORANGE_BOMB);
}

void CM3BombBombButtonItem::LaunchBomb(int fromCol, int fromRow) {
    CM3* level = g_m3;
    if (!level) return;
    // Played before the checks below, so the start is heard even when no new bomb flies.
    level->PlaySound(M3S_BUTTON_BOMB_START);
    // ExplodeBombAt fires the marker in the button's own cell; without this the button would
    // launch a bomb at itself.
    if (fromCol == col && fromRow == row) return;
    // One projectile for each target cell. The type is not looked at, so whatever is already aimed
    // here keeps a bomb from starting.
    for (const CM3Projectile* p : level->projectiles) {
        if (p->column == col && p->row == row) return;
    }
    auto* p = new CM3Projectile;
    p->column = col;
    p->row = row;
    // Gives 11 or 12. CM3Projectile::Update takes 10 off again to get the variant for the blast.
    p->projectileType = 10 + (variant == 2 ? 2 : 1);
    p->trail = new CTrailEffect;
    p->trail->particles = M3_BindEffect(variant == 2 ? "particles\\bomb2-flight.psi" : "particles\\bomb1-flight.psi");
    double fx, fy;
    level->CellToScreen(fromCol, fromRow, fx, fy);
    // CellToScreen and the item's x, y give a cell's corner; half a cell is added at both ends so
    // that the bomb flies from centre to centre.
    const int hw = level->cellW / 2, hh = level->cellH / 2;
    p->trail->SetRandomPath(fx + hw, fy + hh, x + hw, y + hh, TrailColours[variant == 2 ? 1 : 0]);
    level->projectiles.push_back(p);
}

// ---------------------------------------------------------------------------------------------------------
// The bomb blast
// ---------------------------------------------------------------------------------------------------------

void CM3::ExplodeBombAt(int col, int row, int variant) {
    (void)variant;  // both bombs blast the same plus
    CM3Cell* centreCell = At(col, row);
    if (!centreCell) return;
    // Fires a marker under the button before any damage is dealt, so further bombs can set out
    // from here.
    centreCell->FireBombTarget();
    PlaySound(M3S_BUTTON_BOMB_EXPLODE);
    // Reach 1 is the plus. Walls, holes and blockers have already been cut out of m, so the loops
    // below need to test only m.
    const CM3Blast5 m = M3_BlastReach(BlastSurroundings(col, row), 1);
    CM3Mask mask{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (!m[i][j]) continue;
            // The 5 by 5 grid has its centre at [2][2], so i = 1, j = 2 is the cell at col - 1 in
            // the same row.
            CM3Cell* cell = At(col + i - 2, row + j - 2);
            if (!cell) continue;
            const bool centre = i == 2 && j == 2;
            if (DamageCell(*cell, CM3Blow::BombBlast, centre, false)) cell->FireMechanicalBlast();
        }
    }
    // A second pass, because it reads what the blows have left: cells now empty or with a struck
    // piece, and the centre in any case. A piece that withstood the blast stays out of the mask.
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (!m[i][j]) continue;
            const int c = col + i - 2, r = row + j - 2;
            const CM3Cell* cell = At(c, r);
            if (cell && (!cell->item || cell->item->hit || (i == 2 && j == 2))) mask[M3Index(c, r)] = 1;
        }
    }
    // From here the blasted cells are treated like a match. The slides are forced, since no piece
    // moved by the player needs to be among them.
    UpdateCoinsAfterMatch(mask, true);
    SlideKeysIntoMatches(mask, true);
    SlideBonusesIntoMatches(mask, true);
    SpreadFire(mask, false);
    WakeZhuksNearMatches(mask);
    FireCannons(mask);
    BoardChanged();
}

// ---------------------------------------------------------------------------------------------------------
// The reminder pulse
// ---------------------------------------------------------------------------------------------------------

void CM3::CountMarkerVariants() {
    int count = 0, last = 0;
    for (int r = 0; r < M3_ROWS; ++r) {
        for (int c = 0; c < M3_COLS; ++c) {
            const CM3Cell* cell = At(c, r);
            if (!cell || !cell->bombTarget || (cell->bombVariant != 1 && cell->bombVariant != 2)) continue;
            // Counts changes of variant along the scan and stops at 2. Markers 1, 2, 1 give a
            // count of 2 and last = 1, the variant of the last marker met.
            if (cell->bombVariant != last) {
                if (count < 2) ++count;
                last = cell->bombVariant;
            }
        }
    }
    markerVariantCount = count;
    // With no marker left the old value stays; UpdateBombPulse does not use it while the count is
    // 0.
    if (count) lastMarkerVariant = last;
}

void CM3::UpdateBombPulse(double dt) {
    // With no coloured marker on the board the glow goes out at once, while the state and timer
    // stand still until a marker is there again.
    if (markerVariantCount == 0) {
        pulseGlow = 0;
        return;
    }
    switch (pulseState) {
        case 0:
            pulseTimer += dt;
            pulseGlow = 0;
            if (pulseTimer > 5.0) {
                pulseTimer = 0;
                pulseState = 1;
                // The first pulse, or a board with one variant left, takes the last marker's
                // variant. Otherwise 3 - pulseVariant swaps 1 and 2, so the two take turns.
                pulseVariant = pulseVariant == 0 || markerVariantCount == 1 ? lastMarkerVariant : 3 - pulseVariant;
                for (CM3Cell* cell : cells) {
                    if (!cell || !cell->item || cell->item->kind != M3K_BOMBBUTTON) continue;
                    auto* button = static_cast<CM3BombBombButtonItem*>(cell->item);
                    // Each button gets its own delay, so that several of one variant do not glow
                    // in step.
                    if (button->variant == pulseVariant) button->StartReminder(RandomFloat(0.2f, 0.7f));
                }
            }
            break;
        case 1:
            // Rises in a fifth of a second and then falls over a whole one, after five seconds of
            // rest.
            pulseTimer += 5 * dt;
            pulseGlow = pulseTimer;
            if (pulseTimer >= 1) {
                pulseTimer = 1;
                pulseGlow = 1;
                pulseState = 2;
            }
            break;
        default:
            pulseTimer -= dt;
            pulseGlow = pulseTimer;
            if (pulseTimer <= 0) {
                pulseTimer = 0;
                pulseGlow = 0;
                pulseState = 0;
            }
            break;
    }
}
