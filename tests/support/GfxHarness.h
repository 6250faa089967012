// GfxHarness.h: the engine's graphics started for tests, on the recording renderer or on real OpenGL.
//
// CRecordingGraphics: the headless video double, a scripted clock and the recording renderer, with the
// engine's states set for the game's start-up (1024 x 768, z-buffer on, depth test off); Start() runs
// System_Initiate. Quads() gives every quad drawn so far with its engine texture and blend mode.
//
// CDesktopSdlVideo: the real SDL video on the offscreen driver (OpenGL through Mesa), but with a desktop
// and a mode list that the test sets: full screen is a window of the desktop's size, so the drawable is
// what a desktop-size full screen would give.
#pragma once

#include <memory>
#include <vector>

#include "engine/EngineGraphics.h"
#include "engine/HGE_Impl.h"
#include "platform/Clock.h"
#include "platform/GlRecordingRenderer.h"
#include "platform/Video.h"

struct RecordedQuad {
    hgeVertex v[4];
    HTEXTURE tex = 0;
    int blend = 0;
};

class CRecordingGraphics {
public:
    CRecordingGraphics();
    ~CRecordingGraphics();
    CRecordingGraphics(const CRecordingGraphics&) = delete;
    CRecordingGraphics& operator=(const CRecordingGraphics&) = delete;

    // The desktop (and, when modes is empty, a mode list holding just it) before Start.
    void SetDesktop(int width, int height, int refresh = 60, std::vector<plat::DisplayMode> modes = {});
    bool Start();

    std::vector<RecordedQuad> Quads() const;
    CEngineGraphics& Gfx() const { return *hge->gfx; }

    plat::CHeadlessVideo video;
    plat::CScriptedClock clock{100.0};
    plat::CGlRecordingRenderer renderer;
    HGE_Impl* hge = nullptr;
};

class CDesktopSdlVideo final : public plat::IVideo {
public:
    CDesktopSdlVideo(int desktopWidth, int desktopHeight);

    bool Init() override { return sdl_.Init(); }
    void Shutdown() override { sdl_.Shutdown(); }
    bool GetDesktopMode(plat::DisplayMode& mode) override;
    std::vector<plat::DisplayMode> GetDisplayModes() override { return modes; }
    bool CreateWindow(const char* title, int w, int h, bool fullscreen) override;
    void DestroyWindow() override { sdl_.DestroyWindow(); }
    bool HasWindow() const override { return sdl_.HasWindow(); }
    void ShowWindow() override {}
    void* WindowHandle() override { return sdl_.WindowHandle(); }
    bool HasGL() const override { return sdl_.HasGL(); }
    void SetTitle(const char* utf8) override {}
    bool SetWindowMode(int w, int h, bool fullscreen) override;
    void GetWindowSize(int* w, int* h) override { sdl_.GetWindowSize(w, h); }
    void GetDrawableSize(int* w, int* h) override { sdl_.GetDrawableSize(w, h); }
    void RestoreFromMaximize() override {}
    bool SetSwapInterval(int interval) override { return sdl_.SetSwapInterval(interval); }
    void SwapBuffers() override { sdl_.SwapBuffers(); }
    bool PollEvent(plat::PlatformEvent& event) override;
    void WarpMouse(int x, int y) override {}
    void ShowSystemCursor(bool show) override {}
    void GetMouseState(int* x, int* y, bool* inside) override;

    plat::DisplayMode desktop;
    std::vector<plat::DisplayMode> modes;

private:
    plat::CSdlVideo sdl_;
};

// An engine on CDesktopSdlVideo with real OpenGL, started with the game's states.
class CGlGraphics {
public:
    CGlGraphics(int desktopWidth, int desktopHeight);
    ~CGlGraphics();
    CGlGraphics(const CGlGraphics&) = delete;
    CGlGraphics& operator=(const CGlGraphics&) = delete;

    bool Start();
    CEngineGraphics& Gfx() const { return *hge->gfx; }
    // ARGB of one pixel of the drawable (top-left origin) as drawn so far in the open scene.
    uint32_t Pixel(int x, int y) const;
    // A texture of width x height pixels of one colour.
    HTEXTURE SolidTexture(int width, int height, uint32_t argb) const;

    CDesktopSdlVideo video;
    plat::CScriptedClock clock{100.0};
    HGE_Impl* hge = nullptr;
};

// One colour quad in logical units, clockwise from the top left.
hgeQuad MakeQuad(float x0, float y0, float x1, float y1, HTEXTURE tex, int blend, uint32_t color = 0xFFFFFFFF);

// Channels of an ARGB colour, for comparisons within a tolerance.
int Red(uint32_t argb);
int Green(uint32_t argb);
int Blue(uint32_t argb);
