// Buildings.cpp: loading "scenary\buildings.xml", the built flags and buying (CBuildings, g_buildings).
// The buy menu lives in BuyMenu.cpp.
#include "city/Buildings.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "city/City.h"
#include "city/SmallGhosts.h"
#include "gui/PopupWayOut.h"
#include "runtime/Globals.h"
#include "runtime/Profiles.h"
#include "runtime/ResourceCache.h"
#include "runtime/Xml.h"

// Fills numbered building records and a list of way points from XML, then lays the profile's built
// flags over them. Everything else works on those records: needs and coins decide what is locked
// or affordable, Buy changes record and profile together, and the picture methods link scene items
// to buildings. Load must come first, and UpdateAvailability must run again after coins or built
// flags change, because locked and affordable are stored results.
CBuildings* g_buildings = nullptr;

namespace {

const char* const BuildingsFile = "scenary\\buildings.xml";

// Starts from 0, which the loader treats as "not given" for positions, needs and item ids.
int Int(const TiXmlElement& e, const char* name) {
    int value = 0;
    XmlQueryInt(&e, name, &value);
    return value;
}

// A picture of "graph\Buildings\"; no name, no picture.
CPicture* Picture(const TiXmlElement& e, const char* name) {
    const char* file = e.Attribute(name);
    if (!file || !*file || !g_resources) return nullptr;
    return g_resources->GetTexture((std::string("graph\\Buildings\\") + file).c_str());
}

}  // namespace

// Pictures go back only while g_resources exists, so the buildings have to be deleted before the
// cache.
CBuildings::~CBuildings() {
    // A buy menu its owner has not deleted yet must not report to us any more.
    if (CPicturesSet* menu = OpenBuyMenu()) menu->listener = nullptr;
    delete buyEscape;
    for (CBuildingRecord& r : records) ReleasePictures(r);
}

// Must run before a record is overwritten, since assigning a fresh record would drop the pointers
// without returning the textures. Each pointer is cleared, so a second call does nothing.
void CBuildings::ReleasePictures(CBuildingRecord& r) {
    for (CPicture** p : {&r.iconOn, &r.iconOff, &r.header, &r.descr, &r.icon}) {
        if (*p && g_resources) g_resources->ReleaseTexture(*p);
        *p = nullptr;
    }
}

// Points beyond the table's capacity are dropped silently. The slot is reset first because a
// repeated Load reuses the array and old values would remain. Building 0 marks a point that
// belongs to no building.
void CBuildings::AddWayPoint(int x, int y, int building, bool isDoor) {
    if (wayPointCount >= BUILDING_MAX_WAY_POINTS) return;
    CWayPoint& w = wayPoints[wayPointCount++];
    w = CWayPoint{};
    w.x = x;
    w.y = y;
    w.building = building;
    w.isDoor = isDoor;
}

// Can be called again, for instance for another profile: pictures are returned and all records and
// way points start empty. If the file is absent or does not parse, the records stay blank apart
// from their built flags.
void CBuildings::Load() {
    for (CBuildingRecord& r : records) {
        ReleasePictures(r);
        r = CBuildingRecord{};
    }
    wayPointCount = 0;
    buyBuilding = 0;
    buyOwner = nullptr;
    buyMenu = nullptr;
    buyMenuHiding = false;

    char* text = CResourceCache::LoadTextFile(BuildingsFile);
    TiXmlDocument doc;
    const bool parsed = text && ParseXml(doc, text, std::strlen(text));
    // The text can go right after parsing because TinyXML nodes keep their own copies of the
    // strings.
    std::free(text);
    if (parsed) {
        // The file may have several top-level elements, so siblings are walked instead of taking a
        // single root.
        for (const TiXmlElement* top = doc.FirstChildElement(); top; top = top->NextSiblingElement()) {
            if (std::strcmp(top->Value(), "GhostItems") == 0) {
                for (const TiXmlElement* e = top->FirstChildElement(); e; e = e->NextSiblingElement()) {
                    if (std::strcmp(e->Value(), "Item") != 0) continue;
                    const int x = Int(*e, "x"), y = Int(*e, "y");
                    if (x != 0 && y != 0) AddWayPoint(x, y, 0, false);
                }
                continue;
            }
            if (std::strcmp(top->Value(), "Buildings") != 0) continue;
            for (const TiXmlElement* e = top->FirstChildElement(); e; e = e->NextSiblingElement()) {
                if (std::strcmp(e->Value(), "Building") != 0) continue;
                const int n = Int(*e, "num");
                CBuildingRecord* r = Record(n);
                // A number without a record skips the whole entry, including its door.
                if (!r) continue;
                // A building listed twice keeps its last entry, and gives back the pictures of the first.
                ReleasePictures(*r);
                *r = CBuildingRecord{};
                r->price = Int(*e, "price");
                r->changeStatus = Int(*e, "change_status") != 0;
                r->needBuyIfCan = Int(*e, "need_buy_if_can") != 0;
                r->x = Int(*e, "x");
                r->y = Int(*e, "y");
                if (const char* name = e->Attribute("name")) r->name = name;
                r->descr = Picture(*e, "descr");
                r->header = Picture(*e, "header");
                r->icon = Picture(*e, "icon");
                r->iconOn = Picture(*e, "icon_on");
                r->iconOff = Picture(*e, "icon_off");
                const int entryX = Int(*e, "entry_x"), entryY = Int(*e, "entry_y");
                if (entryX != 0 && entryY != 0) AddWayPoint(entryX, entryY, n, true);
                // Both lists are packed from the front, counting accepted entries only. Readers
                // stop at the first 0, so a gap left by a rejected entry would hide those after
                // it.
                int needs = 0, items = 0;
                for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                    if (std::strcmp(c->Value(), "Need") == 0) {
                        const int need = Int(*c, "num");
                        // A Need on itself could never be met: the building would stay locked for good.
                        if (need < 1 || need > BUILDING_COUNT || need == n || needs >= BUILDING_MAX_NEEDS) continue;
                        r->needs[needs++] = need;
                    } else if (std::strcmp(c->Value(), "Item") == 0) {
                        const int id = Int(*c, "id");
                        if (id == 0 || items >= BUILDING_MAX_ITEMS) continue;
                        r->items[items].id = id;
                        r->items[items].type = Int(*c, "type");
                        ++items;
                    }
                }
            }
        }
    }
    // Has to follow the parsing, which resets records and would wipe the flags. The profile is the
    // only source of built; without one, nothing is built.
    for (int n = 1; n <= BUILDING_COUNT; ++n) records[n - 1].built = g_profiles ? g_profiles->GetBuilding(n) : 0;
}

bool CBuildings::IsBuilt(int n) const {
    const CBuildingRecord* r = Record(n);
    return r && r->built != 0;
}

// Returns false, with nothing changed, for an unknown or already built number, no profile or too
// few coins. Exactly the price is enough: 300 coins buy a building of 300 and leave 0. Needs are
// not examined here; the strip gives locked icons no clickable rectangle.
bool CBuildings::Buy(int n) {
    CBuildingRecord* r = Record(n);
    if (!r || r->built || !g_profiles) return false;
    const int coins = g_profiles->GetCoins();
    if (coins < r->price) return false;
    g_profiles->SetCoins(coins - r->price);
    // The record serves IsBuilt at once, while the profile's copy is what the next Load reads, so
    // both must be set.
    r->built = 1;
    g_profiles->SetBuilding(n, 1);
    // An x of 0 means the building has no place to scroll to, and then no appearance is announced
    // either.
    if (r->x != 0 && g_city) {
        g_city->ScrollTo(r->x - 512, 1999 + n);
        g_city->buildingAppearing = true;
    }
    if (g_smallGhosts) g_smallGhosts->NoteBoughtBuilding(n);
    return true;
}

// Checks direct needs only, up to the first 0; a building without needs passes.
bool CBuildings::NeedsBuilt(const CBuildingRecord& r) const {
    for (int i = 0; i < BUILDING_MAX_NEEDS && r.needs[i]; ++i) {
        if (!IsBuilt(r.needs[i])) return false;
    }
    return true;
}

// Works from NeedsBuilt and the coins passed in, not from the stored flags, so it is right even
// before UpdateAvailability has run.
bool CBuildings::CanBuyAny(int coins) const {
    for (const CBuildingRecord& r : records) {
        if (!r.built && r.price <= coins && NeedsBuilt(r)) return true;
    }
    return false;
}

void CBuildings::UpdateAvailability() {
    const int coins = g_profiles ? g_profiles->GetCoins() : 0;
    for (CBuildingRecord& r : records) {
        // locked has to be set first, as affordable depends on it. With 500 coins, a building of
        // 800 whose needs are met is neither locked nor affordable.
        r.locked = !NeedsBuilt(r);
        r.affordable = !r.locked && coins >= r.price;
    }
}

// Type 0 pictures belong to the finished building, type 1 to the site before it; other types are
// left alone. Only built buildings fade, and only when seconds is positive.
void CBuildings::ShowBuildingPictures(CPicturesSet* set, double seconds) const {
    if (!set) return;
    for (const CBuildingRecord& r : records) {
        for (const CBuildingItem& item : r.items) {
            if (item.id == 0) break;
            const bool shownWhenBuilt = item.type == 0;
            if (!shownWhenBuilt && item.type != 1) continue;
            if (!r.built || seconds <= 0) {
                // At once means for good: a fade the season load started must not undo it.
                if (CPictureItem* p = set->FindItem(item.id)) p->anim.fadingIn = p->anim.fadingOut = 0;
                // The picture shows when its type agrees with the state: type 0 on a built
                // building or type 1 on an unbuilt one gives alpha 1, the two mixed cases give 0.
                set->SetItemAlpha(item.id, shownWhenBuilt == (r.built != 0) ? 1.0 : 0.0);
            } else if (shownWhenBuilt) {
                set->FadeInItem(item.id, seconds);
            } else {
                set->FadeOutItem(item.id, seconds);
            }
        }
    }
}

// The reverse lookup, from scene item to building. Id 0 is refused because it marks the end of a
// list. If several buildings name the item, the lowest number wins; type is written only on a
// match.
int CBuildings::BuildingOfItem(int id, int* type) const {
    if (id == 0) return 0;
    for (int n = 1; n <= BUILDING_COUNT; ++n) {
        for (const CBuildingItem& item : records[n - 1].items) {
            if (item.id == 0) break;
            if (item.id != id) continue;
            if (type) *type = item.type;
            return n;
        }
    }
    return 0;
}
