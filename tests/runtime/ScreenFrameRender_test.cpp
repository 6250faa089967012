// The screen frame and a line of text through the real engine and OpenGL (SDL's offscreen driver),
// with the demo data from the built data.bin; the frame is read back through the engine's snapshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "media/BitmapFont.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "runtime/DataPack.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/ScreenFrame.h"
#include "support/EngineHarness.h"
#include "support/EngineRun.h"
#include "support/GfxHarness.h"
#include "support/TestFolders.h"

namespace {

class ScreenFrameRealTest : public ::testing::Test {
protected:
    ScreenFrameRealTest() : video(&sdl), run(&video), folders(run.folders), initiated(run.initiated) {
        run.CopyDemoPack();
        run.OpenPack();
        run.CreateCache();
    }

    // Draws one frame and reads it back; false when the frame could not be drawn or read.
    template <class Draw>
    bool DrawAndRead(Draw draw, plat::ImageArgb& image) {
        if (!g_hge->Gfx_BeginScene(0)) return false;
        g_hge->Gfx_Clear(0);
        draw();
        g_hge->System_Snapshot("shot.png");
        g_hge->Gfx_EndScene();
        std::vector<uint8_t> png;
        return plat::ReadWholeFile(folders.program.File("shot.png"), png) &&
               plat::DecodeImage(png.data(), png.size(), false, image);
    }

    static uint32_t Pixel(const plat::ImageArgb& image, int x, int y) {
        return image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
    }

    plat::CSdlVideo sdl;
    CScriptedVideo video;
    CEngineRun run;
    CScopedGameFolders& folders;
    const bool& initiated;
};

// The same engine, for the fonts' own suite.
class BitmapFontRealTest : public ScreenFrameRealTest {};

}  // namespace

TEST_F(ScreenFrameRealTest, ScreenFrameRenderDrawsTheCursorAtItsHotSpot) {
    ASSERT_TRUE(initiated);
    CScreenFrame frame;
    ASSERT_TRUE(frame.Init());
    EXPECT_TRUE(g_hge->System_GetStateBool(HGE_HIDEMOUSE));
    frame.mouseOver = true;
    frame.mouseX = 100;
    frame.mouseY = 100;
    plat::ImageArgb image;
    ASSERT_TRUE(DrawAndRead([&] { frame.Render(); }, image));
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 768);

    // Inside the arrow, 12 x 20 pixels into the picture: the gold body.
    const uint32_t body = Pixel(image, 100 - 8 + 12, 100 + 20);
    EXPECT_GT((body >> 16) & 0xFF, 180u) << std::hex << body;
    EXPECT_GT((body >> 8) & 0xFF, 120u) << std::hex << body;
    EXPECT_LT(body & 0xFF, 160u) << std::hex << body;
    // Beside the arrow's tip and left of the hot spot: the black screen.
    EXPECT_EQ(Pixel(image, 100 + 30, 100 + 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(image, 100 - 9, 100 + 20) & 0xFFFFFF, 0u);
}

TEST_F(BitmapFontRealTest, RendersALineOfText) {
    ASSERT_TRUE(initiated);
    ASSERT_TRUE(g_resources->LoadFonts());
    CBitmapFont* font = g_resources->GetFont("main");
    ASSERT_NE(font, nullptr);
    const char* line = "Quillmoor 3";
    const double width = font->GetStringWidth(line);
    const int height = int(font->GetHeight());
    plat::ImageArgb image;
    ASSERT_TRUE(DrawAndRead([&] { font->Render(200, 300, line, 0xFFFFFFFF); }, image));

    int lit = 0, litOutside = 0;
    for (int y = 280; y < 300 + height + 20; ++y) {
        for (int x = 180; x < 200 + int(width) + 20; ++x) {
            const bool bright = ((Pixel(image, x, y) >> 8) & 0xFF) > 128;
            const bool inside = x >= 200 && x < 200 + int(width) + 1 && y >= 300 && y < 300 + height;
            (inside ? lit : litOutside) += bright ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 100);  // the glyphs are there ...
    EXPECT_EQ(litOutside, 0);  // ... and only where the layout put them
    // The space between "Quillmoor" and "3" is dark all the way down.
    const double spaceLeft = 200 + font->GetStringWidth("Quillmoor") + 1;
    for (int y = 300; y < 300 + height; ++y) EXPECT_LE((Pixel(image, int(spaceLeft) + 2, y) >> 8) & 0xFF, 128u) << y;
}

// Full screen on a 1920 x 1080 desktop: the logical screen is shifted 170 logical units (about 239 pixels)
// to the right, and the side patterns must fill both margins from the top row to the bottom one.
TEST(ScreenFrameRealWide, SidePatternsFillTheMarginsOfAWideDesktop) {
    CScopedGameFolders folders;
    std::filesystem::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"));
    CGlGraphics gl(1920, 1080);
    // Put back on every way out, a failed assertion included, so no later test meets a dead pack or engine.
    struct Restore {
        CDataPack* earlierPack = g_resourcePack;
        ~Restore() {
            g_resources = nullptr;
            g_packRead = nullptr;
            g_resourcePack = earlierPack;
            g_hge = nullptr;
        }
    } restore;
    g_hge = gl.hge;
    ASSERT_TRUE(gl.Start());
    ASSERT_EQ(g_hge->Gfx_GetWideScreenMargin(), 175);
    CDataPack pack;
    ASSERT_TRUE(pack.Open());
    g_resourcePack = &pack;
    g_packRead = ReadFromResourcePack;
    {
        CResourceCache cache;
        g_resources = &cache;
        CScreenFrame frame;
        ASSERT_TRUE(frame.Init());
        ASSERT_TRUE(g_hge->Gfx_BeginScene(0));
        g_hge->Gfx_Clear(0);
        frame.Render();
        for (int y : {0, 300, 540, 1079}) {
            for (int x : {0, 60, 120, 200, 238, 1681, 1750, 1850, 1919}) {
                const uint32_t p = gl.Pixel(x, y);
                EXPECT_GT(Red(p) + Green(p) + Blue(p), 40) << "margin pixel " << x << "," << y;
            }
            EXPECT_EQ(gl.Pixel(960, y) & 0xFFFFFF, 0u) << "the logical screen is left alone at y " << y;
        }
        g_hge->Gfx_EndScene();
    }
}
