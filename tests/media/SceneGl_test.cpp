// Scenes through the real OpenGL path (SDL's offscreen driver): the way they turn, and the demo scenes
// normal and mirrored, left in the artifact folder as scene.png and scene_mirrored.png.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/HGE_Impl.h"
#include "media/Picture.h"
#include "media/Scene2D.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/EngineRun.h"
#include "support/GfxHarness.h"
#include "tools/mkdemo/SceneFile.h"

namespace {

constexpr double HalfPi = 1.5707963267948966;

bool IsRed(uint32_t argb) { return Red(argb) > 200 && Green(argb) < 60 && Blue(argb) < 60; }

class CSolidTextures final : public CScene::CTextureManager {
public:
    explicit CSolidTextures(CGlGraphics& engine) : engine_(engine) {}
    CPicture* GetTexture(const char*) override {
        auto* p = new CPicture;
        p->texture = engine_.SolidTexture(8, 8, 0xFFFF0000);
        return p;
    }
    void ReleaseTexture(CPicture* picture) override {
        engine_.hge->Texture_Free(picture->texture);
        delete picture;
    }

private:
    CGlGraphics& engine_;
};

}  // namespace

// A scene turns the way a picture turns at the same angle, at every scale and mirrored too.
TEST(SceneGl, ScenesTurnAsPicturesDo) {
    CGlGraphics engine(1024, 768);
    ASSERT_TRUE(engine.Start());
    g_hge = engine.hge;

    // The picture: a 64 x 8 bar, red on its right half only.
    CPicture bar;
    bar.texture = engine.hge->Texture_Create(64, 8);
    uint32_t* pixels = engine.hge->Texture_Lock(bar.texture, false, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) pixels[y * 64 + x] = x < 32 ? 0x00000000u : 0xFFFF0000u;
    engine.hge->Texture_Unlock(bar.texture);
    bar.width = 64;
    bar.height = 8;

    // The scene: a red bar from 8 to 40 pixels to the right of its origin.
    SceneFile file;
    file.materials = {{{1.0}, "red.png"}};
    SceneFileMesh mesh = SceneQuad(32, 8);
    for (auto& v : mesh.vertices) v.x += 24;
    file.meshes = {mesh};
    file.tracks = {{{SceneIdentity()}, 0}};
    const std::vector<uint8_t> bytes = CSceneFileWriter::Write(file);
    CScene2D scene(std::make_unique<CSolidTextures>(engine));
    ASSERT_TRUE(scene.Parse(bytes.data(), bytes.size(), 2, 0));
    CDevice3D* device = nullptr;
    ASSERT_TRUE(engine.hge->Gfx_BeginExternalRender(&device, nullptr));
    ASSERT_EQ(scene.BuildBuffers(device), 0);
    engine.hge->Gfx_EndExternalRender();

    struct Case {
        const char* name;
        double angle, scale;
        bool mirror;
        int dx, dy;  // where the red end lies from the origin, as a unit step on the screen
    };
    const Case cases[] = {
        {"unturned", 0, 1, false, 1, 0},
        {"a quarter turn", HalfPi, 1, false, 0, 1},
        {"a quarter turn, smaller", HalfPi, 0.5, false, 0, 1},
        {"a quarter turn, larger", HalfPi, 1.5, false, 0, 1},
        {"mirrored", 0, 1, true, -1, 0},
        {"a quarter turn, mirrored", HalfPi, 1, true, 0, -1},
        {"a quarter turn back", -HalfPi, 0.7, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine.hge->Gfx_BeginScene(0));
        engine.hge->Gfx_Clear(0xFF000000);
        bar.Render(200 - 32, 300 - 4, 1.0, 1.0, c.angle);
        scene.Render(0, 1.0, 500, 300, c.angle, c.mirror, c.scale);
        engine.Gfx().Flush();
        // The picture's red half swings the way the scene's bar does (a mirror flips the bar first).
        const int sign = c.mirror ? -1 : 1;
        EXPECT_TRUE(IsRed(engine.Pixel(200 + sign * c.dx * 20, 300 + sign * c.dy * 20))) << "picture";
        EXPECT_FALSE(IsRed(engine.Pixel(200 - sign * c.dx * 20, 300 - sign * c.dy * 20))) << "picture";
        const int reach = int(24 * c.scale);
        EXPECT_TRUE(IsRed(engine.Pixel(500 + c.dx * reach, 300 + c.dy * reach))) << "scene";
        EXPECT_FALSE(IsRed(engine.Pixel(500 - c.dx * reach, 300 - c.dy * reach))) << "scene";
        engine.hge->Gfx_EndScene();
    }
    engine.hge->Texture_Free(bar.texture);
    g_hge = nullptr;
}

// The demo's emblem and star from the pack; the emblem's gem has its glint at the upper left, which a
// mirror moves to the upper right.
TEST(SceneGl, DemoScenesNormalAndMirrored) {
    plat::CSdlVideo sdl;
    struct Shot {
        std::string artifact;
        bool mirror;
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        double scale = 1, originX = 0, originY = 0;
    };
    std::vector<Shot> shots = {{std::string(QM_ARTIFACT_DIR) + "/scene.png", false, {}},
                               {std::string(QM_ARTIFACT_DIR) + "/scene_mirrored.png", true, {}}};
    {
        CEngineRun run(&sdl);
        run.CopyDemoPack();
        ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
        ASSERT_TRUE(run.OpenPack());
        run.CreateCache();
        CScene2D* emblem = g_resources->GetScene("graph\\scenes\\emblem.scn");
        CScene2D* star = g_resources->GetScene("graph\\scenes\\star.scn");
        ASSERT_NE(emblem, nullptr);
        ASSERT_NE(star, nullptr);
        // The match-3 scenes along the bottom, at the frames and angles the board would show.
        const char* const row[] = {"graph\\m3\\drop_idle.scn", "graph\\m3\\zhuk\\fig_spec_BUG_anim_idle_01.scn",
                                   "graph\\m3\\zhuk\\fig_spec_BUG_anim_go.scn", "graph\\m3\\zhuk\\fig_spec_BUG_anim_fly.scn",
                                   "graph\\m3\\Bonus\\bonus_m4_anim.scn", "graph\\m3\\Bonus\\bonus_m5_anim.scn",
                                   "graph\\m3\\Bonus\\bonus_m6_anim.scn", "graph\\m3\\Bonus\\bonus_m7_anim.scn",
                                   "graph\\m3\\Bonus\\IFACE_bonuses_label_BOOM.scn"};
        std::vector<CScene2D*> pieces;
        for (const char* name : row) {
            pieces.push_back(g_resources->GetScene(name));
            ASSERT_NE(pieces.back(), nullptr) << name;
        }
        CEngineGraphics& gfx = *HGE_Impl::Instance()->gfx;
        std::filesystem::create_directories(QM_ARTIFACT_DIR);
        for (Shot& shot : shots) {
            std::filesystem::remove(shot.artifact);
            ASSERT_TRUE(g_hge->Gfx_BeginScene(0));
            g_hge->Gfx_Clear(0xFF283850);
            emblem->Render(0, 1.0, 280, 384, 0, shot.mirror, 2.0);
            star->Render(7, 1.0, 620, 300, 0.3, shot.mirror, 1.5);
            star->Render(22, 0.6, 820, 520, -0.4, shot.mirror, 1.0);
            for (size_t i = 0; i < pieces.size(); ++i) {
                const double angle = i >= 1 && i <= 3 ? 0.5 * double(i - 1) : 0.0;  // the ladybug turns as it goes
                pieces[i]->Render(int(i * 3) % pieces[i]->frameCount, 1.0, 80.0 + double(i) * 108.0, 690, angle,
                                  shot.mirror, i >= 1 && i <= 3 ? 0.7 * 1.4 : 1.0);
            }
            gfx.Flush();
            g_hge->System_Snapshot(shot.artifact.c_str());
            const LetterboxGeometry& geo = gfx.Geometry();
            sdl.GetDrawableSize(&shot.w, &shot.h);
            shot.scale = geo.scale;
            shot.originX = geo.originX;
            shot.originY = geo.originY;
            shot.pixels.assign(size_t(shot.w) * size_t(shot.h), 0);
            if (!gfx.Renderer()->ReadPixels(0, 0, shot.w, shot.h, shot.pixels.data())) shot.pixels.clear();
            g_hge->Gfx_EndScene();
        }
        for (CScene2D* piece : pieces) g_resources->ReleaseScene(piece);
        g_resources->ReleaseScene(emblem);
        g_resources->ReleaseScene(star);
    }
    sdl.Shutdown();
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.artifact);
        EXPECT_TRUE(std::filesystem::exists(shot.artifact));
        ASSERT_FALSE(shot.pixels.empty());
        auto at = [&](double lx, double ly) {
            const int px = int(shot.originX + lx * shot.scale), py = int(shot.originY + ly * shot.scale);
            return shot.pixels[size_t(py) * size_t(shot.w) + size_t(px)];
        };
        auto glint = [](uint32_t c) { return Red(c) > 200 && Green(c) > 200 && Blue(c) > 200; };
        const int side = shot.mirror ? 1 : -1;
        EXPECT_TRUE(glint(at(280 + side * 6, 378)));
        EXPECT_FALSE(glint(at(280 - side * 6, 378)));
        const uint32_t ring = at(280, 384 - 80);  // the gold ring above the gem
        EXPECT_TRUE(Red(ring) > 120 && Red(ring) > Blue(ring) + 60);
        bool gold = false;  // the star's lit facets
        for (int y = 280; y < 320; ++y)
            for (int x = 600; x < 640; ++x) {
                const uint32_t c = at(x, y);
                gold = gold || (Red(c) > 200 && Green(c) > 140 && Blue(c) < 120);
            }
        EXPECT_TRUE(gold);
        const uint32_t ground = at(40, 40);
        EXPECT_NEAR(Red(ground), 0x28, 2);
        EXPECT_NEAR(Blue(ground), 0x50, 2);
    }
}
