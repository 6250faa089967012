// One headless frame of the showcase through the real OpenGL path (SDL's offscreen driver); the picture
// is left in the artifact folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/ShowcaseFixture.h"
#include "platform/Video.h"

namespace {

struct Rgb {
    int r, g, b;
};

}  // namespace

TEST(ShowcaseFrame, EveryControlDrawsThroughOpenGL) {
    plat::CSdlVideo sdl;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    double scale = 1, originX = 0, originY = 0;
    int knobCentre = 0;
    const std::string artifact = std::string(QM_ARTIFACT_DIR) + "/gui_showcase.png";
    {
        CShowcaseRun run(&sdl);
        ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
        ASSERT_TRUE(run.resourcesLoaded);
        ASSERT_TRUE(run.Open());
        knobCentre = run.slider->KnobCentre();
        std::filesystem::create_directories(QM_ARTIFACT_DIR);
        std::filesystem::remove(artifact);
        ASSERT_TRUE(run.DrawFrame([&] {
            g_hge->System_Snapshot(artifact.c_str());
            const LetterboxGeometry& geo = run.Graphics().Geometry();
            sdl.GetDrawableSize(&w, &h);
            scale = geo.scale;
            originX = geo.originX;
            originY = geo.originY;
            pixels.assign(size_t(w) * size_t(h), 0);
            if (!run.Graphics().Renderer()->ReadPixels(0, 0, w, h, pixels.data())) pixels.clear();
        }));
    }
    sdl.Shutdown();
    EXPECT_TRUE(std::filesystem::exists(artifact));
    ASSERT_FALSE(pixels.empty());

    auto at = [&](double lx, double ly) {
        const int px = int(originX + lx * scale), py = int(originY + ly * scale);
        const uint32_t p = pixels[size_t(py) * size_t(w) + size_t(px)];
        return Rgb{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    };
    // Some pixel of the rectangle matches.
    auto any = [&](double l, double t, double r, double b, auto match) {
        for (double y = t; y < b; y += 1)
            for (double x = l; x < r; x += 1)
                if (match(at(x, y))) return true;
        return false;
    };
    auto near = [](Rgb c, int r, int g, int b) { return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3; };

    EXPECT_TRUE(near(at(20, 740), 0x20, 0x30, 0x40));  // the backdrop image
    const Rgb red = at(830, 130), green = at(650, 300), blue = at(465, 535);
    EXPECT_TRUE(red.r > red.g + 60 && red.r > red.b + 60);            // an image
    EXPECT_TRUE(green.g > green.r + 40 && green.g > green.b + 40);    // the check mark
    EXPECT_TRUE(blue.b > blue.r + 60 && blue.b > blue.g + 40);        // the list's thumb
    const Rgb knob = at(knobCentre, 302);
    EXPECT_TRUE(knob.r > 150 && knob.g > 120 && knob.b < knob.g - 40);  // the slider's yellow knob
    EXPECT_TRUE(any(45, 285, 60, 315, [&](Rgb c) { return c.g > c.b + 30; }));   // its green bar
    EXPECT_TRUE(any(345, 285, 380, 315, [&](Rgb c) { return c.g > c.b + 30; }));  // filled up to 0.7 ...
    EXPECT_FALSE(any(400, 285, 480, 315, [&](Rgb c) { return c.g > c.b + 30; })); // ... and no further

    // The button cross-fading between green and yellow pictures.
    EXPECT_TRUE(any(150, 130, 230, 170, [&](Rgb c) { return c.g > 100 && c.g > c.b + 40; }));
    // Text: the title in its gold, the typed text in white, the labels.
    auto gold = [&](Rgb c) { return c.r > 200 && c.g > 160 && c.b < 150; };
    auto white = [&](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_TRUE(any(300, 24, 724, 64, gold));
    EXPECT_TRUE(any(400, 120, 560, 160, white));
    EXPECT_TRUE(any(690, 270, 890, 330, white));
    EXPECT_FALSE(any(20, 720, 200, 760, white));
}
