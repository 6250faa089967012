// HGE_Input.cpp: the window procedure's input part and the engine's input queue.
//
// Stands in for WM_KEYDOWN/WM_SYSKEYDOWN, the mouse messages and WM_NCLBUTTONDBLCLK. Linux differences:
// Alt+F4 is normally the window manager's (it closes the window, as on Windows); every other Alt key,
// Alt+Enter included, reaches the game with the Alt flag. The window manager owns the title bar, so the
// double click on it is taken from a maximise request of the window, which is undone at once.
#include <cmath>
#include <cstring>

#include "engine/HGE_Impl.h"
#include "engine/Letterbox.h"
#include "engine/WideScreen.h"
#include "platform/KeyMap.h"

namespace {

const char* const kKeyNames[256] = {
    nullptr, "Left Mouse Button", "Right Mouse Button", nullptr, "Middle Mouse Button",
};

}  // namespace

void HGE_Impl::HandlePlatformEvent(const plat::PlatformEvent& e) {
    using plat::PlatformEvent;
    if (e.type != PlatformEvent::Quit && e.type != PlatformEvent::FocusGained &&
        e.type != PlatformEvent::FocusLost && e.type != PlatformEvent::Exposed)
        keyMods = e.mods;

    switch (e.type) {
    case PlatformEvent::Quit:
        // The close button: the exit callback may veto.
        if (!exitFunc || exitFunc()) quitRequested = true;
        break;
    case PlatformEvent::FocusGained:
    case PlatformEvent::Restored:
        if (!active) {
            active = true;
            if (focusGainFunc) focusGainFunc();
        }
        break;
    case PlatformEvent::FocusLost:
    case PlatformEvent::Minimized:
        if (active) {
            active = false;
            if (focusLostFunc) focusLostFunc();
        }
        break;
    case PlatformEvent::MaximizeRequest:
        video->RestoreFromMaximize();
        BuildEvent(INPUT_CAPTIONDBLCLICK, 0, 0, 0, 0);
        break;
    case PlatformEvent::Exposed:
        if (initiated && renderFunc && windowed) renderFunc();
        break;
    case PlatformEvent::KeyDown:
        if (e.key == HGEK_F4 && (e.mods & plat::MOD_ALT)) {
            if (!exitFunc || exitFunc()) quitRequested = true;
            break;
        }
        BuildEvent(INPUT_KEYDOWN, e.key, e.repeat ? HGEINP_REPEAT : 0, -1, -1);
        break;
    case PlatformEvent::KeyUp:
        BuildEvent(INPUT_KEYUP, e.key, 0, -1, -1);
        break;
    case PlatformEvent::MouseDown:
        // SDL counts the presses of a multi-click; every second one is the double click.
        BuildEvent(INPUT_MBUTTONDOWN, e.button, (e.clicks >= 2 && e.clicks % 2 == 0) ? HGEINP_REPEAT : 0, e.x, e.y);
        break;
    case PlatformEvent::MouseUp:
        BuildEvent(INPUT_MBUTTONUP, e.button, 0, e.x, e.y);
        break;
    case PlatformEvent::MouseMove:
        BuildEvent(INPUT_MOUSEMOVE, 0, 0, e.x, e.y);
        break;
    case PlatformEvent::MouseWheel:
        BuildEvent(INPUT_MOUSEWHEEL, 0, 0, e.x, e.y, e.wheel);
        break;
    case PlatformEvent::None:
        break;
    }
}

void HGE_Impl::BuildEvent(int type, int key, int flags, int x, int y, int wheel) {
    hgeInputEvent event{};
    event.type = type;
    event.chr = 0;

    if (type == INPUT_KEYDOWN) {
        if (!(flags & HGEINP_REPEAT) && key > 0 && key < 256) keyPressed[key] = 1;
        if (key > 0 && key < 256) keyState[key] = 1;
        event.chr = plat::CharFromVirtualKey(key, keyMods);
    } else if (type == INPUT_KEYUP) {
        if (key > 0 && key < 256) {
            keyReleased[key] = 1;
            keyState[key] = 0;
        }
        event.chr = plat::CharFromVirtualKey(key, keyMods);
    }

    if (type == INPUT_MOUSEWHEEL) {
        event.key = 0;
        event.wheel = wheel;
    } else {
        event.key = key;
        event.wheel = 0;
    }

    if (type == INPUT_MBUTTONDOWN && key > 0 && key < 256) {
        keyState[key] = 1;
        keyPressed[key] = 1;
    } else if (type == INPUT_MBUTTONUP && key > 0 && key < 256) {
        keyState[key] = 0;
        keyReleased[key] = 1;
        x = -1;  // the button-up reports the last known position
    }

    event.flags = flags | (keyMods & (HGEINP_SHIFT | HGEINP_CTRL | HGEINP_ALT | HGEINP_CAPSLOCK |
                                      HGEINP_SCROLLLOCK | HGEINP_NUMLOCK));

    if (type == INPUT_CAPTIONDBLCLICK) {
        event.flags = 0;
        event.x = 0;
        event.y = 0;
    } else if (x == -1) {
        event.x = mouseX;
        event.y = mouseY;
    } else {
        // Window units to the engine's mouse space (the display mode while the letterbox is active, the
        // logical screen otherwise) by the same fit the drawing uses.
        int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
        video->GetWindowSize(&windowW, &windowH);
        video->GetDrawableSize(&drawableW, &drawableH);
        const LetterboxGeometry geometry = ComputeLetterbox(wide, screenWidth, screenHeight, drawableW, drawableH);
        const int spaceW = geometry.spaceWidth, spaceH = geometry.spaceHeight;
        double sx = x, sy = y;
        if (windowW > 0 && windowH > 0 && drawableW > 0 && drawableH > 0)
            LetterboxWindowToSpace(geometry, drawableW, drawableH, windowW, windowH, x, y, &sx, &sy);
        long px = static_cast<long>(std::floor(sx)), py = static_cast<long>(std::floor(sy));
        if (px < 0) px = 0;
        if (px > spaceW - 1) px = spaceW - 1;
        if (py < 0) py = 0;
        if (py > spaceH - 1) py = spaceH - 1;
        event.x = static_cast<float>(px);
        event.y = static_cast<float>(py);
    }

    events.push_back(event);

    if (type == INPUT_KEYDOWN || type == INPUT_MBUTTONDOWN) {
        lastKey = key;
        lastChar = event.chr;
    } else if (type == INPUT_MOUSEMOVE) {
        mouseX = event.x;
        mouseY = event.y;
    } else if (type == INPUT_MOUSEWHEEL) {
        mouseWheel += event.wheel;
    }
}

void HGE_Impl::ClearFrameInput() {
    events.clear();
    std::memset(keyPressed, 0, sizeof keyPressed);
    std::memset(keyReleased, 0, sizeof keyReleased);
    lastKey = 0;
    lastChar = 0;
    mouseWheel = 0;
}

void HGE_Impl::Input_GetMousePos(float* x, float* y) {
    if (x) *x = mouseX;
    if (y) *y = mouseY;
}

void HGE_Impl::Input_SetMousePos(float x, float y) {
    mouseX = x;
    mouseY = y;
    video->WarpMouse(static_cast<int>(x), static_cast<int>(y));
}

int HGE_Impl::Input_GetMouseWheel() { return mouseWheel; }

bool HGE_Impl::Input_IsMouseOver() {
    bool inside = false;
    video->GetMouseState(nullptr, nullptr, &inside);
    return inside && active;
}

bool HGE_Impl::Input_KeyDown(int key) { return key > 0 && key < 256 && keyPressed[key]; }
bool HGE_Impl::Input_KeyUp(int key) { return key > 0 && key < 256 && keyReleased[key]; }

bool HGE_Impl::Input_GetKeyState(int key) {
    if (key == HGEK_SHIFT) return (keyMods & HGEINP_SHIFT) != 0;
    if (key == HGEK_CTRL) return (keyMods & HGEINP_CTRL) != 0;
    if (key == HGEK_ALT) return (keyMods & HGEINP_ALT) != 0;
    return key > 0 && key < 256 && keyState[key];
}

const char* HGE_Impl::Input_GetKeyName(int key) { return key >= 0 && key < 256 ? kKeyNames[key] : nullptr; }

int HGE_Impl::Input_GetKey() { return lastKey; }
int HGE_Impl::Input_GetChar() { return lastChar; }

bool HGE_Impl::Input_GetEvent(hgeInputEvent* event) {
    if (events.empty()) return false;
    if (event) *event = events.front();
    events.pop_front();
    return true;
}
