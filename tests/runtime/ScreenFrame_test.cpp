/*
 * Drives the screen frame through Init, UpdateMouse and Render on a recording engine and checks
 * the quads it draws: the mouse cursor, the patterned strips at the sides and the black bars above
 * and below. Init loads the pictures and fixes the cursor's size, UpdateMouse turns the engine's
 * mouse position into logical coordinates, and Render draws from that state. The tests set the
 * engine's mouse, screen size and letterbox fields by hand between these calls. The fixture
 * publishes its cache and settings as globals before a frame is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/ScreenFrame.h"
#include "runtime/Settings.h"
#include "engine/HGE_Impl.h"
#include "support/RecordedDrawing.h"

namespace {

const char* const Cursor = "graph\\cursor.png";
const char* const Side1 = "graph\\iface\\IFACE_side_pattern_01.png";
const char* const Side2 = "graph\\iface\\IFACE_side_pattern_02.png";

// Pattern widths as the demo data has them: 24 and 64 pixels, in padded textures.
class ScreenFrameTest : public ::testing::Test {
protected:
    ScreenFrameTest() {
        drawing.AddImage(Cursor, 42, 55);
        drawing.AddImage(Side1, 24, 768);
        drawing.AddImage(Side2, 64, 768);
        g_resources = &cache;
        g_settings = &settings;
    }
    // Runs after the test body, so a frame made there has already returned its pictures to a cache
    // that still exists. The globals are cleared before the members they point to are destroyed.
    ~ScreenFrameTest() override {
        g_screenFrame = nullptr;
        g_settings = nullptr;
        g_resources = nullptr;
    }
    // The engine's letterbox in force with the given side margin (a negative one: bars above and below).
    void SetMargin(int margin) {
        WideScreenData& wide = drawing.hge->wide;
        wide.active = true;
        wide.modeWidth = 1024;
        wide.modeHeight = 768;
        // The engine's margin counts 5 more than the shift, so the 5 is taken off here: 175 gives
        // translateX 170, and -30 gives translateY 25.
        wide.translateX = margin > 0 ? margin - 5 : 0;
        wide.translateY = margin > 0 ? 0 : -margin - 5;
        ASSERT_EQ(drawing.hge->Gfx_GetWideScreenMargin(), margin);
    }
    bool CursorHidden() { return drawing.hge->System_GetStateBool(HGE_HIDEMOUSE); }
    void MouseAway() { drawing.engine.video.mouseInside = false; }

    CRecordedDrawing drawing;
    CResourceCache cache;
    CSettings settings;
};

// Where a strip puts its picture's left and right texture edges.
struct Strip {
    double xAtTexLeft, xAtTexRight;
};

// Matches the two top corners to the picture's texture edges by exact comparison, so a mirrored
// strip shows up as xAtTexLeft greater than xAtTexRight. An edge that no corner carries stays NAN,
// which equals nothing and fails the check that uses it.
Strip StripOf(const RecordedQuad& q, const CPicture& pic) {
    Strip s{NAN, NAN};
    for (const hgeVertex& v : {q.v[0], q.v[1]}) {
        if (v.tx == pic.texLeft) s.xAtTexLeft = v.x;
        if (v.tx == pic.texRight) s.xAtTexRight = v.x;
    }
    return s;
}

}  // namespace

TEST_F(ScreenFrameTest, InitLoadsTheThreePicturesAndHidesTheSystemCursor) {
    CScreenFrame frame;
    EXPECT_TRUE(frame.Init());
    EXPECT_NE(frame.cursor, nullptr);
    EXPECT_NE(frame.sidePattern1, nullptr);
    EXPECT_NE(frame.sidePattern2, nullptr);
    EXPECT_TRUE(CursorHidden());
    EXPECT_EQ(frame.cursorW, 42);
    EXPECT_EQ(frame.cursorH, 55);
    EXPECT_EQ(frame.hotX, 8);
    EXPECT_EQ(frame.hotY, 0);
}

TEST_F(ScreenFrameTest, WithoutTheCursorPictureTheSystemCursorStaysAndNoCursorIsDrawn) {
    drawing.RemoveFile(Cursor);
    CScreenFrame frame;
    EXPECT_FALSE(frame.Init());
    EXPECT_FALSE(CursorHidden());
    EXPECT_EQ(frame.cursorW, 42);  // the fixed size still holds
    frame.UpdateMouse(0.016f);
    frame.Render();
    EXPECT_TRUE(drawing.Quads().empty());
}

TEST_F(ScreenFrameTest, CursorQuadSitsOnTheHotSpot) {
    CScreenFrame frame;
    frame.Init();
    drawing.hge->mouseX = 100;
    drawing.hge->mouseY = 200;
    frame.UpdateMouse(0.016f);
    frame.Render();
    const std::vector<RecordedQuad> quads = drawing.Quads();
    ASSERT_EQ(quads.size(), 1u);
    const RecordedQuad& q = quads[0];
    const CPicture& pic = *frame.cursor;
    EXPECT_EQ(q.tex, pic.texture);
    EXPECT_EQ(q.blend, BLEND_DEFAULT);
    // 100 less the hot spot's 8 is 92, and the width of 42 puts the right edge at 134; the hot
    // spot's y is 0, so the quad runs from 200 to 255.
    EXPECT_FLOAT_EQ(q.v[0].x, 92);
    EXPECT_FLOAT_EQ(q.v[0].y, 200);
    EXPECT_FLOAT_EQ(q.v[2].x, 134);
    EXPECT_FLOAT_EQ(q.v[2].y, 255);
    EXPECT_FLOAT_EQ(q.v[0].tx, pic.texLeft);
    EXPECT_FLOAT_EQ(q.v[0].ty, pic.texTop);
    EXPECT_FLOAT_EQ(q.v[2].tx, pic.texRight);
    EXPECT_FLOAT_EQ(q.v[2].ty, pic.texBottom);
    for (const hgeVertex& v : q.v) {
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST_F(ScreenFrameTest, MouseIsMappedToLogicalAndKeptWhileOutside) {
    CScreenFrame frame;
    frame.Init();
    // Mode space to logical: x 0.75 - 170, y 0.75.
    WideScreenData& wide = drawing.hge->wide;
    wide.active = true;
    wide.modeWidth = 1600;
    wide.modeHeight = 1024;
    wide.translateX = 170;
    drawing.hge->mouseX = 240;
    drawing.hge->mouseY = 100;
    frame.UpdateMouse(0.016f);
    // 240 x 0.75 is 180, and the shift of 170 leaves 10.
    EXPECT_DOUBLE_EQ(frame.mouseX, 10.0);
    EXPECT_DOUBLE_EQ(frame.mouseY, 75.0);

    MouseAway();
    // Taken over, 900 would give 505; the frame must keep 10.
    drawing.hge->mouseX = 900;
    frame.UpdateMouse(0.016f);
    EXPECT_FALSE(frame.mouseOver);
    EXPECT_DOUBLE_EQ(frame.mouseX, 10.0);
    frame.Render();
    for (const RecordedQuad& q : drawing.Quads()) {
        EXPECT_NE(q.tex, frame.cursor->texture);  // no cursor while the mouse is away (only side patterns)
    }
}

TEST_F(ScreenFrameTest, CustomCursorOffDrawsNoCursor) {
    CScreenFrame frame;
    g_screenFrame = &frame;
    frame.Init();
    settings.SetCustomCursor(false);
    // Init hid the system cursor; switching the custom one off shows it again at once, before the
    // next UpdateMouse.
    EXPECT_FALSE(CursorHidden());
    frame.UpdateMouse(0.016f);
    frame.Render();
    EXPECT_TRUE(drawing.Quads().empty());
}

TEST_F(ScreenFrameTest, CursorScalesWithTheScreen) {
    // Set before Init, which computes the cursor's size: 1280 / 1024 is the scale 1.25, and the
    // hot spot's 8 becomes 10.
    drawing.hge->screenWidth = 1280;
    drawing.hge->screenHeight = 960;
    CScreenFrame frame;
    frame.Init();
    EXPECT_EQ(frame.cursorW, 52);  // 42 x 1.25 = 52.5, truncated
    EXPECT_EQ(frame.cursorH, 68);  // 55 x 1.25 = 68.75
    EXPECT_EQ(frame.hotX, 10);
    EXPECT_EQ(frame.hotY, 0);
}

TEST_F(ScreenFrameTest, SidePatternGeometry) {
    // Pattern 1 covers the first 24 units. On the left the pattern-2 tiles start one unit inside
    // it, so n of them reach 23 + 64n: one tile ends at 87, and a margin of 88 takes a second.
    struct Case {
        int margin;
        int tiles;  // pattern-2 tiles on each side
    } cases[] = {{24, 0}, {20, 0}, {25, 1}, {87, 1}, {88, 2}, {24 + 2 * 64, 3}, {175, 3}};
    for (const Case& c : cases) {
        CScreenFrame frame;
        frame.Init();
        MouseAway();
        frame.UpdateMouse(0.016f);
        drawing.ClearQuads();
        SetMargin(c.margin);
        frame.Render();
        EXPECT_EQ(frame.sideMargin, c.margin);
        const std::vector<RecordedQuad> quads = drawing.Quads();
        // Each side has one pattern-1 strip and its tiles, so a margin of 88 gives 2 + 2 * 2 = 6.
        // A wrong count must stop the test, because the loop below indexes quads by the expected
        // size.
        ASSERT_EQ(quads.size(), size_t(2 + 2 * c.tiles)) << "margin " << c.margin;

        const CPicture& p1 = *frame.sidePattern1;
        const CPicture& p2 = *frame.sidePattern2;
        std::vector<std::pair<const CPicture*, Strip>> expected;
        expected.push_back({&p1, {-24, 0}});
        // Tiles run outwards, the first from -87 to -23, the second from -151 to -87.
        for (int i = 0; i < c.tiles; ++i) expected.push_back({&p2, {1.0 - 24 - (i + 1) * 64, 1.0 - 24 - i * 64}});
        // The right side is mirrored: the texture's left edge lies at the outer end, 1048. Its
        // tiles begin at 1046, two units inside that.
        expected.push_back({&p1, {1024 + 24, 1024}});
        for (int i = 0; i < c.tiles; ++i) {
            expected.push_back({&p2, {1024 + 24 - 2 + (i + 1) * 64.0, 1024 + 24 - 2 + i * 64.0}});
        }
        for (size_t i = 0; i < expected.size(); ++i) {
            const RecordedQuad& q = quads[i];
            const CPicture& pic = *expected[i].first;
            const Strip got = StripOf(q, pic);
            EXPECT_EQ(q.tex, pic.texture) << "margin " << c.margin << " quad " << i;
            EXPECT_DOUBLE_EQ(got.xAtTexLeft, expected[i].second.xAtTexLeft) << "margin " << c.margin << " quad " << i;
            EXPECT_DOUBLE_EQ(got.xAtTexRight, expected[i].second.xAtTexRight) << "margin " << c.margin << " quad " << i;
            EXPECT_EQ(q.blend, BLEND_DEFAULT);
            EXPECT_FLOAT_EQ(q.v[0].y, 0);
            EXPECT_FLOAT_EQ(q.v[2].y, 768);  // the pictures' own heights are ignored
            EXPECT_FLOAT_EQ(q.v[0].ty, pic.texTop);
            EXPECT_FLOAT_EQ(q.v[2].ty, pic.texBottom);
            EXPECT_EQ(q.v[0].col, 0xFFFFFFFFu);
        }
    }
}

TEST_F(ScreenFrameTest, SidePatternsNeedBothPictures) {
    drawing.RemoveFile(Side2);
    CScreenFrame frame;
    EXPECT_FALSE(frame.Init());
    MouseAway();
    frame.UpdateMouse(0.016f);
    // Wide enough for both patterns, and the file of pattern 1 is there, yet it is not drawn
    // alone.
    SetMargin(175);
    frame.Render();
    EXPECT_TRUE(drawing.Quads().empty());
}

TEST_F(ScreenFrameTest, BlackBarsAboveAndBelowForANegativeMargin) {
    CScreenFrame frame;
    frame.Init();
    MouseAway();
    frame.UpdateMouse(0.016f);
    SetMargin(-30);
    frame.Render();
    const std::vector<RecordedQuad> quads = drawing.Quads();
    ASSERT_EQ(quads.size(), 2u);
    const float tops[2] = {-30, 768}, bottoms[2] = {0, 798};
    for (int i = 0; i < 2; ++i) {
        const RecordedQuad& q = quads[size_t(i)];
        EXPECT_EQ(q.tex, 0u);
        EXPECT_FLOAT_EQ(q.v[0].x, 0);
        EXPECT_FLOAT_EQ(q.v[2].x, 1024);
        EXPECT_FLOAT_EQ(q.v[0].y, tops[i]);
        EXPECT_FLOAT_EQ(q.v[2].y, bottoms[i]);
        for (const hgeVertex& v : q.v) EXPECT_EQ(v.col, 0xFF000000u);
    }
    EXPECT_EQ(frame.sideMargin, 0);  // only a positive margin is kept

    drawing.ClearQuads();
    SetMargin(0);
    frame.Render();
    EXPECT_TRUE(drawing.Quads().empty());
}

TEST_F(ScreenFrameTest, TheFrameGivesItsPicturesBack) {
    {
        // The inner scope ends the frame while the cache lives on, so the textures can only have
        // gone through the frame's own releases.
        CScreenFrame frame;
        frame.Init();
        EXPECT_EQ(cache.TextureRefCount(frame.cursor), 1);
    }
    EXPECT_EQ(drawing.LiveTextures(), 0);
}
