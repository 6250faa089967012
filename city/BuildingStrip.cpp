// BuildingStrip.cpp: the building icons of the city menu, their scrolling, easing, marks and clicks.
#include "city/BuildingStrip.h"

#include <algorithm>
#include <cmath>

#include "city/Buildings.h"
#include "engine/hge.h"
#include "gui/PicturesSet.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

// Keeps two scroll positions and draws the icons from them: scrolling moves target by whole slots,
// and Update then walks offset after it. Render turns offset into screen positions and also writes
// each record's clickable rectangle, so HitTest answers for the frame drawn last, not for the
// current offset. Init needs the records of g_buildings to be loaded, since it picks the starting
// slot from their built flags and needs.
CBuildingStrip* g_buildingStrip = nullptr;

// Slots and building numbers differ: slot 5 holds building 15. Each number from 1 to 30 stands
// here exactly once, and a slot index must pass through this table before it reaches Record.
const int CBuildingStrip::Order[30] = {1,  2,  3,  4,  5,  15, 6,  7,  8,  9,  13, 11, 12, 10, 14,
                                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 27, 29, 30};

namespace {

constexpr double HoldRepeat = 0.2;
constexpr double HeldSpeed = 500;  // pixels per second while an arrow is held
constexpr double ScreenLeft = 232;

double Round(double v) { return std::floor(v + 0.5); }

void NoRect(CBuildingRecord& r) { std::fill(std::begin(r.iconRect), std::end(r.iconRect), BUILDING_NO_RECT); }

}  // namespace

CBuildingStrip::~CBuildingStrip() {
    if (g_resources) {
        if (okMark) g_resources->ReleaseTexture(okMark);
        if (lockMark) g_resources->ReleaseTexture(lockMark);
    }
    // Whoever deletes the strip, the city must not reach it afterwards.
    if (g_buildingStrip == this) g_buildingStrip = nullptr;
}

// May run again on the same strip: the marks already held are given back before new ones are
// taken, so no texture reference is lost.
void CBuildingStrip::Init(CPicturesSet* menu) {
    cityMenu = menu;
    if (g_resources) {
        if (okMark) g_resources->ReleaseTexture(okMark);
        if (lockMark) g_resources->ReleaseTexture(lockMark);
        okMark = g_resources->GetTexture("graph\\i\\iFace_blng_ok.png");
        lockMark = g_resources->GetTexture("graph\\i\\iFace_blng_lock.png");
    }
    if (g_buildings) {
        g_buildings->UpdateAvailability();
        // Rectangles of an earlier strip must not take clicks before this one has drawn.
        for (CBuildingRecord& r : g_buildings->records) NoRect(r);
    }
    ScrollToFirstFree();
    holdTime = 0;
}

// Looks at needs only, not at coins, so the slot found may still be too expensive. With nothing
// free it falls back to the highest built slot, and with nothing built to slot 0.
void CBuildingStrip::ScrollToFirstFree() {
    int slot = -1, lastBuilt = -1;
    for (int k = 0; k < 30 && g_buildings; ++k) {
        const CBuildingRecord& r = *g_buildings->Record(Order[k]);
        if (r.built) {
            lastBuilt = k;
        } else if (slot < 0 && g_buildings->NeedsBuilt(r)) {
            slot = k;
        }
    }
    if (slot < 0) slot = std::max(lastBuilt, 0);
    double to = slot * SlotWidth;
    // The last five slots share one resting place: slot 27 would ask for 2916 and gets 2700, which
    // shows slots 25 to 29.
    if (to > MaxOffset + 1) to = MaxOffset;
    offset = target = to;
}

// Only target moves here; Update brings offset after it, so quick presses add up.
void CBuildingStrip::ScrollLeft() { target = std::max(0.0, target - SlotWidth); }
void CBuildingStrip::ScrollRight() { target = std::min(MaxOffset, target + SlotWidth); }

bool CBuildingStrip::ArrowHeld(int id) const {
    if (!cityMenu || !cityMenu->mouseHeld) return false;
    const CPictureItem* item = cityMenu->FindItem(id);
    if (!item || !item->active) return false;
    // A button keeps its hover current on every press and move of the set.
    if (item->kind == PIK_Button) return item->hovered != 0;
    if (!g_hge) return false;
    float mx = 0, my = 0;
    g_hge->Input_GetMousePos(&mx, &my);
    return item->Inside(mx - cityMenu->originX, my - cityMenu->originY);
}

void CBuildingStrip::Update(double dt) {
    const bool left = ArrowHeld(LeftArrowId), right = !left && ArrowHeld(RightArrowId);
    if (left || right) {
        holdTime += dt;
        if (holdTime >= HoldRepeat) {
            holdTime = 0;
            if (left) ScrollLeft();
            else ScrollRight();
        }
    } else {
        holdTime = 0;
    }

    // Exact comparison works because the overshoot test below assigns target to offset on arrival.
    if (target == offset) return;
    const double d = target - offset;
    // Speed follows the distance, up to 1500 pixels a second. At 60 frames a second a gap of 108
    // gives a step of 9; below 3.6 pixels the floor of 0.3 takes over, without which the approach
    // would slow down endlessly.
    double step = dt * 5 * std::clamp(d, -300.0, 300.0);
    if (std::fabs(step) < 0.3) step = d > 0 ? 0.3 : -0.3;
    // A held arrow replaces easing with even motion. In one repeat of 0.2 s offset covers 100
    // pixels while target gains 108, so the strip does not stop between slots. At either end
    // easing takes over again.
    if (left && target > 0) step = -HeldSpeed * dt;
    if (right && target < MaxOffset) step = HeldSpeed * dt;
    offset += step;
    if ((d > 0 && offset > target) || (d < 0 && offset < target)) offset = target;
    offset = std::clamp(offset, 0.0, MaxOffset);
}

void CBuildingStrip::Render(double shift) {
    yShift = shift;
    if (!g_buildings) return;
    g_buildings->UpdateAvailability();
    const bool moving = target != offset;
    for (int k = 0; k < 30; ++k) {
        const int b = Order[k];
        CBuildingRecord& r = *g_buildings->Record(b);
        const double p = k * SlotWidth;
        // With offset 270, slots 2 to 7 pass: slot 1 ends at 203, slot 8 begins at 864. A skipped
        // icon must lose its rectangle, or its old place would still take clicks.
        if (p + 95 <= offset || p >= offset + 500) {
            NoRect(r);
            continue;
        }
        const double X = p - offset + ScreenLeft;
        double s = 1, dx = 0, dy = 0, a = 1;
        // Full size holds for X from 232 to 664, five slots at rest. At X 166 the scale is 0.75,
        // the icon moves 27.5 right and 10 down, and alpha is about 0.17.
        if (X < ScreenLeft || X > 664) {
            s = X < ScreenLeft ? 0.5 + 0.5 * (X - 100) / 132 : 0.5 - 0.5 * (X - 780) / 116;
            if (s < 0.5) s = 0;
            dx = (X < ScreenLeft ? 110 : 20) * (1 - s);
            dy = 40 * (1 - s);
            a = std::clamp((s - 0.7) / 0.3, 0.0, 1.0);
        }
        double iconX = X + dx, iconY = shift + 681 + dy;
        double okX = X + dx + 72 * s, okY = shift + 708 + dy / 5;
        double lockX = X + dx + 33 * s, lockY = shift + 691 + dy;
        // While scrolling, offset is fractional; full-size icons are snapped to whole pixels,
        // shrinking ones are not.
        if (moving && s == 1) {
            iconX = Round(iconX), iconY = Round(iconY);
            okX = Round(okX), okY = Round(okY);
            lockX = Round(lockX), lockY = Round(lockY);
        }
        const CPicture* icon = (r.affordable || r.built) ? r.iconOn : r.iconOff;
        if (icon) icon->Render(iconX, iconY, a, s);
        if (r.built && okMark) okMark->Render(okX, okY, a, s);
        if (r.locked && lockMark) lockMark->Render(lockX, lockY, a, s);

        // Price plays no part here: an unlocked icon the player cannot afford shows its off
        // picture yet stays clickable.
        if (s < 1 || r.locked || r.built) {
            NoRect(r);
        } else {
            const double x1 = X + dx + 20, y1 = shift + 681 + dy;
            r.iconRect[0] = x1;
            r.iconRect[1] = y1;
            r.iconRect[2] = x1 + 88 * s;
            r.iconRect[3] = y1 + 80 * s;
        }
    }
}

// A cleared rectangle has four equal edges, so the strict comparisons can never accept a point in
// it.
int CBuildingStrip::HitTest(double x, double y) const {
    if (!g_buildings) return 0;
    for (int b : Order) {
        const double* rc = g_buildings->Record(b)->iconRect;
        if (rc[0] < x && x < rc[2] && rc[1] < y && y < rc[3]) return b;
    }
    return 0;
}
