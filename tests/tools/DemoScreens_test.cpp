// The demo pop-ups' pictures as a player sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Image.h"

namespace {

plat::ImageArgb ReadDemoPicture(const std::string& relative) {
    std::ifstream in(std::string(QM_DEMO_DATA_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    plat::ImageArgb image;
    EXPECT_TRUE(plat::DecodeImage(file.data(), file.size(), false, image)) << relative;
    return image;
}

}  // namespace

// The options dialog's tick lies whole inside its box: no green pixel on the box's rim or beyond it, and
// both strokes there (the mark reaches the upper right and the lower middle of the box).
TEST(DemoScreens, TheCheckMarkLiesWholeInsideItsBox) {
    const plat::ImageArgb on = ReadDemoPicture("graph/popup/check_on.png");
    ASSERT_EQ(on.width, 44);
    ASSERT_EQ(on.height, 44);
    int minX = 44, minY = 44, maxX = -1, maxY = -1;
    for (int y = 0; y < on.height; ++y)
        for (int x = 0; x < on.width; ++x) {
            const uint32_t p = on.pixels[static_cast<size_t>(y) * on.width + x];
            const int a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF;
            if (a < 128 || g < r + 40) continue;  // not the mark's green
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "no mark drawn";
    // The box's rounded rim runs from 3 to 41 and is 3 pixels wide.
    EXPECT_GE(minX, 6);
    EXPECT_GE(minY, 6);
    EXPECT_LE(maxX, 37);
    EXPECT_LE(maxY, 37);
    EXPECT_GE(maxX, 30);  // the long stroke's end
    EXPECT_LE(minY, 12);
    EXPECT_GE(maxY, 30);  // the corner of the tick
}
