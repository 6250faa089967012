// EngineHarness.h: runs the real engine loop in-process with a scripted clock and scripted input.
//
// CScriptedVideo wraps a video service (the real SDL one on the offscreen driver, or the headless double)
// and hands out queued events when the loop has presented a given number of frames; a Quit at frame N
// ends the run there.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Video.h"

class CScriptedVideo final : public plat::IVideo {
public:
    explicit CScriptedVideo(plat::IVideo* inner) : inner_(inner) {}

    // Events given out once `frame` frames have been presented (0: before the first frame).
    void At(int frame, const plat::PlatformEvent& event) { script_[frame].push_back(event); }
    void QuitAt(int frame) {
        plat::PlatformEvent quit;
        quit.type = plat::PlatformEvent::Quit;
        At(frame, quit);
    }
    int Frames() const { return frames_; }

    bool Init() override { return inner_->Init(); }
    void Shutdown() override { inner_->Shutdown(); }
    std::string InitError() const override { return inner_->InitError(); }
    bool GetDesktopMode(plat::DisplayMode& mode) override { return inner_->GetDesktopMode(mode); }
    std::vector<plat::DisplayMode> GetDisplayModes() override { return inner_->GetDisplayModes(); }
    bool CreateWindow(const char* title, int w, int h, bool fs) override { return inner_->CreateWindow(title, w, h, fs); }
    void DestroyWindow() override { inner_->DestroyWindow(); }
    bool HasWindow() const override { return inner_->HasWindow(); }
    void ShowWindow() override { inner_->ShowWindow(); }
    void* WindowHandle() override { return inner_->WindowHandle(); }
    bool HasGL() const override { return inner_->HasGL(); }
    void SetTitle(const char* utf8) override { inner_->SetTitle(utf8); }
    bool SetWindowMode(int w, int h, bool fs) override { return inner_->SetWindowMode(w, h, fs); }
    void GetWindowSize(int* w, int* h) override { inner_->GetWindowSize(w, h); }
    void GetDrawableSize(int* w, int* h) override { inner_->GetDrawableSize(w, h); }
    void SetIcon(const uint32_t* argb, int w, int h) override { inner_->SetIcon(argb, w, h); }
    void RestoreFromMaximize() override { inner_->RestoreFromMaximize(); }
    bool SetSwapInterval(int interval) override { return inner_->SetSwapInterval(interval); }
    void SwapBuffers() override {
        inner_->SwapBuffers();
        ++frames_;
        if (onFrame) onFrame(frames_);
    }
    // Called after each presented frame with the number presented so far: a look into the running game.
    std::function<void(int)> onFrame;
    bool PollEvent(plat::PlatformEvent& event) override {
        for (auto it = script_.begin(); it != script_.end() && it->first <= frames_; ++it) {
            if (!it->second.empty()) {
                event = it->second.front();
                it->second.erase(it->second.begin());
                return true;
            }
        }
        // Whatever the real window reports is dropped: the script alone drives the run.
        plat::PlatformEvent ignored;
        while (inner_->PollEvent(ignored)) {
        }
        return false;
    }
    void WarpMouse(int x, int y) override { inner_->WarpMouse(x, y); }
    void ShowSystemCursor(bool show) override { inner_->ShowSystemCursor(show); }
    void GetMouseState(int* x, int* y, bool* inside) override { inner_->GetMouseState(x, y, inside); }

private:
    plat::IVideo* inner_;
    std::map<int, std::vector<plat::PlatformEvent>> script_;
    int frames_ = 0;
};

// Installs a video service and a clock for the test's lifetime.
class CScopedPlatform {
public:
    CScopedPlatform(plat::IVideo* video, plat::IClock* clock) {
        plat::SetVideoForTests(video);
        plat::SetClockForTests(clock);
    }
    ~CScopedPlatform() {
        plat::SetVideoForTests(nullptr);
        plat::SetClockForTests(nullptr);
    }
};
