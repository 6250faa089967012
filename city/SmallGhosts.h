// SmallGhosts.h: the three little ghosts who live in the city (CSmallGhosts, g_smallGhosts; CSmallGhost).
//
// Each ghost walks on curved paths between the ghost points of the buildings file (free spots of the
// street and the doors of built buildings), stands a while, plays short idle animations, turns smoothly
// toward where it goes, bobs, shakes when clicked and vanishes into a building when it walks to a door.
// In the city a ghost is a Texture item of the city set (id 33333 + index) whose picture, place, scale and
// alpha it rewrites every frame; a Ghost item of any other picture set draws it in the larger dialog style
// (g_pictureGhosts). A ghost stays invisible in the city until the player has met it in a dialog.
//
// Way points are always chosen among the ones that qualify, collected first: with none, a ghost stands
// for another wait rather than drawing for ever. A ghost that calls at a door someone else holds takes no
// point of its own for that visit. The ghosts reach the city's items only through g_city, so nothing of
// theirs is touched once the city has gone.
#pragma once

#include "city/GhostKinds.h"
#include "gui/PictureGhosts.h"

class CFlyingObject;
class CParticleSystem;
class CParticleSystemInfo;
class CPicture;
class CPictureItem;
class CPicturesSet;
class CSoundSample;
class CSmallGhosts;

// The overshooting ease of a ghost's turn: the curve at t = a / b, 0 at t <= 0, 1 at t >= 1.
float EaseOvershoot(float a, float b);

class CSmallGhost {
public:
    static constexpr int ItemIdBase = 33333;

    explicit CSmallGhost(CSmallGhosts* owner = nullptr) : owner_(owner) {}
    ~CSmallGhost();
    CSmallGhost(const CSmallGhost&) = delete;
    CSmallGhost& operator=(const CSmallGhost&) = delete;

    void Load(double x, double y, int kind, int id);
    // The city frame: the walk, the idle animations, the turn, the shake and the city item.
    void UpdatePath(double dt);
    // A press in the city's screen coordinates; shakes the ghost and answers whether it was hit.
    bool HitTest(double x, double y);
    void SetTarget(double x, double y, bool leaves, bool enters);
    void StartFacingFront();

    // ---- the dialog style (Ghost items of picture sets) ----
    void SetIdle();
    void PickNextState();
    void Update(double dt);
    void Render(double x, double y, double alpha);
    bool OnClick(double x, double y);

    // The city item's picture added again to a freshly loaded season (alpha 0; the next update shows it).
    void AddToCitySet(CPicturesSet* set);

    struct CFrame {
        int offsetX = 0, offsetY = 0;
        CPicture* picture = nullptr;
    };
    struct CFacing {
        CPicture* picture = nullptr;
        int offsetX = 0, offsetY = 0;
    };

    bool loaded = false;
    double lifeTime = 0;
    double bobRateX = 0, bobRateY = 0;
    float turnFrom = 0, turnTo = 0;
    bool leavesBuilding = false, entersBuilding = false;
    int walkState = 0;
    bool atBuilding = false;
    int pointIndex = -1;
    int pendingBuilding = 0;
    double waitTime = 0;
    double idleTimer = 0, frameTimer = 0;
    int animFrame = 0, animIndex = 0, animPhase = 0;
    double targetX = 0, targetY = 0;
    int standOffsetX = 0, standOffsetY = 0;
    bool turning = false;
    float turnProgress = 0;
    CFlyingObject* mover = nullptr;
    int facing = 0;
    float posX = 0, posY = 0;
    float heading = -90;
    double visibility = 1;
    CFacing facings[ghostkinds::RotationSteps];
    double shakeX = 0, shakeY = 0, shakeTime = 0;
    int itemId = 0;
    CFrame frames[ghostkinds::MaxFrames];
    int frameCount = 0;
    int animRanges[ghostkinds::AnimCount][2] = {};
    int dialogAnim = 3, dialogFrame = 0;
    double dialogFrameTimer = 0;
    double dialogAlpha = 0, dialogX = 0, dialogY = 0;
    int dialogLastIdle = 0;
    bool cityUpdated = false;
    int kind = 0;
    CSoundSample* bigClickSound = nullptr;
    bool unlocked = false;
    bool allowedInCity = false;
    double cityAlpha = 0;
    CParticleSystem* appearEffect = nullptr;

private:
    CPictureItem* CityItem() const;
    void DeleteAppearEffect();
    // The standing ghost's next walk: a pending visit first, else a point drawn among those that qualify.
    void ChooseNextWalk();
    void UpdateTurn(double dt);
    void UpdateFacing();
    void PlaceCityItem(double bx, double by, double sx, double sy);
    // A random animation among 4..7 (or from..to), skipping absent ones and `avoid`; 0 when none exists.
    int RandomAnimation(int from, int to, int avoid) const;

    CSmallGhosts* owner_;
};

class CSmallGhosts : public CPictureGhosts {
public:
    static constexpr int GhostCount = 3;

    CSmallGhosts();
    ~CSmallGhosts() override;
    CSmallGhosts(const CSmallGhosts&) = delete;
    CSmallGhosts& operator=(const CSmallGhosts&) = delete;

    // Creates and places the three ghosts; needs the city set and the buildings' ghost points.
    void Init();
    void Update(double dt);
    // A press on the city, screen coordinates: every ghost under it shakes; true when one was hit.
    bool OnClick(double x, double y);
    void NoteBoughtBuilding(int building);
    // After a season change: each ghost's city picture goes into the new season's set again.
    void AddToCity(CPicturesSet* citySet);
    CSmallGhost* Ghost(int index) const { return index >= 0 && index < GhostCount ? ghosts[index] : nullptr; }

    // The Ghost items of picture sets.
    bool HasGhost(int index) const override { return Ghost(index) != nullptr; }
    void SetIdle(int index) override;
    void Update(int index, double dt) override;
    void Render(int index, double x, double y, double alpha) override;
    bool OnClick(int index, double x, double y) override;

    bool initialized = false;
    CSmallGhost* ghosts[GhostCount] = {};
    CSoundSample* smallMaleClick = nullptr;
    CSoundSample* smallFemaleClick = nullptr;
    CPicture* glowPicture = nullptr;
    CParticleSystemInfo* appearInfo = nullptr;
};

extern CSmallGhosts* g_smallGhosts;
