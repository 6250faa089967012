// The engine's graphics through real OpenGL 3.3 core on SDL's offscreen driver (EGL, Mesa llvmpipe):
// what lands in the drawable's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/GlOpenGLRenderer.h"
#include "platform/Image.h"
#include "support/GfxHarness.h"
#include "support/TestFolders.h"

namespace {

// Compares the three colour channels and leaves alpha out. The tolerance is inclusive, so 0 asks
// for an exact match, and a failed channel does not keep the others from being reported.
void ExpectColor(uint32_t argb, int r, int g, int b, int tolerance, const char* what) {
    EXPECT_NEAR(Red(argb), r, tolerance) << what;
    EXPECT_NEAR(Green(argb), g, tolerance) << what;
    EXPECT_NEAR(Blue(argb), b, tolerance) << what;
}

}  // namespace

// Everything else here stands on this: the offscreen driver gives a GL 3.3 core context.
TEST(GfxOpenGL, OffscreenDriverGivesACoreContext) {
    CGlGraphics engine(1024, 768);
    ASSERT_TRUE(engine.Start()) << engine.hge->System_GetErrorMessage();
    auto* gl = dynamic_cast<plat::CGlOpenGLRenderer*>(engine.Gfx().Renderer());
    ASSERT_NE(gl, nullptr);
    const std::string description = gl->Describe();
    EXPECT_NE(description.find("Core Profile"), std::string::npos) << description;
    // atoi stops at the first character that is no digit, so a text starting "3.3" gives 3. A text
    // that does not start with a number gives 0 and fails the check.
    const int major = std::atoi(description.c_str());
    EXPECT_GE(major, 3) << description;
}

// The scale is 1080 / 768 = 1.40625, so 1024 logical units become 1440 pixels and about 240 are
// left on each side. A margin of 175 units comes to about 246 pixels, so a quad starting at -175
// covers the strip out to the drawable's edge.
TEST(GfxOpenGL, LetterboxedFullScreenQuadAndItsMargins) {
    CGlGraphics engine(1920, 1080);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    ASSERT_TRUE(hge.wide.active);
    ASSERT_EQ(hge.Gfx_GetWideScreenMargin(), 175);

    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    hge.Gfx_Clear(0xFF000000);
    const hgeQuad screen = MakeQuad(0, 0, 1024, 768, 0, BLEND_DEFAULT, 0xFFFFFFFF);
    const hgeQuad leftMargin = MakeQuad(-175, 0, 0, 768, 0, BLEND_DEFAULT, 0xFFFF0000);
    hge.Gfx_RenderQuad(&screen);
    hge.Gfx_RenderQuad(&leftMargin);

    // The logical screen covers about 1440 x 1080 in the middle (x 239 .. 1679).
    ExpectColor(engine.Pixel(960, 540), 255, 255, 255, 0, "centre");
    ExpectColor(engine.Pixel(245, 2), 255, 255, 255, 0, "top left inside");
    ExpectColor(engine.Pixel(1672, 1077), 255, 255, 255, 0, "bottom right inside");
    // No quad is drawn to the right of x = 1024, so black here is the clear colour and shows that
    // the white quad ends in time.
    ExpectColor(engine.Pixel(1690, 540), 0, 0, 0, 0, "right margin");
    // The viewport covers the whole drawable: the margin takes drawing at negative x.
    ExpectColor(engine.Pixel(100, 540), 255, 0, 0, 0, "left margin");
    hge.Gfx_EndScene();
}

// The vertex alpha is the weight of the second texture. At 128 red keeps 255 * 127 / 255 = 127 and
// blue gets 128.
TEST(GfxOpenGL, CrossFadeMixesByVertexAlpha) {
    CGlGraphics engine(1024, 768);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTEXTURE red = engine.SolidTexture(16, 16, 0xFFFF0000);
    const HTEXTURE blue = engine.SolidTexture(16, 16, 0xFF0000FF);

    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    hge.Gfx_Clear(0xFF000000);
    const int alphas[] = {0, 128, 255};
    for (int i = 0; i < 3; ++i) {
        const hgeQuad q = MakeQuad(100.0f * i, 0, 100.0f * i + 100, 100, red, BLEND_DEFAULT);
        hgeQuadCrossFade cf{};
        // All four vertices share one alpha, so the mix is even across the quad, and both textures
        // get the same coordinates. The alpha is made unsigned before the shift because 128 << 24
        // does not fit a signed 32-bit int.
        for (int k = 0; k < 4; ++k)
            cf.v[k] = {q.v[k].x, q.v[k].y, 0, (static_cast<uint32_t>(alphas[i]) << 24) | 0x00FFFFFF, q.v[k].tx,
                       q.v[k].ty, q.v[k].tx, q.v[k].ty};
        cf.tex = red;
        cf.tex2 = blue;
        cf.blend = BLEND_DEFAULT;
        hge.Gfx_RenderQuadCrossFade(&cf);
    }
    ExpectColor(engine.Pixel(50, 50), 255, 0, 0, 1, "alpha 0: the first texture");
    ExpectColor(engine.Pixel(150, 50), 127, 0, 128, 2, "alpha 128: half of each");
    ExpectColor(engine.Pixel(250, 50), 0, 0, 255, 1, "alpha 255: the second texture");
    hge.Gfx_EndScene();
}

// Texture alpha 0x80 is about one half. Multiply gives (0, 128, 0), which blended over 64 is (32,
// 96, 32). Colour add clamps to (128, 255, 128), so (96, 160, 96). Vertex colour alone is (0, 255,
// 0), but the texture's alpha still counts, so (32, 160, 32). Alpha add keeps the whole
// background: green is 64 + 128 / 2 = 128 for multiply.
TEST(GfxOpenGL, BlendBitsOnScreen) {
    // A half-transparent grey texture under a green vertex colour, over a dark grey background.
    const struct {
        int bits;
        int r, g, b;
        const char* what;
    } cases[] = {
        {BLEND_ALPHABLEND, 32, 96, 32, "multiply, alpha blend"},
        {BLEND_ALPHAADD, 64, 128, 64, "multiply, alpha add"},
        {BLEND_COLORADD | BLEND_ALPHABLEND, 96, 160, 96, "colour add"},
        {BLEND_VERTEXCOLOR | BLEND_ALPHABLEND, 32, 160, 32, "vertex colour alone"},
        {BLEND_VERTEXCOLOR | BLEND_COLORADD | BLEND_ALPHABLEND, 96, 160, 96, "colour add wins"},
        {BLEND_VERTEXCOLOR | BLEND_ALPHAADD, 64, 192, 64, "vertex colour, alpha add"},
    };
    CGlGraphics engine(1024, 768);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTEXTURE grey = engine.SolidTexture(8, 8, 0x80808080);
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    hge.Gfx_Clear(0xFF404040);
    int x = 0;
    for (const auto& c : cases) {
        // The quads are 50 wide and start 60 apart, so each case blends over the plain background
        // and not over its neighbour.
        const hgeQuad q = MakeQuad(static_cast<float>(x), 0, static_cast<float>(x + 50), 50, grey, c.bits, 0xFF00FF00);
        hge.Gfx_RenderQuad(&q);
        ExpectColor(engine.Pixel(x + 25, 25), c.r, c.g, c.b, 3, c.what);
        x += 60;
    }
    // Untextured quads show their vertex colour.
    const hgeQuad plain = MakeQuad(0, 100, 50, 150, 0, BLEND_DEFAULT, 0xFF123456);
    hge.Gfx_RenderQuad(&plain);
    ExpectColor(engine.Pixel(25, 125), 0x12, 0x34, 0x56, 0, "untextured");
    hge.Gfx_EndScene();
}

TEST(GfxOpenGL, TexturesAndTargetsKeepTheirTopRowOnTop) {
    CGlGraphics engine(1024, 768);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;

    // A loaded picture: blue top half, red bottom half, in a power-of-two texture.
    std::vector<uint32_t> pixels(20 * 10);
    for (int y = 0; y < 10; ++y)
        for (int px = 0; px < 20; ++px) pixels[static_cast<size_t>(y) * 20 + px] = y < 5 ? 0xFF0000FF : 0xFFFF0000;
    CTempFolder folder;
    ASSERT_TRUE(plat::WritePng(folder.File("p.png"), 20, 10, pixels.data()));
    const std::string png = folder.Read("p.png");
    const HTEXTURE picture = hge.Texture_Load(png.data(), static_cast<uint32_t>(png.size()), false);
    ASSERT_NE(picture, 0u);
    // The texture can be larger than the picture, so the coordinates must end at the picture's
    // edge; going up to 1 would bring in the padding. In a 32 x 16 texture u and v are both 0.625.
    const float u = 20.0f / hge.Texture_GetWidth(picture, false), v = 10.0f / hge.Texture_GetHeight(picture, false);

    const HTARGET target = hge.Target_Create(64, 64, false);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(hge.Gfx_BeginScene(target));
    hge.Gfx_Clear(0xFF00FF00);
    hgeQuad q = MakeQuad(0, 0, 64, 32, picture, BLEND_DEFAULT);
    // Vertices run clockwise from the top left, so 1 and 2 are the right edge and 2 and 3 the
    // bottom edge.
    q.v[1].tx = q.v[2].tx = u;
    q.v[2].ty = q.v[3].ty = v;
    hge.Gfx_RenderQuad(&q);  // the picture fills the top half of the target
    hge.Gfx_EndScene();

    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    hge.Gfx_Clear(0xFF000000);
    // The target is shown one to one, so screen rows equal target rows: blue in 0 to 15, red in 16
    // to 31, green below. A flipped picture would swap blue and red, and a flipped target would
    // put green on top.
    const hgeQuad shown = MakeQuad(0, 0, 64, 64, hge.Target_GetTexture(target), BLEND_DEFAULT);
    hge.Gfx_RenderQuad(&shown);
    ExpectColor(engine.Pixel(32, 4), 0, 0, 255, 0, "picture's top row on top");
    ExpectColor(engine.Pixel(32, 28), 255, 0, 0, 0, "picture's bottom row below");
    ExpectColor(engine.Pixel(32, 60), 0, 255, 0, 0, "the target's own clear colour");
    hge.Gfx_EndScene();
}

TEST(GfxOpenGL, BatchingDrawCallCounts) {
    CGlGraphics engine(1024, 768);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTEXTURE a = engine.SolidTexture(8, 8, 0xFFFFFFFF), b = engine.SolidTexture(8, 8, 0xFF000000);
    plat::IGlRenderer* gl = engine.Gfx().Renderer();

    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    uint64_t before = gl->DrawCalls();
    for (int i = 0; i < 2500; ++i) {
        const hgeQuad q = MakeQuad(0, 0, 4, 4, a, BLEND_DEFAULT);
        hge.Gfx_RenderQuad(&q);
    }
    // The last, partly filled batch goes out with this flush; without it the count would miss that
    // draw.
    engine.Gfx().Flush();
    // Quads with the same texture and blend share a draw until the batch is full. Three draws for
    // 2500 quads mean that a batch holds between 834 and 1249.
    EXPECT_EQ(gl->DrawCalls() - before, 3u);

    before = gl->DrawCalls();
    for (int i = 0; i < 10; ++i) {
        const hgeQuad q = MakeQuad(0, 0, 4, 4, i % 2 ? a : b, BLEND_DEFAULT);
        hge.Gfx_RenderQuad(&q);
    }
    engine.Gfx().Flush();
    EXPECT_EQ(gl->DrawCalls() - before, 10u);
    hge.Gfx_EndScene();
}

TEST(GfxOpenGL, SceneThroughTheDeviceWithTextureFactorAlpha) {
    CGlGraphics engine(1024, 768);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTEXTURE red = engine.SolidTexture(8, 8, 0xFFFF0000);
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    hge.Gfx_Clear(0xFF000000);

    CDevice3D* device = nullptr;
    ASSERT_TRUE(hge.Gfx_BeginExternalRender(&device, nullptr));
    // A vertex is 24 bytes: three floats of position, a 32-bit colour and two floats of texture
    // coordinates. The stride given to SetStreamSource has to match.
    CVertexBuffer3D* vb = device->CreateVertexBuffer(4 * 24);
    CIndexBuffer3D* ib = device->CreateIndexBuffer(6 * 2);
    void* data = nullptr;
    ASSERT_TRUE(vb->Lock(0, 0, &data));
    // Scene space is y-up around its origin; the vertex colours are not used.
    const hgeVertex verts[4] = {{-50, 50, 0, 0xFF0000FF, 0, 0}, {50, 50, 0, 0xFF0000FF, 1, 0},
                                {50, -50, 0, 0xFF0000FF, 1, 1}, {-50, -50, 0, 0xFF0000FF, 0, 1}};
    std::memcpy(data, verts, sizeof verts);
    vb->Unlock();
    ASSERT_TRUE(ib->Lock(0, 0, &data));
    const uint16_t idx[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(data, idx, sizeof idx);
    ib->Unlock();
    // The flip of y comes first, then the move to (300, 200). Corner (-50, 50) becomes (-50, -50)
    // and lands at (250, 150), so the square covers 250 to 350 by 150 to 250.
    device->SetTransform(CDevice3D::TS_VIEW,
                         MatrixMultiply(MatrixScaling(1, -1, 0), MatrixTranslation(300, 200, 0)));
    device->SetTexture(0, red);
    device->SetRenderState(CDevice3D::RS_DESTBLEND, CDevice3D::BF_INVSRCALPHA);
    // Colour comes from the texture alone, so the blue of the vertices must leave no trace in the
    // result.
    device->SetTextureStageState(0, CDevice3D::TSS_COLOROP, CDevice3D::TOP_SELECTARG1);
    device->SetTextureStageState(0, CDevice3D::TSS_COLORARG1, CDevice3D::TA_TEXTURE);
    // Alpha is the texture's 255 times the factor's 0x80, about one half. Over black that leaves
    // red at 128.
    device->SetTextureStageState(0, CDevice3D::TSS_ALPHAOP, CDevice3D::TOP_MODULATE);
    device->SetTextureStageState(0, CDevice3D::TSS_ALPHAARG1, CDevice3D::TA_TEXTURE);
    device->SetTextureStageState(0, CDevice3D::TSS_ALPHAARG2, CDevice3D::TA_TFACTOR);
    device->SetRenderState(CDevice3D::RS_TEXTUREFACTOR, 0x80000000);
    device->SetStreamSource(vb, 24);
    device->SetIndices(ib, 0);
    ASSERT_TRUE(device->DrawIndexedPrimitive(CDevice3D::PT_TRIANGLELIST, 0, 4, 0, 2));
    hge.Gfx_EndExternalRender();

    // The engine draws on with its own state after the hand-back.
    const hgeQuad q = MakeQuad(500, 100, 600, 200, 0, BLEND_DEFAULT, 0xFF00FF00);
    hge.Gfx_RenderQuad(&q);
    ExpectColor(engine.Pixel(300, 200), 128, 0, 0, 2, "scene at half alpha");
    ExpectColor(engine.Pixel(240, 200), 0, 0, 0, 0, "outside the scene");
    ExpectColor(engine.Pixel(550, 150), 0, 255, 0, 0, "engine quad after the scene");
    hge.Gfx_EndScene();
    vb->Release();
    ib->Release();
}

TEST(GfxOpenGL, SnapshotWritesTheFrameAsPng) {
    CGlGraphics engine(1024, 768);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    CTempFolder folder;
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    hge.Gfx_Clear(0xFF000000);
    const hgeQuad q = MakeQuad(10, 20, 30, 40, 0, BLEND_DEFAULT, 0xFF00FF00);
    hge.Gfx_RenderQuad(&q);
    const std::string path = folder.File("shot.png");
    // The snapshot is taken while the scene is still open, so the quad just queued has to be in
    // the file.
    hge.System_Snapshot(path.c_str());
    hge.Gfx_EndScene();

    const std::string bytes = folder.Read("shot.png");
    plat::ImageArgb image;
    ASSERT_TRUE(plat::DecodeImage(bytes.data(), bytes.size(), false, image));
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 768);
    // Rows run from the top, and (15, 25) lies inside the quad. An upside-down picture would have
    // the quad in rows 728 to 747 and black here. Unlike ExpectColor, this comparison includes
    // alpha.
    EXPECT_EQ(image.pixels[static_cast<size_t>(25) * 1024 + 15], 0xFF00FF00u);
    EXPECT_EQ(image.pixels[static_cast<size_t>(5) * 1024 + 5], 0xFF000000u);
}
