// RunVideo.h: the scripted video of the whole-program runs, with a clock that moves one frame per
// presented frame, a look at the game before each frame is presented, and clicks given on the logical
// screen (fitted and centred in the window, as the letterbox shows it).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Video.h"
#include "support/EngineHarness.h"

class CRunScriptVideo final : public plat::IVideo {
public:
    static constexpr double FrameTime = 1.0 / 60.0;

    CRunScriptVideo(plat::IVideo* inner, plat::CScriptedClock* clock) : script(inner), clock_(clock) {}
    bool Init() override { return script.Init(); }
    void Shutdown() override { script.Shutdown(); }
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

    // Move to the logical point at `frame`, press on the next frame, release on the one after.
    void ClickAt(int frame, double x, double y) {
        int w = 1024, h = 768;
        script.GetWindowSize(&w, &h);
        const double k = std::min(w / 1024.0, h / 768.0);
        plat::PlatformEvent move;
        move.type = plat::PlatformEvent::MouseMove;
        move.x = int((w - 1024 * k) / 2 + x * k);
        move.y = int((h - 768 * k) / 2 + y * k);
        plat::PlatformEvent down = move;
        down.type = plat::PlatformEvent::MouseDown;
        down.button = 1;
        plat::PlatformEvent up = down;
        up.type = plat::PlatformEvent::MouseUp;
        script.At(frame, move);
        script.At(frame + 1, down);
        script.At(frame + 2, up);
    }

    CScriptedVideo script;
    std::function<void(int frame)> onFrame;

private:
    plat::CScriptedClock* clock_;
};
