// SmallGhosts.cpp: the walking ghosts' walks, idle animations, turns, clicks and dialog style.
#include "city/SmallGhosts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "city/Buildings.h"
#include "city/City.h"
#include "city/MainMenu.h"
#include "media/FlyingObject.h"
#include "media/ParticleSystem.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"

// Walks the ghosts between the way points of the city and also draws the same ghosts as animated
// pictures inside dialogs. On the city side CSmallGhosts::Update runs UpdatePath for each ghost,
// which steps a walk state machine and an idle animation and then writes the result into the
// ghost's item of the city set. On the dialog side the calls that take an index reach the ghost's
// own Update, Render and OnClick, which keep separate frame counters. The two sides meet in
// `cityUpdated`, `allowedInCity` and `unlocked`, so a ghost shown in a dialog fades out of the
// street. The ghosts share the `taken` flags of the way points, and CSmallGhosts::Init has to run
// before the city update or city clicks do anything.
CSmallGhosts* g_smallGhosts = nullptr;

namespace {

constexpr double FourPi = 12.5663704;
constexpr float TwoPiF = 6.2831850f;
constexpr double RadToDeg = 180 / 3.1415926;

// Without the engine both helpers return the lower bound, so callers still get a value inside
// their range.
int RandomInt(int from, int to) { return g_hge ? g_hge->Random_Int(from, to) : from; }
double RandomFloat(double from, double to) {
    return g_hge ? g_hge->Random_Float(static_cast<float>(from), static_cast<float>(to)) : from;
}

double ScrollX() { return g_city ? g_city->scrollX : 0; }

// One of the qualifying points, collected first: the points in view (or passing the chance draw) when
// there are any, else any qualifying point; -1 when none qualifies.
template <class Qualifies>
int PickWayPoint(Qualifies qualifies, double offScreenChance) {
    if (!g_buildings) return -1;
    std::vector<int> all, preferred;
    const double left = ScrollX();
    // Bounded by the array size as well as the count, since the count alone does not prove that
    // the entry exists.
    for (int i = 0; i < g_buildings->wayPointCount && i < BUILDING_MAX_WAY_POINTS; ++i) {
        if (!qualifies(g_buildings->wayPoints[i], i)) continue;
        all.push_back(i);
        const double x = g_buildings->wayPoints[i].x;
        // The view is 1024 wide: at scroll 500 the points from x 500 to 1524 are preferred
        // outright, and one outside gets in only by the chance draw.
        if ((left <= x && x <= left + 1024) || RandomFloat(0, 1) <= offScreenChance) preferred.push_back(i);
    }
    const std::vector<int>& from = preferred.empty() ? all : preferred;
    if (from.empty()) return -1;
    return from[static_cast<size_t>(RandomInt(0, static_cast<int>(from.size()) - 1))];
}

// A door counts only once its building stands, so no ghost walks into an empty plot.
bool DoorOpen(const CWayPoint& p) { return p.isDoor && g_buildings && g_buildings->IsBuilt(p.building); }

// An index of -1 is accepted and ignored, so a ghost that holds no point can release it without a
// check of its own.
void SetTaken(int index, bool taken) {
    if (g_buildings && index >= 0 && index < g_buildings->wayPointCount) g_buildings->wayPoints[index].taken = taken;
}

}  // namespace

// Eases a/b through a table with one sample per 0.05, blended linearly. It rises above 1 before
// settling, with a peak of 1.07 at 0.8. For 0.625 the slot is 12, halfway between 0.95 and 1.0,
// which gives 0.975.
float EaseOvershoot(float a, float b) {
    static const float samples[21] = {0.0f,  0.014f, 0.04f, 0.073f, 0.122f, 0.174f, 0.237f,
                                      0.3f,  0.45f,  0.6f,  0.76f,  0.87f,  0.95f,  1.0f,
                                      1.03f, 1.06f,  1.07f, 1.06f,  1.03f,  1.01f,  1.0f};
    const float t = b != 0 ? a / b : 1.0f;
    // Written as a negation so that a NaN also ends here instead of reaching the cast to an index.
    if (!(t > 0)) return 0.0f;
    if (t >= 1) return 1.0f;
    const int i = std::clamp(static_cast<int>(t / 0.05f), 0, 19);
    const float s = i * 0.05f;
    return samples[i] + (samples[i + 1] - samples[i]) * (t - s) / 0.05f;
}

// ---------------------------------------------------------------- one ghost

CSmallGhost::~CSmallGhost() {
    delete mover;
    mover = nullptr;
    DeleteAppearEffect();
    // Its city item shows one of the pictures handed back below: it goes first, while the city is there.
    if (g_city && g_city->citySet && itemId) g_city->citySet->RemoveItem(itemId);
    // Each loaded frame holds one texture of the cache and is handed back once. The entries of
    // `facings` are copies of these pointers and must not be released too.
    for (int i = 0; i < frameCount; ++i) {
        if (frames[i].picture && g_resources) g_resources->ReleaseTexture(frames[i].picture);
        frames[i].picture = nullptr;
    }
}

void CSmallGhost::DeleteAppearEffect() {
    delete appearEffect;
    appearEffect = nullptr;
}

// Looks the item up by its id on each call, so no pointer into the set is kept here. An id of 0
// means the ghost has no item.
CPictureItem* CSmallGhost::CityItem() const {
    return g_city && g_city->citySet && itemId ? g_city->citySet->FindItem(itemId) : nullptr;
}

void CSmallGhost::Load(double x, double y, int kindIndex, int id) {
    kind = std::clamp(kindIndex, 0, ghostkinds::KindCount - 1);
    const ghostkinds::CKind& k = ghostkinds::Kind(kind);
    frameCount = ghostkinds::ForEachFrame(kind, [&](int index, const ghostkinds::CFrameRow& row) {
        frames[index].offsetX = row.offsetX;
        frames[index].offsetY = row.offsetY;
        const std::string name = ghostkinds::FramePath(kind, row.file);
        frames[index].picture = g_resources ? g_resources->GetTexture(name.c_str(), false) : nullptr;
    });
    // The ranges are cut to the frames that were really loaded. The inner max keeps the upper
    // bound at 0 when there are none, because clamp needs its bounds in order.
    for (int a = 0; a < ghostkinds::AnimCount; ++a) {
        animRanges[a][0] = std::clamp(k.ranges[a][0], 0, std::max(frameCount - 1, 0));
        animRanges[a][1] = std::clamp(k.ranges[a][1], 0, std::max(frameCount - 1, 0));
    }
    standOffsetX = k.standOffsetX;
    standOffsetY = k.standOffsetY;
    // The facings run against the frame order: slot 0 takes the first frame of range 0, slot 1 the
    // last of the rotation, slot 2 the one before it. UpdateFacing counts in these slots.
    for (int j = 0; j < ghostkinds::RotationSteps; ++j) {
        const int f = std::clamp(animRanges[0][0] + (ghostkinds::RotationSteps - j) % ghostkinds::RotationSteps, 0,
                                 std::max(frameCount - 1, 0));
        facings[j] = {frames[f].picture, frames[f].offsetX, frames[f].offsetY};
    }
    // The position is the corner of a 64 pixel box centred on the way point. SetTarget takes off
    // the same 32, and HitTest measures from this corner.
    posX = static_cast<float>(x - 32);
    posY = static_cast<float>(y - 32);
    walkState = 0;
    turning = false;
    facing = 0;
    // -90 degrees is the front view and maps to facing 0 in UpdateFacing, so the two start in
    // agreement.
    heading = -90;
    lifeTime = 0;
    bobRateX = RandomFloat(1, 2);
    bobRateY = RandomFloat(1, 2);
    visibility = 1;
    shakeX = shakeY = shakeTime = 0;
    itemId = id;
    if (g_city && g_city->citySet) g_city->citySet->AddPicture(facings[0].picture, itemId, posX, posY, 0);
    pendingBuilding = 0;
    unlocked = g_profiles && g_profiles->GetGhostStatus(kind) != 0;
    allowedInCity = false;
    cityAlpha = 0;
    DeleteAppearEffect();
    if (g_soundSystem) bigClickSound = g_soundSystem->GetSample(k.bigClick);
    loaded = true;
    // One small step right away gives the item its picture, place and alpha before the first
    // frame. The alpha is still 0 here, so the ghost fades in.
    UpdatePath(0.02);
}

void CSmallGhost::AddToCitySet(CPicturesSet* set) {
    if (!set || !itemId) return;
    set->AddPicture(facings[facing].picture, itemId, posX, posY, 0);
    // Hidden until the next UpdatePath writes the real alpha, so the ghost does not flash at full
    // strength.
    set->SetItemAlpha(itemId, 0);
}

// Only records the request. The next UpdatePath finds state 1, builds the path from the current
// position and starts the turn.
void CSmallGhost::SetTarget(double x, double y, bool leaves, bool enters) {
    walkState = 1;
    leavesBuilding = leaves;
    entersBuilding = enters;
    targetX = x - 32;
    targetY = y - 32;
}

void CSmallGhost::StartFacingFront() {
    turning = true;
    turnFrom = heading;
    turnTo = -90;
    turnProgress = 0;
}

// Picks among the animations whose range does not start at frame 0, since a start of 0 marks one
// the kind lacks. A result of 0 means nothing was left to choose, and callers have to test for it.
int CSmallGhost::RandomAnimation(int from, int to, int avoid) const {
    std::vector<int> choices;
    for (int a = from; a <= to; ++a) {
        if (animRanges[a][0] != 0 && a != avoid) choices.push_back(a);
    }
    if (choices.empty()) return 0;
    return choices[static_cast<size_t>(RandomInt(0, static_cast<int>(choices.size()) - 1))];
}

void CSmallGhost::ChooseNextWalk() {
    if (pendingBuilding) {
        const int building = pendingBuilding;
        // Cleared before the search, so a building without a door is dropped and the ghost goes on
        // to an ordinary walk below.
        pendingBuilding = 0;
        int door = -1;
        for (int i = 0; g_buildings && i < g_buildings->wayPointCount; ++i) {
            const CWayPoint& p = g_buildings->wayPoints[i];
            if (p.isDoor && p.building == building) {
                door = i;
                break;
            }
        }
        if (door >= 0) {
            const CWayPoint& p = g_buildings->wayPoints[door];
            // The old point is freed before `taken` is read. `p` is a reference, so a ghost that
            // already holds this very door sees it as free and takes it again.
            SetTaken(pointIndex, false);
            // A door another ghost holds is visited all the same, but then this ghost holds no point.
            if (p.taken) {
                pointIndex = -1;
            } else {
                pointIndex = door;
                SetTaken(door, true);
            }
            SetTarget(p.x + standOffsetX, p.y + standOffsetY, atBuilding, false);
            // It stands beside the new building, not in it.
            atBuilding = false;
            return;
        }
    }
    const int own = pointIndex;
    const int r = PickWayPoint(
        [&](const CWayPoint& p, int index) {
            // Its own point is excluded, so each ordinary walk leads somewhere else.
            if (index == own || p.taken) return false;
            return !p.isDoor || DoorOpen(p);
        },
        0.1);
    if (r < 0) {
        // The wait has to be set again here: UpdatePath counts down only a positive wait, and a
        // ghost left at zero would never try another walk.
        waitTime = RandomFloat(2, 4);
        return;
    }
    const CWayPoint& p = g_buildings->wayPoints[r];
    SetTaken(pointIndex, false);
    SetTaken(r, true);
    pointIndex = r;
    // Read before `atBuilding` is overwritten: the old value says whether this walk fades in from
    // a door, the new one whether it ends by fading out into one.
    const bool leaves = atBuilding;
    atBuilding = p.isDoor;
    SetTarget(p.x, p.y, leaves, atBuilding);
}

void CSmallGhost::UpdateTurn(double dt) {
    if (!turning) return;
    // Turning to the front after a street walk takes a quarter of a second and turning towards a
    // new path a third. A turn at a door takes half a second, as the fade runs on the same
    // progress.
    const double rate = (walkState == 4 && !entersBuilding) ? 4 : (walkState == 2 && !leavesBuilding) ? 3 : 2;
    turnProgress += static_cast<float>(dt * rate);
    if (turnProgress >= 1) {
        turning = false;
        heading = turnTo;
        return;
    }
    // A ghost entering a building keeps its heading while it fades; only the progress advances,
    // and the front view is set when it ends.
    if (walkState == 4 && entersBuilding) return;
    const float e = EaseOvershoot(turnProgress, 1);
    // Both angles go to 0..360 and the smaller gains a full circle when they lie 180 or more
    // apart, so the turn takes the short way. From -10 to 20 this gives 350 and 20, then 350 and
    // 380: a turn of 30 degrees instead of 330.
    float a = turnTo, b = turnFrom;
    if (a < 0) a += 360;
    if (b < 0) b += 360;
    if (std::fabs(a - b) >= 180) {
        if (a < b) a += 360;
        else b += 360;
    }
    // The easing passes 1, so the ghost swings a little beyond its target and comes back.
    float h = b + (a - b) * e;
    while (h >= 180) h -= 360;
    while (h <= -180) h += 360;
    heading = h;
}

// Turns the heading into a slot and moves `facing` towards it by at most one slot per call, so the
// picture turns through the views in between instead of jumping.
void CSmallGhost::UpdateFacing() {
    const int steps = ghostkinds::RotationSteps;
    int k = static_cast<int>((-heading - 90) / 360 * steps + 0.5);
    k %= steps;
    if (k < 0) k += steps;
    const int d = k - facing;
    if (std::abs(d) <= 1) facing = k;
    else if ((1 < d && d < 60) || d <= -60) facing += 1;
    else facing -= 1;
    // Brings a step past either end back into range: going down from 0 gives -1, which becomes the
    // last slot.
    facing = ((facing % steps) + steps) % steps;
}

void CSmallGhost::PlaceCityItem(double bx, double by, double sx, double sy) {
    CPictureItem* item = CityItem();
    if (!item) return;
    // Idle animations use the large frames of the dialog at half size, so their offsets are halved
    // too. The facings are drawn at full size.
    if (animPhase == 2) {
        const CFrame& f = frames[std::clamp(animFrame, 0, std::max(frameCount - 1, 0))];
        item->object = f.picture;
        item->x = posX + bx + sx + f.offsetX * 0.5;
        item->y = posY + by + sy + f.offsetY * 0.5;
        item->scale = 0.5;
    } else {
        const CFacing& f = facings[facing];
        item->object = f.picture;
        item->x = posX + bx + sx + f.offsetX;
        item->y = posY + by + sy + f.offsetY;
        item->scale = 1;
    }
    // Two independent fades multiplied: `cityAlpha` for whether the ghost may be seen in the city
    // at all, `visibility` for passing through a door.
    item->alpha = item->anim.value = cityAlpha * visibility;
}

void CSmallGhost::UpdatePath(double dt) {
    cityUpdated = true;
    // A full fade takes one second. A ghost the player has not met stays at 0, because its alpha
    // is not touched.
    if (unlocked) cityAlpha = std::clamp(cityAlpha + (allowedInCity ? dt : -dt), 0.0, 1.0);
    lifeTime += dt;

    // The walk goes 1 (new target), 2 (turn to the path), 3 (move), 4 (turn to the front) and back
    // to 0 (stand). States 2 and 4 wait for UpdateTurn to clear `turning`.
    switch (walkState) {
    case 1:
        delete mover;
        mover = new CFlyingObject;
        mover->SetRandomArcPathSlow(posX, posY, targetX, targetY);
        turnFrom = heading;
        turnTo = static_cast<float>(mover->GetDirection() * RadToDeg);
        turning = true;
        turnProgress = 0;
        walkState = 2;
        break;
    case 2:
        if (!turning) walkState = 3;
        break;
    case 3:
        if (mover && !mover->done) {
            mover->UpdateAccelDecel(dt);
            heading = static_cast<float>(mover->GetDirection() * RadToDeg);
            posX = static_cast<float>(mover->posX);
            posY = static_cast<float>(mover->posY);
        }
        // Tested again after the move, so the step that arrives also starts the turn to the front.
        // A missing mover counts as arrived, so the walk cannot hang.
        if (!mover || mover->done) {
            delete mover;
            mover = nullptr;
            walkState = 4;
            StartFacingFront();
        }
        break;
    case 4:
        if (!turning) {
            walkState = 0;
            waitTime = RandomFloat(2, 4);
            animPhase = 1;
            idleTimer = 0;
        }
        break;
    default: break;
    }

    // After each walk the ghost rests half a second (1), plays one idle animation (2), rests again
    // (3) and returns to 0, which frees it for the next walk.
    switch (animPhase) {
    case 1:
        idleTimer += dt;
        if (idleTimer >= 0.5) {
            animIndex = RandomAnimation(3, 7, -1);
            if (animIndex == 0) {
                animPhase = 0;  // a kind with no idle animation just stands
                break;
            }
            animPhase = 2;
            frameTimer = 0;
            animFrame = animRanges[animIndex][0];
        }
        break;
    case 2:
        frameTimer += dt;
        if (frameTimer > 0.05) {
            animFrame += 1;
            frameTimer -= 0.05;
        }
        // Reaching the last frame ends the animation within this step, so PlaceCityItem already
        // shows the facing picture again.
        if (animFrame >= animRanges[animIndex][1]) {
            animPhase = 3;
            idleTimer = 0;
        }
        break;
    case 3:
        idleTimer += dt;
        if (idleTimer >= 0.5) animPhase = 0;
        break;
    default: break;
    }

    // The turn comes before the facing and the visibility, as both are worked out from what it has
    // just changed.
    UpdateTurn(dt);
    UpdateFacing();

    // The shake runs from just above 0 to four pi at 30 per second: two swings in about 0.42
    // seconds. Their size falls with the square of the time left, so a quarter remains at the
    // midpoint.
    if (shakeTime > 0) {
        shakeTime += dt * 30;
        if (shakeTime > FourPi) shakeTime = 0;
    }
    const double bx = std::sin(bobRateX * lifeTime) * 4, by = std::sin(bobRateY * lifeTime) * 6;
    if (walkState == 4 && turning && entersBuilding) visibility = 1 - turnProgress;
    else if (walkState == 2 && turning && leavesBuilding) visibility = turnProgress;
    else if (walkState == 3) visibility = 1;
    double sx = 0, sy = 0;
    if (shakeTime > 0) {
        const double k = (1 - shakeTime / FourPi) * (1 - shakeTime / FourPi);
        sx = shakeX * std::sin(shakeTime) * k;
        sy = shakeY * std::sin(shakeTime) * k;
    }
    PlaceCityItem(bx, by, sx, sy);

    // The wait runs only while the ghost stands and its idle animation is over, so a walk never
    // cuts an animation short.
    if (waitTime > 0 && walkState == 0 && animPhase == 0) {
        waitTime -= dt;
        if (waitTime <= 0) ChooseNextWalk();
    }
    // Permission is renewed on each step, and a dialog that shows this ghost withdraws it in
    // Update. Once the dialog stops updating the ghost, it fades back in by itself.
    if (unlocked) allowedInCity = true;
}

// A hit also starts the shake, so this is not a plain query. Ghosts that are faded, half through a
// door or still shaking refuse the click.
bool CSmallGhost::HitTest(double x, double y) {
    if (visibility < 0.7 || cityAlpha != 1 || shakeTime > 0) return false;
    // The click comes in screen coordinates while the ghost stands in city coordinates, so the
    // scroll is added. The box is 64 pixels with a margin of 10 on each side.
    const double X = x + ScrollX();
    if (!(posX - 10 < X && X < posX + 74 && posY - 10 < y && y < posY + 74)) return false;
    shakeTime = 0.001;
    const double a = RandomFloat(0, TwoPiF);
    const double m = RandomFloat(6, 9);
    shakeX = std::cos(a) * m;
    shakeY = std::sin(a) * m;
    // The click animation plays only in place of an idle animation or its rests. A walking ghost,
    // or one standing with no animation due, just shakes.
    if (animPhase != 0) {
        animPhase = 2;
        animIndex = 1;
        animFrame = animRanges[1][0];
        frameTimer = 0;
    }
    return true;
}

// ---------------------------------------------------------------- the dialog style

void CSmallGhost::SetIdle() {
    dialogFrameTimer = 0;
    // Alpha 0 makes OnClick refuse until Render has drawn the ghost at full strength and stored
    // its place.
    dialogAlpha = dialogX = dialogY = 0;
    dialogLastIdle = 0;
    dialogAnim = 3;
    dialogFrame = animRanges[3][0];
}

void CSmallGhost::PickNextState() {
    // Animation 3 comes up one time in five, and always for a ghost not met yet; otherwise it is
    // 2.
    dialogAnim = (RandomInt(0, 4) == 0 || !unlocked) ? 3 : 2;
    dialogFrame = animRanges[dialogAnim][0];
    dialogFrameTimer = 0;
}

void CSmallGhost::Update(double dt) {
    // Runs once per city step, however many times the dialog calls it, so the animation cannot
    // play at a multiple of its speed.
    if (!cityUpdated) return;
    cityUpdated = false;
    dialogFrameTimer += dt;
    if (dialogFrameTimer > 0.05) {
        dialogFrame += 1;
        dialogFrameTimer -= 0.05;
    }
    if (dialogFrame > animRanges[dialogAnim][1]) {
        // Animation 2 follows each of the others. After 2 comes 1 in 10% of cases, 3 in 9%, and
        // otherwise one of 4 to 7 that differs from the last such choice, or 2 again when there is
        // none.
        if (dialogAnim != 2) {
            dialogAnim = 2;
        } else if (RandomFloat(0, 1) < 0.1) {
            dialogAnim = 1;
        } else if (RandomFloat(0, 1) < 0.1) {
            dialogAnim = 3;
        } else {
            const int next = RandomAnimation(4, 7, dialogLastIdle);
            dialogAnim = next ? next : 2;
            if (next) dialogLastIdle = next;
        }
        dialogFrame = animRanges[dialogAnim][0];
    }
    if (unlocked) allowedInCity = false;
    // The effect stands still until the ghost is mostly visible, so it is not used up during the
    // fade-in.
    if (appearEffect && dialogAlpha > 0.7) {
        appearEffect->Update(static_cast<float>(dt));
        if (appearEffect->IsDead()) DeleteAppearEffect();
    }
}

void CSmallGhost::Render(double x, double y, double alpha) {
    // (110, 110) is the middle of the ghost's picture here: the glow, the appear effect and the
    // click circle all use it.
    if (owner_ && owner_->glowPicture) owner_->glowPicture->Render(x + 110 - 217, y + 110 - 217, alpha * 0.5, 2, 0);
    if (appearEffect) appearEffect->Render(1);
    const CFrame& f = frames[std::clamp(dialogFrame, 0, std::max(frameCount - 1, 0))];
    if (f.picture) f.picture->Render(x + f.offsetX, y + f.offsetY, alpha, 1, 0, false);
    dialogAlpha = alpha;
    dialogX = x;
    dialogY = y;
    // Met once the player can see it: a scene that still holds the ghost hidden has not shown it yet.
    if (!unlocked && alpha > 0) {
        // Set first, so the meeting is stored and the effect fired only once. It also lets the
        // ghost start to fade in on the street.
        unlocked = true;
        if (g_profiles) g_profiles->SetGhostStatus(kind, 1);
        if (owner_ && owner_->appearInfo) {
            DeleteAppearEffect();
            appearEffect = new CParticleSystem;
            if (appearEffect->Init(owner_->appearInfo)) appearEffect->FireAt(static_cast<float>(x + 110), static_cast<float>(y + 110));
            else DeleteAppearEffect();
        }
    }
}

bool CSmallGhost::OnClick(double x, double y) {
    // Only a ghost drawn at full alpha takes clicks, within 70 pixels of its middle: an offset of
    // (40, 50) gives 4100, below 4900, and hits.
    if (dialogAlpha != 1) return false;
    const double dx = x - (dialogX + 110), dy = y - (dialogY + 110);
    if (dx * dx + dy * dy >= 70.0 * 70.0) return false;
    PlaySample(bigClickSound, 0, -1);
    dialogAnim = 1;
    dialogFrame = animRanges[1][0];
    dialogFrameTimer = 0;
    return true;
}

// ---------------------------------------------------------------- the three

CSmallGhosts::CSmallGhosts() { g_pictureGhosts = this; }

CSmallGhosts::~CSmallGhosts() {
    // The globals are cleared only if they still point here, so a newer object that has taken the
    // place is left alone.
    if (g_pictureGhosts == this) g_pictureGhosts = nullptr;
    for (CSmallGhost*& ghost : ghosts) {
        // The point is given back before the ghost goes; the way points belong to the buildings
        // and would otherwise stay occupied.
        if (ghost) SetTaken(ghost->pointIndex, false);
        delete ghost;
        ghost = nullptr;
    }
    if (g_resources) {
        if (glowPicture) g_resources->ReleaseTexture(glowPicture);
        if (appearInfo) g_resources->ReleaseParticleInfo(appearInfo);
    }
    glowPicture = nullptr;
    appearInfo = nullptr;
    if (g_smallGhosts == this) g_smallGhosts = nullptr;
}

void CSmallGhosts::Init() {
    for (int i = 0; i < GhostCount; ++i) {
        delete ghosts[i];
        ghosts[i] = new CSmallGhost(this);
        CSmallGhost& ghost = *ghosts[i];
        int point = -1;
        // Three times in ten a ghost tries to start inside a finished building. If that finds no
        // door, or was not tried, it looks for a free point on the street.
        if (RandomFloat(0, 1) < 0.3) point = PickWayPoint([](const CWayPoint& p, int) { return !p.taken && DoorOpen(p); }, 0.2);
        if (point < 0) point = PickWayPoint([](const CWayPoint& p, int) { return !p.taken && !p.isDoor; }, 0.2);
        // No point to stand on (no buildings file): the street below the first screen.
        double x = 300 + 200 * i, y = 610;
        if (point >= 0) {
            // Marked before the next ghost is placed, so no two start on the same point.
            SetTaken(point, true);
            x = g_buildings->wayPoints[point].x;
            y = g_buildings->wayPoints[point].y;
        }
        ghost.pointIndex = point;
        ghost.Load(x, y, i, CSmallGhost::ItemIdBase + i);
        // These follow Load, which sets the visibility to 1. A ghost that starts inside is hidden,
        // and `atBuilding` makes its first walk fade it in at the door.
        ghost.waitTime = RandomFloat(2, 4);
        const bool inside = point >= 0 && g_buildings->wayPoints[point].isDoor;
        ghost.visibility = inside ? 0 : 1;
        ghost.atBuilding = inside;
    }
    if (g_soundSystem) {
        smallMaleClick = g_soundSystem->GetSample("city_click_small_ghost_male.ogg");
        smallFemaleClick = g_soundSystem->GetSample("city_click_small_ghost_female.ogg");
    }
    if (g_resources) {
        // Fetched only when still missing, so a second Init does not take another reference that
        // the destructor would not return.
        if (!glowPicture) glowPicture = g_resources->GetTexture("Ghosts\\GHOST_back_glow.png", false);
        if (!appearInfo) appearInfo = g_resources->GetParticleInfo("Ghosts\\ghost_appears.psi");
    }
    initialized = true;
}

void CSmallGhosts::Update(double dt) {
    if (!initialized) return;
    for (CSmallGhost* ghost : ghosts) {
        if (ghost) ghost->UpdatePath(dt);
    }
}

bool CSmallGhosts::OnClick(double x, double y) {
    if (!initialized || !g_mainMenu || !g_mainMenu->NoDialogOpen()) return false;
    bool hit = false;
    // The loop does not stop at the first hit, so ghosts that overlap all react to one click.
    for (int i = 0; i < GhostCount; ++i) {
        if (ghosts[i] && ghosts[i]->HitTest(x, y)) {
            PlaySample(i == 0 ? smallFemaleClick : smallMaleClick, 0, -1);
            hit = true;
        }
    }
    return hit;
}

void CSmallGhosts::NoteBoughtBuilding(int building) {
    for (CSmallGhost* ghost : ghosts) {
        // A ghost that still has a building to visit keeps it, so a second purchase before it sets
        // off does not replace the first.
        if (ghost && ghost->pendingBuilding == 0) ghost->pendingBuilding = building;
    }
}

void CSmallGhosts::AddToCity(CPicturesSet* citySet) {
    for (CSmallGhost* ghost : ghosts) {
        if (ghost) ghost->AddToCitySet(citySet);
    }
}

// These calls by index serve the dialogs. An index without a ghost does nothing, and its click
// counts as a miss.
void CSmallGhosts::SetIdle(int index) {
    if (CSmallGhost* g = Ghost(index)) g->SetIdle();
}

void CSmallGhosts::Update(int index, double dt) {
    if (CSmallGhost* g = Ghost(index)) g->Update(dt);
}

void CSmallGhosts::Render(int index, double x, double y, double alpha) {
    if (CSmallGhost* g = Ghost(index)) g->Render(x, y, alpha);
}

bool CSmallGhosts::OnClick(int index, double x, double y) {
    CSmallGhost* g = Ghost(index);
    return g && g->OnClick(x, y);
}
