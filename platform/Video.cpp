// Video.cpp: the SDL2 window with its OpenGL context, and the headless double.
#include "platform/Video.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/KeyMap.h"
#include "platform/Utf8.h"

namespace plat {

namespace {

IVideo* g_videoOverride = nullptr;

// Set inside Xlib's I/O error handler, read on the main thread after the Xlib call returns.
std::atomic<bool> g_displayLost{false};

// Xlib calls this when the connection to the X server breaks. It must not touch the display; it only
// records the loss, so the game can leave through its shut-down (and save) once the call returns.
int OnXIOError(Display*) {
    if (!g_displayLost.exchange(true)) {
        static const char kText[] = "Quillmoor3: the display went away; saving and closing.\n";
        (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
        // Should anything still hang on the dead connection, the process ends by itself.
        alarm(20);
    }
    return 0;
}

// Xlib's default here is exit(), which would skip the save and run the static destructors on a dead
// connection. Returning leaves the display marked broken: every later Xlib call on it returns at once.
void OnXIOErrorExit(Display*, void*) {}

bool IsInvisibleDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                    std::strcmp(name, "evdev") == 0);
}

SDL_Window* AsWindow(void* window) { return static_cast<SDL_Window*>(window); }

int ModsFromSdl(Uint16 sdlMods) {
    int mods = 0;
    if (sdlMods & KMOD_SHIFT) mods |= MOD_SHIFT;
    if (sdlMods & KMOD_CTRL) mods |= MOD_CTRL;
    if (sdlMods & KMOD_ALT) mods |= MOD_ALT;
    if (sdlMods & KMOD_CAPS) mods |= MOD_CAPSLOCK;
    if (sdlMods & KMOD_NUM) mods |= MOD_NUMLOCK;
    if (sdlMods & KMOD_SCROLL) mods |= MOD_SCROLLLOCK;
    return mods;
}

int ButtonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// SDL
// ---------------------------------------------------------------------------------------------------------

CSdlVideo::~CSdlVideo() { Shutdown(); }

bool CSdlVideo::DisplayLost() { return g_displayLost.load(); }

bool CSdlVideo::InitDriver(const char* driver) {
    // Over an empty SDL_VIDEODRIVER too, which SDL would read as "try every driver".
    if (driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (driver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return ok;
}

bool CSdlVideo::Init() {
    if (initialised_) return true;
    if (DisplayLost()) return false;
    initError_.clear();
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named && named[0]) {
        // Tests and the benchmark name their driver, offscreen included.
        if (!InitDriver(nullptr)) {
            initError_ = std::string(named) + " (" + SDL_GetError() + ")";
            return false;
        }
    } else {
        // Every real driver in SDL's order; SDL's own fallback to an invisible one is not taken.
        bool ok = false;
        const int count = SDL_GetNumVideoDrivers();
        for (int i = 0; i < count && !ok; ++i) {
            const char* driver = SDL_GetVideoDriver(i);
            if (!driver || IsInvisibleDriver(driver)) continue;
            ok = InitDriver(driver);
            if (!ok) {
                if (!initError_.empty()) initError_ += ", ";
                initError_ += std::string(driver) + " (" + SDL_GetError() + ")";
            }
        }
        if (!ok) {
            if (initError_.empty()) initError_ = "no video driver";
            return false;
        }
        initError_.clear();
    }
    const char* current = SDL_GetCurrentVideoDriver();
    if (current && std::strcmp(current, "x11") == 0) XSetIOErrorHandler(OnXIOError);
    initialised_ = true;
    return true;
}

void CSdlVideo::Shutdown() {
    DestroyWindow();
    // On a dead connection SDL's clean-up would wait for the server for ever; the process ends soon.
    if (initialised_ && !DisplayLost()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    initialised_ = false;
}

bool CSdlVideo::GetDesktopMode(DisplayMode& mode) {
    if (!Init()) return false;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
    mode = {desktop.w, desktop.h, desktop.refresh_rate};
    return desktop.w > 0 && desktop.h > 0;
}

std::vector<DisplayMode> CSdlVideo::GetDisplayModes() {
    std::vector<DisplayMode> modes;
    if (!Init()) return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate});
    }
    return modes;
}

bool CSdlVideo::CreateWindow(const char* title, int width, int height, bool fullscreen) {
    if (!Init()) return false;
    DestroyWindow();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!window_) return false;
    sizeKnown_ = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(AsWindow(window_), &info) && info.subsystem == SDL_SYSWM_X11)
        XSetIOErrorExitHandler(info.info.x11.display, OnXIOErrorExit, nullptr);
    context_ = SDL_GL_CreateContext(AsWindow(window_));
    if (!context_) {
        DestroyWindow();
        return false;
    }
    SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(context_));
    return true;
}

void CSdlVideo::DestroyWindow() {
    // After a display loss the handles are only forgotten: SDL would spin on the dead connection.
    if (!DisplayLost()) {
        if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        if (window_) SDL_DestroyWindow(AsWindow(window_));
    }
    context_ = nullptr;
    window_ = nullptr;
    sizeKnown_ = false;
}

void CSdlVideo::ShowWindow() {
    if (!Usable()) return;
    SDL_ShowWindow(AsWindow(window_));
    sizeKnown_ = false;
}

void CSdlVideo::SetTitle(const char* utf8) {
    if (Usable() && utf8) SDL_SetWindowTitle(AsWindow(window_), utf8);
}

void CSdlVideo::SetIcon(const uint32_t* argb, int width, int height) {
    if (!Usable() || !argb || width <= 0 || height <= 0) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(AsWindow(window_), surface);
    SDL_FreeSurface(surface);
}

bool CSdlVideo::SetWindowMode(int width, int height, bool fullscreen) {
    if (!Usable()) return false;
    sizeKnown_ = false;
    windowedWidth_ = width;
    windowedHeight_ = height;
    if (fullscreen) {
        SDL_SetWindowResizable(AsWindow(window_), SDL_FALSE);
        return SDL_SetWindowFullscreen(AsWindow(window_), SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    if (SDL_SetWindowFullscreen(AsWindow(window_), 0) != 0) return false;
    // Resizable only so that the window manager offers to maximise it (the stand-in for the title-bar
    // double click); any other size the player drags it to is put back.
    SDL_SetWindowResizable(AsWindow(window_), SDL_TRUE);
    SDL_SetWindowSize(AsWindow(window_), width, height);
    SDL_SetWindowPosition(AsWindow(window_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

// SDL reports the size it asked for; on X11 the server knows the size the window really has (a
// full-screen request that no window manager granted leaves it as it was). Measured again after every
// window event and mode change, not on every call: each measure is a round trip to the server.
void CSdlVideo::MeasureWindow() {
    if (sizeKnown_) return;
    int w = 0, h = 0, dw = 0, dh = 0;
    if (Usable()) {
        SDL_GetWindowSize(AsWindow(window_), &w, &h);
        SDL_GL_GetDrawableSize(AsWindow(window_), &dw, &dh);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(AsWindow(window_), &info) && info.subsystem == SDL_SYSWM_X11) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
                attributes.width > 0 && attributes.height > 0 && !DisplayLost()) {
                // X11 windows have no scale between window units and pixels.
                w = dw = attributes.width;
                h = dh = attributes.height;
            }
        }
        sizeKnown_ = !DisplayLost();
    }
    realWidth_ = w;
    realHeight_ = h;
    realDrawableW_ = dw;
    realDrawableH_ = dh;
}

void CSdlVideo::GetWindowSize(int* width, int* height) {
    MeasureWindow();
    if (width) *width = realWidth_;
    if (height) *height = realHeight_;
}

void CSdlVideo::GetDrawableSize(int* width, int* height) {
    MeasureWindow();
    if (width) *width = realDrawableW_;
    if (height) *height = realDrawableH_;
}

void CSdlVideo::RestoreFromMaximize() {
    if (!Usable()) return;
    SDL_RestoreWindow(AsWindow(window_));
    sizeKnown_ = false;
}

bool CSdlVideo::SetSwapInterval(int interval) {
    return context_ && !DisplayLost() && SDL_GL_SetSwapInterval(interval) == 0;
}

void CSdlVideo::SwapBuffers() {
    if (Usable()) SDL_GL_SwapWindow(AsWindow(window_));
}

// The character of a key-down comes in SDL's text event right behind it; it is taken into the
// key-down, as the engine delivered a key and its character in one message. -1 when no text followed
// (keys that type nothing, Ctrl with a letter) or the text is more than one character (an input
// method's commit, which is no key's character). Text that no key-down takes is dropped.
static int TakeTypedCharacter() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
        return -1;
    const char* p = next.text.text;
    const char* end = p + SDL_strlen(p);
    const int32_t first = NextUtf8CodePoint(p, end);
    if (first < 0 || p != end) return -1;
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return Cp1252FromCodePoint(first);
}

bool CSdlVideo::PollEvent(PlatformEvent& out) {
    SDL_Event e;
    while (initialised_ && !DisplayLost() && SDL_PollEvent(&e)) {
        out = PlatformEvent{};
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.type = PlatformEvent::Quit;
            return true;
        case SDL_WINDOWEVENT:
            sizeKnown_ = false;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = PlatformEvent::FocusGained; return true;
            case SDL_WINDOWEVENT_FOCUS_LOST: out.type = PlatformEvent::FocusLost; return true;
            case SDL_WINDOWEVENT_MINIMIZED: out.type = PlatformEvent::Minimized; return true;
            case SDL_WINDOWEVENT_RESTORED: out.type = PlatformEvent::Restored; return true;
            case SDL_WINDOWEVENT_MAXIMIZED: out.type = PlatformEvent::MaximizeRequest; return true;
            case SDL_WINDOWEVENT_EXPOSED: out.type = PlatformEvent::Exposed; return true;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                const Uint32 flags = SDL_GetWindowFlags(AsWindow(window_));
                if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) && windowedWidth_ > 0 &&
                    (e.window.data1 != windowedWidth_ || e.window.data2 != windowedHeight_))
                    SDL_SetWindowSize(AsWindow(window_), windowedWidth_, windowedHeight_);
                break;
            }
            default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? PlatformEvent::KeyDown : PlatformEvent::KeyUp;
            out.key = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
            out.mods = ModsFromSdl(e.key.keysym.mod);
            out.repeat = e.key.repeat != 0;
            if (e.type == SDL_KEYDOWN) out.chr = TakeTypedCharacter();
            GetMouseState(&out.x, &out.y, nullptr);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.button = ButtonFromSdl(e.button.button);
            if (!out.button) break;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::MouseDown : PlatformEvent::MouseUp;
            out.clicks = e.button.clicks;
            out.x = e.button.x;
            out.y = e.button.y;
            out.mods = ModsFromSdl(static_cast<Uint16>(SDL_GetModState()));
            return true;
        case SDL_MOUSEMOTION:
            out.type = PlatformEvent::MouseMove;
            out.x = e.motion.x;
            out.y = e.motion.y;
            out.mods = ModsFromSdl(static_cast<Uint16>(SDL_GetModState()));
            return true;
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) break;
            out.type = PlatformEvent::MouseWheel;
            out.wheel = notches;
            GetMouseState(&out.x, &out.y, nullptr);
            out.mods = ModsFromSdl(static_cast<Uint16>(SDL_GetModState()));
            return true;
        }
        default:
            break;
        }
    }
    if (DisplayLost() && !lostReported_) {
        lostReported_ = true;
        out = PlatformEvent{};
        out.type = PlatformEvent::DisplayLost;
        return true;
    }
    return false;
}

void CSdlVideo::WarpMouse(int x, int y) {
    if (Usable()) SDL_WarpMouseInWindow(AsWindow(window_), x, y);
}

void CSdlVideo::ShowSystemCursor(bool show) {
    if (initialised_ && !DisplayLost()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void CSdlVideo::GetMouseState(int* x, int* y, bool* inside) {
    int mx = 0, my = 0;
    if (initialised_ && !DisplayLost()) SDL_GetMouseState(&mx, &my);
    if (x) *x = mx;
    if (y) *y = my;
    if (inside) *inside = Usable() && SDL_GetMouseFocus() == AsWindow(window_);
}

// ---------------------------------------------------------------------------------------------------------
// Headless
// ---------------------------------------------------------------------------------------------------------

CHeadlessVideo::CHeadlessVideo() {
    modes = {{1024, 768, 60}, {1280, 1024, 60}, {1920, 1080, 60}};
}

bool CHeadlessVideo::GetDesktopMode(DisplayMode& mode) {
    if (!desktopKnown) return false;
    mode = desktop;
    return true;
}

bool CHeadlessVideo::CreateWindow(const char* title, int w, int h, bool fs) {
    window = true;
    this->title = title ? title : "";
    return SetWindowMode(w, h, fs);
}

bool CHeadlessVideo::SetWindowMode(int w, int h, bool fs) {
    ++windowModeChanges;
    fullscreen = fs;
    width = fs ? desktop.width : w;
    height = fs ? desktop.height : h;
    return window;
}

void CHeadlessVideo::GetWindowSize(int* w, int* h) {
    if (w) *w = grantedWidth > 0 ? grantedWidth : width;
    if (h) *h = grantedHeight > 0 ? grantedHeight : height;
}

void CHeadlessVideo::GetDrawableSize(int* w, int* h) {
    int ww = 0, wh = 0;
    GetWindowSize(&ww, &wh);
    if (w) *w = static_cast<int>(ww * pixelRatio);
    if (h) *h = static_cast<int>(wh * pixelRatio);
}

bool CHeadlessVideo::PollEvent(PlatformEvent& event) {
    if (events.empty()) return false;
    event = events.front();
    events.pop_front();
    return true;
}

void CHeadlessVideo::GetMouseState(int* x, int* y, bool* inside) {
    if (x) *x = mouseX;
    if (y) *y = mouseY;
    if (inside) *inside = mouseInside;
}

// ---------------------------------------------------------------------------------------------------------

// Never destroyed: a static destructor runs at exit, also from inside Xlib's exit on a lost display,
// where any SDL call would hang. The shell shuts the video down itself.
IVideo* Video() {
    static CSdlVideo* sdlVideo = new CSdlVideo;
    return g_videoOverride ? g_videoOverride : sdlVideo;
}

void SetVideoForTests(IVideo* video) { g_videoOverride = video; }

void PushSdlKeyForTests(int scancode, int keycode, int mods, const char* text) {
    SDL_Event e;
    if (scancode) {
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        e.key.keysym.sym = keycode;
        e.key.keysym.mod = static_cast<Uint16>(mods);
        SDL_PushEvent(&e);
    }
    if (text) {
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
}

}  // namespace plat
