// GameSeams.cpp: the seams' defaults (nothing happens, neutral answers).
#include "city/GameSeams.h"

namespace {

CGameSeams Defaults() {
    CGameSeams s;
    s.createGhosts = [] {};
    s.deleteGhosts = [] {};
    s.ghostsExist = [] { return false; };
    s.ghostsUpdate = [](double) {};
    s.ghostsOnClick = [](double, double) {};
    s.ghostsAddToCity = [](CPicturesSet*) {};
    s.ghostsNoteBoughtBuilding = [](int) {};
    s.scenarioShow = [](const char*, int) {};
    s.scenarioCanInteract = [] { return true; };
    s.scenarioRunning = [] { return false; };
    s.scenarioTakeAdvanced = [] { return false; };
    s.scenarioTakeEnded = [](int) { return false; };
    s.scenarioUpdate = [](double) {};
    s.scenarioSet = []() -> CPicturesSet* { return nullptr; };
    s.scenarioMessage = [](int, CPicturesSet*) {};
    return s;
}

}  // namespace

CGameSeams g_gameSeams = Defaults();

void ResetGameSeams() { g_gameSeams = Defaults(); }
