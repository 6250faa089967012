// Headless frames of the demo effects through the real OpenGL path (SDL's offscreen driver), from the
// build's "data.bin": a fired particle burst with sparkles and smoke, a beam, trails in flight. Each
// picture is left in the artifact folder under the effect's name.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineGraphics.h"
#include "engine/HGE_Impl.h"
#include "media/BeamSystem.h"
#include "media/ParticleSystem.h"
#include "media/TrailEffect.h"
#include "platform/Video.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/EngineRun.h"

namespace {

// Simulation step in seconds, so 60 updates make one second of effect time.
constexpr float Frame = 1.0f / 60;

// A frame read back in drawable pixels, row by row, with the scale and offset that turn logical
// coordinates into them. Empty pixels mean that the frame could not be drawn or read.
struct Shot {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    double scale = 1, originX = 0, originY = 0;

    // Pixels of the logical rectangle brighter than `level` in their brightest channel.
    int Lit(int l, int t, int r, int b, int level = 60) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                // Takes one sample for each logical pixel, so counts don't grow with the
                // drawable's size. With scale 2 and originX 100, logical x 50 reads column 200.
                const int px = int(originX + x * scale), py = int(originY + y * scale);
                // Samples that fall outside the drawable are left out and count as dark.
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                const uint32_t p = pixels[size_t(py) * size_t(w) + size_t(px)];
                // The top byte is ignored. For 0x0060C8FF the channels are 96, 200 and 255, so m
                // is 255 and the pixel counts as lit at the default level.
                const int m = std::max({int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)});
                if (m > level) ++n;
            }
        return n;
    }
};

// One frame drawn by `draw` on a black screen, snapshot to the artifact `name`.png and read back.
Shot DrawFrame(plat::CSdlVideo& sdl, const std::string& name, const std::function<void()>& draw) {
    Shot shot;
    const std::string artifact = std::string(QM_ARTIFACT_DIR) + "/" + name + ".png";
    std::filesystem::create_directories(QM_ARTIFACT_DIR);
    // An old picture is removed first, so that the existence check at the end proves this run
    // wrote it.
    std::filesystem::remove(artifact);
    // Returns a shot with no pixels, which the callers' emptiness check turns into a test failure.
    if (!g_hge->Gfx_BeginScene(0)) return shot;
    g_hge->Gfx_Clear(0xFF000000);
    draw();
    g_hge->System_Snapshot(artifact.c_str());
    CEngineGraphics& gfx = *HGE_Impl::Instance()->gfx;
    const LetterboxGeometry& geo = gfx.Geometry();
    sdl.GetDrawableSize(&shot.w, &shot.h);
    shot.scale = geo.scale;
    shot.originX = geo.originX;
    shot.originY = geo.originY;
    // The buffer must have its full size before ReadPixels writes into it. If reading fails it is
    // emptied again, giving the same sign of failure as a scene that didn't begin; the scene is
    // still ended in that case.
    shot.pixels.assign(size_t(shot.w) * size_t(shot.h), 0);
    if (!gfx.Renderer()->ReadPixels(0, 0, shot.w, shot.h, shot.pixels.data())) shot.pixels.clear();
    g_hge->Gfx_EndScene();
    EXPECT_TRUE(std::filesystem::exists(artifact)) << artifact;
    return shot;
}

class EffectShowcase : public ::testing::Test {
protected:
    // The pack is copied before it is opened, and the cache is created after that. Both random
    // generators get fixed seeds, so the pixel thresholds below are measured against repeatable
    // draws.
    EffectShowcase() : run(&sdl) {
        run.CopyDemoPack();
        packOpened = run.OpenPack();
        run.CreateCache();
        g_hge->Random_Seed(20261219);
        Game_Srand(7);
    }

    // Declared before run, which receives its address: members are built in this order and
    // destroyed in reverse, so the video object outlives the engine run.
    plat::CSdlVideo sdl;
    CEngineRun run;
    // Remembered for the tests to check, as a gtest ASSERT can't be used in a constructor.
    bool packOpened = false;
};

}  // namespace

TEST_F(EffectShowcase, Particle) {
    ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
    ASSERT_TRUE(packOpened);
    CParticleSystemInfo* burstInfo = g_resources->GetParticleInfo("particles\\burst.psi");
    CParticleSystemInfo* sparkleInfo = g_resources->GetParticleInfo("particles\\sparkle.psi");
    CParticleSystemInfo* smokeInfo = g_resources->GetParticleInfo("particles\\smoke.psi");
    ASSERT_NE(burstInfo, nullptr);
    ASSERT_NE(sparkleInfo, nullptr);
    ASSERT_NE(smokeInfo, nullptr);
    EXPECT_GT(burstInfo->Lifetime, 0);   // a finite burst
    EXPECT_EQ(sparkleInfo->Lifetime, -1);  // an endless one
    Shot shot;
    {
        // The systems live in an inner block so that they are gone before the infos they were
        // given are released.
        CParticleSystem burst, sparkle, smoke;
        burst.Init(burstInfo);
        sparkle.Init(sparkleInfo);
        smoke.Init(smokeInfo);
        burst.FireAt(512, 300);
        sparkle.FireAt(230, 420);
        smoke.FireAt(800, 560);
        // Staggers the effects so that one picture catches each at a good moment: smoke runs for
        // all 180 frames (3 s), sparkles for the last 90 (1.5 s) and the burst for the last 20 (a
        // third of a second).
        for (int f = 0; f < 180; ++f) {
            smoke.Update(Frame);
            if (f >= 90) sparkle.Update(Frame);
            if (f >= 160) burst.Update(Frame);
        }
        // Stopped refers to emission: the burst has ended, yet over 100 of its particles are still
        // alive to be drawn.
        EXPECT_EQ(burst.Age(), CParticleSystem::Stopped);
        EXPECT_GT(burst.Alive(), 100);
        EXPECT_FALSE(sparkle.IsDead());
        shot = DrawFrame(sdl, "particle", [&] {
            smoke.Render(1.0);
            sparkle.Render(1.0);
            burst.Render(1.0);
        });
    }
    // Released before the picture checks, because a failing ASSERT returns at once and would skip
    // the releases.
    g_resources->ReleaseParticleInfo(burstInfo);
    g_resources->ReleaseParticleInfo(sparkleInfo);
    g_resources->ReleaseParticleInfo(smokeInfo);
    ASSERT_FALSE(shot.pixels.empty());
    // The rectangle holds 200 x 220 = 44000 samples, so about one in twenty must be lit. The two
    // dark corners further down show that the light stays near the effects.
    EXPECT_GT(shot.Lit(412, 200, 612, 420), 2000);  // the burst, fallen a little under gravity
    EXPECT_GT(shot.Lit(160, 350, 300, 490), 300);   // the sparkles
    EXPECT_GT(shot.Lit(740, 380, 860, 580), 800);   // the smoke column
    EXPECT_EQ(shot.Lit(0, 0, 100, 100), 0);
    EXPECT_EQ(shot.Lit(924, 0, 1024, 100), 0);
}

TEST_F(EffectShowcase, Beam) {
    ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
    ASSERT_TRUE(packOpened);
    CBeamInfo* info = g_resources->GetBeamInfo("particles\\rays.psb");
    ASSERT_NE(info, nullptr);
    Shot shot;
    {
        CBeamSystem rays;
        rays.SetInfo(info);
        rays.Fire();
        // 150 steps are 2.5 s, enough for more than eight beams to be alive at once.
        for (int f = 0; f < 150; ++f) rays.Update(Frame);
        EXPECT_GT(rays.Alive(), 8);
        shot = DrawFrame(sdl, "beam", [&] { rays.Render(1.0); });
    }
    g_resources->ReleaseBeamInfo(info);
    ASSERT_FALSE(shot.pixels.empty());
    // 8000 of 400 x 400 = 160000 samples, or 5 percent, in a square centred on the origin.
    EXPECT_GT(shot.Lit(312, 184, 712, 584), 8000);  // rays all around the origin (512, 384)
    EXPECT_EQ(shot.Lit(0, 0, 150, 150), 0);
    EXPECT_EQ(shot.Lit(874, 618, 1024, 768), 0);
}

TEST_F(EffectShowcase, Trail) {
    ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
    ASSERT_TRUE(packOpened);
    CParticleSystemInfo* info = g_resources->GetParticleInfo("particles\\trail.psi");
    ASSERT_NE(info, nullptr);
    Shot shot;
    {
        // Three flights in different directions, each with its own colour, all sharing one
        // particle info.
        const struct {
            double sx, sy, ex, ey;
            uint32_t colour;
        } paths[] = {{100, 680, 920, 120, 0x60C8FF}, {120, 200, 900, 600, 0xFFB040}, {500, 720, 560, 60, 0x90FF90}};
        std::vector<std::unique_ptr<CTrailEffect>> trails;
        for (const auto& p : paths) {
            auto trail = std::make_unique<CTrailEffect>();
            trail->particles = new CParticleSystem;
            trail->particles->Init(info);
            trail->SetRandomPath(p.sx, p.sy, p.ex, p.ey, p.colour);
            trails.push_back(std::move(trail));
        }
        // 95 steps are about 1.6 s. The checks after the loop make sure the picture shows trails
        // in flight: none has arrived, each is over a fifth of the way and has more than 20
        // points.
        for (int f = 0; f < 95; ++f)
            for (auto& t : trails) t->Update(Frame);
        for (auto& t : trails) {
            EXPECT_FALSE(t->arrived);
            EXPECT_GT(t->progress, 0.2);
            EXPECT_GT(t->Points().Count(), 20u);
        }
        shot = DrawFrame(sdl, "trail", [&] {
            for (auto& t : trails) t->Render();
        });
    }
    g_resources->ReleaseParticleInfo(info);
    ASSERT_FALSE(shot.pixels.empty());
    // The paths are random, so light is counted over the whole screen instead of at fixed places.
    EXPECT_GT(shot.Lit(0, 0, 1024, 768), 3000);
    EXPECT_EQ(shot.Lit(0, 0, 60, 60), 0);
}
