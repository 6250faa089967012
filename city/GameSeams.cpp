// GameSeams.cpp: the seams' defaults (nothing happens, neutral answers).
#include "city/GameSeams.h"

#include "city/Buildings.h"
#include "city/BuildingsSeams.h"
#include "city/City.h"

namespace {

CGameSeams Defaults() {
    CGameSeams s;
    s.createBuildings = [] {};
    s.deleteBuildings = [] {};
    s.buildingItems = [](int, int*, int*, int) { return 0; };
    s.buildingSite = [](int, double*, double*) { return false; };
    s.showBuyMenu = [](int, CMessage*) -> CPicturesSet* { return nullptr; };
    s.createStrip = [](CPicturesSet*) {};
    s.deleteStrip = [] {};
    s.stripExists = [] { return false; };
    s.stripUpdate = [](double) {};
    s.stripRender = [](double) {};
    s.stripScrollLeft = [] {};
    s.stripScrollRight = [] {};
    s.stripScrollToFirstFree = [] {};
    s.stripHitTest = [](double, double) { return 0; };
    s.showGetAchievement = [](CMainMenu*, int) {};
    s.showAchievements = [](CMainMenu*) {};
    s.updateAchievementsDialog = [](CMainMenu*, double) {};
    s.pendingAchievements = [](const CM3LevelResult&) { return CM3PendingAchievements{}; };
    return s;
}

}  // namespace

CGameSeams g_gameSeams = Defaults();

// Restores g_gameSeams only; the scroll callback that InstallGameSeams puts into g_buildingsCity
// stays as it is.
void ResetGameSeams() { g_gameSeams = Defaults(); }

// The four achievement entries are not assigned here and keep whatever they held.
void InstallGameSeams() {
    g_gameSeams.createBuildings = BuildingsCreate;
    g_gameSeams.deleteBuildings = BuildingsDelete;
    g_gameSeams.buildingItems = BuildingsItems;
    g_gameSeams.buildingSite = BuildingsSite;
    g_gameSeams.showBuyMenu = BuildingsShowBuyMenu;
    g_gameSeams.createStrip = StripCreate;
    g_gameSeams.deleteStrip = StripDelete;
    g_gameSeams.stripExists = StripExists;
    g_gameSeams.stripUpdate = StripUpdate;
    g_gameSeams.stripRender = StripRender;
    g_gameSeams.stripScrollLeft = StripScrollLeft;
    g_gameSeams.stripScrollRight = StripScrollRight;
    g_gameSeams.stripScrollToFirstFree = StripScrollToFirstFree;
    g_gameSeams.stripHitTest = StripHitTest;
    // g_city is looked up at each call, because the city is deleted and created anew when the game
    // is rebuilt.
    g_buildingsCity.scrollToSite = [](double x, int targetId) {
        if (!g_city) return;
        g_city->ScrollTo(x, targetId);
        g_city->buildingAppearing = true;
    };
}
