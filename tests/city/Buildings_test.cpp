// Loading "scenary\buildings.xml" and the buy rules: what the records and way points hold for each kind
// of entry, what buying pays, changes and asks of the city, and when it refuses.
#include <string>
#include <vector>

#include "city/BuildingsTestSupport.h"

namespace {

using Buildings = CBuildingsTest;

// The needs of a building up to the first 0, which ends a list that is not full. A list of ten has
// no closing 0, so there the loop ends with the array. Record gives null outside 1..30 and is not
// checked here: call it only with a number in range.
std::vector<int> Needs(int n) {
    std::vector<int> v;
    for (int need : g_buildings->Record(n)->needs) {
        if (!need) break;
        v.push_back(need);
    }
    return v;
}

// The id and type pairs of a building's Items, read as Needs reads its list: id 0 marks the first
// unused entry.
std::vector<std::pair<int, int>> Items(int n) {
    std::vector<std::pair<int, int>> v;
    for (const CBuildingItem& item : g_buildings->Record(n)->items) {
        if (!item.id) break;
        v.emplace_back(item.id, item.type);
    }
    return v;
}

struct NeedCase {
    const char* what;
    std::string children;
    std::vector<int> needs;
};

// Each case loads a file with building 5 alone, so a need of 5 is a need on itself, and the other
// numbers are kept though no such building is listed. The tag is case-sensitive: a lower-case
// "need" is passed over.
TEST_F(Buildings, NeedListsKeepOnlyOtherBuildingsInRangeUpToTen) {
    std::string eleven;
    // 2 to 12 are eleven entries. Number 5 is the building itself and takes no place, so the
    // remaining ten fill the list exactly, up to 12.
    for (int need = 2; need <= 12; ++need) eleven += "<Need num=\"" + std::to_string(need) + "\"/>";
    const NeedCase cases[] = {
        {"plain", "<Need num=\"3\"/><Need num=\"30\"/>", {3, 30}},
        {"zero ignored", "<Need num=\"0\"/><Need num=\"4\"/>", {4}},
        {"missing num reads 0", "<Need/><Need num=\"4\"/>", {4}},
        {"out of range", "<Need num=\"31\"/><Need num=\"-2\"/><Need num=\"9\"/>", {9}},
        {"on itself", "<Need num=\"5\"/><Need num=\"6\"/>", {6}},
        {"beyond ten", eleven, {2, 3, 4, 6, 7, 8, 9, 10, 11, 12}},
        {"other children", "<Item id=\"7\" type=\"0\"/><need num=\"3\"/><Need num=\"8\"/>", {8}},
    };
    for (const NeedCase& c : cases) {
        LoadBuildings("<Buildings>" + BuildingXml(5, 10, 100, c.children) + "</Buildings>");
        EXPECT_EQ(Needs(5), c.needs) << c.what;
    }
}

TEST_F(Buildings, ItemListsSkipIdZeroAndStopAtTen) {
    std::string many;
    // Twelve Items with odd ids of type 1 and even ids of type 0. The id 0 put before them takes
    // no place, so 301 is the first entry and the tenth is 310.
    for (int id = 301; id <= 312; ++id) many += "<Item id=\"" + std::to_string(id) + "\" type=\"" + std::to_string(id % 2) + "\"/>";
    LoadBuildings("<Buildings>" + BuildingXml(2, 10, 100, "<Item id=\"0\" type=\"1\"/>" + many) + "</Buildings>");
    const auto items = Items(2);
    // Fatal on a mismatch, because front and back below may not be called on an empty vector.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front(), std::make_pair(301, 1));
    EXPECT_EQ(items.back(), std::make_pair(310, 0));
}

TEST_F(Buildings, NumbersOutsideOneToThirtyAreSkippedWhole) {
    std::string xml = "<Buildings>";
    // Each entry also carries a full door position. A skipped number must leave no way point
    // behind either, which the count of 0 below checks; building 30 adds none, as BuildingXml
    // writes no entry_x or entry_y.
    for (const char* num : {"0", "31", "-1", "x"}) {
        xml += "<Building num=\"" + std::string(num) +
               "\" price=\"99\" x=\"5\" entry_x=\"7\" entry_y=\"8\" name=\"N\" descr=\"d\" header=\"h\" icon=\"i\" "
               "icon_on=\"o\" icon_off=\"f\"/>";
    }
    LoadBuildings(xml + BuildingXml(30, 77, 3000) + "</Buildings>");
    for (int n = 1; n < 30; ++n) EXPECT_EQ(g_buildings->Record(n)->price, 0) << n;
    EXPECT_EQ(g_buildings->Record(30)->price, 77);
    EXPECT_EQ(g_buildings->Record(30)->name, "B30");
    EXPECT_EQ(g_buildings->wayPointCount, 0);
    EXPECT_EQ(g_buildings->Record(0), nullptr);
    EXPECT_EQ(g_buildings->Record(31), nullptr);
}

TEST_F(Buildings, RecordsReadEveryAttribute) {
    LoadBuildings(
        "<Buildings><Building num=\"4\" price=\"40\" change_status=\"1\" need_buy_if_can=\"2\" x=\"1100\" y=\"520\" "
        "entry_x=\"1105\" entry_y=\"600\" name=\"Aqueduct\" descr=\"descr4.png\" header=\"head4.png\" icon=\"card4.png\" "
        "icon_on=\"on4.png\" icon_off=\"off4.png\"/></Buildings>");
    // The reference points into the current g_buildings. LoadBuildings deletes that object, so a
    // reference like this must be taken again after each load.
    const CBuildingRecord& r = *g_buildings->Record(4);
    EXPECT_EQ(r.price, 40);
    EXPECT_TRUE(r.changeStatus);
    // The file says 2: a value other than 1 also counts as true.
    EXPECT_TRUE(r.needBuyIfCan);
    EXPECT_EQ(r.x, 1100);
    EXPECT_EQ(r.y, 520);
    EXPECT_EQ(r.name, "Aqueduct");
    EXPECT_NE(r.descr, nullptr);
    EXPECT_NE(r.header, nullptr);
    EXPECT_NE(r.icon, nullptr);
    EXPECT_NE(r.iconOn, nullptr);
    EXPECT_NE(r.iconOff, nullptr);
    EXPECT_NE(r.iconOn, r.iconOff);
    // The rectangle is filled in by the strip's drawing, so a freshly loaded record has none and
    // cannot be hit.
    EXPECT_EQ(r.iconRect[0], BUILDING_NO_RECT);
}

TEST_F(Buildings, MissingPictureNamesMeanNoPictureAndEveryPictureGoesBack) {
    // Building 3 names only its strip icons; building 8 is listed a second time, which takes over.
    const int fontOnly = drawing.LiveTextures();
    // An empty descr counts as a missing one, like the header and icon that are not named at all.
    // Building 8 comes twice with prices 10 and 20, and the later entry must give back the
    // pictures of the earlier one.
    LoadBuildings("<Buildings><Building num=\"3\" price=\"5\" icon_on=\"on3.png\" icon_off=\"off3.png\" descr=\"\"/>" +
                  BuildingXml(7, 10, 0) + BuildingXml(8, 10, 0) + BuildingXml(8, 20, 0) + "</Buildings>");
    const CBuildingRecord& r = *g_buildings->Record(3);
    EXPECT_NE(r.iconOn, nullptr);
    EXPECT_EQ(r.descr, nullptr);
    EXPECT_EQ(r.header, nullptr);
    EXPECT_EQ(r.icon, nullptr);
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(g_buildings->Record(8)->price, 20);
    // 2 of building 3, 5 each of 7 and 8.
    EXPECT_EQ(drawing.LiveTextures(), fontOnly + 12);
    g_buildings->Load();  // a reload gives back what the first load took
    EXPECT_EQ(drawing.LiveTextures(), fontOnly + 12);
    // The pointer is cleared after the delete because the fixture's destructor deletes g_buildings
    // again, which is harmless on null.
    delete g_buildings;
    g_buildings = nullptr;
    EXPECT_EQ(drawing.LiveTextures(), fontOnly);
}

TEST_F(Buildings, WayPointsInFileOrderWithDoorsBoundToTheirBuilding) {
    // A point counts only if both its coordinates are nonzero, so (0, 5), (5, 0) and building 7's
    // door without entry_y are dropped, as is the Other tag. Both GhostItems blocks are read, and
    // the door of building 6 lands between their points because it stands between them in the
    // file.
    LoadBuildings(
        "<GhostItems><Item x=\"10\" y=\"20\"/><Item x=\"0\" y=\"5\"/><Item x=\"5\" y=\"0\"/><Other x=\"1\" y=\"1\"/></GhostItems>"
        "<Buildings>" +
        std::string("<Building num=\"6\" entry_x=\"600\" entry_y=\"610\"/><Building num=\"7\" entry_x=\"700\"/>") +
        "</Buildings><GhostItems><Item x=\"30\" y=\"40\"/></GhostItems>");
    ASSERT_EQ(g_buildings->wayPointCount, 3);
    const CWayPoint& a = g_buildings->wayPoints[0];
    const CWayPoint& door = g_buildings->wayPoints[1];
    const CWayPoint& b = g_buildings->wayPoints[2];
    EXPECT_EQ(std::make_tuple(a.x, a.y, a.building, a.isDoor), std::make_tuple(10, 20, 0, false));
    EXPECT_EQ(std::make_tuple(door.x, door.y, door.building, door.isDoor), std::make_tuple(600, 610, 6, true));
    EXPECT_EQ(std::make_tuple(b.x, b.y, b.building, b.isDoor), std::make_tuple(30, 40, 0, false));
}

TEST_F(Buildings, WayPointsStopAtAHundredAndAReloadStartsAfresh) {
    std::string xml = "<GhostItems>";
    // Point i has x equal to i, so the last one kept, at index 99, has x 100. The list is full by
    // then and the door of building 1 finds no room.
    for (int i = 1; i <= 120; ++i) xml += "<Item x=\"" + std::to_string(i) + "\" y=\"1\"/>";
    LoadBuildings(xml + "</GhostItems><Buildings><Building num=\"1\" entry_x=\"9\" entry_y=\"9\"/></Buildings>");
    EXPECT_EQ(g_buildings->wayPointCount, BUILDING_MAX_WAY_POINTS);
    EXPECT_EQ(g_buildings->wayPoints[99].x, 100);
    g_buildings->Load();
    EXPECT_EQ(g_buildings->wayPointCount, BUILDING_MAX_WAY_POINTS);
    // The reload above gives 100 whether the count restarts or merely stays capped. The one-point
    // file tells the two apart: only a list that restarts ends at 1.
    drawing.AddFile("scenary\\buildings.xml", "<GhostItems><Item x=\"4\" y=\"4\"/></GhostItems>");
    g_buildings->Load();
    EXPECT_EQ(g_buildings->wayPointCount, 1);
}

TEST_F(Buildings, MissingOrBrokenFileLeavesThirtyEmptyRecords) {
    // In turn an empty file, XML cut off inside a tag, and no file at all. The cut-off text
    // already names a price for building 2, which must not reach its record.
    for (const char* file : std::vector<const char*>{"", "<Buildings><Building num=\"2\" price=\"5\"", nullptr}) {
        // LoadBuildings is not used because it always adds a file. Until the new object is
        // assigned below, g_buildings points to deleted memory, so nothing may read it in between.
        delete g_buildings;
        if (file) drawing.AddFile("scenary\\buildings.xml", file);
        else drawing.RemoveFile("scenary\\buildings.xml");
        g_buildings = new CBuildings;
        g_buildings->Load();
        for (int n = 1; n <= 30; ++n) {
            const CBuildingRecord& r = *g_buildings->Record(n);
            EXPECT_EQ(r.price + r.x + r.needs[0] + r.items[0].id, 0) << n;
            EXPECT_EQ(r.iconOn, nullptr);
        }
        EXPECT_EQ(g_buildings->wayPointCount, 0);
    }
}

TEST_F(Buildings, BuiltFlagsComeFromTheProfile) {
    // The flags are set before the load, since the load copies them from the profile into the
    // records. Any nonzero value counts as built, as the 3 for building 30 shows.
    g_profiles->SetBuilding(2, 1);
    g_profiles->SetBuilding(30, 3);
    LoadBuildings(ChainXml());
    EXPECT_FALSE(g_buildings->IsBuilt(1));
    EXPECT_TRUE(g_buildings->IsBuilt(2));
    EXPECT_TRUE(g_buildings->IsBuilt(30));
    EXPECT_FALSE(g_buildings->IsBuilt(0));
    EXPECT_FALSE(g_buildings->IsBuilt(31));
}

// ---------------------------------------------------------------------------------------------------------
// Buying
// ---------------------------------------------------------------------------------------------------------

struct BuyCase {
    const char* what;
    int n, coins;
    bool builtBefore;
    bool bought;
    int coinsAfter;
    std::vector<std::string> calls;
};

// The expected scroll targets fit x - 512, held at 0 or above: building 7 at x 700 gives 188, and
// building 5 at x 500 would give -12 and so stays at 0. A refused purchase must leave the coins
// alone and ask nothing of the city or the ghosts.
TEST_F(Buildings, BuyPaysBuildsAndScrollsToTheSiteOrRefuses) {
    // Building n costs 10 n and stands at x 100 n; building 12 has no site.
    std::string xml = "<Buildings>";
    for (int n = 1; n <= 30; ++n) xml += BuildingXml(n, 10 * n, n == 12 ? 0 : 100 * n);
    xml += "</Buildings>";
    const BuyCase cases[] = {
        {"enough", 5, 75, false, true, 25, {"scroll 0 2004", "ghosts 5"}},
        {"exactly the price", 7, 70, false, true, 0, {"scroll 188 2006", "ghosts 7"}},
        {"one coin short", 7, 69, false, false, 69, {}},
        {"no site: no scroll", 12, 500, false, true, 380, {"ghosts 12"}},
        {"already built", 3, 500, true, false, 500, {}},
        {"out of range", 31, 500, false, false, 500, {}},
        {"zero", 0, 500, false, false, 500, {}},
    };
    for (const BuyCase& c : cases) {
        LoadBuildings(xml);
        SetCoins(c.coins);
        if (c.builtBefore) Build({c.n});
        // The city and the ghosts outlive a case, so the scroll and visit left by the last
        // purchase must be wiped before the next one.
        ClearCityCalls();
        EXPECT_EQ(g_buildings->Buy(c.n), c.bought) << c.what;
        EXPECT_EQ(g_profiles->GetCoins(), c.coinsAfter) << c.what;
        EXPECT_EQ(CityCalls(), c.calls) << c.what;
        // A purchase has to show in the loaded record and in the profile alike: the next load
        // takes its flags from the profile.
        if (c.bought) {
            EXPECT_TRUE(g_buildings->IsBuilt(c.n)) << c.what;
            EXPECT_EQ(g_profiles->GetBuilding(c.n), 1) << c.what;
            EXPECT_EQ(g_profiles->GetLastBuilding(), c.n) << c.what;
        }
        // The same profile serves all cases, and the next load would read these flags. Without the
        // reset, building 7 would still be built from the second case when the third tries to buy
        // it.
        for (int n = 1; n <= 30; ++n) g_profiles->SetBuilding(n, 0);
    }
}

// Building 2 costs 20 and is paid for once: 100 - 20 = 80. It needs building 1, which is not built
// here, so needs do not hold back Buy itself; they show in the locked flag.
TEST_F(Buildings, ABuildingIsBoughtOnce) {
    LoadBuildings(ChainXml());
    SetCoins(100);
    EXPECT_TRUE(g_buildings->Buy(2));
    EXPECT_FALSE(g_buildings->Buy(2));
    EXPECT_EQ(g_profiles->GetCoins(), 80);
}

TEST_F(Buildings, WithoutTheCityBuyingStillBuilds) {
    // Buy must work with no city to scroll. No coins are set, so the test relies on a new profile
    // holding at least the 10 that building 1 costs.
    g_city = nullptr;
    LoadBuildings(ChainXml());
    EXPECT_TRUE(g_buildings->Buy(1));
    EXPECT_TRUE(g_buildings->IsBuilt(1));
}

struct AvailabilityCase {
    const char* what;
    std::vector<int> built;
    int coins;
    int n;
    bool locked, affordable;
};

// The affordable flag takes the needs into account too: 999 coins do not set it while a need is
// missing. Each of the two needs is left out once, so checking just the first or the last would
// fail. The price itself is enough: 199 fails and 200 passes.
TEST_F(Buildings, AvailabilityFollowsNeedsAndCoins) {
    // Building 20 needs 10 and 19 (in that order), price 200; building 1 needs nothing, price 10.
    std::string xml = "<Buildings>" + BuildingXml(1, 10, 100) +
                      BuildingXml(20, 200, 2000, "<Need num=\"10\"/><Need num=\"19\"/>") + BuildingXml(10, 5, 0) +
                      BuildingXml(19, 5, 0) + "</Buildings>";
    const AvailabilityCase cases[] = {
        {"no needs, coins short", {}, 9, 1, false, false},
        {"no needs, coins enough", {}, 10, 1, false, true},
        {"first need missing", {19}, 999, 20, true, false},
        {"second need missing", {10}, 999, 20, true, false},
        {"needs met, too dear", {10, 19}, 199, 20, false, false},
        {"needs met, enough", {10, 19}, 200, 20, false, true},
    };
    for (const AvailabilityCase& c : cases) {
        LoadBuildings(xml);
        // Build comes after the load because it also marks the records, which the load has just
        // replaced. Coins and built flags both change here, so UpdateAvailability has to run
        // afterwards to bring locked and affordable up to date.
        Build(c.built);
        SetCoins(c.coins);
        g_buildings->UpdateAvailability();
        EXPECT_EQ(g_buildings->Record(c.n)->locked, c.locked) << c.what;
        EXPECT_EQ(g_buildings->Record(c.n)->affordable, c.affordable) << c.what;
        for (int n = 1; n <= 30; ++n) g_profiles->SetBuilding(n, 0);
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------------------
// The city's pictures of the buildings
// ---------------------------------------------------------------------------------------------------------

TEST_F(Buildings, CityPicturesFollowTheBuiltFlags) {
    // Building 2: ten Items, the built look 301..309 (type 0) and the plot 310 (type 1); building 3 unbuilt
    // with the same kinds of pictures, 401 and 402; 403 is of a type nobody handles.
    std::string two;
    // Nine built looks and one plot fill the list of ten, so this record has no closing id 0 and
    // the plot in the last entry is reached only if the whole array is walked.
    for (int id = 301; id <= 309; ++id) two += "<Item id=\"" + std::to_string(id) + "\" type=\"0\"/>";
    two += "<Item id=\"310\" type=\"1\"/>";
    LoadBuildings("<Buildings>" + BuildingXml(2, 10, 100, two) +
                  BuildingXml(3, 10, 100, "<Item id=\"401\" type=\"0\"/><Item id=\"402\" type=\"1\"/><Item id=\"403\" type=\"2\"/>") +
                  "</Buildings>");
    Build({2});
    // This local set hides the fixture's member of the same name, the CCity. Just some of the
    // listed ids get a picture in it: 302, for one, has none, and the call has to cope with that.
    CPicturesSet* city = ShownSet();
    for (int id : {301, 305, 309, 310, 401, 402, 403}) city->AddPicture(Pic("pic.png"), id, 0, 0, 1);
    // Half alpha is neither shown nor hidden, so every picture the call handles must move away
    // from it, and 403 staying at 0.5 proves it was left alone.
    for (int id : {301, 305, 309, 401, 403}) city->SetItemAlpha(id, 0.5);
    city->SetItemAlpha(310, 0.5);
    city->SetItemAlpha(402, 0.5);

    // With a time of 0 the alphas are set at once. A built building shows type 0 and hides type 1;
    // an unbuilt one does the reverse.
    g_buildings->ShowBuildingPictures(city, 0);
    EXPECT_EQ(city->GetItemAlpha(301), 1.0);
    EXPECT_EQ(city->GetItemAlpha(309), 1.0);
    EXPECT_EQ(city->GetItemAlpha(310), 0.0);  // the tenth entry of a full list
    EXPECT_EQ(city->GetItemAlpha(401), 0.0);
    EXPECT_EQ(city->GetItemAlpha(402), 1.0);
    EXPECT_EQ(city->GetItemAlpha(403), 0.5);

    // Both are put at the opposite of where they belong, so that the fade has the full way to go.
    for (int id : {305, 310}) city->SetItemAlpha(id, id == 305 ? 0.0 : 1.0);
    g_buildings->ShowBuildingPictures(city, 0.5);
    EXPECT_EQ(city->GetItemAlpha(305), 0.0);  // fading, not there at once
    EXPECT_EQ(city->GetItemAlpha(310), 1.0);
    // 40 frames of 1/64 s are 0.625 s, enough to finish the fade of 0.5 s.
    for (int i = 0; i < 40; ++i) Frame(1.0f / 64);
    EXPECT_EQ(city->GetItemAlpha(305), 1.0);
    EXPECT_EQ(city->GetItemAlpha(310), 0.0);
    EXPECT_EQ(city->GetItemAlpha(401), 0.0);

    EXPECT_EQ(g_buildings->BuildingOfItem(310), 2);
    EXPECT_EQ(g_buildings->BuildingOfItem(402), 3);
    EXPECT_EQ(g_buildings->BuildingOfItem(999), 0);
    // Unused entries hold id 0, in building 3 after its three Items for example, so a plain search
    // for 0 would find a building. The answer must still be 0, for none.
    EXPECT_EQ(g_buildings->BuildingOfItem(0), 0);
}

}  // namespace
