// Buildings.h: the city's thirty buildings, the walking ghosts' way points and the buy menu (CBuildings,
// g_buildings).
//
// "scenary\buildings.xml" gives each building its price, its site in the city, the buildings it needs
// first, the city pictures that belong to it and its pictures for the strip and the buy menu; the built
// flags follow the active profile. A building is bought once, through the buy menu ("dialogs\buy_menu.xml",
// BuyMenu.cpp), which the strip of the city menu opens (BuildingStrip.h).
//
// Safety: a building number outside 1..30 is skipped whole; a Need outside 1..30, on the building itself,
// or beyond ten is dropped, as are Items beyond ten and way points beyond a hundred. A missing picture name
// means no picture. Buy refuses a building that is built, out of range or too dear, and the buy menu takes
// no press once it is hiding, so a double press never buys twice or drives the coins below zero.
#pragma once

#include <string>

#include "gui/PicturesSet.h"

class CPicture;
class CPopupEscape;

constexpr int BUILDING_COUNT = 30;
constexpr int BUILDING_MAX_NEEDS = 10;
constexpr int BUILDING_MAX_ITEMS = 10;
constexpr int BUILDING_MAX_WAY_POINTS = 100;
// iconRect of an icon that cannot be clicked.
constexpr double BUILDING_NO_RECT = 5000;

struct CBuildingItem {
    int id = 0;
    int type = 0;  // 0 shown when built, 1 shown until built
};

struct CBuildingRecord {
    int price = 0;
    int built = 0;
    std::string name;
    bool changeStatus = false;
    bool needBuyIfCan = false;
    int needs[BUILDING_MAX_NEEDS] = {};  // building numbers, 0 terminated
    int x = 0, y = 0;                    // x 0: no site in the city
    double iconRect[4] = {BUILDING_NO_RECT, BUILDING_NO_RECT, BUILDING_NO_RECT, BUILDING_NO_RECT};
    bool locked = false;
    bool affordable = false;
    CPicture* iconOn = nullptr;
    CPicture* iconOff = nullptr;
    CBuildingItem items[BUILDING_MAX_ITEMS] = {};  // 0-terminated by id
    CPicture* header = nullptr;
    CPicture* descr = nullptr;
    CPicture* icon = nullptr;
};

struct CWayPoint {
    int x = 0, y = 0;
    int building = 0;  // 0 for a free-standing point
    bool isDoor = false;
    bool taken = false;
};

class CBuildings : public CMessage {
public:
    // The buy menu's file and its item ids.
    static constexpr const char* BuyMenuFile = "dialogs\\buy_menu.xml";
    static constexpr int BuyButtonId = 1, PriceOkId = 2, PriceShortId = 3, CloseButtonId = 4, PriceTextId = 10;
    static constexpr int DescrId = 11, IconId = 13, HeaderId = 15;  // the shown building; +1 the one before
    // Told to the buy menu's owner once the menu has faded out; the owner deletes the set.
    static constexpr int BuyMenuClosedId = 2027;

    CBuildings() = default;
    ~CBuildings() override;
    CBuildings(const CBuildings&) = delete;
    CBuildings& operator=(const CBuildings&) = delete;

    // Reads "scenary\buildings.xml" and the built flags of the active profile. A missing or broken file
    // leaves thirty empty records and no way points.
    void Load();
    bool IsBuilt(int n) const;
    // Pays and builds n, scrolls the city to its site and tells the ghosts. False, changing nothing, for a
    // building out of range, already built or dearer than the coins.
    bool Buy(int n);
    // Every Need of the record is built.
    bool NeedsBuilt(const CBuildingRecord& record) const;
    // Some building not built, with every Need built, costs no more than the coins.
    bool CanBuyAny(int coins) const;
    // Locked: some Need not built; affordable: not locked and the coins suffice.
    void UpdateAvailability();
    // Opens the buy menu for n, or swaps the open one to n (then null: the open set stays). Null as well
    // for the building already shown, for n out of range and while the open menu is hiding.
    CPicturesSet* ShowBuyMenu(int n, CMessage* owner);
    int OnMessage(int id, CPicturesSet* source) override;

    // The city set's pictures of every building by its built flag: type 0 fades in over the seconds once
    // built (hidden before), type 1 shows until built and then fades out; 0 seconds acts at once. For
    // CCity::ShowBuildingPictures; each Items list is walked to its end, full ones included.
    void ShowBuildingPictures(CPicturesSet* citySet, double seconds) const;
    // The building whose Items list holds the id (its type into type when given); 0 for none.
    int BuildingOfItem(int id, int* type = nullptr) const;

    // Record of building n (1..30); null out of range.
    CBuildingRecord* Record(int n) { return n >= 1 && n <= BUILDING_COUNT ? &records[n - 1] : nullptr; }
    const CBuildingRecord* Record(int n) const { return n >= 1 && n <= BUILDING_COUNT ? &records[n - 1] : nullptr; }

    CBuildingRecord records[BUILDING_COUNT];
    CWayPoint wayPoints[BUILDING_MAX_WAY_POINTS];
    int wayPointCount = 0;
    int buyBuilding = 0;
    CMessage* buyOwner = nullptr;
    CPicturesSet* buyMenu = nullptr;
    // The open menu is fading out: presses and swaps are refused until it reports 10000.
    bool buyMenuHiding = false;
    // The way out of a menu whose file gave it no Close (and no Buy that must be used).
    CPopupEscape* buyEscape = nullptr;

private:
    void ReleasePictures(CBuildingRecord& record);
    void AddWayPoint(int x, int y, int building, bool isDoor);
    // The open buy menu when it is still a live set (its owner may have deleted it by another road).
    CPicturesSet* OpenBuyMenu();
    // Button 1, price plates 2 and 3 by the coins.
    void ShowAffordability(CPicturesSet* set, int n);
};

extern CBuildings* g_buildings;
