// Video.cpp: the SDL2 window with its OpenGL context, and the headless double.
#include "platform/Video.h"

#include <SDL.h>

#include "platform/KeyMap.h"

namespace plat {

namespace {

IVideo* g_videoOverride = nullptr;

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

bool CSdlVideo::Init() {
    if (initialised_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    initialised_ = true;
    return true;
}

void CSdlVideo::Shutdown() {
    DestroyWindow();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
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
    context_ = SDL_GL_CreateContext(AsWindow(window_));
    if (!context_) {
        DestroyWindow();
        return false;
    }
    SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(context_));
    return true;
}

void CSdlVideo::DestroyWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(AsWindow(window_));
    window_ = nullptr;
}

void CSdlVideo::ShowWindow() {
    if (window_) SDL_ShowWindow(AsWindow(window_));
}

void CSdlVideo::SetTitle(const char* utf8) {
    if (window_ && utf8) SDL_SetWindowTitle(AsWindow(window_), utf8);
}

bool CSdlVideo::SetWindowMode(int width, int height, bool fullscreen) {
    if (!window_) return false;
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

void CSdlVideo::GetWindowSize(int* width, int* height) {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(AsWindow(window_), &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void CSdlVideo::GetDrawableSize(int* width, int* height) {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(AsWindow(window_), &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void CSdlVideo::RestoreFromMaximize() {
    if (window_) SDL_RestoreWindow(AsWindow(window_));
}

bool CSdlVideo::SetSwapInterval(int interval) { return context_ && SDL_GL_SetSwapInterval(interval) == 0; }

void CSdlVideo::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(AsWindow(window_));
}

bool CSdlVideo::PollEvent(PlatformEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        out = PlatformEvent{};
        switch (e.type) {
        case SDL_QUIT:
            out.type = PlatformEvent::Quit;
            return true;
        case SDL_WINDOWEVENT:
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
    return false;
}

void CSdlVideo::WarpMouse(int x, int y) {
    if (window_) SDL_WarpMouseInWindow(AsWindow(window_), x, y);
}

void CSdlVideo::ShowSystemCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void CSdlVideo::GetMouseState(int* x, int* y, bool* inside) {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    if (x) *x = mx;
    if (y) *y = my;
    if (inside) *inside = window_ && SDL_GetMouseFocus() == AsWindow(window_);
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
    if (w) *w = width;
    if (h) *h = height;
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

IVideo* Video() {
    static CSdlVideo sdlVideo;
    return g_videoOverride ? g_videoOverride : &sdlVideo;
}

void SetVideoForTests(IVideo* video) { g_videoOverride = video; }

}  // namespace plat
