// RunVideo.h: the scripted video of the whole-program runs.
//
// CRunVideo wraps CScriptedVideo with a scripted clock that moves one frame per presented frame and a look
// at the running game before each frame is presented (`onFrame`, given the frames presented so far).
// Clicks, moves and keys are queued at frames; logical points are put where the window shows them, the
// logical screen fitted and centred in the window as the letterbox does.
#pragma once

#include <algorithm>
#include <functional>

#include "platform/Clock.h"
#include "platform/Video.h"
#include "support/EngineHarness.h"

class CRunVideo final : public plat::IVideo {
public:
    static constexpr double FrameTime = 1.0 / 60.0;

    CRunVideo(plat::IVideo* inner, plat::CScriptedClock* clock) : script(inner), clock_(clock) {}

    bool Init() override { return script.Init(); }
    void Shutdown() override { script.Shutdown(); }
    std::string InitError() const override { return script.InitError(); }
    bool GetDesktopMode(plat::DisplayMode& mode) override { return script.GetDesktopMode(mode); }
    std::vector<plat::DisplayMode> GetDisplayModes() override { return script.GetDisplayModes(); }
    bool CreateWindow(const char* t, int w, int h, bool fs) override { return script.CreateWindow(t, w, h, fs); }
    void DestroyWindow() override { script.DestroyWindow(); }
    bool HasWindow() const override { return script.HasWindow(); }
    void ShowWindow() override { script.ShowWindow(); }
    void* WindowHandle() override { return script.WindowHandle(); }
    bool HasGL() const override { return script.HasGL(); }
    void SetTitle(const char* utf8) override { script.SetTitle(utf8); }
    bool SetWindowMode(int w, int h, bool fs) override { return script.SetWindowMode(w, h, fs); }
    void GetWindowSize(int* w, int* h) override { script.GetWindowSize(w, h); }
    void GetDrawableSize(int* w, int* h) override { script.GetDrawableSize(w, h); }
    void SetIcon(const uint32_t* argb, int w, int h) override { script.SetIcon(argb, w, h); }
    void RestoreFromMaximize() override { script.RestoreFromMaximize(); }
    bool SetSwapInterval(int interval) override { return script.SetSwapInterval(interval); }
    void SwapBuffers() override {
        if (onFrame) onFrame(script.Frames());
        script.SwapBuffers();
        clock_->Advance(FrameTime);
    }
    bool PollEvent(plat::PlatformEvent& event) override { return script.PollEvent(event); }
    void WarpMouse(int x, int y) override { script.WarpMouse(x, y); }
    void ShowSystemCursor(bool show) override { script.ShowSystemCursor(show); }
    void GetMouseState(int* x, int* y, bool* inside) override { script.GetMouseState(x, y, inside); }

    // A left press and release at the window's centre, the logical screen's centre in any letterbox.
    void ClickAt(int frame) {
        plat::PlatformEvent down = Mouse(plat::PlatformEvent::MouseDown, 512, 384);
        plat::PlatformEvent up = Mouse(plat::PlatformEvent::MouseUp, 512, 384);
        script.At(frame, down);
        script.At(frame, up);
    }
    // A left press at a logical point at `frame`, its release on the next frame.
    void ClickLogicalAt(int frame, double lx, double ly) {
        int x = 0, y = 0;
        ToWindow(lx, ly, &x, &y);
        script.At(frame, Mouse(plat::PlatformEvent::MouseDown, x, y));
        script.At(frame + 1, Mouse(plat::PlatformEvent::MouseUp, x, y));
    }
    void MoveLogicalAt(int frame, double lx, double ly) {
        int x = 0, y = 0;
        ToWindow(lx, ly, &x, &y);
        script.At(frame, Mouse(plat::PlatformEvent::MouseMove, x, y));
    }
    // The pointer moved to a logical point at `frame`, pressed there on the next frame, released on the one
    // after.
    void MoveAndClickLogicalAt(int frame, double lx, double ly) {
        MoveLogicalAt(frame, lx, ly);
        ClickLogicalAt(frame + 1, lx, ly);
    }
    // A key press and release with its character.
    void KeyAt(int frame, int key, int chr) {
        plat::PlatformEvent down;
        down.type = plat::PlatformEvent::KeyDown;
        down.key = key;
        down.chr = chr;
        plat::PlatformEvent up = down;
        up.type = plat::PlatformEvent::KeyUp;
        script.At(frame, down);
        script.At(frame, up);
    }

    CScriptedVideo script;
    std::function<void(int frame)> onFrame;

private:
    static plat::PlatformEvent Mouse(plat::PlatformEvent::Type type, int x, int y) {
        plat::PlatformEvent event;
        event.type = type;
        if (type != plat::PlatformEvent::MouseMove) event.button = 1;
        event.x = x;
        event.y = y;
        return event;
    }
    void ToWindow(double lx, double ly, int* x, int* y) {
        int w = 1024, h = 768;
        script.GetWindowSize(&w, &h);
        const double k = std::min(w / 1024.0, h / 768.0);
        *x = static_cast<int>((w - 1024 * k) / 2 + lx * k);
        *y = static_cast<int>((h - 768 * k) / 2 + ly * k);
    }

    plat::CScriptedClock* clock_;
};
