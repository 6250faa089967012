// The letterbox geometry, the mode search, and the projection against the mouse mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Letterbox.h"
#include "support/GfxHarness.h"

namespace {

struct LetterboxCase {
    const char* name;
    int desktopW, desktopH;
    bool windowed;
    bool active;
    int translateX, translateY, margin;
};

// Named in test output by the case's name instead of its bytes.
void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.name; }

const LetterboxCase kLetterboxCases[] = {
    {"1920x1080", 1920, 1080, false, true, 170, 0, 175},
    {"1280x1024", 1280, 1024, false, true, 0, 25, -30},
    {"1600x1200", 1600, 1200, false, true, 0, 0, -5},
    {"1024x768", 1024, 768, false, false, 0, 0, 0},
    {"windowed 1920x1080", 1920, 1080, true, false, 0, 0, 0},
};

class GfxLetterboxTable : public ::testing::TestWithParam<LetterboxCase> {};

// Projects a logical point through the engine's screen projection into drawable pixels.
void ToDrawable(const CEngineGraphics& gfx, int drawableW, int drawableH, float x, float y, float* px, float* py) {
    float cx, cy, cz;
    MatrixTransformPoint(MatrixMultiply(gfx.View(), gfx.Projection()), x, y, 0, &cx, &cy, &cz);
    *px = (cx + 1.0f) * 0.5f * drawableW;
    *py = (1.0f - cy) * 0.5f * drawableH;
}

}  // namespace

TEST_P(GfxLetterboxTable, OffsetsMarginAndMappingAgree) {
    const LetterboxCase& c = GetParam();
    CRecordingGraphics engine;
    engine.SetDesktop(c.desktopW, c.desktopH, 60, {{1024, 768, 60}, {c.desktopW, c.desktopH, 60}});
    engine.hge->System_SetStateBool(HGE_WINDOWED, c.windowed);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;

    EXPECT_EQ(hge.wide.active, c.active);
    EXPECT_EQ(hge.Gfx_GetWideScreenMargin(), c.margin);
    if (c.active) {
        EXPECT_EQ(hge.wide.modeWidth, c.desktopW);
        EXPECT_EQ(hge.wide.modeHeight, c.desktopH);
        EXPECT_EQ(hge.wide.translateX, c.translateX);
        EXPECT_EQ(hge.wide.translateY, c.translateY);
    }

    // The projection lands a logical point where the mouse mapping takes it back from.
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    int dw = 0, dh = 0;
    engine.video.GetDrawableSize(&dw, &dh);
    const float points[][2] = {{0, 0}, {1024, 768}, {512, 384}, {100, 700}, {1000, 20}};
    for (const auto& p : points) {
        float px, py;
        ToDrawable(engine.Gfx(), dw, dh, p[0], p[1], &px, &py);
        hge.Input_MapScreenToLogical(&px, &py);
        EXPECT_NEAR(px, p[0], 1.0) << c.name << " at " << p[0] << "," << p[1];
        EXPECT_NEAR(py, p[1], 1.0) << c.name << " at " << p[0] << "," << p[1];
    }
    hge.Gfx_EndScene();
}

INSTANTIATE_TEST_SUITE_P(Cases, GfxLetterboxTable, ::testing::ValuesIn(kLetterboxCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(GfxLetterbox, MousePointsOnAWideDesktop) {
    WideScreenData wide;
    wide.active = true;
    wide.modeWidth = 1920;
    wide.modeHeight = 1080;
    LetterboxOffsets(1920, 1080, 1024, 768, &wide.translateX, &wide.translateY);
    float x = 240, y = 0;
    LetterboxSpaceToLogical(wide, 1024, 768, &x, &y);
    EXPECT_NEAR(x, 0.67, 0.01);
    EXPECT_FLOAT_EQ(y, 0);

    // Inactive: points pass unchanged.
    wide.active = false;
    x = 1919;
    y = 1079;
    LetterboxSpaceToLogical(wide, 1024, 768, &x, &y);
    EXPECT_FLOAT_EQ(x, 1919);
    EXPECT_FLOAT_EQ(y, 1079);
}

// A drawable other than the mode (high-density display, or a desktop the list does not hold exactly):
// the mode is fitted at a uniform scale, centred, and window points come back through the same fit.
TEST(GfxLetterbox, DrawableOtherThanTheModeStaysCentred) {
    WideScreenData wide;
    wide.active = true;
    wide.modeWidth = 1920;
    wide.modeHeight = 1080;
    LetterboxOffsets(1920, 1080, 1024, 768, &wide.translateX, &wide.translateY);

    const LetterboxGeometry g = ComputeLetterbox(wide, 1024, 768, 3840, 2400);  // 16:10 drawable
    EXPECT_DOUBLE_EQ(g.fit, 2.0);
    EXPECT_DOUBLE_EQ(g.spaceY, 120.0);
    // The logical screen's centre lands on the drawable's centre.
    EXPECT_NEAR(g.originX + 512 * g.scale, 1920.0, 2.0);
    EXPECT_NEAR(g.originY + 384 * g.scale, 1200.0, 2.0);

    // A window of half the drawable's pixels: its centre maps back to the logical centre.
    double sx, sy;
    LetterboxWindowToSpace(g, 3840, 2400, 1920, 1200, 960, 600, &sx, &sy);
    float lx = static_cast<float>(sx), ly = static_cast<float>(sy);
    LetterboxSpaceToLogical(wide, 1024, 768, &lx, &ly);
    EXPECT_NEAR(lx, 512, 1.0);
    EXPECT_NEAR(ly, 384, 1.0);
}

TEST(GfxLetterbox, InactiveFitsTheLogicalScreenIntoTheDrawable) {
    WideScreenData wide;  // full screen without the letterbox, on a wide desktop
    const LetterboxGeometry g = ComputeLetterbox(wide, 1024, 768, 1920, 1080);
    EXPECT_FALSE(g.active);
    EXPECT_EQ(g.margin, 0);
    EXPECT_DOUBLE_EQ(g.scale, 1080.0 / 768.0);
    EXPECT_DOUBLE_EQ(g.originX, (1920 - 1024 * 1080.0 / 768.0) / 2);
    EXPECT_DOUBLE_EQ(g.originY, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Mode search
// ---------------------------------------------------------------------------------------------------------

namespace {

struct ModeCase {
    const char* name;
    std::vector<plat::DisplayMode> modes;
    plat::DisplayMode desktop;
    bool skipDesktop;
    int wantW, wantH;
    bool found;
    int modeW, modeH, translateX, translateY;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

const ModeCase kModeCases[] = {
    {"exact desktop mode", {{1024, 768, 60}, {1920, 1080, 60}}, {1920, 1080, 60}, false, 1024, 768, true, 1920, 1080,
     170, 0},
    // The refresh rate must match too; then the closest shape of exactly the wanted height.
    {"refresh differs", {{1024, 768, 60}, {1366, 768, 60}, {1280, 1024, 60}}, {1366, 768, 75}, false, 1024, 768,
     true, 1366, 768, 171, 0},
    // An accepted mode taller than the logical screen: offsets in logical units (102), not half the
    // mode's margins in mode pixels (208, 66).
    {"taller closest shape", {{1440, 900, 60}, {1680, 1050, 60}}, {1680, 1050, 75}, false, 1024, 768, true, 1440,
     900, 102, 0},
    // The second pass prefers a lower excess height when the shape is close.
    {"second pass", {{1920, 1440, 60}, {1280, 800, 60}}, {1280, 800, 75}, false, 1024, 768, true, 1280, 800, 102,
     0},
    {"retry skips the desktop mode", {{1366, 768, 60}, {1920, 1080, 60}}, {1920, 1080, 60}, true, 1024, 768, true,
     1366, 768, 171, 0},
    // Nothing high enough: the tallest mode, the last of equally tall ones, offsets by the same rule.
    {"tallest fallback", {{800, 600, 60}, {1280, 720, 60}, {1024, 576, 60}}, {1366, 768, 60}, false, 1024, 768,
     true, 1280, 720, 170, 0},
    {"last of equally tall", {{1440, 1080, 60}, {1920, 1080, 60}}, {2560, 1440, 60}, false, 2000, 1200, true, 1920,
     1080, 170, 0},
    {"no modes", {}, {1920, 1080, 60}, false, 1024, 768, false, 1024, 768, 0, 0},
    {"only empty modes", {{0, 0, 0}}, {1920, 1080, 60}, false, 1024, 768, false, 1024, 768, 0, 0},
};

class GfxModeSearch : public ::testing::TestWithParam<ModeCase> {};

}  // namespace

TEST_P(GfxModeSearch, ChoosesTheModeAndItsOffsets) {
    const ModeCase& c = GetParam();
    const double aspect = static_cast<double>(c.desktop.width) / c.desktop.height;
    const WideModeSearch r =
        FindWideScreenMode(c.modes, c.desktop, aspect, c.skipDesktop, c.wantW, c.wantH, 1024, 768);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.modeWidth, c.modeW);
    EXPECT_EQ(r.modeHeight, c.modeH);
    if (c.found) {
        EXPECT_EQ(r.translateX, c.translateX);
        EXPECT_EQ(r.translateY, c.translateY);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GfxModeSearch, ::testing::ValuesIn(kModeCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Every accepted mode's offsets put the logical screen in its middle: equal margins on both sides.
TEST(GfxModeSearchOffsets, CentreTheLogicalScreenInAnyMode) {
    const plat::DisplayMode modes[] = {{1920, 1080, 0}, {1440, 900, 0}, {1280, 1024, 0}, {2560, 1080, 0},
                                       {1280, 720, 0},  {800, 600, 0},  {1600, 1200, 0}, {1080, 1920, 0}};
    for (const plat::DisplayMode& m : modes) {
        int tx = 0, ty = 0;
        LetterboxOffsets(m.width, m.height, 1024, 768, &tx, &ty);
        const double k = std::max(1024.0 / m.width, 768.0 / m.height);
        // The logical screen spans tx .. tx + 1024 of the mode's width in logical units.
        const double modeLogicalW = m.width * k, modeLogicalH = m.height * k;
        EXPECT_NEAR(tx, (modeLogicalW - 1024) / 2, 1.0) << m.width << "x" << m.height;
        EXPECT_NEAR(ty, (modeLogicalH - 768) / 2, 1.0) << m.width << "x" << m.height;
        EXPECT_TRUE(tx == 0 || ty == 0);
    }
}

TEST(GfxProbeWideMode, LeavesEveryFieldAsItWas) {
    CRecordingGraphics engine;
    engine.SetDesktop(1920, 1080, 60, {{1024, 768, 60}, {1920, 1080, 60}, {1280, 720, 60}});
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const WideScreenData before = hge.wide;

    EXPECT_TRUE(hge.System_ProbeWideMode(1024, 768));
    EXPECT_TRUE(hge.System_ProbeWideMode(4000, 3000));  // the tallest mode still answers
    const WideScreenData after = hge.wide;
    EXPECT_EQ(after.active, before.active);
    EXPECT_EQ(after.found, before.found);
    EXPECT_EQ(after.modeWidth, before.modeWidth);
    EXPECT_EQ(after.modeHeight, before.modeHeight);
    EXPECT_EQ(after.translateX, before.translateX);
    EXPECT_EQ(after.translateY, before.translateY);
    EXPECT_EQ(after.aspect, before.aspect);

    engine.video.modes.clear();
    EXPECT_FALSE(hge.System_ProbeWideMode(1024, 768));
    EXPECT_TRUE(hge.wide.found);
}

TEST(GfxProbeWideMode, FalseWithoutADesktopMode) {
    CRecordingGraphics engine;
    engine.video.desktopKnown = false;
    ASSERT_TRUE(engine.Start());  // full screen goes on without it
    EXPECT_FALSE(engine.hge->wide.desktopKnown);
    EXPECT_FALSE(engine.hge->wide.active);
    EXPECT_FALSE(engine.hge->System_ProbeWideMode(1024, 768));
    EXPECT_STREQ(engine.hge->System_GetErrorMessage(), "Can't determine desktop video mode");
}

// ---------------------------------------------------------------------------------------------------------
// The window the game really got
// ---------------------------------------------------------------------------------------------------------

namespace {

// Where the logical screen's corners land in the drawable, and the mouse at the window's centre.
struct ScreenFit {
    float left, top, right, bottom;
    float mouseX, mouseY;
};

ScreenFit FitNow(CRecordingGraphics& engine) {
    HGE_Impl& hge = *engine.hge;
    EXPECT_TRUE(hge.Gfx_BeginScene(0));
    hge.Gfx_EndScene();
    int dw = 0, dh = 0, ww = 0, wh = 0;
    engine.video.GetDrawableSize(&dw, &dh);
    engine.video.GetWindowSize(&ww, &wh);
    EXPECT_EQ(engine.renderer.boundWidth, dw);  // the viewport is the whole drawable
    EXPECT_EQ(engine.renderer.boundHeight, dh);
    ScreenFit fit{};
    ToDrawable(engine.Gfx(), dw, dh, 0, 0, &fit.left, &fit.top);
    ToDrawable(engine.Gfx(), dw, dh, 1024, 768, &fit.right, &fit.bottom);
    plat::PlatformEvent move;
    move.type = plat::PlatformEvent::MouseMove;
    move.x = ww / 2;
    move.y = wh / 2;
    hge.HandlePlatformEvent(move);
    hge.Input_GetMousePos(&fit.mouseX, &fit.mouseY);
    hge.Input_MapScreenToLogical(&fit.mouseX, &fit.mouseY);
    return fit;
}

}  // namespace

// Without a window manager a full-screen request on a 1920 x 1080 desktop leaves the window at the size
// it was created with; a scaled desktop gives a drawable of twice the window's units. The letterbox is
// that of the drawable the window really has: a 1024 x 768 one shows the logical screen 1:1 with no
// margin, a wider one gets side margins, a taller one bars; the mouse follows.
TEST(GfxLetterbox, TheScreenFollowsTheDrawableTheWindowReallyHas) {
    struct Case {
        const char* what;
        bool windowed;
        int grantedW, grantedH;
        double pixelRatio;
        float left, top, right, bottom;  // the logical screen in drawable pixels
        int margin;                      // what the screen frame is told to fill
    } cases[] = {
        {"full screen kept at 1024 x 768", false, 1024, 768, 1.0, 0, 0, 1024, 768, 0},
        {"full screen kept at 1280 x 768", false, 1280, 768, 1.0, 128, 0, 1152, 768, 133},
        {"full screen kept at 1024 x 1024", false, 1024, 1024, 1.0, 0, 128, 1024, 896, -133},
        {"full screen on a scaled desktop", false, 960, 540, 2.0, 240, 0, 1680, 1080, 175},
        {"a window on a scaled desktop", true, 0, 0, 2.0, 0, 0, 2048, 1536, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingGraphics engine;
        engine.SetDesktop(1920, 1080, 60, {{1024, 768, 60}, {1920, 1080, 60}});
        engine.hge->System_SetStateBool(HGE_WINDOWED, c.windowed);
        engine.video.grantedWidth = c.grantedW;
        engine.video.grantedHeight = c.grantedH;
        engine.video.pixelRatio = c.pixelRatio;
        ASSERT_TRUE(engine.Start());
        const ScreenFit fit = FitNow(engine);
        EXPECT_NEAR(fit.left, c.left, 1.0);
        EXPECT_NEAR(fit.top, c.top, 1.0);
        EXPECT_NEAR(fit.right, c.right, 1.0);
        EXPECT_NEAR(fit.bottom, c.bottom, 1.0);
        EXPECT_NEAR(fit.mouseX, 512, 1.5);
        EXPECT_NEAR(fit.mouseY, 384, 1.5);
        EXPECT_EQ(engine.hge->Gfx_GetWideScreenMargin(), c.margin);
    }
}

// The window manager answers a mode change later than the request: the next scene takes the new size.
TEST(GfxLetterbox, ASizeChangeAfterStartUpIsFollowed) {
    CRecordingGraphics engine;
    engine.SetDesktop(1920, 1080, 60, {{1024, 768, 60}, {1920, 1080, 60}});
    ASSERT_TRUE(engine.Start());
    ScreenFit fit = FitNow(engine);
    EXPECT_NEAR(fit.left, 240, 1.0);  // 1440 x 1080 in the middle of 1920 x 1080
    EXPECT_NEAR(fit.right, 1680, 1.0);

    EXPECT_EQ(engine.hge->Gfx_GetWideScreenMargin(), 175);

    engine.video.grantedWidth = 1024;
    engine.video.grantedHeight = 768;
    fit = FitNow(engine);
    EXPECT_NEAR(fit.left, 0, 1.0);
    EXPECT_NEAR(fit.bottom, 768, 1.0);
    EXPECT_NEAR(fit.mouseX, 512, 1.5);
    EXPECT_NEAR(fit.mouseY, 384, 1.5);
    EXPECT_EQ(engine.hge->Gfx_GetWideScreenMargin(), 0);

    // And back: the window manager grants the desktop size after all.
    engine.video.grantedWidth = 0;
    engine.video.grantedHeight = 0;
    fit = FitNow(engine);
    EXPECT_NEAR(fit.left, 240, 1.0);
    EXPECT_EQ(engine.hge->Gfx_GetWideScreenMargin(), 175);
}
