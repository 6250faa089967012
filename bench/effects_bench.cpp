// effects_bench: what the game's effects cost per frame against the same count of plain engine quads.
//
// The scene: 40 sprite particle systems holding 250 live particles each (10,000 quads, four textures),
// 10 beam systems and 10 trails in flight (each a ribbon and a small particle system), on the real engine
// over OpenGL, headless. Per frame, in alternating rounds: the effects' update and drawing (Gfx_BeginScene
// to Gfx_EndScene, timed up to glFinish); the same number of quads, already built, of the same textures and
// blend modes through Gfx_RenderQuad; the update alone; and the update of the 10,000 particles alone.
// "submit" is the CPU's part of a frame, until it is handed to the driver (llvmpipe's own drawing, which
// dominates the whole frame there, is the same for both paths).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/EngineGraphics.h"
#include "engine/HGE_Impl.h"
#include "media/BeamSystem.h"
#include "media/ParticleSystem.h"
#include "media/Picture.h"
#include "media/TrailEffect.h"
#include "platform/GlDirectQuads.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"

namespace {

// The pool size is the product of the next two values: 40 x 250 = 10,000 particles. The positions
// given out in main assume 40 systems on a grid of 8 columns and 5 rows, so a larger count runs
// off the bottom of the 768-line screen.
constexpr int kSystems = 40;
constexpr int kLive = 250;
constexpr int kBeams = 10;
constexpr int kTrails = 10;
// MakeTexture's tint table is sized by this: a fifth texture without a fifth tint would come out
// black, and fewer than four would not compile. The trails take picture 1, so at least two are
// needed.
constexpr int kTextures = 4;
constexpr int kRounds = 5;
constexpr int kFramesPerRound = 60;
// Every update gets this fixed step and not the measured time, so the work in a frame does not
// depend on how fast the machine runs.
constexpr float kFrame = 1.0f / 60;

// The steady clock never jumps back when the system time is set. Its start is arbitrary, so only
// differences between two calls mean anything.
double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A soft round sprite, tinted per texture.
HTEXTURE MakeTexture(HGE* hge, int index, int w, int h) {
    const uint32_t tints[kTextures] = {0xFFD080, 0x80D0FF, 0xFF80C0, 0xA0FF90};
    const HTEXTURE tex = hge->Texture_Create(w, h);
    uint32_t* p = hge->Texture_Lock(tex, false, 0, 0, 0, 0);
    // Without a lock there is nothing to write to; the texture is handed back unpainted.
    if (!p) return tex;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances are scaled by half the width and half the height separately, so the 128 x
            // 32 ray texture gets an ellipse that fills it, not a circle.
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            // Alpha falls with the square of the distance from the edge: halfway out, d = 0.5
            // gives 0.25 x 255 = 63. Corner pixels lie beyond d = 1 and must be cut to 0, or the
            // square would make them opaque again.
            const uint32_t a = d >= 1.0 ? 0u : uint32_t((1.0 - d) * (1.0 - d) * 255.0);
            p[size_t(y) * size_t(w) + size_t(x)] = a << 24 | tints[index % kTextures];
        }
    hge->Texture_Unlock(tex);
    return tex;
}

// Texture coordinates 0 to 1 span the whole texture, whatever its size in pixels.
void WholePicture(CPicture& pic, HTEXTURE tex, int w, int h) {
    pic.texture = tex;
    pic.width = w;
    pic.height = h;
    pic.texLeft = pic.texTop = 0;
    pic.texRight = pic.texBottom = 1;
}

// 250 a second living exactly 1 s: 250 alive in the steady state.
void SparkInfo(CParticleSystemInfo& d, CPicture* pic) {
    d.picture = pic;
    d.BlendMode = 0;
    // RecordPlainQuads builds its quads with a half-width of 8 x size, which matches this 16 x 16
    // particle with its hot spot in the middle. Change both together, or the two paths no longer
    // cover comparable areas.
    d.ParticleWidth = d.ParticleHeight = 16;
    d.ParticleHotX = d.ParticleHotY = 8;
    d.nEmission = kLive;
    d.Lifetime = -1;
    d.ParticleLifeMin = d.ParticleLifeMax = 1.0f;
    d.Spread = 6.2832f;
    d.SpeedMin = 20;
    d.SpeedMax = 80;
    d.GravityMin = 10;
    d.GravityMax = 40;
    d.RadialAccelMin = -10;
    d.RadialAccelMax = 10;
    d.TangentialAccelMin = -10;
    d.TangentialAccelMax = 10;
    d.SizeStart = 1.0f;
    d.SizeEnd = 0.3f;
    d.SizeVar = 0.3f;
    d.SpinStart = 0;
    d.SpinEnd = 2;
    d.SpinVar = 0.5f;
    d.ColorStartR = d.ColorStartG = d.ColorStartB = d.ColorStartA = 1;
    d.ColorEndR = 1;
    d.ColorEndG = 0.5f;
    d.ColorEndB = 0.2f;
    d.ColorEndA = 0;
    d.ColorVar = 0.2f;
    d.FadeIn = 0.1f;
}

// Takes all of SparkInfo's values first and then overrides some, so the call has to come first. At
// 60 a second living 0.3 to 0.5 s, about 18 to 30 sparks per trail are alive.
void TrailSparkInfo(CParticleSystemInfo& d, CPicture* pic) {
    SparkInfo(d, pic);
    d.nEmission = 60;
    d.ParticleLifeMin = 0.3f;
    d.ParticleLifeMax = 0.5f;
    d.SpeedMin = 5;
    d.SpeedMax = 20;
}

void RayInfo(CBeamInfo& d, CPicture* pic) {
    d.picture = pic;
    d.BlendMode = 0;
    d.nEmission = 6;
    d.Lifetime = -1;
    d.ParticleLifeMin = 1.5f;
    d.ParticleLifeMax = 2.5f;
    d.Spread = 6.2832f;
    d.BeamWidthMin = 10;
    d.BeamWidthMax = 20;
    d.BeamLengthMin = 80;
    d.BeamLengthMax = 140;
    d.SpawnRadiusMin = 5;
    d.SpawnRadiusMax = 10;
    d.BeamEndWidenMin = 2;
    d.BeamEndWidenMax = 3;
    d.BeamLScaleMin = d.BeamLScaleMax = 1.2f;
    d.BeamWScaleMin = d.BeamWScaleMax = 1.0f;
    d.AppearingInterval = 0.3f;
    d.StartRotVelMin = -0.3f;
    d.StartRotVelMax = 0.3f;
    d.ColorStartR = d.ColorStartG = d.ColorStartB = 1;
    d.ColorStartA = 0.8f;
    d.ColorEndR = 1;
    d.ColorEndG = 0.7f;
    d.ColorEndB = 0.3f;
}

// The systems are owned here, but the infos and pictures they were given belong to main and are
// held by pointer. Those must outlive this object, which is why main declares them before it.
struct Effects {
    std::vector<std::unique_ptr<CParticleSystem>> systems;
    std::vector<std::unique_ptr<CBeamSystem>> beams;
    std::vector<std::unique_ptr<CTrailEffect>> trails;
    CParticleSystemInfo* trailInfo = nullptr;

    // The second point is the first mirrored through the centre of the 1024 x 768 screen. For i =
    // 3, sx = 60 + 291 = 351 and sy = 700 - 159 = 541, paired with (673, 227). The remainders keep
    // sx in 60 to 359 and sy in 501 to 700 for any i from 0 up.
    void LaunchTrail(CTrailEffect& t, int i) const {
        const double sx = 60 + (i * 97) % 300, sy = 700 - (i * 53) % 200;
        t.SetRandomPath(sx, sy, 1024 - sx, 768 - sy, 0x80C0FF);
    }
    // Kept apart from Update so that main can time the particles without the beams and trails.
    void UpdateParticles() {
        for (auto& s : systems) s->Update(kFrame);
    }
    void Update() {
        UpdateParticles();
        for (auto& b : beams) b->Update(kFrame);
        for (size_t i = 0; i < trails.size(); ++i) {
            trails[i]->Update(kFrame);
            if (trails[i]->arrived) LaunchTrail(*trails[i], int(i));  // keep every trail in flight
        }
    }
    // RecordPlainQuads walks the three kinds in this same order; keep the two in step, since the
    // order decides how often the texture changes between quads.
    void Render() const {
        for (const auto& s : systems) s->Render(1.0);
        for (const auto& b : beams) b->Render(1.0);
        for (const auto& t : trails) t->Render();
    }
};

// The baseline: the same number of quads as one frame of the effects draws, one per particle, beam and
// ribbon segment, in the same order, with the same textures and blend modes, built once.
void RecordPlainQuads(std::vector<hgeQuad>& out, const Effects& fx) {
    // Particles: one quad of the system's texture each.
    for (const auto& s : fx.systems) {
        const CParticleSystemInfo& d = *s->Info();
        const auto& pool = s->Particles();
        for (int i = pool.Oldest(); i != pool.End(); i = pool.Next(i)) {
            const CParticle& p = pool.Get(i);
            hgeQuad q{};
            // Half the side of the drawn square: a particle shrunk to size 0.3 gives 2.4, a quad
            // 4.8 pixels wide. Spin is left out, so the quads stay upright.
            const float h = 8 * p.size;
            const float xy[4][2] = {{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // One fixed colour for every quad, white at alpha 0xC0, in place of the particle's
            // own: the baseline matches the effects in count and state, not in looks.
            for (int k = 0; k < 4; ++k) q.v[k] = {xy[k][0], xy[k][1], 0, 0xC0FFFFFF, uv[k][0], uv[k][1]};
            q.tex = d.picture->texture;
            q.blend = d.BlendMode & 3;
            out.push_back(q);
        }
    }
    for (const auto& b : fx.beams) {
        // The index only counts: each live beam adds the same fixed shape at its system's origin,
        // 100 long and widening from 10 to 20.
        for (int i = b->Beams().Oldest(); i != b->Beams().End(); i = b->Beams().Next(i)) {
            hgeQuad q{};
            const float x = b->originX, y = b->originY;
            q.v[0] = {x, y - 5, 0, 0xC0FFFFFF, 0, 0};
            q.v[1] = {x + 100, y - 10, 0, 0xC0FFFFFF, 1, 0};
            q.v[2] = {x + 100, y + 10, 0, 0xC0FFFFFF, 1, 1};
            q.v[3] = {x, y + 5, 0, 0xC0FFFFFF, 0, 1};
            q.tex = b->Info()->picture->texture;
            q.blend = b->Info()->BlendMode & 3;
            out.push_back(q);
        }
    }
    for (const auto& t : fx.trails) {
        const auto& pts = t->Points();
        // A ribbon of n points has n - 1 segments, so 5 points give 4 quads. The first test covers
        // an empty ribbon and keeps Next from being asked about the end; the second stops at the
        // last point, which has no partner.
        for (int i = pts.Oldest(); i != pts.End() && pts.Next(i) != pts.End(); i = pts.Next(i)) {
            const CTrailPoint& a = pts.Get(i);
            const CTrailPoint& c = pts.Get(pts.Next(i));
            hgeQuad q{};
            // The corners run along one edge of the ribbon and back along the other. Taking a's
            // second point before c's would fold the quad into a bow tie.
            q.v[0] = {float(a.x1), float(a.y1), 0, 0x80FFFFFF, 0, 0};
            q.v[1] = {float(c.x1), float(c.y1), 0, 0x80FFFFFF, 0, 0};
            q.v[2] = {float(c.x2), float(c.y2), 0, 0x80FFFFFF, 0, 0};
            q.v[3] = {float(a.x2), float(a.y2), 0, 0x80FFFFFF, 0, 0};
            // Ribbon segments carry no texture, so the texture coordinates above can all be 0.
            q.tex = 0;
            q.blend = BLEND_DEFAULT;
            out.push_back(q);
        }
        const auto& pool = t->particles->Particles();
        for (int i = pool.Oldest(); i != pool.End(); i = pool.Next(i)) {
            const CParticle& p = pool.Get(i);
            hgeQuad q{};
            const float h = 8 * p.size;
            q.v[0] = {p.x - h, p.y - h, 0, 0xC0FFFFFF, 0, 0};
            q.v[1] = {p.x + h, p.y - h, 0, 0xC0FFFFFF, 1, 0};
            q.v[2] = {p.x + h, p.y + h, 0, 0xC0FFFFFF, 1, 1};
            q.v[3] = {p.x - h, p.y + h, 0, 0xC0FFFFFF, 0, 1};
            q.tex = t->particles->Info()->picture->texture;
            q.blend = t->particles->Info()->BlendMode & 3;
            out.push_back(q);
        }
    }
}

}  // namespace

int main() {
    // Comes before the engine is created, so the preference is already in place when the video
    // starts.
    plat::CGlDirectQuads::PreferOffscreenVideo();

    HGE* api = hgeCreate(HGE_VERSION);
    // The public interface is not enough here: the renderer's draw counter and Finish are reached
    // through the implementation's gfx member.
    auto* hge = static_cast<HGE_Impl*>(api);
    // The effects' Update and Render are passed no engine, so the shared global is set before any
    // of them is made.
    g_hge = api;
    api->System_SetStateInt(HGE_SCREENWIDTH, 1024);
    api->System_SetStateInt(HGE_SCREENHEIGHT, 768);
    api->System_SetStateBool(HGE_WINDOWED, false);
    api->System_SetStateBool(HGE_ZBUFFER, true);
    api->System_SetStateBool(HGE_DEPTHTEST, false);
    api->System_SetStateBool(HGE_TEXTUREFILTER, false);
    api->System_SetStateBool(HGE_WIDESCREEN, true);
    api->System_SetStateBool(HGE_USESOUND, false);
    // Waiting for the display's refresh would hide the real cost of a frame.
    api->System_SetStateInt(HGE_FPS, HGEFPS_UNLIMITED);
    // The order matters: gfx and video are looked at only once initialisation has succeeded, and
    // gfx is dereferenced right below.
    if (!api->System_Initiate() || !hge->gfx || !hge->video->HasGL()) {
        std::fprintf(stderr, "effects_bench: no OpenGL window: %s\n", api->System_GetErrorMessage());
        api->Release();
        return 1;
    }
    plat::IGlRenderer* renderer = hge->gfx->Renderer();
    // The engine and the game each have their own generator. Both get a fixed seed, so that runs
    // can be compared.
    api->Random_Seed(12345);
    Game_Srand(12345);

    HTEXTURE textures[kTextures];
    CPicture pictures[kTextures];
    for (int t = 0; t < kTextures; ++t) {
        textures[t] = MakeTexture(api, t, 32, 32);
        WholePicture(pictures[t], textures[t], 32, 32);
    }
    const HTEXTURE rayTexture = MakeTexture(api, 0, 128, 32);
    CPicture rayPicture;
    WholePicture(rayPicture, rayTexture, 128, 32);

    CParticleSystemInfo sparkInfos[kTextures];
    for (int t = 0; t < kTextures; ++t) SparkInfo(sparkInfos[t], &pictures[t]);
    CParticleSystemInfo trailInfo;
    TrailSparkInfo(trailInfo, &pictures[1]);
    CBeamInfo rayInfo;
    RayInfo(rayInfo, &rayPicture);

    Effects fx;
    // Systems of one texture side by side, as a screen's effects of one kind are.
    for (int i = 0; i < kSystems; ++i) {
        auto s = std::make_unique<CParticleSystem>();
        // Multiplying first makes blocks of ten: systems 0 to 9 get info 0, 10 to 19 info 1, up to
        // 39 x 4 / 40 = 3. Dividing kTextures by kSystems first would give 0 for all.
        s->Init(&sparkInfos[i * kTextures / kSystems]);
        // Eight columns 125 apart and five rows 150 apart; the last system, 39, lands at (935,
        // 680), still on the screen.
        s->FireAt(float(60 + (i % 8) * 125), float(80 + (i / 8) * 150));
        fx.systems.push_back(std::move(s));
    }
    for (int i = 0; i < kBeams; ++i) {
        auto b = std::make_unique<CBeamSystem>();
        b->SetInfo(&rayInfo);
        b->FireAt(float(100 + i * 90), 384);
        fx.beams.push_back(std::move(b));
    }
    for (int i = 0; i < kTrails; ++i) {
        auto t = std::make_unique<CTrailEffect>();
        t->particles = new CParticleSystem;
        t->particles->Init(&trailInfo);
        fx.LaunchTrail(*t, i);
        fx.trails.push_back(std::move(t));
    }
    // Into the steady state: every system at its 250 live particles, the trails spread along their paths.
    for (int f = 0; f < 90; ++f) {
        fx.Update();
        // Every ninth frame the trails from f / 9 on get an extra step of three frames. Trail 0
        // gets one such step and trail 9 gets ten, so neighbours end up three frames apart. The 90
        // frames last 1.5 s, longer than the 1 s a spark lives, so the pools are full by the end.
        if (f % 9 == 0)
            for (int i = f / 9; i < kTrails; ++i) fx.trails[size_t(i)]->Update(kFrame * 3);
    }
    int particles = 0;
    for (const auto& s : fx.systems) particles += s->Alive();

    std::vector<hgeQuad> plain;
    // Taken once, after the warm-up. The effects move on afterwards while this list stays as it
    // is, so the quad count printed below is that of this one moment.
    RecordPlainQuads(plain, fx);

    // The CPU's part: until the frame is handed to the driver, before glFinish.
    double effectsSubmit = 0, plainSubmit = 0;
    auto effectsFrame = [&] {
        const double t0 = Seconds();
        if (!api->Gfx_BeginScene(0)) return;
        api->Gfx_Clear(0xFF000000);
        // The update is inside the timed part, so the effects' figures include simulation, while
        // the plain path only submits quads that are ready.
        fx.Update();
        fx.Render();
        api->Gfx_EndScene();
        effectsSubmit += Seconds() - t0;
        // Waits until the drawing is done. Otherwise work still queued from one path would be
        // charged to the other's next round.
        renderer->Finish();
    };
    auto plainFrame = [&] {
        const double t0 = Seconds();
        if (!api->Gfx_BeginScene(0)) return;
        api->Gfx_Clear(0xFF000000);
        for (const hgeQuad& q : plain) api->Gfx_RenderQuad(&q);
        api->Gfx_EndScene();
        plainSubmit += Seconds() - t0;
        renderer->Finish();
    };

    // Unmeasured frames, so that first-use costs on either path stay out of the result.
    for (int i = 0; i < 20; ++i) {
        effectsFrame();
        plainFrame();
    }
    // Both lambdas have been adding to these sums during the warm-up, so they are cleared before
    // the rounds begin.
    effectsSubmit = plainSubmit = 0;
    double effectsTime = 0, plainTime = 0, updateTime = 0, particleTime = 0;
    uint64_t effectsDraws = 0, plainDraws = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The renderer's counter keeps running across both paths; each round takes the difference.
        // Alternating the paths within a round spreads any drift in machine speed over both.
        uint64_t d0 = renderer->DrawCalls();
        double t0 = Seconds();
        for (int f = 0; f < kFramesPerRound; ++f) effectsFrame();
        effectsTime += Seconds() - t0;
        effectsDraws += renderer->DrawCalls() - d0;

        d0 = renderer->DrawCalls();
        t0 = Seconds();
        for (int f = 0; f < kFramesPerRound; ++f) plainFrame();
        plainTime += Seconds() - t0;
        plainDraws += renderer->DrawCalls() - d0;

        t0 = Seconds();
        for (int f = 0; f < kFramesPerRound; ++f) fx.Update();
        updateTime += Seconds() - t0;

        // This moves the particle systems 60 frames further than the beams and trails in each
        // round. That does not change the load, as the pools stay in their steady state.
        t0 = Seconds();
        for (int f = 0; f < kFramesPerRound; ++f) fx.UpdateParticles();
        particleTime += Seconds() - t0;
    }
    // 5 x 60 = 300 frames for each of the four measurements, so one divisor serves them all.
    const double frames = double(kRounds) * kFramesPerRound;
    const double effectsMs = effectsTime / frames * 1000.0, plainMs = plainTime / frames * 1000.0;

    // Counted after the last round, unlike the particles, which were counted before the first.
    int beams = 0;
    for (const auto& b : fx.beams) beams += b->Alive();
    std::printf("\neffects_bench: %s\n", renderer->Describe().c_str());
    std::printf("%d particle systems, %d live particles; %d beam systems, %d beams; %d trails in flight; "
                "%zu quads a frame\n",
                kSystems, particles, kBeams, beams, kTrails, plain.size());
    const double effectsCpu = effectsSubmit / frames * 1000.0, plainCpu = plainSubmit / frames * 1000.0;
    std::printf("%28s %10s %14s %12s\n", "", "ms/frame", "submit ms/frame", "draws/frame");
    std::printf("%28s %10.3f %14.3f %12.1f\n", "effects: update + drawing", effectsMs, effectsCpu,
                double(effectsDraws) / frames);
    std::printf("%28s %10.3f %14.3f %12.1f\n", "plain engine quads", plainMs, plainCpu,
                double(plainDraws) / frames);
    // Above 1, the effects cost more than the plain quads: first for the whole frame up to Finish,
    // then for the CPU's part.
    std::printf("%28s %10.2f %14.2f\n", "ratio", effectsMs / plainMs, effectsCpu / plainCpu);
    std::printf("%28s %10.3f\n", "update alone, all effects", updateTime / frames * 1000.0);
    std::printf("%28s %10.3f\n", "update alone, the particles", particleTime / frames * 1000.0);

    // Left to the end of main, the effects would be destroyed after the engine is gone. They go
    // first, then the textures their pictures name, then the engine.
    fx.systems.clear();
    fx.beams.clear();
    fx.trails.clear();
    for (HTEXTURE t : textures) api->Texture_Free(t);
    api->Texture_Free(rayTexture);
    api->System_Shutdown();
    api->Release();
    g_hge = nullptr;
    return 0;
}
