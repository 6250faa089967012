// GameSeams.h: where the game screen meets the parts of the city still to come: the walking ghosts, the
// scenario player and the achievements. The buildings, the strip and the city are called directly.
//
// Each call is one function pointer in g_gameSeams; its default does nothing and answers the neutral
// value (no ghosts, no scenario running, interaction allowed), so the game screen runs whole without
// those parts. The part that arrives calls its own objects in place of its seams and removes them; tests
// install recorders and put the defaults back with ResetGameSeams.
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
    // ---- walking ghosts (g_smallGhosts) ----
    void (*createGhosts)();
    void (*deleteGhosts)();
    bool (*ghostsExist)();
    void (*ghostsUpdate)(double dt);
    void (*ghostsOnClick)(double x, double y);
    // A season change re-adds the ghosts' pictures to the city set (ids 33333 + index, alpha 0).
    void (*ghostsAddToCity)(CPicturesSet* citySet);
    // A building was bought: its door becomes a place the ghosts walk to.
    void (*ghostsNoteBoughtBuilding)(int building);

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

    // ---- achievements ----
    void (*showGetAchievement)(CMainMenu* menu, int id);
    void (*showAchievements)(CMainMenu* menu);
    void (*updateAchievementsDialog)(CMainMenu* menu, double dt);
    CM3PendingAchievements (*pendingAchievements)(const CM3LevelResult& result);
};

extern CGameSeams g_gameSeams;

// Every seam back at its default.
void ResetGameSeams();
