// The plain-function faces the game screen calls: they reach the real buildings and strip, answer the
// neutral value without them, and never hand out more Items than asked for.
#include "city/BuildingsSeams.h"
#include "city/BuildingsTestSupport.h"

namespace {

using BuildingsSeams = CBuildingsTest;

// The fixture makes neither g_buildings nor g_buildingStrip, so both are null here. The ids start
// at 7 and must stay 7: a call that finds no buildings writes nothing to the caller's array.
TEST_F(BuildingsSeams, WithoutBuildingsOrStripEveryCallIsNeutral) {
    int ids[4] = {7, 7, 7, 7};
    double x = -1;
    EXPECT_EQ(BuildingsItems(2, ids, nullptr, 4), 0);
    EXPECT_EQ(ids[0], 7);
    EXPECT_FALSE(BuildingsSite(2, &x, nullptr));
    EXPECT_EQ(BuildingsShowBuyMenu(2, &messages), nullptr);
    EXPECT_FALSE(StripExists());
    StripUpdate(0.1);
    StripRender(0);
    StripScrollLeft();
    StripScrollRight();
    StripScrollToFirstFree();
    EXPECT_EQ(StripHitTest(300, 720), 0);
}

TEST_F(BuildingsSeams, TheyReachTheRealBuildingsAndStrip) {
    for (int n = 1; n <= 30; ++n) AddBuildingPictures(n);
    std::string items;
    // Ids 301 to 310, all of type 0 but the last: id == 10 is a bool, which to_string turns into
    // "1" for 310 alone.
    for (int id = 1; id <= 10; ++id) items += "<Item id=\"" + std::to_string(300 + id) + "\" type=\"" + std::to_string(id == 10) + "\"/>";
    drawing.AddFile("scenary\\buildings.xml", "<Buildings>" + BuildingXml(1, 10, 1905, items) + BuildingXml(2, 20, 0) + "</Buildings>");
    BuildingsCreate();
    ASSERT_NE(g_buildings, nullptr);
    int ids[12] = {}, types[12] = {};
    EXPECT_EQ(BuildingsItems(1, ids, types, 12), 10);
    EXPECT_EQ(ids[9], 310);
    EXPECT_EQ(types[9], 1);
    // With room for 3 the result is the number written, not the 10 the building has.
    EXPECT_EQ(BuildingsItems(1, ids, types, 3), 3);
    double x = 0, y = 0;
    EXPECT_TRUE(BuildingsSite(1, &x, &y));
    EXPECT_EQ(x, 1905);
    EXPECT_EQ(y, 400);
    // Building 2 is loaded with x 0, which means it has no site.
    EXPECT_FALSE(BuildingsSite(2, &x, &y));

    CPicturesSet* menu = ShownSet();
    StripCreate(menu);
    ASSERT_TRUE(StripExists());
    EXPECT_EQ(g_buildingStrip->cityMenu, menu);
    StripRender(0);
    EXPECT_EQ(StripHitTest(300, 720), 1);
    StripScrollRight();
    EXPECT_EQ(g_buildingStrip->target, 108);
    // One second of easing would be 108 x 5 x 1 = 540 pixels, past the target, so the offset stops
    // on 108.
    StripUpdate(1);
    EXPECT_EQ(g_buildingStrip->offset, 108);
    StripScrollLeft();
    EXPECT_EQ(g_buildingStrip->target, 0);
    StripScrollToFirstFree();
    EXPECT_EQ(g_buildingStrip->offset, 0);
    SetCoins(50);
    EXPECT_NE(BuildingsShowBuyMenu(1, &messages), nullptr);
    StripDelete();
    EXPECT_FALSE(StripExists());
    // The order is that of the fixture's destructor: strip, sets, then buildings. The loop walks a
    // copy of g_picturesSets, so it stays valid if deleting a set changes that list.
    for (CPicturesSet* set : std::vector<CPicturesSet*>(g_picturesSets)) delete set;
    BuildingsDelete();
    EXPECT_EQ(g_buildings, nullptr);
}

}  // namespace
