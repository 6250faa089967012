// InstallSeams.cpp: the program's own functions put into the game screen's seams at start-up.
#include "city/BuildingsSeams.h"
#include "city/Buildings.h"
#include "city/City.h"
#include "city/GameSeams.h"

namespace {

// A bought building is scrolled to; the city fires its beam and starts its ready scenario when the
// scroll ends, and no scenario may start meanwhile.
void ScrollCityToSite(double x, int targetId) {
    if (!g_city) return;
    g_city->ScrollTo(x, targetId);
    g_city->buildingAppearing = true;
}

}  // namespace

void InstallGameSeams() {
    g_gameSeams.createBuildings = &BuildingsCreate;
    g_gameSeams.deleteBuildings = &BuildingsDelete;
    g_gameSeams.buildingItems = &BuildingsItems;
    g_gameSeams.buildingSite = &BuildingsSite;
    g_gameSeams.showBuyMenu = &BuildingsShowBuyMenu;
    g_gameSeams.createStrip = &StripCreate;
    g_gameSeams.deleteStrip = &StripDelete;
    g_gameSeams.stripExists = &StripExists;
    g_gameSeams.stripUpdate = &StripUpdate;
    g_gameSeams.stripRender = &StripRender;
    g_gameSeams.stripScrollLeft = &StripScrollLeft;
    g_gameSeams.stripScrollRight = &StripScrollRight;
    g_gameSeams.stripScrollToFirstFree = &StripScrollToFirstFree;
    g_gameSeams.stripHitTest = &StripHitTest;

    g_buildingsCity.scrollToSite = &ScrollCityToSite;
    // Stays null until the walking ghosts exist: they are the ones told of a bought building.
    g_buildingsCity.noteBoughtBuilding = nullptr;
}
