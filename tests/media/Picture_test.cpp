/*
 * Draws a small picture with various alphas, scales, angles and cut-outs and compares the recorded
 * quads with corners worked out by hand. Each drawing test creates its CRecordedDrawing first,
 * renders, and then reads the quads back in call order. Their corners run from the top left by way
 * of the top right and bottom right to the bottom left. The last test draws nothing: it loads an
 * image of known size and checks the texture fractions derived from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "media/Picture.h"
#include <vector>

#include "support/RecordedDrawing.h"

namespace {

// 100 x 50 pixels, texture coordinates 0 .. 0.5 across and 0 .. 1 down.
CPicture TestPicture(HTEXTURE texture = 7) {
    CPicture p;
    // One pixel is 0.5 / 100 = 0.005 of the texture across and 1 / 50 = 0.02 down. The expected
    // texture coordinates in the tests below follow from this.
    p.width = 100;
    p.height = 50;
    p.texLeft = 0.0f;
    p.texRight = 0.5f;
    p.texTop = 0.0f;
    p.texBottom = 1.0f;
    p.texture = texture;
    return p;
}

}  // namespace

// Values are rounded to the nearest byte: 0.5 * 255 = 127.5 becomes 128. NAN needs its own case
// because it fails every ordered comparison and so can slip through a plain clamp.
TEST(Picture, AlphaToByteRoundsAndClamps) {
    struct Case {
        double alpha;
        uint8_t byte;
    } cases[] = {{0.0, 0}, {0.5, 128}, {1.0, 255}, {1.5, 255}, {-0.25, 0}, {0.001, 0}, {0.999, 255}, {NAN, 0}};
    for (const Case& c : cases) EXPECT_EQ(AlphaToByte(c.alpha), c.byte) << c.alpha;
    EXPECT_EQ(AlphaToColour(0.5), 0x80FFFFFFu);
}

// The texture is cut along with the rectangle, so the image is cropped and not squeezed. At x =
// 1000 only 24 of 100 pixels fit on a screen 1024 wide, which leaves 24 * 0.005 = 0.12. A picture
// that merely touches an edge, at -100 or 1024, draws nothing.
TEST(Picture, HorizontalClippingToTheScreen) {
    struct Case {
        const char* what;
        double x;
        bool drawn;
        float left, right, u0, u1;
    } cases[] = {
        {"inside", 10, true, 10, 110, 0.0f, 0.5f},
        {"half off the left", -50, true, 0, 50, 0.25f, 0.5f},
        {"past the right edge", 1000, true, 1000, 1024, 0.0f, 0.12f},
        {"wholly left of the screen", -100, false, 0, 0, 0, 0},
        {"wholly right of the screen", 1024, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CRecordedDrawing drawing;
        TestPicture().Render(c.x, 20, 1.0);
        const std::vector<RecordedQuad> quads = drawing.Quads();
        ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u) << c.what;
        if (!c.drawn) continue;
        const RecordedQuad& q = quads[0];
        EXPECT_FLOAT_EQ(q.v[0].x, c.left) << c.what;
        EXPECT_FLOAT_EQ(q.v[1].x, c.right) << c.what;
        EXPECT_FLOAT_EQ(q.v[0].tx, c.u0) << c.what;
        EXPECT_FLOAT_EQ(q.v[1].tx, c.u1) << c.what;
        EXPECT_FLOAT_EQ(q.v[0].y, 20) << c.what;
        EXPECT_FLOAT_EQ(q.v[2].y, 70) << c.what;  // no vertical clipping
    }
}

// Even a tiny angle turns clipping off, so the quad keeps its corner beyond the left edge and its
// full texture range.
TEST(Picture, AnyAngleIsNotClipped) {
    CRecordedDrawing drawing;
    TestPicture().Render(-50, 0, 1.0, 1.0, 0.0001);
    const std::vector<RecordedQuad> quads = drawing.Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].v[0].x, -50, 0.01);
    EXPECT_FLOAT_EQ(quads[0].v[0].tx, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].v[1].tx, 0.5f);
}

// With y pointing down, a quarter turn takes an offset (x, y) to (-y, x). The top left is (-50,
// -25) from the centre, so it goes to (25, -50), which is (75, -25) on the screen.
TEST(Picture, RotationAboutCentreOrCorner) {
    CRecordedDrawing drawing;
    CPicture p = TestPicture();
    const double quarter = M_PI / 2;
    p.Render(0, 0, 1.0, 1.0, quarter);  // about the centre (50, 25)
    p.rotateAboutCentre = 0;
    p.Render(0, 0, 1.0, 1.0, quarter);  // about (0, 0)
    const std::vector<RecordedQuad> quads = drawing.Quads();
    ASSERT_EQ(quads.size(), 2u);
    const float centre[4][2] = {{75, -25}, {75, 75}, {25, 75}, {25, -25}};
    const float corner[4][2] = {{0, 0}, {0, 100}, {-50, 100}, {-50, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quads[0].v[i].x, centre[i][0], 1e-4) << i;
        EXPECT_NEAR(quads[0].v[i].y, centre[i][1], 1e-4) << i;
        EXPECT_NEAR(quads[1].v[i].x, corner[i][0], 1e-4) << i;
        EXPECT_NEAR(quads[1].v[i].y, corner[i][1], 1e-4) << i;
    }
}

// The scale grows the quad from its top left corner: 10 + 100 * 2 = 210 and 10 + 50 * 2 = 110. The
// last argument chooses additive blending.
TEST(Picture, AlphaScaleAndBlend) {
    CRecordedDrawing drawing;
    const HTEXTURE tex = drawing.MakeTexture(8, 8);
    CPicture p = TestPicture(tex);
    p.Render(0, 0, 0.0);   // alpha 0: nothing
    p.Render(0, 0, -1.0);  // below 0: nothing
    EXPECT_TRUE(drawing.Quads().empty());

    p.Render(10, 10, 0.5, 2.0, 0.0, true);
    p.Render(10, 10, 3.0);
    const std::vector<RecordedQuad> quads = drawing.Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].blend, BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE);
    EXPECT_EQ(quads[1].blend, BLEND_DEFAULT);
    EXPECT_FLOAT_EQ(quads[0].v[2].x, 210);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 110);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quads[0].v[i].col, 0x80FFFFFFu);
        EXPECT_EQ(quads[1].v[i].col, 0xFFFFFFFFu);  // an alpha above 1 does not wrap
        EXPECT_EQ(quads[0].v[i].z, 0.0f);
    }
    EXPECT_EQ(quads[0].tex, tex);
}

// The fractions apply to the screen rectangle and the texture alike. From 0.5 across, the quad
// starts at 10 + 50 = 60 and the texture at 0.5 * 0.5 = 0.25.
TEST(Picture, RenderPartDrawsTheGivenFractions) {
    CRecordedDrawing drawing;
    CPicture p = TestPicture();
    p.RenderPart(10, 20, 1.0, 0.5, 1.0, 0.0, 0.5);
    // Alpha 0 draws nothing here too, which is why one quad is expected.
    p.RenderPart(10, 20, 0.0, 0.0, 1.0, 0.0, 1.0);
    const std::vector<RecordedQuad> quads = drawing.Quads();
    ASSERT_EQ(quads.size(), 1u);
    const RecordedQuad& q = quads[0];
    EXPECT_FLOAT_EQ(q.v[0].x, 60);
    EXPECT_FLOAT_EQ(q.v[0].y, 20);
    EXPECT_FLOAT_EQ(q.v[2].x, 110);
    EXPECT_FLOAT_EQ(q.v[2].y, 45);
    EXPECT_FLOAT_EQ(q.v[0].tx, 0.25f);
    EXPECT_FLOAT_EQ(q.v[2].tx, 0.5f);
    EXPECT_FLOAT_EQ(q.v[2].ty, 0.5f);
    EXPECT_EQ(q.blend, BLEND_DEFAULT);
}

TEST(Picture, InitFromTextureCoversTheImageInsideItsTexture) {
    CRecordedDrawing drawing;
    drawing.AddImage("a.png", 300, 200);
    const HTEXTURE tex = drawing.hge->Texture_Load("a.png", 0, false);
    ASSERT_NE(tex, 0u);
    CPicture p;
    // Both flags start at the opposite of what is expected, which proves that InitFromTexture()
    // sets them.
    p.rotateAboutCentre = 0;
    p.isPackRegion = 1;
    p.InitFromTexture(tex);
    EXPECT_EQ(p.texture, tex);
    // The image sits in a texture whose sides are rounded up to powers of two, 512 x 256, so the
    // picture must end at the image's edge and not at 1.
    EXPECT_EQ(p.isPackRegion, 0);
    EXPECT_EQ(p.rotateAboutCentre, 1);
    EXPECT_FLOAT_EQ(p.texLeft, 0.0f);
    EXPECT_FLOAT_EQ(p.texRight, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(p.texBottom, 200.0f / 256.0f);
}
