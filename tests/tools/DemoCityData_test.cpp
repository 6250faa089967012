// The demo city's data as the city screen reads it: every picture its sets name exists and fits a
// texture, each season holds the items the city drives, and the thirty buildings can all be bought.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "runtime/Xml.h"

namespace {

// Resource names use backslashes, which are turned into slashes under the demo folder:
// graph\city\0.xml is looked up as graph/city/0.xml.
std::string DataPath(const std::string& resource) {
    std::string rel = resource;
    for (char& c : rel) {
        if (c == '\\') c = '/';
    }
    return std::string(QM_DEMO_DATA_DIR) + "/" + rel;
}

bool LoadDoc(const std::string& resource, TiXmlDocument& doc) {
    std::ifstream in(DataPath(resource), std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    return ParseXml(doc, text.str());
}

// Width and height from the PNG header; false when the file is missing or not a PNG.
bool PngSize(const std::string& resource, int& w, int& h) {
    std::ifstream in(DataPath(resource), std::ios::binary);
    unsigned char head[24] = {};
    // A file shorter than 24 bytes fails the read, and the signature letters are then not looked
    // at. On failure w and h keep the caller's values.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[2] != 'N' || head[3] != 'G')
        return false;
    // PNG stores numbers with the highest byte first: the bytes 0, 0, 4, 0 give 4 << 8 = 1024. The
    // width starts at byte 16, after the 8-byte signature and the length and type of the first
    // chunk, and the height follows at 20.
    auto be = [&](int at) { return int(uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3]); };
    w = be(16);
    h = be(20);
    return true;
}

struct SetItem {
    std::string kind, fname;
    int id = 0;
    double x = 0, y = 0;
};

// Flattens every ElementsList of a set into one list in file order, which the composing test
// relies on as its drawing order. An unreadable set is recorded as a failure and gives an empty
// list, so callers' loops simply run no times.
std::vector<SetItem> ReadSet(const std::string& resource) {
    TiXmlDocument doc;
    std::vector<SetItem> items;
    if (!LoadDoc(resource, doc)) {
        ADD_FAILURE() << resource << " is missing or does not parse";
        return items;
    }
    for (const TiXmlElement* list = doc.FirstChildElement(); list; list = list->NextSiblingElement()) {
        if (std::string(list->Value()) != "ElementsList") continue;
        for (const TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement()) {
            SetItem item;
            item.kind = e->Value();
            if (const char* f = e->Attribute("fname")) item.fname = f;
            XmlQueryInt(e, "id", &item.id);
            XmlQueryDouble(e, "x", &item.x);
            XmlQueryDouble(e, "y", &item.y);
            items.push_back(item);
        }
    }
    return items;
}

// Clearing the lowest set bit leaves 0 only for a power of two: 1024 & 1023 is 0, while 768 & 767
// is 512. Zero would pass that step, hence the v > 0.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

struct Building {
    int num = 0, price = 0, x = 0, y = 0;
    std::vector<int> needs, items;
    std::map<std::string, std::string> pictures;
};

// Reads the buildings in file order and, from the same document, counts the ghost points into
// ghostPoints, which is reset first so that a failed load leaves 0.
std::vector<Building> ReadBuildings(int& ghostPoints) {
    TiXmlDocument doc;
    std::vector<Building> out;
    ghostPoints = 0;
    if (!LoadDoc("scenary\\buildings.xml", doc)) {
        ADD_FAILURE() << "scenary\\buildings.xml is missing or does not parse";
        return out;
    }
    for (const TiXmlElement* top = doc.FirstChildElement(); top; top = top->NextSiblingElement()) {
        const std::string name = top->Value();
        for (const TiXmlElement* e = top->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (name == "GhostItems") {
                int x = 0, y = 0;
                XmlQueryInt(e, "x", &x);
                XmlQueryInt(e, "y", &y);
                // A point counts only when both coordinates are nonzero, so one with either left
                // at its starting 0 is passed over.
                if (x && y) ++ghostPoints;
                continue;
            }
            if (name != "Buildings") continue;
            Building b;
            XmlQueryInt(e, "num", &b.num);
            XmlQueryInt(e, "price", &b.price);
            XmlQueryInt(e, "x", &b.x);
            XmlQueryInt(e, "y", &b.y);
            for (const char* attr : {"descr", "header", "icon", "icon_on", "icon_off"}) {
                // Only attributes that are present get an entry, which lets the buying test tell a
                // missing picture from a wrong name.
                if (const char* v = e->Attribute(attr)) b.pictures[attr] = v;
            }
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                int v = 0;
                if (std::string(c->Value()) == "Need" && XmlQueryInt(c, "num", &v)) b.needs.push_back(v);
                if (std::string(c->Value()) == "Item" && XmlQueryInt(c, "id", &v)) b.items.push_back(v);
            }
            out.push_back(b);
        }
    }
    return out;
}

const char* const CitySets[] = {"graph\\city\\0.xml", "graph\\city\\1.xml", "graph\\city\\2.xml", "graph\\city\\3.xml",
                                "graph\\city\\4.xml", "graph\\city\\sunlight.xml"};

TEST(DemoCityData, SetsNameExistingPicturesThatFitATexture) {
    for (const char* set : CitySets) {
        double landscapeArea = 0;
        for (const SetItem& item : ReadSet(set)) {
            if (item.kind != "Texture") continue;
            int w = 0, h = 0;
            // Stops the test here, because w and h would still be 0 and the size checks below
            // would judge nothing.
            ASSERT_TRUE(PngSize(item.fname, w, h)) << set << " names a missing picture " << item.fname;
            EXPECT_LE(w, 2048) << item.fname;
            EXPECT_LE(h, 2048) << item.fname;
            // Only items with id 0 are landscape; the others may have any size up to the limit and
            // lie anywhere.
            if (item.id != 0) continue;
            // The landscape pieces meet edge to edge: padded textures would blur their seams.
            EXPECT_TRUE(PowerOfTwo(w) && PowerOfTwo(h)) << item.fname << " is " << w << " x " << h;
            EXPECT_GE(item.x, 0);
            EXPECT_LE(item.x + w, 3072) << item.fname;
            EXPECT_LE(item.y + h, 768) << item.fname;
            // Summed to compare with the full 3072 x 768 = 2359296 pixels; whole numbers of this
            // size are exact in a double, so plain equality works. An overlap could still hide a
            // gap of the same area, which the pixel check in the composing test would find.
            landscapeArea += double(w) * h;
        }
        if (std::string(set) != "graph\\city\\sunlight.xml") {
            EXPECT_EQ(landscapeArea, 3072.0 * 768.0) << set;
        }
    }
    int w = 0, h = 0;
    EXPECT_TRUE(PngSize("graph\\city\\ShipLeft.png", w, h));
    for (int f = 0; f < 12; ++f) {
        char name[40];
        std::snprintf(name, sizeof name, "graph\\m3\\Coin\\%02d.png", f);
        EXPECT_TRUE(PngSize(name, w, h)) << name;
    }
}

TEST(DemoCityData, EverySeasonHoldsTheItemsTheCityDrives) {
    int ghostPoints = 0;
    const std::vector<Building> buildings = ReadBuildings(ghostPoints);
    for (int season = 0; season <= 4; ++season) {
        const std::string set = "graph\\city\\" + std::to_string(season) + ".xml";
        std::map<int, int> textures, items;
        for (const SetItem& item : ReadSet(set)) {
            if (item.kind == "Texture") ++textures[item.id];
            // Counts items of every kind, while textures counts pictures alone: a building's item
            // may be of any kind, but the fixed ids checked below must be pictures.
            ++items[item.id];
            // Ids the city gives its own items at run time: flying coins, appearance beams, walking ghosts.
            EXPECT_FALSE(item.id >= 900 && item.id < 2100) << set << " item " << item.id;
            EXPECT_LT(item.id, 33333) << set;
        }
        // Exactly one is asked for, so a duplicate fails as well as a missing item, which
        // operator[] reads as 0.
        for (int id : {140, 150, 242, 401, 402, 403, 750}) EXPECT_EQ(textures[id], 1) << set << " item " << id;
        for (const Building& b : buildings) {
            for (int id : b.items) EXPECT_EQ(items[id], 1) << set << " lacks building " << b.num << "'s item " << id;
        }
    }
}

TEST(DemoCityData, AllThirtyBuildingsCanBeBought) {
    int ghostPoints = 0;
    const std::vector<Building> buildings = ReadBuildings(ghostPoints);
    EXPECT_GE(ghostPoints, 4);
    // With exactly 30 entries, the range and uniqueness checks below together prove that each
    // number from 1 to 30 is present.
    ASSERT_EQ(buildings.size(), 30u);
    std::map<int, const Building*> byNum;
    for (const Building& b : buildings) {
        EXPECT_TRUE(b.num >= 1 && b.num <= 30) << b.num;
        // emplace refuses a number already in the map, which exposes duplicates. The stored
        // pointers stay valid because buildings is not changed afterwards.
        EXPECT_TRUE(byNum.emplace(b.num, &b).second) << "building " << b.num << " twice";
        // Near the end the city asks a player holding more than 179 coins to buy first: every building
        // stays within what a player may hold while playing on.
        EXPECT_GT(b.price, 0) << b.num;
        EXPECT_LE(b.price, 180) << b.num;
        EXPECT_TRUE(b.x > 0 && b.x < 3072 && b.y > 0 && b.y < 768) << b.num;
        EXPECT_FALSE(b.items.empty()) << b.num;
        for (const char* attr : {"descr", "header", "icon", "icon_on", "icon_off"}) {
            int w = 0, h = 0;
            // The count comes first because at() throws on a missing key, which would hide the
            // message below.
            EXPECT_TRUE(b.pictures.count(attr) && PngSize("graph\\Buildings\\" + b.pictures.at(attr), w, h))
                << "building " << b.num << " " << attr;
        }
    }
    // The calendar is clicked in the city where building 1 stands.
    ASSERT_TRUE(byNum.count(1));
    EXPECT_TRUE(byNum[1]->x > 1831 && byNum[1]->x < 1980 && byNum[1]->y > 443 && byNum[1]->y < 586);
    // Buying whatever is unlocked must reach every building: no need on itself, outside 1..30 or in a ring.
    std::set<int> built;
    // Repeats until a pass adds nothing. If building 2 needs 1, and 3 and 4 need each other, then
    // 1 and 2 get built but 3 and 4 never unlock, so the loop ends and the final count falls
    // short.
    for (bool progress = true; progress;) {
        progress = false;
        for (const Building& b : buildings) {
            if (built.count(b.num)) continue;
            bool unlocked = true;
            for (int need : b.needs) unlocked = unlocked && need != b.num && byNum.count(need) && built.count(need);
            if (unlocked) {
                built.insert(b.num);
                progress = true;
            }
        }
    }
    EXPECT_EQ(built.size(), 30u);
}

// Each season drawn as the city shows it with every building built, kept as a preview for the eye;
// every picture must decode, and the landscape must leave no pixel of the city uncovered.
TEST(DemoCityData, SeasonsComposeIntoWholePictures) {
    int ghostPoints = 0;
    std::set<int> plots;
    for (const Building& b : ReadBuildings(ghostPoints)) {
        // The second item listed for a building is taken as its empty plot, left out below because
        // the city is drawn with everything built. A building with fewer than two items has no
        // plot to hide.
        if (b.items.size() > 1) plots.insert(b.items[1]);
    }
    std::filesystem::create_directories(QM_ARTIFACT_DIR);
    for (int season = 0; season <= 4; ++season) {
        const std::string set = "graph\\city\\" + std::to_string(season) + ".xml";
        // Starts fully transparent, so an alpha of 0 marks a pixel that nothing has covered yet.
        std::vector<uint32_t> city(size_t(3072) * 768, 0);
        for (const SetItem& item : ReadSet(set)) {
            // Weather and the moving things start hidden; plots give way to the built looks.
            if (item.kind != "Texture" || plots.count(item.id) || (item.id >= 400 && item.id < 1000 && item.id != 0)) continue;
            if (item.id == 140 || item.id == 150 || item.id == 242) continue;
            std::ifstream in(DataPath(item.fname), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            plat::ImageArgb img;
            ASSERT_TRUE(plat::DecodeImage(bytes.data(), bytes.size(), false, img)) << item.fname;
            for (int y = 0; y < img.height; ++y) {
                for (int x = 0; x < img.width; ++x) {
                    const int cx = int(item.x) + x, cy = int(item.y) + y;
                    // Pieces may hang over the edge of the city; the part outside is cut off here,
                    // before it could index past the buffer.
                    if (cx < 0 || cy < 0 || cx >= 3072 || cy >= 768) continue;
                    const uint32_t src = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
                    uint32_t& dst = city[size_t(cy) * 3072 + size_t(cx)];
                    const uint32_t a = src >> 24;
                    if (a == 0) continue;
                    // The first visible colour is taken whole: blending it with the empty black
                    // beneath would darken it.
                    if ((dst >> 24) == 0) {
                        dst = src;
                        continue;
                    }
                    // Keeps the larger alpha, so an opaque pixel stays opaque under a translucent
                    // piece. The colours mix by the source's alpha: 200 over 100 at alpha 128
                    // gives (200 * 128 + 100 * 127) / 255 = 150.
                    uint32_t out = std::max(dst >> 24, a) << 24;
                    for (int sh = 0; sh < 24; sh += 8) {
                        const uint32_t sc = (src >> sh) & 0xFF, dc = (dst >> sh) & 0xFF;
                        out |= ((sc * a + dc * (255 - a)) / 255) << sh;
                    }
                    dst = out;
                }
            }
        }
        size_t uncovered = 0;
        // Anything short of full alpha counts, so a landscape pixel that is merely translucent
        // fails too.
        for (uint32_t px : city) uncovered += (px >> 24) != 0xFF;
        EXPECT_EQ(uncovered, 0u) << set;
        const std::string path = std::string(QM_ARTIFACT_DIR) + "/city_season_" + std::to_string(season) + ".png";
        // Written even when the coverage check above has failed, so the gap can be seen in the
        // preview.
        EXPECT_TRUE(plat::WritePng(path, 3072, 768, city.data())) << path;
    }
}

}  // namespace
