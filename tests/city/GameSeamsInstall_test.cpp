// What the program puts into the game screen's seams at start-up: every buildings and strip seam reaches
// the real buildings, and buying reaches the city.
#include <gtest/gtest.h>

#include "city/Buildings.h"
#include "city/BuildingsSeams.h"
#include "city/GameSeams.h"

namespace {

class InstalledSeams : public ::testing::Test {
protected:
    InstalledSeams() {
        ResetGameSeams();
        InstallGameSeams();
    }
    ~InstalledSeams() override {
        ResetGameSeams();
        g_buildingsCity = CBuildingsCity{};
    }
};

TEST_F(InstalledSeams, EveryBuildingsAndStripSeamIsTheBuildingsOwnFunction) {
    const struct {
        const char* seam;
        bool installed;
    } cases[] = {
        {"createBuildings", g_gameSeams.createBuildings == &BuildingsCreate},
        {"deleteBuildings", g_gameSeams.deleteBuildings == &BuildingsDelete},
        {"buildingItems", g_gameSeams.buildingItems == &BuildingsItems},
        {"buildingSite", g_gameSeams.buildingSite == &BuildingsSite},
        {"showBuyMenu", g_gameSeams.showBuyMenu == &BuildingsShowBuyMenu},
        {"createStrip", g_gameSeams.createStrip == &StripCreate},
        {"deleteStrip", g_gameSeams.deleteStrip == &StripDelete},
        {"stripExists", g_gameSeams.stripExists == &StripExists},
        {"stripUpdate", g_gameSeams.stripUpdate == &StripUpdate},
        {"stripRender", g_gameSeams.stripRender == &StripRender},
        {"stripScrollLeft", g_gameSeams.stripScrollLeft == &StripScrollLeft},
        {"stripScrollRight", g_gameSeams.stripScrollRight == &StripScrollRight},
        {"stripScrollToFirstFree", g_gameSeams.stripScrollToFirstFree == &StripScrollToFirstFree},
        {"stripHitTest", g_gameSeams.stripHitTest == &StripHitTest},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.installed) << c.seam;
}

TEST_F(InstalledSeams, BuyingScrollsTheCityButTellsNoGhostsYet) {
    ASSERT_NE(g_buildingsCity.scrollToSite, nullptr);
    EXPECT_EQ(g_buildingsCity.noteBoughtBuilding, nullptr);
    // Without a city the scroll is skipped, not followed into a null city.
    g_buildingsCity.scrollToSite(1000, 2001);
}

}  // namespace
