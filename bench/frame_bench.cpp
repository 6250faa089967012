// frame_bench: the engine's quad path against plain OpenGL, headless, in one run on one GL context.
//
// Each frame draws N textured, alpha-blended 32 x 32 sprites of four textures, in runs of 250 sprites
// of one texture (layers of a busy game screen). The engine path goes through Gfx_BeginScene, Gfx_Clear,
// one Gfx_RenderQuad per sprite and Gfx_EndScene; the direct path uploads the same vertices once and
// draws each run with one call. Frames are timed up to glFinish, alternating between the two in rounds.
// Prints the time per frame of each, their ratio, the draw calls per frame and the CPU time until the
// frame is handed to the driver (submit, ms per frame), for N = 2000 and 20000,
// once with the game's texture filter (HGE_TEXTUREFILTER off: anisotropic where the driver has it) and
// once with linear filtering; the direct path always samples the same way as the engine.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/EngineGraphics.h"
#include "engine/HGE_Impl.h"
#include "platform/GlDirectQuads.h"

namespace {

constexpr int kTextures = 4;
constexpr int kSprite = 32;
constexpr int kRun = 250;
constexpr int kRounds = 5;

// A soft round sprite tinted per texture.
std::vector<uint32_t> SpritePixels(int index) {
    std::vector<uint32_t> pixels(kSprite * kSprite);
    const uint32_t tints[kTextures] = {0xFF4080, 0x80FF40, 0x4080FF, 0xFFD040};
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const double dx = x - 15.5, dy = y - 15.5;
            const double d = std::sqrt(dx * dx + dy * dy) / 16.0;
            const uint32_t a = d >= 1.0 ? 0u : static_cast<uint32_t>((1.0 - d) * 255.0);
            pixels[static_cast<size_t>(y) * kSprite + x] = (a << 24) | tints[index];
        }
    return pixels;
}

struct Scene {
    std::vector<hgeQuad> quads;          // for the engine, textures filled in later
    std::vector<plat::GlVertex> vertices;  // the same quads for the direct path
    std::vector<int> textureIndex;
};

Scene MakeScene(int n) {
    Scene s;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < n; ++i) {
        const float x = next() * (1024 - kSprite), y = next() * (768 - kSprite);
        const uint32_t col = 0xFF000000u | (static_cast<uint32_t>(next() * 0xFFFFFF) & 0xFFFFFF) | 0x808080u;
        hgeQuad q{};
        q.v[0] = {x, y, 0.5f, col, 0, 0};
        q.v[1] = {x + kSprite, y, 0.5f, col, 1, 0};
        q.v[2] = {x + kSprite, y + kSprite, 0.5f, col, 1, 1};
        q.v[3] = {x, y + kSprite, 0.5f, col, 0, 1};
        q.blend = BLEND_DEFAULT;
        s.quads.push_back(q);
        for (const hgeVertex& v : q.v) s.vertices.push_back({v.x, v.y, v.z, v.col, v.tx, v.ty});
        s.textureIndex.push_back((i / kRun) % kTextures);
    }
    return s;
}

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
    plat::CGlDirectQuads::PreferOffscreenVideo();

    HGE* api = hgeCreate(HGE_VERSION);
    auto* hge = static_cast<HGE_Impl*>(api);
    api->System_SetStateInt(HGE_SCREENWIDTH, 1024);
    api->System_SetStateInt(HGE_SCREENHEIGHT, 768);
    api->System_SetStateBool(HGE_WINDOWED, false);
    api->System_SetStateBool(HGE_ZBUFFER, true);
    api->System_SetStateBool(HGE_DEPTHTEST, false);
    api->System_SetStateBool(HGE_TEXTUREFILTER, false);
    api->System_SetStateBool(HGE_WIDESCREEN, true);
    api->System_SetStateBool(HGE_USESOUND, false);
    api->System_SetStateInt(HGE_FPS, HGEFPS_UNLIMITED);
    if (!api->System_Initiate() || !hge->gfx || !hge->video->HasGL()) {
        std::fprintf(stderr, "frame_bench: no OpenGL window: %s\n", api->System_GetErrorMessage());
        api->Release();
        return 1;
    }
    plat::IGlRenderer* renderer = hge->gfx->Renderer();

    HTEXTURE engineTextures[kTextures];
    plat::CGlDirectQuads direct;
    if (!direct.Init(20000)) {
        std::fprintf(stderr, "frame_bench: the direct OpenGL path could not start\n");
        api->Release();
        return 1;
    }
    uint32_t directTextures[kTextures];
    for (int t = 0; t < kTextures; ++t) {
        const std::vector<uint32_t> pixels = SpritePixels(t);
        engineTextures[t] = api->Texture_Create(kSprite, kSprite);
        uint32_t* p = api->Texture_Lock(engineTextures[t], false, 0, 0, 0, 0);
        std::copy(pixels.begin(), pixels.end(), p);
        api->Texture_Unlock(engineTextures[t]);
        directTextures[t] = direct.CreateTexture(kSprite, kSprite, pixels.data());
    }

    int drawableW = 0, drawableH = 0;
    hge->video->GetDrawableSize(&drawableW, &drawableH);
    std::printf("frame_bench: %s, drawable %d x %d, %d x %d sprites of %d textures in runs of %d\n",
                renderer->Describe().c_str(), drawableW, drawableH, kSprite, kSprite, kTextures, kRun);
    std::fflush(stdout);
    // One row: n sprites, the two paths in alternating rounds of frames.
    auto measure = [&](int n) {
        Scene scene = MakeScene(n);
        std::vector<uint32_t> perQuadDirect(static_cast<size_t>(n));
        for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
            scene.quads[i].tex = engineTextures[scene.textureIndex[i]];
            perQuadDirect[i] = directTextures[scene.textureIndex[i]];
        }
        const int framesPerRound = n >= 20000 ? 20 : 60;
        double engineSubmit = 0, directSubmit = 0;  // until the frame is handed over, before glFinish
        auto engineFrame = [&] {
            const double t0 = Seconds();
            if (!api->Gfx_BeginScene(0)) return;
            api->Gfx_Clear(0xFF000000);
            for (const hgeQuad& q : scene.quads) api->Gfx_RenderQuad(&q);
            api->Gfx_EndScene();
            engineSubmit += Seconds() - t0;
            renderer->Finish();
        };
        auto directFrame = [&] {
            const double t0 = Seconds();
            direct.DrawFrame(drawableW, drawableH, 1024, 768, scene.vertices.data(), perQuadDirect.data(), n);
            hge->video->SwapBuffers();
            directSubmit += Seconds() - t0;
            direct.Finish();
        };

        for (int i = 0; i < 10; ++i) {
            engineFrame();
            directFrame();
        }
        double engineTime = 0, directTime = 0;
        uint64_t engineDraws = 0, directDraws = 0;
        engineSubmit = directSubmit = 0;
        for (int round = 0; round < kRounds; ++round) {
            uint64_t d0 = renderer->DrawCalls();
            double t0 = Seconds();
            for (int f = 0; f < framesPerRound; ++f) engineFrame();
            engineTime += Seconds() - t0;
            engineDraws += renderer->DrawCalls() - d0;

            d0 = direct.DrawCalls();
            t0 = Seconds();
            for (int f = 0; f < framesPerRound; ++f) directFrame();
            directTime += Seconds() - t0;
            directDraws += direct.DrawCalls() - d0;
        }
        const double frames = static_cast<double>(kRounds) * framesPerRound;
        const double engineMs = engineTime / frames * 1000.0, directMs = directTime / frames * 1000.0;
        std::printf("%7d %16.3f %16.3f %8.2f %18.1f %18.1f %14.3f %14.3f\n", n, engineMs, directMs,
                    engineMs / directMs, static_cast<double>(engineDraws) / frames,
                    static_cast<double>(directDraws) / frames, engineSubmit / frames * 1000.0,
                    directSubmit / frames * 1000.0);
        // Each row shows as soon as it is measured, also through a pipe.
        std::fflush(stdout);
    };

    for (bool linear : {false, true}) {
        api->System_SetStateBool(HGE_TEXTUREFILTER, linear);
        const int anisotropy = plat::GlAnisotropyFor(linear, renderer->MaxAnisotropy());
        direct.SetAnisotropy(anisotropy);
        if (anisotropy) std::printf("\ntexture filter: anisotropic, at most %d (the game's setting)\n", anisotropy);
        else std::printf("\ntexture filter: linear\n");
        std::printf("%7s %16s %16s %8s %18s %18s %14s %14s\n", "N", "engine ms/frame", "direct ms/frame", "ratio",
                    "engine draws/frame", "direct draws/frame", "engine submit", "direct submit");
        std::fflush(stdout);
        for (int n : {2000, 20000}) measure(n);
    }

    direct.Shutdown();
    for (HTEXTURE t : engineTextures) api->Texture_Free(t);
    api->System_Shutdown();
    api->Release();
    return 0;
}
