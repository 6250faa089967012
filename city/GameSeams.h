// GameSeams.h: where the game screen meets the parts of the city that come with later work: the buildings
// and their strip, and the achievements.
//
// Each call is one function pointer in g_gameSeams; its default does nothing and answers the neutral
// value (no building items, no strip, no achievement), so the game screen runs
// whole without them. The work that brings the real thing installs its functions at start-up; tests
// install recorders.
#pragma once

class CPicturesSet;
class CMessage;
class CMainMenu;

// What a finished match-3 level reports to the achievement rules.
struct CM3LevelResult {
    bool won = false;
    bool gameCompleted = false;
    bool zhukScared = false;
    bool zhukLevel = false;
    int bonusesUsed = 0;
};

// The pending achievements a match-3 end may raise, in the menu's pending-flag order.
struct CM3PendingAchievements {
    bool a6 = false, a14 = false, a15 = false, a9 = false, a12 = false, a13 = false;
};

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

    // ---- achievements ----
    void (*showGetAchievement)(CMainMenu* menu, int id);
    void (*showAchievements)(CMainMenu* menu);
    void (*updateAchievementsDialog)(CMainMenu* menu, double dt);
    CM3PendingAchievements (*pendingAchievements)(const CM3LevelResult& result);
};

extern CGameSeams g_gameSeams;

// Every seam back at its default.
void ResetGameSeams();
// The parts that have arrived take their seams (the buildings, the strip and the buy menu, and the
// buildings' calls back into the city); the game screen does this when it starts.
void InstallGameSeams();
