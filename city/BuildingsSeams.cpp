// BuildingsSeams.cpp: the plain-function faces of g_buildings and g_buildingStrip.
#include "city/BuildingsSeams.h"

#include "city/BuildingStrip.h"
#include "city/Buildings.h"

// Deleting null does nothing, so the first call and a later reload take the same path. Load runs
// only once g_buildings already points at the new object.
void BuildingsCreate() {
    delete g_buildings;
    g_buildings = new CBuildings;
    g_buildings->Load();
}

void BuildingsDelete() {
    delete g_buildings;
    g_buildings = nullptr;
}

// Copies in order and stops at ten items, at max pairs or at the first id 0, whichever comes
// first. Each array must hold max entries or be null; with both null, items 5, 7, 0 and a max of
// 10 still give 2.
int BuildingsItems(int n, int* ids, int* types, int max) {
    const CBuildingRecord* r = g_buildings ? g_buildings->Record(n) : nullptr;
    int count = 0;
    for (int i = 0; r && i < BUILDING_MAX_ITEMS && count < max && r->items[i].id; ++i, ++count) {
        if (ids) ids[count] = r->items[i].id;
        if (types) types[count] = r->items[i].type;
    }
    return count;
}

// x and y are written only when the result is true.
bool BuildingsSite(int n, double* x, double* y) {
    const CBuildingRecord* r = g_buildings ? g_buildings->Record(n) : nullptr;
    if (!r || r->x == 0) return false;
    if (x) *x = r->x;
    if (y) *y = r->y;
    return true;
}

// Null is not always a refusal: an open menu that swaps to building n returns null too.
CPicturesSet* BuildingsShowBuyMenu(int n, CMessage* owner) { return g_buildings ? g_buildings->ShowBuyMenu(n, owner) : nullptr; }

void StripCreate(CPicturesSet* cityMenu) {
    delete g_buildingStrip;
    g_buildingStrip = new CBuildingStrip;
    g_buildingStrip->Init(cityMenu);
}

void StripDelete() {
    delete g_buildingStrip;
    g_buildingStrip = nullptr;
}

bool StripExists() { return g_buildingStrip != nullptr; }

void StripUpdate(double dt) {
    if (g_buildingStrip) g_buildingStrip->Update(dt);
}

void StripRender(double offsetY) {
    if (g_buildingStrip) g_buildingStrip->Render(offsetY);
}

void StripScrollLeft() {
    if (g_buildingStrip) g_buildingStrip->ScrollLeft();
}

void StripScrollRight() {
    if (g_buildingStrip) g_buildingStrip->ScrollRight();
}

void StripScrollToFirstFree() {
    if (g_buildingStrip) g_buildingStrip->ScrollToFirstFree();
}

int StripHitTest(double x, double y) { return g_buildingStrip ? g_buildingStrip->HitTest(x, y) : 0; }
