// M3Cell.h: one cell of a match-3 board (CM3Cell): its pieces, its level-file attributes and its states.
#pragma once

#include "match3/M3Types.h"

class CM3Item;
class CParticleSystem;
class CScenePlayer;

// The Cell attributes of a level file, in the order the reader queries them.
enum CM3Attr {
    M3A_AnyItem,
    M3A_Bonus,
    M3A_Box,
    M3A_Bricks,
    M3A_Fog,
    M3A_Frozen,
    M3A_Item,
    M3A_Stone,
    M3A_Stoned,
    M3A_Tiles,
    M3A_Key,
    M3A_Lock,
    M3A_BottomWall,
    M3A_RightWall,
    M3A_FireSource,
    M3A_Zhuk,
    M3A_DisableBonus,
    M3A_Hint,
    M3A_Moving,
    M3A_Coin,
    M3A_Kaplja,
    M3A_BombButton,
    M3A_BombBombButton,
    M3A_Chain,
    M3A_IsEmpty,
    M3A_DisableFire,
    M3A_Cannon,
    M3A_COUNT
};
extern const char* const g_m3AttrNames[M3A_COUNT];

class CM3Cell {
public:
    CM3Cell() = default;
    ~CM3Cell();
    CM3Cell(const CM3Cell&) = delete;
    CM3Cell& operator=(const CM3Cell&) = delete;

    // One frame: the piece with its hit timer, the refill delay, the incoming piece. Ice, fog, fire,
    // blasts, ladybugs, markers and cannon tiles add their steps here.
    void Update(double dt);

    // The cell's own states after its pieces: blast, ice forming and breaking (M3CellSteps.cpp).
    void UpdateStates(double dt);
    // One cell's share of a board layer (M3Render.cpp).
    void Render(int layer) const;
    // The cell centre with integer halves, where effects start.
    void Centre(float& cx, float& cy) const;

    int Attr(CM3Attr a) const { return attrs[a]; }
    bool RightWall() const { return attrs[M3A_RightWall] != 0; }
    bool BottomWall() const { return attrs[M3A_BottomWall] != 0; }

    CM3Item* item = nullptr;
    CM3Item* incoming = nullptr;
    int col = 0, row = 0;
    double x = 0, y = 0;
    double refillDelay = 0;
    int attrs[M3A_COUNT] = {};
    int looks = 0;

    // States owned by the obstacle and bonus rules; the move rules read them.
    bool iceForming = false;
    double iceFormTime = 0;
    bool iced = false;
    bool iceBreakPending = false;
    CParticleSystem* iceEffect = nullptr;
    bool iceSpawnStarted = false;
    CParticleSystem* disableFireEffects[2] = {nullptr, nullptr};
    bool blasted = false;
    double blastDelay = 0;
    double blastDuration = 0;
    CParticleSystem* blastEffects[2] = {nullptr, nullptr};
    bool reserved = false;      // a sliding piece passes through
    bool bombTarget = false;
    int bombVariant = 0;

    // -----------------------------------------------------------------------------------------------------
    // Fire (M3Fire.cpp)
    // -----------------------------------------------------------------------------------------------------
    // The fire step of the frame: flames, burning state, ignition delay.
    void UpdateFire(double dt);
    CParticleSystem* fireEffects[2] = {nullptr, nullptr};
    int fireState = 0;          // 0 none, 1 burning, 2 going out
    int fireMoves = 0;          // player moves the fire still outlasts
    double fireTimer = 0;       // seconds since the player's last move
    double igniteDelay = 0;     // seconds until the cell catches fire; 0 none pending
    double fireHeat = 0;

    // -----------------------------------------------------------------------------------------------------
    // Fog (M3Fire.cpp)
    // -----------------------------------------------------------------------------------------------------
    void UpdateFog(double dt);
    double fogRise = 0;
    CParticleSystem* fogEffect = nullptr;
    bool fogged = false;        // the cell is under fog now: its piece is neither picked nor matched
    bool fogPresent = false;    // the cell has had fog in this level (its fog step runs on after clearing)
    double fogRiseAccel = 0;
    double fogClearTime = 0;    // seconds since the clearing began; 0 not clearing
    double fogRiseSpeed = 0;
    bool fogClearPending = false;

    // -----------------------------------------------------------------------------------------------------
    // The ladybug (M3Zhuk.cpp); the whole group moves with the ladybug when it walks
    // -----------------------------------------------------------------------------------------------------
    void UpdateZhuk(double dt);
    void RenderZhuk(double alpha) const;
    // The ladybug that counts as on this cell for blasts: the first half of a walk belongs to the old
    // cell, the second half to the new one.
    bool HasActiveZhuk() const;
    // The group copied to `to` and cleared here (the animation changes owner, never shared).
    void MoveZhukTo(CM3Cell& to);
    // Clears the group and deletes the animation the cell still owns.
    void ClearZhuk();
    int zhukState = 0;          // 0 none or only a walker's target, 1 settling, 2 asleep, 3 awake, 4 walking
    CScenePlayer* zhukAnim = nullptr;
    int zhukTargetCol = 0, zhukTargetRow = 0;
    int zhukAnimPhase = 0;
    double zhukAngle = 0;       // degrees at rest: 0 up, 90 left, 180 down, 270 right
    double zhukTargetAngle = 0;
    double zhukProgress = 0;
    double zhukTimer = 0;
    double zhukFrameRate = 0;
    int zhukCountdown = 0;
    int zhukDirCol = 0, zhukDirRow = 0;
    int zhukKeepDir = 0;
    bool zhukPresent = false;   // a ladybug sits on the cell or walks into it
    // Where the animation was last drawn (set at placement, then by each drawing): a flight starts there.
    mutable double zhukX = 0, zhukY = 0;
    mutable double zhukDrawAngle = 0;   // radians

    // The bomb-target marker (BombButton): fired, it fades out over a second while its clearing effects
    // play; its idle effects run from the start (M3BombButton.cpp).
    bool markerFading = false;
    double markerFade = 0;
    CParticleSystem* markerIdle[2] = {nullptr, nullptr};
    CParticleSystem* markerClear[2] = {nullptr, nullptr};
    // Fires the marker: variants 1 and 2 launch the bombs of their buttons, variant 3 freezes the plus
    // round the cell. Nothing without a marker.
    void FireBombTarget();
    // The burst of a bomb or a cannon ball on the cell: blasted, the two mechanical explosions (made
    // where missing) fired at its centre; the delay and duration of a bonus blast are left as they are.
    void FireMechanicalBlast();
    // The marker of the level file, its idle effects started.
    void PlaceMarker(int variant);
    void UpdateMarker(double dt);
    void RenderMarker(int layer, double a) const;

    // The cannon tile of a fuse cell (M3Cannon.cpp): shown from the set-up, flashed by every shot, faded
    // out once the cannon is spent.
    bool cannonTile = false;
    double cannonTileFade = 0, cannonTileFlash = 0;
    CParticleSystem* cannonTileEffects[2] = {nullptr, nullptr};
    void UpdateCannonTile(double dt);
    void RenderCannonTile(double a) const;
    // The cannon tile hides the cell's own tile, DisableFire glow and ice-bomb marker.
    bool CannonTileCovers() const { return cannonTile; }
};
