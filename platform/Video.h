// Video.h: the window, its OpenGL context, the display modes and the event pump.
//
// Stands in for the engine's Win32 window (RegisterClass/CreateWindowEx, the window procedure's messages,
// GetSystemMetrics, the Direct3D adapter's mode list and desktop mode). Real: SDL2 with an OpenGL 3.3
// core context; full screen is SDL_WINDOW_FULLSCREEN_DESKTOP (borderless, desktop size). Test double:
// CHeadlessVideo, no window and no GL, with a settable desktop and mode list and a scripted event queue.
//
// Linux differences: the window manager owns the title bar, so a double click on it cannot be seen;
// a maximise request of the window is reported as MaximizeRequest instead (and undone by the engine).
// Events already carry the Windows virtual-key codes the game uses (see KeyMap.h), and a key-down the
// character the player's keyboard layout typed (SDL's text input, merged into the key-down).
// The window, its drawable and the mouse are measured in what the game really got: without a window
// manager a full-screen request is not granted, and SDL would report the size it asked for.
// SDL's own fallback to its invisible offscreen driver is refused unless SDL_VIDEODRIVER names a driver:
// a game nobody can see must say so and stop. When the X server goes away, Xlib's I/O error is caught
// (Xlib would otherwise exit on the spot, with no save); from then on no SDL call is made and the next
// poll reports DisplayLost, so the game leaves through its normal shut-down.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace plat {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

// Modifier bits, numbered as the engine's input flags.
enum : int {
    MOD_SHIFT = 1,
    MOD_CTRL = 2,
    MOD_ALT = 4,
    MOD_CAPSLOCK = 8,
    MOD_SCROLLLOCK = 16,
    MOD_NUMLOCK = 32,
};

struct PlatformEvent {
    enum Type {
        None,
        Quit,            // the window's close button, or the session asks the program to end
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        MouseWheel,
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        MaximizeRequest,  // stands in for a double click on the title bar
        Exposed,          // the window must be repainted
        DisplayLost,      // the X server or the compositor went away: nothing can be shown any more
    };
    Type type = None;
    int key = 0;        // virtual-key code (KeyDown, KeyUp), or 0 for keys the game does not know
    int mods = 0;       // MOD_ bits held or toggled at the time of the event
    bool repeat = false;  // keyboard auto-repeat
    int button = 0;     // 1 left, 2 right, 4 middle (the engine's mouse keys)
    int clicks = 1;     // 2, 4, ... for the second press of a double click
    int x = 0, y = 0;   // window pixels (mouse events)
    int wheel = 0;      // notches, up positive
    int chr = -1;       // KeyDown: the character typed (Windows-1252), 0 none; -1 when no text came with it
};

class IVideo {
public:
    virtual ~IVideo() = default;

    // False when there is no display to show the game on; InitError then says what was tried.
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual std::string InitError() const { return ""; }

    virtual bool GetDesktopMode(DisplayMode& mode) = 0;
    virtual std::vector<DisplayMode> GetDisplayModes() = 0;

    // A hidden window with an OpenGL 3.3 core context, client size w x h or desktop-size full screen.
    virtual bool CreateWindow(const char* title, int width, int height, bool fullscreen) = 0;
    virtual void DestroyWindow() = 0;
    virtual bool HasWindow() const = 0;
    virtual void ShowWindow() = 0;
    virtual void* WindowHandle() = 0;
    virtual bool HasGL() const = 0;

    virtual void SetTitle(const char* utf8) = 0;
    // Windowed: client size w x h, centred; full screen: desktop-size borderless.
    virtual bool SetWindowMode(int width, int height, bool fullscreen) = 0;
    // The size the window really has (window units) and its drawable (pixels); the two differ on a
    // scaled desktop.
    virtual void GetWindowSize(int* width, int* height) = 0;
    virtual void GetDrawableSize(int* width, int* height) = 0;
    // The window's icon, 0xAARRGGBB pixels, rows top first.
    virtual void SetIcon(const uint32_t* argb, int width, int height) {}
    virtual void RestoreFromMaximize() = 0;

    // 1 vertical sync, 0 immediate; false when the driver refuses.
    virtual bool SetSwapInterval(int interval) = 0;
    virtual void SwapBuffers() = 0;

    virtual bool PollEvent(PlatformEvent& event) = 0;
    virtual void WarpMouse(int x, int y) = 0;
    virtual void ShowSystemCursor(bool show) = 0;
    virtual void GetMouseState(int* x, int* y, bool* inside) = 0;
};

class CSdlVideo final : public IVideo {
public:
    ~CSdlVideo() override;
    bool Init() override;
    void Shutdown() override;
    std::string InitError() const override { return initError_; }
    bool GetDesktopMode(DisplayMode& mode) override;
    std::vector<DisplayMode> GetDisplayModes() override;
    bool CreateWindow(const char* title, int width, int height, bool fullscreen) override;
    void DestroyWindow() override;
    bool HasWindow() const override { return window_ != nullptr; }
    void ShowWindow() override;
    void* WindowHandle() override { return window_; }
    bool HasGL() const override { return context_ != nullptr; }
    void SetTitle(const char* utf8) override;
    bool SetWindowMode(int width, int height, bool fullscreen) override;
    void GetWindowSize(int* width, int* height) override;
    void GetDrawableSize(int* width, int* height) override;
    void SetIcon(const uint32_t* argb, int width, int height) override;
    void RestoreFromMaximize() override;
    bool SetSwapInterval(int interval) override;
    void SwapBuffers() override;
    bool PollEvent(PlatformEvent& event) override;
    void WarpMouse(int x, int y) override;
    void ShowSystemCursor(bool show) override;
    void GetMouseState(int* x, int* y, bool* inside) override;

    // True once the display went away; every call is then a no-op.
    static bool DisplayLost();

private:
    bool Usable() const { return window_ && !DisplayLost(); }
    void MeasureWindow();
    bool InitDriver(const char* driver);

    bool initialised_ = false;
    bool lostReported_ = false;
    std::string initError_;
    bool sizeKnown_ = false;      // the measured sizes below are current
    int realWidth_ = 0, realHeight_ = 0, realDrawableW_ = 0, realDrawableH_ = 0;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the client size a window must keep
};

// No window and no GL: a desktop and mode list that tests set, and events that tests queue.
class CHeadlessVideo final : public IVideo {
public:
    CHeadlessVideo();
    bool Init() override { return initWorks; }
    void Shutdown() override {}
    std::string InitError() const override { return initWorks ? "" : initError; }
    bool GetDesktopMode(DisplayMode& mode) override;
    std::vector<DisplayMode> GetDisplayModes() override { return modes; }
    bool CreateWindow(const char* title, int width, int height, bool fullscreen) override;
    void DestroyWindow() override { window = false; }
    bool HasWindow() const override { return window; }
    void ShowWindow() override { shown = true; }
    void* WindowHandle() override { return window ? this : nullptr; }
    bool HasGL() const override { return false; }
    void SetTitle(const char* utf8) override { title = utf8 ? utf8 : ""; }
    bool SetWindowMode(int width, int height, bool fullscreen) override;
    void GetWindowSize(int* width, int* height) override;
    void GetDrawableSize(int* width, int* height) override;
    void SetIcon(const uint32_t* argb, int w, int h) override { iconWidth = w; iconHeight = h; }
    void RestoreFromMaximize() override { ++restoreCalls; }
    bool SetSwapInterval(int interval) override { swapInterval = interval; return swapIntervalWorks; }
    void SwapBuffers() override { ++swaps; }
    bool PollEvent(PlatformEvent& event) override;
    void WarpMouse(int x, int y) override { mouseX = x; mouseY = y; }
    void ShowSystemCursor(bool show) override { systemCursor = show; }
    void GetMouseState(int* x, int* y, bool* inside) override;

    // What tests set and read.
    bool initWorks = true;
    std::string initError = "headless: no display";
    bool desktopKnown = true;
    DisplayMode desktop{1920, 1080, 60};
    std::vector<DisplayMode> modes;
    std::deque<PlatformEvent> events;
    bool window = false;
    bool shown = false;
    bool fullscreen = false;
    int width = 0, height = 0;        // what was asked for
    int grantedWidth = 0, grantedHeight = 0;  // when set, the size the window keeps whatever is asked
    double pixelRatio = 1.0;          // drawable pixels per window unit
    int iconWidth = 0, iconHeight = 0;
    std::string title;
    int swapInterval = 0;
    bool swapIntervalWorks = true;
    int swaps = 0;
    int restoreCalls = 0;
    int windowModeChanges = 0;  // SetWindowMode calls
    int mouseX = 0, mouseY = 0;
    bool mouseInside = true;
    bool systemCursor = true;
};

// The video service the engine uses; a CSdlVideo unless a test set another (nullptr restores it).
IVideo* Video();
void SetVideoForTests(IVideo* video);

// Queues in SDL what a real keyboard sends for one key press (SDL scancode, keycode and KMOD_ bits),
// followed by its text when text is given, so tests can drive CSdlVideo::PollEvent. Text alone (key
// scancode 0) stands for an input method's late text.
void PushSdlKeyForTests(int sdlScancode, int sdlKeycode, int sdlMods, const char* text);

}  // namespace plat
