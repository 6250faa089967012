// GfxHarness.cpp: graphics test engines.
#include "support/GfxHarness.h"

#include "engine/EngineHooks.h"

namespace {

// Both engines below call this in their constructors, so the states are in place before Start()
// runs System_Initiate, and a test can still change one in between.
void SetGameStates(HGE_Impl* hge) {
    hge->System_SetStateInt(HGE_SCREENWIDTH, 1024);
    hge->System_SetStateInt(HGE_SCREENHEIGHT, 768);
    hge->System_SetStateInt(HGE_SCREENBPP, 32);
    hge->System_SetStateBool(HGE_ZBUFFER, true);
    hge->System_SetStateBool(HGE_DEPTHTEST, false);
    hge->System_SetStateBool(HGE_TEXTUREFILTER, false);
    hge->System_SetStateBool(HGE_WIDESCREEN, true);
    hge->System_SetStateBool(HGE_WINDOWED, false);
    hge->System_SetStateBool(HGE_USESOUND, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

CRecordingGraphics::CRecordingGraphics() {
    plat::SetVideoForTests(&video);
    plat::SetClockForTests(&clock);
    plat::SetGlRendererForTests(&renderer);
    g_windowedModeAvailable = true;
    g_requestVideoMode = nullptr;
    hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    SetGameStates(hge);
    SetDesktop(1024, 768);
}

CRecordingGraphics::~CRecordingGraphics() {
    if (hge) {
        // The engine shuts down while the test video, clock and renderer are still installed; the
        // hooks are cleared after it, before those members are destroyed.
        hge->System_Shutdown();
        hge->Release();
    }
    g_windowedModeAvailable = true;
    g_requestVideoMode = nullptr;
    plat::SetGlRendererForTests(nullptr);
    plat::SetClockForTests(nullptr);
    plat::SetVideoForTests(nullptr);
}

void CRecordingGraphics::SetDesktop(int width, int height, int refresh, std::vector<plat::DisplayMode> modes) {
    video.desktop = {width, height, refresh};
    // SetDesktop(1920, 1080) gives a list of one mode, 1920 x 1080 at the default 60 Hz.
    video.modes = modes.empty() ? std::vector<plat::DisplayMode>{{width, height, refresh}} : std::move(modes);
}

bool CRecordingGraphics::Start() { return hge->System_Initiate(); }

std::vector<RecordedQuad> CRecordingGraphics::Quads() const {
    std::vector<RecordedQuad> quads;
    // Only what the renderer has received is seen here: quads still waiting in the engine's batch
    // are missing until a Flush.
    for (const auto& draw : renderer.draws) {
        if (draw.kind != plat::CGlRecordingRenderer::DrawRecord::Batch || draw.primitive != plat::GlPrimitive::Quads)
            continue;
        // Four vertices make a quad: 8 give two, and a remainder under four is left out. Adding to
        // i rather than subtracting from the size keeps an empty list from wrapping round.
        for (size_t i = 0; i + 4 <= draw.vertices.size(); i += 4) {
            RecordedQuad q;
            for (int k = 0; k < 4; ++k) {
                const plat::GlVertex& g = draw.vertices[i + k];
                q.v[k] = hgeVertex{g.x, g.y, g.z, g.col, g.u, g.v};
            }
            // The record holds the renderer's texture, while tests compare engine handles, so it
            // is mapped back, or set to 0 when there is no graphics object.
            q.tex = hge->gfx ? hge->gfx->TextureFromRenderer(draw.state.texture) : 0;
            q.blend = draw.state.blendBits;
            quads.push_back(q);
        }
    }
    return quads;
}

// ---------------------------------------------------------------------------------------------------------

CDesktopSdlVideo::CDesktopSdlVideo(int desktopWidth, int desktopHeight) {
    desktop = {desktopWidth, desktopHeight, 60};
    modes = {{1024, 768, 60}, {desktopWidth, desktopHeight, 60}};
}

bool CDesktopSdlVideo::GetDesktopMode(plat::DisplayMode& mode) {
    mode = desktop;
    return true;
}

bool CDesktopSdlVideo::CreateWindow(const char* title, int w, int h, bool fullscreen) {
    // SDL is not asked for full screen: with a 1920 x 1080 desktop, a full-screen request for 1024
    // x 768 opens a 1920 x 1080 window. SetWindowMode follows the same rule.
    if (fullscreen) return sdl_.CreateWindow(title, desktop.width, desktop.height, false);
    return sdl_.CreateWindow(title, w, h, false);
}

bool CDesktopSdlVideo::SetWindowMode(int w, int h, bool fullscreen) {
    if (fullscreen) return sdl_.SetWindowMode(desktop.width, desktop.height, false);
    return sdl_.SetWindowMode(w, h, false);
}

bool CDesktopSdlVideo::PollEvent(plat::PlatformEvent& event) {
    plat::PlatformEvent ignored;
    // The SDL queue is emptied so events do not pile up, but none is passed on and the caller's
    // event stays untouched.
    while (sdl_.PollEvent(ignored)) {
    }
    return false;
}

void CDesktopSdlVideo::GetMouseState(int* x, int* y, bool* inside) {
    if (x) *x = 0;
    if (y) *y = 0;
    if (inside) *inside = false;
}

// The GL driver's own process-lifetime blocks are dealt with once for every test (TestEnvironment.cpp).
CGlGraphics::CGlGraphics(int desktopWidth, int desktopHeight) : video(desktopWidth, desktopHeight) {
    plat::SetVideoForTests(&video);
    plat::SetClockForTests(&clock);
    // No recording renderer may stay installed here, or the drawing would not reach OpenGL.
    plat::SetGlRendererForTests(nullptr);
    g_windowedModeAvailable = true;
    g_requestVideoMode = nullptr;
    hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    SetGameStates(hge);
}

CGlGraphics::~CGlGraphics() {
    if (hge) {
        hge->System_Shutdown();
        hge->Release();
    }
    video.Shutdown();
    plat::SetClockForTests(nullptr);
    plat::SetVideoForTests(nullptr);
}

bool CGlGraphics::Start() { return hge->System_Initiate() && video.HasGL(); }

uint32_t CGlGraphics::Pixel(int x, int y) const {
    uint32_t argb = 0;
    // Batched quads are not in the drawable yet, so they are flushed before the pixel is read.
    hge->gfx->Flush();
    hge->gfx->Renderer()->ReadPixels(x, y, 1, 1, &argb);
    return argb;
}

HTEXTURE CGlGraphics::SolidTexture(int width, int height, uint32_t argb) const {
    const HTEXTURE tex = hge->Texture_Create(width, height);
    uint32_t* pixels = hge->Texture_Lock(tex, false, 0, 0, 0, 0);
    // Without a lock the handle is still returned, its pixels unfilled.
    if (!pixels) return tex;
    for (int i = 0; i < width * height; ++i) pixels[i] = argb;
    hge->Texture_Unlock(tex);
    return tex;
}

// ---------------------------------------------------------------------------------------------------------

hgeQuad MakeQuad(float x0, float y0, float x1, float y1, HTEXTURE tex, int blend, uint32_t color) {
    hgeQuad q{};
    // Texture coordinates run from 0 to 1, the whole texture: corners (10, 20) and (30, 40) put
    // v[2] at (30, 40) with texture corner (1, 1).
    q.v[0] = {x0, y0, 0, color, 0, 0};
    q.v[1] = {x1, y0, 0, color, 1, 0};
    q.v[2] = {x1, y1, 0, color, 1, 1};
    q.v[3] = {x0, y1, 0, color, 0, 1};
    q.tex = tex;
    q.blend = blend;
    return q;
}

// 0xFF804020 gives red 128, green 64 and blue 32; the alpha is ignored.
int Red(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int Green(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
int Blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }
