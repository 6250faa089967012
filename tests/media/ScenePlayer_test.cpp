// Stepping a scene player, and what it hands the scene to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "media/Scene2D.h"
#include "media/ScenePlayer.h"
#include "media/SceneTestSupport.h"
#include "runtime/Globals.h"
#include "support/GfxHarness.h"

// Steps a CScenePlayer by seconds and checks the frame it lands on and the time it keeps, then
// records draw calls to see what reaches the scene. Stepping needs only a CScene2D with its frame
// count filled in by hand, while the scene that is drawn is parsed and gets its buffers first. The
// drawing tests start a recording engine, point g_hge at it while they run and set it back to null
// at the end.
TEST(ScenePlayer, StartsAtTheFirstFrameAtThirtyFramesASecond) {
    CScenePlayer player;
    EXPECT_EQ(player.scene, nullptr);
    EXPECT_EQ(player.frame, 0);
    EXPECT_EQ(player.accumulator, 0.0);
    EXPECT_EQ(player.loop, 1);
    EXPECT_DOUBLE_EQ(player.frameTime, 1.0 / 30.0);
    EXPECT_EQ(player.mirror, 0);
}

TEST(ScenePlayer, StepsFramesByTheClock) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double fps;
        bool loop;
        int frames;
        std::vector<double> steps;
        int frame;
        double left;  // seconds kept in the accumulator
    };
    // 0.11 s at 30 frames a second is three whole frames with 0.01 s left: a looping three-frame
    // scene goes 1, 2, 0, and one without loop stops at 2 but uses up the same time. 2.55 s at 10
    // frames a second is 25 frames, and 25 % 7 is frame 4. A frozen player must not save up time
    // either, so its accumulator stays 0.
    const Case cases[] = {
        {"a slow frame wraps once", 30, true, 3, {0.11}, 0, 0.11 - 3.0 / 30.0},
        {"without loop it holds the last frame", 30, false, 3, {0.11}, 2, 0.11 - 3.0 / 30.0},
        {"short steps add up", 30, true, 3, {0.02, 0.02}, 1, 0.04 - 1.0 / 30.0},
        {"less than a frame stays", 30, true, 3, {0.03}, 0, 0.03},
        {"many frames at once", 10, true, 7, {2.55}, 25 % 7, 0.05},
        {"held at the end, counting on", 10, false, 7, {2.55}, 6, 0.05},
        {"no frame rate freezes it", 0, true, 3, {1.0}, 0, 0.0},
        {"a negative rate freezes it", -30, true, 3, {1.0}, 0, 0.0},
        {"a rate that is no number freezes it", nan, true, 3, {1.0}, 0, 0.0},
        {"an endless rate freezes it", inf, true, 3, {1.0}, 0, 0.0},
        {"a step that is no number is ignored", 30, true, 3, {nan, 0.04}, 1, 0.04 - 1.0 / 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScene2D scene;
        scene.frameCount = c.frames;
        CScenePlayer player;
        player.Init(c.fps);
        player.SetLoop(c.loop);
        player.scene = &scene;
        // The steps go in one by one: a NaN that got into the accumulator would spoil the 0.04 s
        // after it.
        for (double dt : c.steps) player.Update(dt);
        EXPECT_EQ(player.frame, c.frame);
        EXPECT_NEAR(player.accumulator, c.left, 1e-9);
    }
}

TEST(ScenePlayer, AHugeStepAtAHighRateEndsAtOnce) {
    CScene2D scene;
    scene.frameCount = 30;
    CScenePlayer player;
    player.Init(1e12);
    player.scene = &scene;
    // Stepping frame by frame would take 3.6e15 steps: this returns only when the step is taken whole.
    player.Update(3600.0);
    // Near 3.6e15 a double resolves only half a frame, so which of the 30 frames comes out hangs
    // on rounding; only the ranges are fixed.
    EXPECT_GE(player.frame, 0);
    EXPECT_LT(player.frame, 30);
    EXPECT_GE(player.accumulator, 0.0);
    EXPECT_LT(player.accumulator, player.frameTime);
}

TEST(ScenePlayer, WithoutASceneItNeitherStepsNorDraws) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    g_hge = engine.hge;
    CScenePlayer player;
    player.Update(1.0);
    EXPECT_EQ(player.frame, 0);
    // The second that passed is dropped, not saved for a scene set later.
    EXPECT_EQ(player.accumulator, 0.0);
    ASSERT_TRUE(engine.hge->Gfx_BeginScene(0));
    engine.renderer.ClearRecords();
    player.Render(1.0, 100, 100, 0, 1.0);
    engine.hge->Gfx_EndScene();
    EXPECT_TRUE(engine.renderer.draws.empty());
    g_hge = nullptr;
}

TEST(ScenePlayer, DrawsItsOwnFrameMirroredAndNothingAtAlphaZero) {
    CRecordingGraphics engine;
    ASSERT_TRUE(engine.Start());
    g_hge = engine.hge;
    TextureLedger ledger;
    // One track a frame; frame f's track is moved f * 10 pixels to the right.
    SceneFile s = MinimalScene();
    s.mode = 1;
    s.frameCount = 3;
    s.tracks.clear();
    for (int f = 0; f < 3; ++f) s.tracks.push_back({{SceneTransform(0, 1, float(f * 10), 0)}, 0});
    const std::vector<uint8_t> bytes = CSceneFileWriter::Write(s);
    // Declared after the engine and the ledger, so it is destroyed before them: its texture
    // manager keeps pointers to both.
    auto scene = CountingScene(engine.hge, &ledger);
    ASSERT_TRUE(scene->Parse(bytes.data(), bytes.size(), 2, 0));
    CDevice3D* device = nullptr;
    ASSERT_TRUE(engine.hge->Gfx_BeginExternalRender(&device, nullptr));
    ASSERT_EQ(scene->BuildBuffers(device), 0);
    engine.hge->Gfx_EndExternalRender();

    CScenePlayer player;
    player.Init(30);
    player.scene = scene.get();
    // The extra half frame keeps rounding from leaving the player on frame 1.
    player.Update(2.5 / 30.0);  // frame 2
    ASSERT_EQ(player.frame, 2);
    player.mirror = 1;

    auto drawnX = [&](double alpha) -> std::vector<float> {
        // EXPECT_TRUE, because ASSERT_TRUE returns without a value and this lambda has to return a
        // vector.
        EXPECT_TRUE(engine.hge->Gfx_BeginScene(0));
        engine.renderer.ClearRecords();
        player.Render(alpha, 500, 300, 0, 1.0);
        engine.hge->Gfx_EndScene();
        std::vector<float> xs;
        for (const auto& d : engine.renderer.draws) {
            if (d.kind != plat::CGlRecordingRenderer::DrawRecord::Indexed) continue;
            Matrix4 m, toScreen = engine.Gfx().Projection();
            std::memcpy(m.m, d.state.matrix, sizeof m.m);
            float cx, cy, cz, ox, oy, oz, ux, uy, uz;
            MatrixTransformPoint(m, 0, 0, 0, &cx, &cy, &cz);
            MatrixTransformPoint(toScreen, 0, 0, 0, &ox, &oy, &oz);
            MatrixTransformPoint(toScreen, 1, 1, 0, &ux, &uy, &uz);
            // Undoes the projection along x: if x = 0 projects to -1 and x = 1 to -0.998, a cx of
            // -0.04 gives 0.96 / 0.002 = 480.
            xs.push_back((cx - ox) / (ux - ox));
        }
        return xs;
    };
    const std::vector<float> mirrored = drawnX(0.8);
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_NEAR(mirrored[0], 480.0f, 0.01);  // frame 2's track, 20 pixels to the left of the origin
    EXPECT_EQ(scene->currentFrame, 2);
    EXPECT_TRUE(drawnX(0.0).empty());
    g_hge = nullptr;
}
