// The engine's graphics on the recording renderer: blend modes, batching, the lost device, clears,
// textures, the cross-fade quad and the device hand-over.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/EngineHooks.h"
#include "platform/Image.h"
#include "support/GfxHarness.h"
#include "support/TestFolders.h"

using plat::GlBlendFactor;
using plat::GlStageArg;
using plat::GlStageOp;

// ---------------------------------------------------------------------------------------------------------
// Blend bits and filters as tables
// ---------------------------------------------------------------------------------------------------------

TEST(GfxBlendBits, EveryCombinationMapsToItsState) {
    // Sixteen values run through the mixes of four bits, one for each flag tested below: alpha
    // blend, z-write, vertex colour and colour add.
    for (int bits = 0; bits < 16; ++bits) {
        const plat::GlBlendState s = plat::GlBlendFromBits(bits);
        SCOPED_TRACE(bits);
        EXPECT_EQ(s.src, GlBlendFactor::SrcAlpha);
        // Additive blending has no bit of its own here; it is what remains when BLEND_ALPHABLEND
        // is not set.
        EXPECT_EQ(s.dst, (bits & BLEND_ALPHABLEND) ? GlBlendFactor::InvSrcAlpha : GlBlendFactor::One);
        EXPECT_EQ(s.depthWrite, (bits & BLEND_ZWRITE) != 0);
        // Modulate holds when neither colour flag is set. The two ifs run in rising priority, so
        // their order matters.
        GlStageOp colorOp = GlStageOp::Modulate;
        if (bits & BLEND_VERTEXCOLOR) colorOp = GlStageOp::SelectArg2;
        if (bits & BLEND_COLORADD) colorOp = GlStageOp::Add;  // colour add wins over the vertex colour
        EXPECT_EQ(s.stage.colorOp, colorOp);
        EXPECT_EQ(s.stage.colorArg1, GlStageArg::Texture);
        EXPECT_EQ(s.stage.colorArg2, GlStageArg::Diffuse);
        // The texture's alpha always counts, times the vertex alpha.
        EXPECT_EQ(s.stage.alphaOp, GlStageOp::Modulate);
        EXPECT_EQ(s.stage.alphaArg1, GlStageArg::Texture);
        EXPECT_EQ(s.stage.alphaArg2, GlStageArg::Diffuse);
    }
    // The factors are OpenGL's own numbers.
    EXPECT_EQ(static_cast<uint32_t>(GlBlendFactor::One), 1u);
    EXPECT_EQ(static_cast<uint32_t>(GlBlendFactor::SrcAlpha), 0x0302u);
    EXPECT_EQ(static_cast<uint32_t>(GlBlendFactor::InvSrcAlpha), 0x0303u);
}

TEST(GfxTextureFilter, LinearOrAnisotropicByDeviceSupport) {
    // Linear filtering needs no anisotropy and gives 0. Otherwise the device's maximum is capped
    // at 4 and lowered to a power of two: 16 gives 4, 3 gives 2, and 1 is no anisotropy at all, so
    // 0.
    const struct {
        bool linear;
        int deviceMax, expected;
    } cases[] = {{true, 16, 0}, {false, 16, 4}, {false, 4, 4}, {false, 3, 2}, {false, 2, 2}, {false, 1, 0}, {false, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(plat::GlAnisotropyFor(c.linear, c.deviceMax), c.expected) << c.linear << " " << c.deviceMax;
}

TEST(GfxTextureFilter, StateSwitchesAtOnceWhileTheDeviceExists) {
    CRecordingGraphics engine;
    // Set before Start, so the filter chosen at start-up already has this limit; a maximum of 3 is
    // used as 2.
    engine.renderer.maxAnisotropy = 3;
    ASSERT_TRUE(engine.Start());
    EXPECT_EQ(engine.renderer.filter, 2);  // the game's setting: filter off, anisotropic
    engine.hge->System_SetStateBool(HGE_TEXTUREFILTER, true);
    EXPECT_EQ(engine.renderer.filter, 0);
    engine.hge->System_SetStateBool(HGE_TEXTUREFILTER, false);
    EXPECT_EQ(engine.renderer.filter, 2);
}

// ---------------------------------------------------------------------------------------------------------
// Start-up and mode changes
// ---------------------------------------------------------------------------------------------------------

TEST(GfxStartUp, FullScreenFirstThenTheWindowWhenAskedAndAllowed) {
    for (bool available : {true, false}) {
        CRecordingGraphics engine;
        // The global switch decides whether the window asked for below is granted; the request is
        // the same in both rounds.
        g_windowedModeAvailable = available;
        engine.SetDesktop(1920, 1080);
        engine.hge->System_SetStateBool(HGE_WINDOWED, true);
        ASSERT_TRUE(engine.Start());
        EXPECT_EQ(engine.hge->windowed, available);
        EXPECT_EQ(engine.video.fullscreen, !available);
        // The letterbox belongs to full screen, so it is active exactly when the window was
        // refused.
        EXPECT_EQ(engine.hge->wide.active, !available);
        EXPECT_TRUE(engine.hge->wide.desktopKnown);
        EXPECT_EQ(engine.hge->wide.desktopWidth, 1920);
        // The first device is a full-screen one: its clear came before any switch.
        ASSERT_FALSE(engine.renderer.clears.empty());
        EXPECT_EQ(engine.renderer.clears.front().color, 0xFF000000u);
    }
}

TEST(GfxStartUp, DeviceFailureIsRetriedOnceThenReported) {
    CRecordingGraphics engine;
    // Every attempt fails, so the count shows how often the engine tries before it gives up:
    // twice.
    engine.renderer.initWorks = false;
    EXPECT_FALSE(engine.Start());
    EXPECT_EQ(engine.renderer.initCalls, 2);
    EXPECT_STREQ(engine.hge->System_GetErrorMessage(), "Can't create D3D device");
}

TEST(GfxStartUp, ABufferThatCannotBeMadeFailsTheStartUp) {
    CRecordingGraphics engine;
    // The device itself works here and only the buffer fails, which tests the clean-up of a
    // start-up that stopped halfway.
    engine.renderer.bufferWorks = false;
    EXPECT_FALSE(engine.Start());
    EXPECT_STREQ(engine.hge->System_GetErrorMessage(), "Can't create D3D vertex buffer");
    EXPECT_GE(engine.renderer.shutdownCalls, 1);  // the half-made device is taken down
    // After the failed start no scene may begin, since there is no buffer to draw from.
    EXPECT_FALSE(engine.hge->Gfx_BeginScene(0));
}

TEST(GfxResetDevice, AppliesWindowedAndWideFlags) {
    CRecordingGraphics engine;
    engine.SetDesktop(1920, 1080);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    // The steps below begin from an active letterbox, so a start without it would make them prove
    // nothing.
    ASSERT_TRUE(hge.wide.active);
    EXPECT_TRUE(engine.video.fullscreen);

    hge.System_SetStateBool(HGE_WINDOWED, true);
    EXPECT_TRUE(engine.video.fullscreen);  // nothing happens before the reset
    ASSERT_TRUE(hge.System_ResetDevice());
    EXPECT_FALSE(engine.video.fullscreen);
    // A window takes the logical width, not the desktop's 1920.
    EXPECT_EQ(engine.video.width, 1024);
    EXPECT_FALSE(hge.wide.active);
    EXPECT_EQ(hge.Gfx_GetWideScreenMargin(), 0);

    hge.System_SetStateBool(HGE_WINDOWED, false);
    // Full screen again, but with the letterbox not allowed: the two flags act independently.
    hge.System_SetStateBool(HGE_WIDESCREEN, false);
    ASSERT_TRUE(hge.System_ResetDevice());
    EXPECT_TRUE(engine.video.fullscreen);
    EXPECT_FALSE(hge.wide.active);

    hge.System_SetStateBool(HGE_WIDESCREEN, true);
    ASSERT_TRUE(hge.System_ResetDevice());
    EXPECT_TRUE(hge.wide.active);
    EXPECT_EQ(hge.Gfx_GetWideScreenMargin(), 175);

    // Windowed mode unavailable: the reset keeps full screen whatever the flag says.
    g_windowedModeAvailable = false;
    hge.System_SetStateBool(HGE_WINDOWED, true);
    ASSERT_TRUE(hge.System_ResetDevice());
    // The refused wish does not linger: after the reset the flag reads false, in line with the
    // mode in use.
    EXPECT_FALSE(hge.windowed);
    EXPECT_TRUE(engine.video.fullscreen);
}

// A reset that cannot restore the device still builds the new mode's projection, so the device that
// comes back draws where the mouse mapping (which reads the new mode at once) expects it.
TEST(GfxResetDevice, ProjectionFollowsTheModeWhileTheDeviceIsLost) {
    CRecordingGraphics engine;
    engine.SetDesktop(1920, 1080);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    ASSERT_TRUE(hge.Gfx_BeginScene(0));  // the screen's projection is built and in use
    hge.Gfx_EndScene();
    ASSERT_TRUE(engine.Gfx().Geometry().active);

    // From here the renderer cannot be restored, so the reset can only update the engine's own
    // mode and projection.
    engine.renderer.status = plat::GlDeviceStatus::Lost;
    hge.System_SetStateBool(HGE_WIDESCREEN, false);
    // The result tells whether the mode was applied; a lost device does not make it false.
    EXPECT_TRUE(hge.System_ResetDevice());
    EXPECT_FALSE(hge.wide.active);

    // The device returns without a second reset, so the next scene has to use the projection built
    // while it was lost.
    engine.renderer.status = plat::GlDeviceStatus::Ok;
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    EXPECT_FALSE(engine.Gfx().Geometry().active);
    float x = 0, y = 0, z = 0;
    // Gives the logical origin in clip space, -1 to 1. The check turns it into pixels: the fitted
    // picture is 1024 * 1080 / 768 = 1440 wide, its left edge is at (1920 - 1440) / 2 = 240, and x
    // must be -0.75.
    MatrixTransformPoint(engine.Gfx().Projection(), 0, 0, 0, &x, &y, &z);
    // The logical screen fitted into 1920 x 1080 unscaled by the old letterbox: its left edge at 240.
    EXPECT_NEAR((x + 1.0f) * 0.5f * 1920, (1920 - 1024 * 1080.0 / 768.0) / 2, 0.5);
    hge.Gfx_EndScene();
}

// ---------------------------------------------------------------------------------------------------------
// Lost device
// ---------------------------------------------------------------------------------------------------------

namespace {

// The arguments of one video mode request. RecordRequest fills the fields by position, so their
// order must match its parameters.
struct ModeRequest {
    int width, height;
    bool fullscreen, widescreen;
};
// At namespace scope because the request hook is a plain function without captures.
std::vector<ModeRequest> g_requests;
void RecordRequest(int w, int h, bool fs, bool ws) { g_requests.push_back({w, h, fs, ws}); }

}  // namespace

TEST(GfxLostDevice, NoDrawingAndNoRequestUntilResettable) {
    for (bool windowed : {false, true}) {
        CRecordingGraphics engine;
        engine.SetDesktop(1920, 1080);
        engine.hge->System_SetStateBool(HGE_WINDOWED, windowed);
        ASSERT_TRUE(engine.Start());
        HGE_Impl& hge = *engine.hge;
        // The list outlives each round of the loop, so requests left from an earlier one have to
        // go before counting.
        g_requests.clear();
        g_requestVideoMode = RecordRequest;
        // Drops what start-up recorded, so that any draw found below comes from the lost frames.
        engine.renderer.ClearRecords();

        engine.renderer.status = plat::GlDeviceStatus::Lost;
        // Several frames, because a request sent once for each failed frame would pile up here.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_FALSE(hge.Gfx_BeginScene(0));
            // Drawn although the scene did not begin, as a caller that ignores the result would
            // do. The quad must be dropped and not kept for a later batch.
            const hgeQuad q = MakeQuad(0, 0, 10, 10, 0, BLEND_DEFAULT);
            hge.Gfx_RenderQuad(&q);
            hge.Gfx_EndScene();
        }
        EXPECT_TRUE(engine.renderer.draws.empty());
        EXPECT_TRUE(g_requests.empty());

        engine.renderer.status = plat::GlDeviceStatus::NeedsReset;
        // The engine does not reset the device by itself here. It asks through the hook and
        // refuses the scene until someone calls System_ResetDevice.
        EXPECT_FALSE(hge.Gfx_BeginScene(0));
        ASSERT_EQ(g_requests.size(), 1u);
        // The request names the logical size, not the 1920 x 1080 desktop.
        EXPECT_EQ(g_requests[0].width, 1024);
        EXPECT_EQ(g_requests[0].height, 768);
        EXPECT_EQ(g_requests[0].fullscreen, !windowed);
        EXPECT_TRUE(g_requests[0].widescreen);

        // The settings apply it through System_ResetDevice; then scenes begin again.
        bool restored = false;
        static bool* s_restored;
        // The restore callback cannot capture, so it reaches the local through this static
        // pointer. It is set in each round because restored is a new variable each time.
        s_restored = &restored;
        hge.gfxRestoreFunc = [] {
            *s_restored = true;
            return true;
        };
        ASSERT_TRUE(hge.System_ResetDevice());
        EXPECT_EQ(engine.renderer.status, plat::GlDeviceStatus::Ok);
        EXPECT_TRUE(restored);
        EXPECT_TRUE(hge.Gfx_BeginScene(0));
        hge.Gfx_EndScene();
    }
}

// The wait for the device must have a limit: with resetWorks off, a loop that ran until success
// would hang the test.
TEST(GfxLostDevice, ARestoreThatNeverSucceedsEnds) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    engine.renderer.status = plat::GlDeviceStatus::NeedsReset;
    engine.renderer.resetWorks = false;
    EXPECT_TRUE(engine.hge->System_ResetDevice());  // the reset's own result is the mode's, as before
    EXPECT_GT(engine.renderer.resetCalls, 1);       // asked again every 20 passes
    // The reset reported success, yet the device is still unusable, so callers have to go by
    // Gfx_BeginScene.
    EXPECT_FALSE(engine.hge->Gfx_BeginScene(0));
}

// ---------------------------------------------------------------------------------------------------------
// Scenes and clears
// ---------------------------------------------------------------------------------------------------------

TEST(GfxClear, DepthOnlyWhenZBufferAndDepthTestBothAsk) {
    // Depth is used only when both settings are on; either one alone leaves it out of both the
    // clear and the drawing.
    const struct {
        bool zbuffer, depthTest, clearsDepth;
    } cases[] = {{true, false, false}, {true, true, true}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        CRecordingGraphics engine;
        // Both states go in before Start, because the engine ignores changes to them while a
        // device exists.
        engine.hge->System_SetStateBool(HGE_ZBUFFER, c.zbuffer);
        engine.hge->System_SetStateBool(HGE_DEPTHTEST, c.depthTest);
        ASSERT_TRUE(engine.Start());
        // Start-up clears the screen too; without this the count of one clear below would be
        // wrong.
        engine.renderer.ClearRecords();
        ASSERT_TRUE(engine.hge->Gfx_BeginScene(0));
        engine.hge->Gfx_Clear(0xFF102030);
        // The quad asks for z-writing through its own blend mode, yet whether depth is tested
        // still follows the engine's two settings.
        const hgeQuad q = MakeQuad(0, 0, 10, 10, 0, BLEND_DEFAULT_Z);
        engine.hge->Gfx_RenderQuad(&q);
        engine.hge->Gfx_EndScene();
        ASSERT_EQ(engine.renderer.clears.size(), 1u);
        EXPECT_EQ(engine.renderer.clears[0].color, 0xFF102030u);
        EXPECT_EQ(engine.renderer.clears[0].depth, c.clearsDepth) << c.zbuffer << c.depthTest;
        ASSERT_EQ(engine.renderer.draws.size(), 1u);
        EXPECT_EQ(engine.renderer.draws[0].state.depthTest, c.clearsDepth);
    }
}

TEST(GfxScene, BeginTwiceFailsAndDrawingOutsideDoesNothing) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    engine.renderer.ClearRecords();
    const hgeQuad q = MakeQuad(0, 0, 10, 10, 0, BLEND_DEFAULT);
    // Comes before the scene and must leave nothing behind; the empty draw list at the end shows
    // that it was not queued for the next scene either.
    hge.Gfx_RenderQuad(&q);
    int maxPrim = 0;
    EXPECT_EQ(hge.Gfx_StartBatch(HGEPRIM_QUADS, 0, BLEND_DEFAULT, &maxPrim), nullptr);

    const int swaps = engine.video.swaps;
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    // The refused call leaves the open scene as it was: a single Gfx_EndScene closes it and
    // presents once.
    EXPECT_FALSE(hge.Gfx_BeginScene(0));
    EXPECT_STREQ(hge.System_GetErrorMessage(), "Gfx_BeginScene: Scene is already being rendered");
    hge.Gfx_EndScene();
    EXPECT_EQ(engine.video.swaps, swaps + 1);
    EXPECT_TRUE(engine.renderer.draws.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Batching
// ---------------------------------------------------------------------------------------------------------

TEST(GfxBatch, FlushedAtAThousandQuadsAndOnTextureBlendOrPrimitiveChange) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTEXTURE a = hge.Texture_Create(8, 8), b = hge.Texture_Create(8, 8);
    engine.renderer.ClearRecords();
    // Turns each recorded draw into a quad count at four vertices a quad, so it only makes sense
    // while nothing but quads is drawn.
    auto sizes = [&] {
        std::vector<size_t> quads;
        for (const auto& d : engine.renderer.draws) quads.push_back(d.vertices.size() / 4);
        return quads;
    };

    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    // The buffer goes out each time it holds 1000 quads, and Gfx_EndScene sends the last 500.
    for (int i = 0; i < 2500; ++i) {
        const hgeQuad q = MakeQuad(0, 0, 1, 1, a, BLEND_DEFAULT);
        hge.Gfx_RenderQuad(&q);
    }
    hge.Gfx_EndScene();
    EXPECT_EQ(sizes(), (std::vector<size_t>{1000, 1000, 500}));

    engine.renderer.ClearRecords();
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    const hgeQuad qa = MakeQuad(0, 0, 1, 1, a, BLEND_DEFAULT), qb = MakeQuad(0, 0, 1, 1, b, BLEND_DEFAULT);
    const hgeQuad qaAdd = MakeQuad(0, 0, 1, 1, a, BLEND_COLORADD | BLEND_ALPHAADD);
    // Expected draws: two quads with a, one with b, two additive ones, the line, and the last
    // quad. Neighbours share a draw only if texture, blend and primitive all agree, so the last
    // quad cannot join the first two; reordering would change what lies on top.
    hge.Gfx_RenderQuad(&qa);
    hge.Gfx_RenderQuad(&qa);
    hge.Gfx_RenderQuad(&qb);     // texture change
    hge.Gfx_RenderQuad(&qaAdd);  // texture and blend change
    hge.Gfx_RenderQuad(&qaAdd);
    hge.Gfx_RenderLine(0, 0, 5, 5, 0xFFFFFFFF, 0.5f);  // primitive change
    hge.Gfx_RenderQuad(&qa);
    hge.Gfx_EndScene();
    ASSERT_EQ(engine.renderer.draws.size(), 5u);
    EXPECT_EQ(engine.renderer.draws[0].vertices.size(), 8u);
    EXPECT_EQ(engine.renderer.draws[2].state.blendBits, BLEND_COLORADD | BLEND_ALPHAADD);
    EXPECT_EQ(engine.renderer.draws[2].state.blend.dst, GlBlendFactor::One);
    EXPECT_EQ(engine.renderer.draws[3].primitive, plat::GlPrimitive::Lines);
    // A line has no texture, so the one used by the quads before it must not stay bound.
    EXPECT_EQ(engine.renderer.draws[3].state.texture, 0u);
    EXPECT_EQ(engine.renderer.draws[3].state.blendBits, BLEND_DEFAULT);

    const std::vector<RecordedQuad> quads = engine.Quads();
    // Two, one, two and one quads make six; the line is not among them.
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_EQ(quads[0].tex, a);
    EXPECT_EQ(quads[2].tex, b);
    EXPECT_EQ(quads[3].blend, BLEND_COLORADD | BLEND_ALPHAADD);
    EXPECT_FLOAT_EQ(quads[5].v[2].x, 1.0f);
}

TEST(GfxBatch, StartBatchHandsOutTheBufferAndFinishCountsIt) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    engine.renderer.ClearRecords();
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    int maxPrim = 0;
    // The pointer leads into the engine's own vertex buffer, and maxPrim tells how many primitives
    // fit.
    hgeVertex* v = hge.Gfx_StartBatch(HGEPRIM_TRIPLES, 0, BLEND_DEFAULT, &maxPrim);
    ASSERT_NE(v, nullptr);
    // The 1000 quads of a full batch are 4000 vertices, and 4000 / 3 leaves room for 1333 whole
    // triangles.
    EXPECT_EQ(maxPrim, 1333);
    for (int i = 0; i < 6; ++i) v[i] = hgeVertex{static_cast<float>(i), 0, 0, 0xFF00FF00, 0, 0};
    // Counts primitives, not vertices: the six vertices above are two triangles. A wrong count
    // would draw stale vertices or lose new ones.
    hge.Gfx_FinishBatch(2);
    hge.Gfx_EndScene();
    ASSERT_EQ(engine.renderer.draws.size(), 1u);
    EXPECT_EQ(engine.renderer.draws[0].primitive, plat::GlPrimitive::Triangles);
    ASSERT_EQ(engine.renderer.draws[0].vertices.size(), 6u);
    EXPECT_FLOAT_EQ(engine.renderer.draws[0].vertices[5].x, 5.0f);
}

TEST(GfxTransform, ViewScalesAndRotatesAboutThePoint) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    // Point, shift, rotation and scales, in that order. For x = 110: (110 - 100) * 2 + 100 + 10 =
    // 130.
    hge.Gfx_SetTransform(100, 100, 10, 0, 0, 2, 2);
    float x, y, z;
    MatrixTransformPoint(engine.Gfx().View(), 110, 100, 0, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 130);  // 10 from the centre, scaled twice, shifted by dx
    EXPECT_FLOAT_EQ(y, 100);
    // A quarter turn about the origin moves (10, 0) onto the y axis. The check takes the absolute
    // value, so either direction of turning passes.
    hge.Gfx_SetTransform(0, 0, 0, 0, 1.5707964f, 1, 1);
    MatrixTransformPoint(engine.Gfx().View(), 10, 0, 0, &x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_NEAR(std::fabs(y), 10, 1e-4);
    // The zero scale acts as a switch that turns the transform off; used as a real scale it would
    // collapse the picture to a point.
    hge.Gfx_SetTransform(0, 0, 0, 0, 0, 0, 0);  // vscale 0: identity
    EXPECT_EQ(engine.Gfx().View(), Matrix4::Identity());
    hge.Gfx_EndScene();
}

// ---------------------------------------------------------------------------------------------------------
// Cross-fade and external render
// ---------------------------------------------------------------------------------------------------------

TEST(GfxCrossFade, DrawnAloneThenTheQuadsBlendModeIsCurrent) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTEXTURE a = hge.Texture_Create(8, 8), b = hge.Texture_Create(8, 8);
    engine.renderer.ClearRecords();

    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    const hgeQuad q = MakeQuad(0, 0, 1, 1, a, BLEND_DEFAULT);
    hge.Gfx_RenderQuad(&q);
    hgeQuadCrossFade cf{};
    // Takes the corners and texture coordinates of the plain quad, with a vertex alpha of 0x80.
    for (int i = 0; i < 4; ++i) cf.v[i] = {q.v[i].x, q.v[i].y, 0, 0x80FFFFFF, q.v[i].tx, q.v[i].ty, 0, 0};
    cf.tex = a;
    cf.tex2 = b;
    // Additive and with z-write on purpose, the opposite of how the cross-fade is drawn, so the
    // checks below can tell the two apart.
    cf.blend = BLEND_COLORADD | BLEND_ALPHAADD | BLEND_ZWRITE;
    // The first call also has to flush the waiting quad, or that quad would end up on top. The
    // second shows that cross-fades are not batched with each other.
    hge.Gfx_RenderQuadCrossFade(&cf);
    hge.Gfx_RenderQuadCrossFade(&cf);
    // The engine records the quad's own mode as current, although the draw used another. The next
    // ordinary quad is compared with this value.
    EXPECT_EQ(engine.Gfx().CurrentBlend(), cf.blend);
    hge.Gfx_RenderQuad(&q);  // the blend differs: a new batch
    hge.Gfx_EndScene();

    // One batch, two cross-fades and one more batch.
    ASSERT_EQ(engine.renderer.draws.size(), 4u);
    using Kind = plat::CGlRecordingRenderer::DrawRecord;
    EXPECT_EQ(engine.renderer.draws[0].kind, Kind::Batch);
    for (int i : {1, 2}) {
        const auto& d = engine.renderer.draws[static_cast<size_t>(i)];
        EXPECT_EQ(d.kind, Kind::CrossFade);
        // The draw record holds the renderer's texture names, so engine handles must be translated
        // before comparing.
        EXPECT_EQ(d.state.texture, engine.Gfx().RendererTexture(a));
        EXPECT_EQ(d.texture2, engine.Gfx().RendererTexture(b));
        // Alpha-blended without z-write, whatever the quad's own mode.
        EXPECT_EQ(d.state.blend.dst, GlBlendFactor::InvSrcAlpha);
        EXPECT_FALSE(d.state.blend.depthWrite);
    }
    EXPECT_EQ(engine.renderer.draws[3].state.blendBits, BLEND_DEFAULT);

    // Outside a scene nothing is drawn.
    engine.renderer.ClearRecords();
    hge.Gfx_RenderQuadCrossFade(&cf);
    EXPECT_TRUE(engine.renderer.draws.empty());
}

TEST(GfxExternalRender, FlushesHandsOutTheDeviceAndRestoresTheEngine) {
    CRecordingGraphics engine;
    engine.SetDesktop(1920, 1080);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTEXTURE tex = hge.Texture_Create(8, 8);
    engine.renderer.ClearRecords();

    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    const hgeQuad q = MakeQuad(0, 0, 1, 1, tex, BLEND_DEFAULT);
    hge.Gfx_RenderQuad(&q);
    CDevice3D* device = nullptr;
    CVertexBuffer3D* engineBuffer = nullptr;
    // Waiting quads have to be drawn before the device is handed out, since the external code
    // changes the state they rely on.
    ASSERT_TRUE(hge.Gfx_BeginExternalRender(&device, &engineBuffer));
    ASSERT_NE(device, nullptr);
    EXPECT_NE(engineBuffer, nullptr);
    EXPECT_EQ(engine.renderer.draws.size(), 1u);  // the batch went first
    // Dropped without a trace: the count after the external render is two, this scene's batch and
    // the indexed draw.
    hge.Gfx_RenderQuad(&q);                        // the batch is not open while the device is out
    Matrix4 projection;
    device->GetTransform(CDevice3D::TS_PROJECTION, &projection);
    EXPECT_EQ(projection, engine.Gfx().Projection());  // scenes follow the letterbox

    // A scene: two triangles with its own view, texture and stage states.
    CVertexBuffer3D* vb = device->CreateVertexBuffer(4 * 24);
    CIndexBuffer3D* ib = device->CreateIndexBuffer(6 * 2);
    ASSERT_TRUE(vb && ib);
    void* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    ASSERT_TRUE(vb->Lock(0, 0, &data));
    const hgeVertex verts[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {10, 0, 0, 0xFFFFFFFF, 1, 0},
                                {10, 10, 0, 0xFFFFFFFF, 1, 1}, {0, 10, 0, 0xFFFFFFFF, 0, 1}};
    std::memcpy(data, verts, sizeof verts);
    vb->Unlock();
    ASSERT_TRUE(ib->Lock(0, 0, &data));
    // Two triangles share the edge between corners 0 and 2.
    const uint16_t idx[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(data, idx, sizeof idx);
    ib->Unlock();
    // Only the view is replaced. The projection stays the engine's, so the external scene lines up
    // with the engine's own drawing.
    device->SetTransform(CDevice3D::TS_VIEW, MatrixTranslation(100, 50, 0));
    device->SetTexture(0, tex);
    // Colour comes from the texture alone, while alpha is the texture's times the constant factor,
    // whose 0x80 makes the scene about half transparent.
    device->SetTextureStageState(0, CDevice3D::TSS_COLOROP, CDevice3D::TOP_SELECTARG1);
    device->SetTextureStageState(0, CDevice3D::TSS_ALPHAOP, CDevice3D::TOP_MODULATE);
    device->SetTextureStageState(0, CDevice3D::TSS_ALPHAARG2, CDevice3D::TA_TFACTOR);
    device->SetRenderState(CDevice3D::RS_TEXTUREFACTOR, 0x80000000);
    EXPECT_TRUE(device->SetVertexShader(CDevice3D::FVF_ENGINE_VERTEX));
    EXPECT_TRUE(device->SetStreamSource(vb, 24));
    device->SetIndices(ib, 0);
    EXPECT_TRUE(device->DrawIndexedPrimitive(CDevice3D::PT_TRIANGLELIST, 0, 4, 0, 2));
    // Starting at index 3, two triangles would need indices 3 to 8, but the buffer holds six.
    EXPECT_FALSE(device->DrawIndexedPrimitive(CDevice3D::PT_TRIANGLELIST, 0, 4, 3, 2));  // past the indices
    hge.Gfx_EndExternalRender();

    ASSERT_EQ(engine.renderer.draws.size(), 2u);
    const auto& scene = engine.renderer.draws[1];
    EXPECT_EQ(scene.kind, plat::CGlRecordingRenderer::DrawRecord::Indexed);
    // The record holds one vertex for each index, so the four vertices appear as six.
    ASSERT_EQ(scene.vertices.size(), 6u);
    EXPECT_EQ(scene.state.texture, engine.Gfx().RendererTexture(tex));
    EXPECT_EQ(scene.state.blend.stage.colorOp, GlStageOp::SelectArg1);
    EXPECT_EQ(scene.state.blend.stage.alphaArg2, GlStageArg::Factor);
    EXPECT_EQ(scene.state.factor, 0x80000000u);
    // The view moved the scene: (0, 0) lands where the logical point (100, 50) does.
    float sx, sy, sz, ex, ey, ez;
    // The recorded matrix is view and projection combined. The quad's corner (0, 0) must therefore
    // land where the projection alone puts (100, 50), the view's shift.
    Matrix4 m;
    std::memcpy(m.m, scene.state.matrix, sizeof m.m);
    MatrixTransformPoint(m, 0, 0, 0, &sx, &sy, &sz);
    MatrixTransformPoint(engine.Gfx().Projection(), 100, 50, 0, &ex, &ey, &ez);
    EXPECT_NEAR(sx, ex, 1e-5);
    EXPECT_NEAR(sy, ey, 1e-5);

    // The engine's own drawing goes on with its own state, the texture forgotten.
    hge.Gfx_RenderQuad(&q);
    hge.Gfx_EndScene();
    ASSERT_EQ(engine.renderer.draws.size(), 3u);
    const auto& after = engine.renderer.draws[2];
    EXPECT_EQ(after.state.blend, plat::GlBlendFromBits(BLEND_DEFAULT));
    // Projection alone: the translation set on the device must not reach the engine's quads.
    EXPECT_EQ(std::memcmp(after.state.matrix, engine.Gfx().Projection().m, sizeof after.state.matrix), 0);
    EXPECT_FALSE(device->InUse());
    // The buffers belong to the code that created them and are released after the external render
    // has ended.
    vb->Release();
    ib->Release();
}

TEST(GfxExternalRender, BadIndicesAreRefused) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    CDevice3D* device = nullptr;
    // Works outside a scene too, and a caller with no use for the engine's buffer may pass null.
    ASSERT_TRUE(engine.hge->Gfx_BeginExternalRender(&device, nullptr));
    CVertexBuffer3D* vb = device->CreateVertexBuffer(3 * 24);
    CIndexBuffer3D* ib = device->CreateIndexBuffer(3 * 2);
    void* data = nullptr;
    ASSERT_TRUE(ib->Lock(0, 0, &data));
    const uint16_t idx[3] = {0, 1, 3};  // vertex 3 is not there
    std::memcpy(data, idx, sizeof idx);
    ib->Unlock();
    // Offset 48 plus 48 bytes reaches 96, but the buffer ends at 72.
    EXPECT_FALSE(vb->Lock(2 * 24, 2 * 24, &data));  // past the end
    device->SetStreamSource(vb, 24);
    device->SetIndices(ib, 0);
    engine.renderer.ClearRecords();
    // The call itself is in range with three vertices and one triangle; it fails on the value 3
    // inside the index buffer. The contents have to be checked before drawing, or the renderer
    // would read past the vertices.
    EXPECT_FALSE(device->DrawIndexedPrimitive(CDevice3D::PT_TRIANGLELIST, 0, 3, 0, 1));
    device->SetIndices(ib, 1);  // a base vertex can push good indices out too
    EXPECT_FALSE(device->DrawIndexedPrimitive(CDevice3D::PT_TRIANGLELIST, 0, 3, 0, 1));
    // A refused draw must not reach the renderer even in part.
    EXPECT_TRUE(engine.renderer.draws.empty());
    engine.hge->Gfx_EndExternalRender();
    vb->Release();
    ib->Release();
}

// ---------------------------------------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------------------------------------

namespace {

// Makes the bytes of a small PNG in one colour. It goes through a file because WritePng takes a
// path, and gives an empty string if writing fails.
std::string PngBytes(int w, int h, uint32_t argb) {
    CTempFolder folder;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, argb);
    // The one odd pixel shows whether the picture was loaded the right way round and not mirrored
    // or flipped.
    pixels[0] = 0xFF0000FF;  // top-left pixel blue
    const std::string path = folder.File("image.png");
    if (!plat::WritePng(path, w, h, pixels.data())) return {};
    return folder.Read("image.png");
}

}  // namespace

TEST(GfxTexture, LoadKeepsImageSizeAndPowerOfTwoTextureSize) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const std::string png = PngBytes(100, 50, 0x80FF0000);
    ASSERT_FALSE(png.empty());
    const HTEXTURE tex = hge.Texture_Load(png.data(), static_cast<uint32_t>(png.size()), false);
    ASSERT_NE(tex, 0u);
    // With true the size is the picture's own; with false it is the texture's, rounded up to a
    // power of two: 100 becomes 128 and 50 becomes 64.
    EXPECT_EQ(hge.Texture_GetWidth(tex, true), 100);
    EXPECT_EQ(hge.Texture_GetHeight(tex, true), 50);
    EXPECT_EQ(hge.Texture_GetWidth(tex, false), 128);
    EXPECT_EQ(hge.Texture_GetHeight(tex, false), 64);

    // The picture sits unscaled in the top-left corner; the rest is transparent, the texels beside its
    // last column and below its last row in the picture's own colours.
    const auto& rec = engine.renderer.textures.at(engine.Gfx().RendererTexture(tex));
    EXPECT_EQ(rec.pixels[0], 0xFF0000FFu);
    EXPECT_EQ(rec.pixels[1], 0x80FF0000u);
    EXPECT_EQ(rec.pixels[99], 0x80FF0000u);
    // The picture's red with alpha 0. Filtering at the edge mixes in this neighbour, so a black
    // one would draw a dark fringe around the picture.
    EXPECT_EQ(rec.pixels[100], 0x00FF0000u);
    EXPECT_EQ(rec.pixels[101], 0u);
    // Row 50 is the first below the picture. Rows are 128 texels apart, the texture's width and
    // not the picture's.
    EXPECT_EQ(rec.pixels[static_cast<size_t>(50) * 128], 0x00FF0000u);
    EXPECT_EQ(rec.pixels[static_cast<size_t>(51) * 128], 0u);

    hge.Texture_Free(tex);
    // A freed handle is answered with size 0.
    EXPECT_EQ(hge.Texture_GetWidth(tex, true), 0);
    EXPECT_EQ(engine.renderer.textures.count(engine.Gfx().RendererTexture(tex)), 0u);
}

TEST(GfxTexture, LoadFromAResourceAndRefuseBadBytes) {
    CScopedGameFolders folders;
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    hge.appFolder = folders.program.Path();
    folders.program.Write("graph/pic.png", PngBytes(3, 5, 0xFFFFFFFF));
    // With size 0 the first argument is a resource name; with a size, as in the junk case below,
    // it is the picture's bytes.
    const HTEXTURE tex = hge.Texture_Load("graph\\pic.png", 0, true);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(hge.Texture_GetWidth(tex, true), 3);
    // The picture is 5 rows high, and the next power of two is 8.
    EXPECT_EQ(hge.Texture_GetHeight(tex, false), 8);
    EXPECT_TRUE(engine.renderer.textures.at(engine.Gfx().RendererTexture(tex)).mipmaps);

    EXPECT_EQ(hge.Texture_Load("graph\\missing.png", 0, false), 0u);
    const char junk[] = "not a picture at all";
    EXPECT_EQ(hge.Texture_Load(junk, sizeof junk, false), 0u);
    EXPECT_STREQ(hge.System_GetErrorMessage(), "Can't create texture");
}

TEST(GfxTexture, LockWritesBackOnUnlockUnlessReadOnly) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTEXTURE tex = hge.Texture_Create(4, 4);
    // A reference into the renderer's own record, so writes made by later unlocks show up in it.
    const auto& rec = engine.renderer.textures.at(engine.Gfx().RendererTexture(tex));

    // Locks two texels in one row, from column 1 of row 2. p[0] is therefore texel 2 * 4 + 1 of
    // the 4 x 4 texture.
    uint32_t* p = hge.Texture_Lock(tex, false, 1, 2, 2, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(hge.Texture_Lock(tex, true, 0, 0, 0, 0), nullptr);  // already locked
    p[0] = 0x11111111;
    p[1] = 0x22222222;
    hge.Texture_Unlock(tex);
    EXPECT_EQ(rec.pixels[2 * 4 + 1], 0x11111111u);
    EXPECT_EQ(rec.pixels[2 * 4 + 2], 0x22222222u);

    p = hge.Texture_Lock(tex, true, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[2 * 4 + 1], 0x11111111u);  // reads what is there
    // Written through a read-only lock, so the unlock must throw it away; the renderer's texel
    // stays 0.
    p[0] = 0x33333333;
    hge.Texture_Unlock(tex);
    EXPECT_EQ(rec.pixels[0], 0u);
    // Column 3 plus a width of 2 reaches 5 in a texture that is 4 wide. The request is refused,
    // not cut down.
    EXPECT_EQ(hge.Texture_Lock(tex, true, 3, 3, 2, 2), nullptr);  // outside the texture
}

TEST(GfxTexture, FreeingTheCurrentTextureDrawsItsQuadsFirst) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTEXTURE tex = hge.Texture_Create(4, 4);
    // Read before the texture is freed, because afterwards the handle can no longer be translated.
    const uint32_t name = engine.Gfx().RendererTexture(tex);
    engine.renderer.ClearRecords();
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    const hgeQuad q = MakeQuad(0, 0, 1, 1, tex, BLEND_DEFAULT);
    hge.Gfx_RenderQuad(&q);
    // The quad is still waiting in the batch. It has to be drawn now, or Gfx_EndScene would draw
    // it with a texture that is gone.
    hge.Texture_Free(tex);
    hge.Gfx_EndScene();
    ASSERT_EQ(engine.renderer.draws.size(), 1u);
    EXPECT_EQ(engine.renderer.draws[0].state.texture, name);
}

TEST(GfxTarget, DrawsIntoItsOwnSizeAndTextureWithoutTheLetterbox) {
    CRecordingGraphics engine;
    engine.SetDesktop(1920, 1080);
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    const HTARGET target = hge.Target_Create(256, 128, true);
    ASSERT_NE(target, 0u);
    const HTEXTURE tex = hge.Target_GetTexture(target);
    EXPECT_EQ(hge.Texture_GetWidth(tex, false), 256);
    // Freeing through the texture handle has no effect, or the target would be left without its
    // surface.
    hge.Texture_Free(tex);  // the target owns it
    EXPECT_EQ(hge.Texture_GetWidth(tex, false), 256);

    engine.renderer.ClearRecords();
    // The letterbox is active for the screen, but a target scene needs a projection of its own
    // that spans 256 x 128.
    ASSERT_TRUE(hge.Gfx_BeginScene(target));
    EXPECT_NE(engine.renderer.boundTarget, 0u);
    EXPECT_EQ(engine.renderer.boundWidth, 256);
    hge.Gfx_Clear(0);
    const hgeQuad q = MakeQuad(0, 0, 256, 128, 0, BLEND_DEFAULT);
    hge.Gfx_RenderQuad(&q);
    const int swaps = engine.video.swaps;
    hge.Gfx_EndScene();
    EXPECT_EQ(engine.video.swaps, swaps);  // a target is not presented
    ASSERT_EQ(engine.renderer.draws.size(), 1u);
    Matrix4 m;
    std::memcpy(m.m, engine.renderer.draws[0].state.matrix, sizeof m.m);
    float x, y, z;
    // The corner furthest from the origin must land on (1, 1), so the quad fills the target
    // exactly, with no bars and no letterbox scale.
    MatrixTransformPoint(m, 256, 128, 0, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);  // rows top first, like any texture

    ASSERT_TRUE(hge.Gfx_BeginScene(0));  // back to the screen and its letterbox
    // The new scene binds the screen again; staying on the old target would send the frame into a
    // texture.
    EXPECT_EQ(engine.renderer.boundTarget, 0u);
    EXPECT_EQ(engine.renderer.boundWidth, 1920);
    hge.Gfx_EndScene();
    hge.Target_Free(target);
    // The target takes its texture with it, so the handle that Texture_Free could not end is dead
    // now.
    EXPECT_EQ(hge.Texture_GetWidth(tex, false), 0);
    EXPECT_FALSE(hge.Gfx_BeginScene(target));
    EXPECT_STREQ(hge.System_GetErrorMessage(), "Gfx_BeginScene: Can't set render target");
}

TEST(GfxClipping, ScissorInLogicalUnitsClampedToTheScreen) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    HGE_Impl& hge = *engine.hge;
    ASSERT_TRUE(hge.Gfx_BeginScene(0));
    EXPECT_EQ(engine.renderer.scissorW, 0);  // off
    hge.Gfx_SetClipping(10, 20, 30, 40);
    EXPECT_EQ(engine.renderer.scissorX, 10);
    EXPECT_EQ(engine.renderer.scissorY, 20);
    EXPECT_EQ(engine.renderer.scissorW, 30);
    EXPECT_EQ(engine.renderer.scissorH, 40);
    // Clamping moves the edges and does not shift the rectangle: 1000 to 1100 is cut at 1024,
    // leaving 24, and -10 to 90 starts at 0, leaving 90.
    hge.Gfx_SetClipping(1000, -10, 100, 100);
    EXPECT_EQ(engine.renderer.scissorX, 1000);
    EXPECT_EQ(engine.renderer.scissorY, 0);
    EXPECT_EQ(engine.renderer.scissorW, 24);
    EXPECT_EQ(engine.renderer.scissorH, 90);
    // A size reaching past the largest int is clamped at the screen's edge, not wrapped around.
    hge.Gfx_SetClipping(1000, 10, INT_MAX, INT_MAX);
    // Adding 1000 to INT_MAX does not fit an int. The right results are 1024 - 1000 = 24 and 768 -
    // 10 = 758.
    EXPECT_EQ(engine.renderer.scissorX, 1000);
    EXPECT_EQ(engine.renderer.scissorY, 10);
    EXPECT_EQ(engine.renderer.scissorW, 24);
    EXPECT_EQ(engine.renderer.scissorH, 758);
    // A zero size switches clipping off; it does not mean an empty area that hides everything.
    hge.Gfx_SetClipping(0, 0, 0, 0);
    EXPECT_EQ(engine.renderer.scissorW, 0);
    hge.Gfx_EndScene();
}
