// The find-the-difference demo data holds together: a layout for every Hog row of the level table, each
// with a background, at least five ordinary differences and a coin spot, at most twenty in all, every
// picture it names present, and no two patches meeting.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "runtime/Xml.h"

namespace {

std::string Demo(const std::string& relative) { return std::string(QM_DEMO_DATA_DIR) + "/" + relative; }

// A file that cannot be opened gives an empty string, since the iterator of a failed stream equals
// the end at once. PictureSize relies on this to tell a missing picture.
std::string ReadDemo(const std::string& relative) {
    std::ifstream in(Demo(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The picture's size; false when it is missing or does not decode.
bool PictureSize(const std::string& relative, int& w, int& h) {
    const std::string bytes = ReadDemo(relative);
    plat::ImageArgb image;
    // The empty check comes first, so the decoder is not called with zero bytes. On failure w and
    // h keep the caller's values.
    if (bytes.empty() || !plat::DecodeImage(bytes.data(), bytes.size(), false, image)) return false;
    w = image.imageWidth;
    h = image.imageHeight;
    return true;
}

TEST(DemoFtdData, EveryHogRowHasAPlayableLayoutWhosePatchesDoNotMeet) {
    TiXmlDocument table, layouts;
    ASSERT_TRUE(ParseXml(table, ReadDemo("level/levels.xml")));
    ASSERT_TRUE(ParseXml(layouts, ReadDemo("ftd/layouts.xml")));
    // A set, so a number shared by several Hog rows is checked once.
    std::set<int> hogNumbers;
    for (const TiXmlElement* rows = table.FirstChildElement("Levels"); rows; rows = rows->NextSiblingElement("Levels"))
        for (const TiXmlElement* e = rows->FirstChildElement("Hog"); e; e = e->NextSiblingElement("Hog")) {
            int n = 0;
            ASSERT_TRUE(XmlQueryInt(e, "number", &n));
            hogNumbers.insert(n);
        }
    EXPECT_GE(hogNumbers.size(), 2u);
    for (int level : hogNumbers) {
        const TiXmlElement* layout = layouts.FirstChildElement("layout");
        // The search sits in the loop condition: it stops at the first layout whose level equals
        // this number, or at null when the list ends. A layout without a readable level fails the
        // left side of the && and is stepped over.
        for (int n = 0; layout && !(XmlQueryInt(layout, "level", &n) && n == level);)
            layout = layout->NextSiblingElement("layout");
        ASSERT_NE(layout, nullptr) << "no layout for Hog " << level;
        const std::string folder = "ftd/" + std::to_string(level) + "/";
        int bw = 0, bh = 0;
        ASSERT_TRUE(PictureSize(folder + layout->Attribute("back"), bw, bh)) << level;
        EXPECT_LE(bw, 512) << "the right picture starts 512 further";
        struct Rect {
            int x0, y0, x1, y1;
        };
        std::vector<Rect> patches;
        int ordinary = 0, coins = 0;
        for (const TiXmlElement* p = layout->FirstChildElement("picture"); p; p = p->NextSiblingElement("picture")) {
            int coin = 0, xh = 0, yh = 0, w = 0, h = 0;
            XmlQueryInt(p, "coin", &coin);
            XmlQueryInt(p, "xh", &xh);
            XmlQueryInt(p, "yh", &yh);
            ASSERT_TRUE(PictureSize(folder + p->Attribute("hidden"), w, h)) << level << " " << p->Attribute("hidden");
            // A coin spot needs two pictures, hidden and open; an ordinary difference needs the
            // hidden one alone.
            if (coin) {
                int ow = 0, oh = 0;
                ASSERT_NE(p->Attribute("open"), nullptr);
                EXPECT_TRUE(PictureSize(folder + p->Attribute("open"), ow, oh)) << p->Attribute("open");
            }
            (coin ? coins : ordinary) += 1;
            // Inside the left picture (item 100 at (6, 62)).
            EXPECT_GE(xh, 6);
            EXPECT_GE(yh, 62);
            // With a background 512 wide, a patch 40 wide may start at 478 at the latest, because
            // 478 + 40 = 6 + 512.
            EXPECT_LE(xh + w, 6 + bw);
            EXPECT_LE(yh + h, 62 + bh);
            // Two patches meet when they overlap on both axes. The comparisons are strict, so
            // patches that share an edge pass: one ending at x 100 and one starting at 100 give
            // 100 < 100, which is false.
            for (const Rect& r : patches)
                EXPECT_FALSE(xh < r.x1 && r.x0 < xh + w && yh < r.y1 && r.y0 < yh + h)
                    << level << ": " << p->Attribute("hidden") << " meets another patch";
            // Stored after the comparison, so a patch is not tested against itself and each pair
            // is tested once.
            patches.push_back({xh, yh, xh + w, yh + h});
        }
        EXPECT_GE(ordinary, 5) << level;
        EXPECT_GE(coins, 1) << level;
        EXPECT_LE(ordinary + coins, 20) << level;
    }
}

TEST(DemoFtdData, TheLevelsHudHintsEffectsAndSamplesArePresent) {
    // Presence is all that is checked here; nothing is decoded or parsed. The names use forward
    // slashes because they go straight to the file system and not through a loader.
    for (const char* file : {"dialogs/ftd.xml", "Hints/hog_thats_your_counter.xml", "Hints/hog_hint_stuck.xml",
                             "Hints/hog_find_the_difference.xml", "hog/open.psb", "graph/hog/hint_finish.psb",
                             "particles/to_sunduk_green.psi", "sound/hog_open.ogg", "sound/hog_false.ogg",
                             "sound/hog_trail.ogg", "sound/hog_trail_finish.ogg", "sound/LevelCompleteFanfares.ogg",
                             "sound/can_use_hint.ogg", "sound/blocks_coin_taked.ogg"})
        EXPECT_TRUE(std::filesystem::exists(Demo(file))) << file;
}

}  // namespace
