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

struct KeyName {
    int key;
    const char* name;
};

const KeyName kNamedKeys[] = {
    {HGEK_LBUTTON, "Left Mouse Button"}, {HGEK_RBUTTON, "Right Mouse Button"},
    {HGEK_MBUTTON, "Middle Mouse Button"}, {HGEK_BACKSPACE, "Backspace"}, {HGEK_TAB, "Tab"},
    {HGEK_ENTER, "Enter"}, {HGEK_SHIFT, "Shift"}, {HGEK_CTRL, "Ctrl"}, {HGEK_ALT, "Alt"},
    {HGEK_PAUSE, "Pause"}, {HGEK_CAPSLOCK, "Caps Lock"}, {HGEK_ESCAPE, "Escape"}, {HGEK_SPACE, "Space"},
    {HGEK_PGUP, "Page Up"}, {HGEK_PGDN, "Page Down"}, {HGEK_END, "End"}, {HGEK_HOME, "Home"},
    {HGEK_LEFT, "Left Arrow"}, {HGEK_UP, "Up Arrow"}, {HGEK_RIGHT, "Right Arrow"}, {HGEK_DOWN, "Down Arrow"},
    {HGEK_INSERT, "Insert"}, {HGEK_DELETE, "Delete"}, {HGEK_LWIN, "Left Win"}, {HGEK_RWIN, "Right Win"},
    {HGEK_APPS, "Application"}, {HGEK_NUMPAD0, "NumPad 0"}, {HGEK_NUMPAD1, "NumPad 1"},
    {HGEK_NUMPAD2, "NumPad 2"}, {HGEK_NUMPAD3, "NumPad 3"}, {HGEK_NUMPAD4, "NumPad 4"},
    {HGEK_NUMPAD5, "NumPad 5"}, {HGEK_NUMPAD6, "NumPad 6"}, {HGEK_NUMPAD7, "NumPad 7"},
    {HGEK_NUMPAD8, "NumPad 8"}, {HGEK_NUMPAD9, "NumPad 9"}, {HGEK_MULTIPLY, "Multiply"}, {HGEK_ADD, "Add"},
    {HGEK_SUBTRACT, "Subtract"}, {HGEK_DECIMAL, "Decimal"}, {HGEK_DIVIDE, "Divide"}, {HGEK_F1, "F1"},
    {HGEK_F2, "F2"}, {HGEK_F3, "F3"}, {HGEK_F4, "F4"}, {HGEK_F5, "F5"}, {HGEK_F6, "F6"}, {HGEK_F7, "F7"},
    {HGEK_F8, "F8"}, {HGEK_F9, "F9"}, {HGEK_F10, "F10"}, {HGEK_F11, "F11"}, {HGEK_F12, "F12"},
    {HGEK_NUMLOCK, "Num Lock"}, {HGEK_SCROLLLOCK, "Scroll Lock"}, {HGEK_SEMICOLON, "Semicolon"},
    {HGEK_EQUALS, "Equals"}, {HGEK_COMMA, "Comma"}, {HGEK_MINUS, "Minus"}, {HGEK_PERIOD, "Period"},
    {HGEK_SLASH, "Slash"}, {HGEK_GRAVE, "Grave"}, {HGEK_LBRACKET, "Left bracket"},
    {HGEK_BACKSLASH, "Backslash"}, {HGEK_RBRACKET, "Right bracket"}, {HGEK_APOSTROPHE, "Apostrophe"},
};

// Digits and letters name themselves.
const char kSingles[] = "0\0001\0002\0003\0004\0005\0006\0007\0008\0009\000"
                        "A\000B\000C\000D\000E\000F\000G\000H\000I\000J\000K\000L\000M\000"
                        "N\000O\000P\000Q\000R\000S\000T\000U\000V\000W\000X\000Y\000Z";

}  // namespace

void HGE_Impl::HandlePlatformEvent(const plat::PlatformEvent& e) {
    using plat::PlatformEvent;
    // Only keyboard and mouse events carry the modifiers; window events (minimise, restore, the
    // maximise request) say nothing about them and must not wipe them.
    switch (e.type) {
    case PlatformEvent::KeyDown:
    case PlatformEvent::KeyUp:
    case PlatformEvent::MouseDown:
    case PlatformEvent::MouseUp:
    case PlatformEvent::MouseMove:
    case PlatformEvent::MouseWheel: keyMods = e.mods; break;
    default: break;
    }

    switch (e.type) {
    case PlatformEvent::Quit:
        // The close button: the exit callback may veto.
        if (!exitFunc || exitFunc()) quitRequested = true;
        break;
    case PlatformEvent::DisplayLost:
        // Nothing can be shown any more: no veto, straight to the game's shut-down.
        displayLost = true;
        quitRequested = true;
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
        BuildEvent(INPUT_KEYDOWN, e.key, e.repeat ? HGEINP_REPEAT : 0, -1, -1, 0, e.chr);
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

void HGE_Impl::BuildEvent(int type, int key, int flags, int x, int y, int wheel, int typed) {
    hgeInputEvent event{};
    event.type = type;
    event.chr = 0;

    if (type == INPUT_KEYDOWN) {
        if (!(flags & HGEINP_REPEAT) && key > 0 && key < 256) keyPressed[key] = 1;
        if (key > 0 && key < 256) keyState[key] = 1;
        event.chr = plat::CharForKeyDown(key, keyMods, typed);
    } else if (type == INPUT_KEYUP) {
        if (key > 0 && key < 256) {
            keyReleased[key] = 1;
            keyState[key] = 0;
        }
        // SDL sends no text for a release: the table's character.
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
        // The button-up reports the last known position. The system cursor is not warped back there, as
        // the engine did after its mouse capture: on a scaled window the round trip could move it by a
        // pixel on every click, and some desktops refuse warps.
        x = -1;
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
    // The point is in the engine's mouse space; the window is warped in its own units, through the
    // inverse of the fit that maps window points to that space.
    int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
    video->GetWindowSize(&windowW, &windowH);
    video->GetDrawableSize(&drawableW, &drawableH);
    double wx = x, wy = y;
    if (windowW > 0 && windowH > 0 && drawableW > 0 && drawableH > 0) {
        const LetterboxGeometry g = ComputeLetterbox(wide, screenWidth, screenHeight, drawableW, drawableH);
        wx = (g.spaceX + x * g.fit) * windowW / drawableW;
        wy = (g.spaceY + y * g.fit) * windowH / drawableH;
    }
    video->WarpMouse(static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy)));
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

const char* HGE_Impl::Input_GetKeyName(int key) {
    if (key >= HGEK_0 && key <= HGEK_9) return kSingles + 2 * (key - HGEK_0);
    if (key >= HGEK_A && key <= HGEK_Z) return kSingles + 2 * (10 + key - HGEK_A);
    for (const KeyName& named : kNamedKeys)
        if (named.key == key) return named.name;
    return nullptr;
}

int HGE_Impl::Input_GetKey() { return lastKey; }
int HGE_Impl::Input_GetChar() { return lastChar; }

bool HGE_Impl::Input_GetEvent(hgeInputEvent* event) {
    if (events.empty()) return false;
    if (event) *event = events.front();
    events.pop_front();
    return true;
}
