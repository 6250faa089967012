// Every hint of the demo data keeps its words on its panel: each text item, placed by the sets' own
// alignment rule with the demo fonts' real sizes, lies inside one of the hint's pictures, clear of its frame. A hint placed
// beside a piece counts from the piece's corner, so its left and upper variants have negative corners,
// where a text item's alignment changes (right- or bottom-aligned): this is where the words used to run
// over the frame or drop below the panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/PicturesSet.h"
#include "gui/ShowcaseFixture.h"
#include "media/BitmapFont.h"
#include "media/Picture.h"
#include "platform/Video.h"

namespace {

struct Box {
    double left, top, right, bottom;
    bool Holds(const Box& b) const { return left <= b.left && top <= b.top && b.right <= right && b.bottom <= bottom; }
};

std::vector<std::string> HintFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QM_SOURCE_DIR) + "/data/Hints"))
        if (entry.path().extension() == ".xml") names.push_back(entry.path().filename().string());
    return names;
}

TEST(HintLayout, EveryTextOfEveryHintStandsOnItsPanel) {
    plat::CHeadlessVideo video;
    CShowcaseRun run(&video);
    ASSERT_TRUE(run.initiated);
    ASSERT_TRUE(run.packOpened);
    ASSERT_TRUE(run.resourcesLoaded);
    const std::vector<std::string> files = HintFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        CPicturesSet set(nullptr, 0);
        ASSERT_TRUE(set.Load(("Hints\\" + name).c_str()));
        std::vector<Box> panels;
        for (size_t i = 0; i < set.ItemCount(); ++i) {
            const CPictureItem& item = set.ItemAt(i);
            if (item.kind != PIK_Texture || !item.Picture()) continue;
            const CPicture* p = item.Picture();
            // Inside its frame, clear of the demo panels' wooden rims and their gold lines.
            const double rimX = 28, rimY = 20;
            panels.push_back({item.x + rimX, item.y + rimY, item.x + p->width * item.scale - rimX,
                              item.y + p->height * item.scale - rimY});
        }
        for (size_t i = 0; i < set.ItemCount(); ++i) {
            const CPictureItem& item = set.ItemAt(i);
            const CBitmapFont* font = item.Font();
            if (!font || item.text.empty()) continue;
            const double w = font->GetStringWidth(item.text.c_str(), item.scale), h = font->GetHeight(item.scale);
            const double left = CPicturesSet::TextEdge(item.x, item.x2, w, item.scale);
            const double top = CPicturesSet::TextEdge(item.y, item.y2, h, item.scale);
            const Box text{left, top, left + w, top + h};
            bool inside = false;
            for (const Box& panel : panels) inside = inside || panel.Holds(text);
            EXPECT_TRUE(inside) << "\"" << item.text << "\" at (" << text.left << ", " << text.top << ") to (" << text.right
                                << ", " << text.bottom << ")";
        }
    }
}

}  // namespace
