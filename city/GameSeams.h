// GameSeams.h: where the game screen meets the parts of the city that come with later work: the buildings
// and their strip, the walking ghosts, the scenario player and the achievements.
//
// Each call is one function pointer in g_gameSeams; its default does nothing and answers the neutral
// value (no building items, no strip, no scenario running, interaction allowed), so the game screen runs
// whole without them. The work that brings the real thing installs its functions at start-up; tests
// install recorders.
#pragma once

#include "city/Achievements.h"

class CPicturesSet;
class CMessage;
class CMainMenu;

struct CGameSeams {
    // ---- buildings (g_buildings) ----
    void (*createBuildings)();  // CGame::Init: create and load
    void (*deleteBuildings)();
    // Building 1..30's Items list up to its first id 0: (id, type) pairs, at most max; the count.
    int (*buildingItems)(int building, int* ids, int* types, int max);
    // The building's site; false for a site at x 0 (no beam there).
    bool (*buildingSite)(int building, double* x, double* y);
    // The buy menu of a building; null when none opens.
    CPicturesSet* (*showBuyMenu)(int building, CMessage* owner);

    // ---- the building strip (g_buildingStrip, only while the city menu is open) ----
    void (*createStrip)(CPicturesSet* cityMenu);
    void (*deleteStrip)();
    bool (*stripExists)();
    void (*stripUpdate)(double dt);
    void (*stripRender)(double offsetY);
    void (*stripScrollLeft)();
    void (*stripScrollRight)();
    void (*stripScrollToFirstFree)();
    // The building id under the point, 0 for none.
    int (*stripHitTest)(double x, double y);

    // ---- walking ghosts (g_smallGhosts) ----
    void (*createGhosts)();
    void (*deleteGhosts)();
    bool (*ghostsExist)();
    void (*ghostsUpdate)(double dt);
    void (*ghostsOnClick)(double x, double y);
    // A season change re-adds the ghosts' pictures to the city set (ids 33333 + index, alpha 0).
    void (*ghostsAddToCity)(CPicturesSet* citySet);

    // ---- the scenario player (the menu's scenario host) ----
    void (*scenarioShow)(const char* file, int type);
    bool (*scenarioCanInteract)();
    bool (*scenarioRunning)();
    // The player has just answered a scenario step (read once).
    bool (*scenarioTakeAdvanced)();
    // The end flag of a scenario type (1 begin, 2 need_build_calendar, 3 click_calendar, 5 more_chalenge,
    // 4 and 6 the help pages): true once, then cleared.
    bool (*scenarioTakeEnded)(int type);
    void (*scenarioUpdate)(double dt);
    // The running scenario's picture set (the pan fades its items 700 to 702); null for none.
    CPicturesSet* (*scenarioSet)();
    // A message to the scenario player (764, 765 and 1000 from the pan), its own set as the source.
    void (*scenarioMessage)(int id, CPicturesSet* source);

};

extern CGameSeams g_gameSeams;

// Every seam back at its default.
void ResetGameSeams();
// The parts that have arrived take their seams (the buildings, the strip and the buy menu, and the
// buildings' calls back into the city); the game screen does this when it starts.
void InstallGameSeams();
