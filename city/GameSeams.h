// GameSeams.h: where the game screen meets the parts of the city still to come: the walking ghosts, the
// scenario player and the achievements. The buildings, the strip and the city are called directly.
//
// Each call is one function pointer in g_gameSeams; its default does nothing and answers the neutral
// value (no ghosts, no scenario running, interaction allowed), so the game screen runs whole without
// those parts. The part that arrives calls its own objects in place of its seams and removes them; tests
// install recorders and put the defaults back with ResetGameSeams.
#pragma once

#include "city/Achievements.h"

class CPicturesSet;
class CMessage;
class CMainMenu;

struct CGameSeams {
    // -----------------------------------------------------------------------------------------------------
    // Walking ghosts (g_smallGhosts)
    // -----------------------------------------------------------------------------------------------------
    void (*createGhosts)();
    void (*deleteGhosts)();
    bool (*ghostsExist)();
    void (*ghostsUpdate)(double dt);
    void (*ghostsOnClick)(double x, double y);
    // A season change re-adds the ghosts' pictures to the city set (ids 33333 + index, alpha 0).
    void (*ghostsAddToCity)(CPicturesSet* citySet);
    // A building was bought: its door becomes a place the ghosts walk to.
    void (*ghostsNoteBoughtBuilding)(int building);

    // -----------------------------------------------------------------------------------------------------
    // The scenario player (the menu's scenario host)
    // -----------------------------------------------------------------------------------------------------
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
