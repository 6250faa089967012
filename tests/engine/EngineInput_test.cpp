/*
 * Drives the engine's input path from end to end: a PlatformEvent goes into HandlePlatformEvent,
 * which updates key, modifier and mouse state and may queue an hgeInputEvent for Input_GetEvent to
 * hand back. State lives in the engine object, so table rows that send events build a fresh engine
 * on a headless video double and a scripted clock. The doubles are declared before hgeCreate and
 * outlive the Release at the end. Two further tests look only at tables: key names, and SDL key
 * codes turned into virtual keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/HGE_Impl.h"
#include "platform/KeyMap.h"
#include "support/EngineHarness.h"

namespace {

using plat::PlatformEvent;

// Leaves chr at its default, so the engine has to work out the character from the key and the
// modifiers: HGEK_1 with Shift comes out as '!'.
PlatformEvent Key(PlatformEvent::Type type, int vk, int mods = 0, bool repeat = false) {
    PlatformEvent e;
    e.type = type;
    e.key = vk;
    e.mods = mods;
    e.repeat = repeat;
    return e;
}

// A key-down that brings the character the keyboard layout produced. The key may be 0 when the
// layout's key has no virtual key; the character must still arrive.
PlatformEvent Typed(int vk, int chr, int mods = 0) {
    PlatformEvent e = Key(PlatformEvent::KeyDown, vk, mods);
    e.chr = chr;
    return e;
}

// The wheel comes last, so a wheel event has to spell out the defaults before it, as in
// Mouse(MouseWheel, 50, 60, 0, 1, -2). The click count is the press's place in a quick series; the
// engine derives the repeat flag from it.
PlatformEvent Mouse(PlatformEvent::Type type, int x, int y, int button = 0, int clicks = 1, int wheel = 0) {
    PlatformEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    e.clicks = clicks;
    e.wheel = wheel;
    return e;
}

enum Screen { WINDOW, WIDE, PILLARBOX };  // 1024 x 768 window; letterbox on 1920 x 1080; 1920 x 1080 without it

// One row: the events of a case run in order on one engine, so a later event sees the position and
// modifiers left by an earlier one. The text is also a selector, since the test looks for "Alt+F4"
// and "maximise" in it to run extra checks; rewording those rows would silently drop the checks.
struct InputCase {
    const char* what;
    Screen screen;
    std::vector<PlatformEvent> in;
    // Compared in full, count included, so an empty list says that nothing may be queued.
    std::vector<hgeInputEvent> out;  // type, key, flags, chr, wheel, x, y
};

}  // namespace

// Character rules behind the rows: Shift and Caps Lock cancel out on letters (Shift gives 'A',
// both give 'a'), while a digit takes its shifted sign. Ctrl turns a letter into its place in the
// alphabet, A into 1 and Z into 26, even when the layout supplied 'z'; with Alt held too, the
// typed character is kept.
TEST(EngineInput, PlatformEventsBecomeEngineEvents) {
    // MOD_ bits go in and HGEINP_ flags come out. The table keeps the two sets apart, so the
    // translation between them is tested as well.
    const int ALT = plat::MOD_ALT, SHIFT = plat::MOD_SHIFT, CAPS = plat::MOD_CAPSLOCK, CTRL = plat::MOD_CTRL;
    // Mouse numbers in the full-screen rows: 1080 / 768 gives a scale of 1.40625, the picture is
    // 1440 wide and starts at x = 240. Desktop point (960, 540) becomes (720 / 1.40625, 540 /
    // 1.40625) = (512, 384). Point (100, 10) lies in the left bar, so x is clamped to 0, and 10 /
    // 1.40625 = 7.1 is reported as 7.
    const InputCase cases[] = {
        {"Alt+Enter is one key-down with the Alt flag", WINDOW,
         {Key(PlatformEvent::KeyDown, HGEK_ENTER, ALT)},
         {{INPUT_KEYDOWN, HGEK_ENTER, HGEINP_ALT, '\r', 0, 0, 0}}},
        {"auto-repeat carries the repeat flag", WINDOW,
         {Key(PlatformEvent::KeyDown, HGEK_A), Key(PlatformEvent::KeyDown, HGEK_A, 0, true)},
         {{INPUT_KEYDOWN, HGEK_A, 0, 'a', 0, 0, 0}, {INPUT_KEYDOWN, HGEK_A, HGEINP_REPEAT, 'a', 0, 0, 0}}},
        {"Shift and Caps Lock on letters and digits", WINDOW,
         {Key(PlatformEvent::KeyDown, HGEK_A, SHIFT), Key(PlatformEvent::KeyDown, HGEK_A, SHIFT | CAPS),
          Key(PlatformEvent::KeyDown, HGEK_A, CAPS), Key(PlatformEvent::KeyDown, HGEK_1, SHIFT),
          Key(PlatformEvent::KeyUp, HGEK_1)},
         {{INPUT_KEYDOWN, HGEK_A, HGEINP_SHIFT, 'A', 0, 0, 0},
          {INPUT_KEYDOWN, HGEK_A, HGEINP_SHIFT | HGEINP_CAPSLOCK, 'a', 0, 0, 0},
          {INPUT_KEYDOWN, HGEK_A, HGEINP_CAPSLOCK, 'A', 0, 0, 0},
          {INPUT_KEYDOWN, HGEK_1, HGEINP_SHIFT, '!', 0, 0, 0},
          {INPUT_KEYUP, HGEK_1, 0, '1', 0, 0, 0}}},
        {"double-click parity: every second press repeats", WINDOW,
         {Mouse(PlatformEvent::MouseDown, 10, 20, 1, 1), Mouse(PlatformEvent::MouseDown, 10, 20, 1, 2),
          Mouse(PlatformEvent::MouseDown, 10, 20, 1, 3), Mouse(PlatformEvent::MouseDown, 10, 20, 2, 4)},
         {{INPUT_MBUTTONDOWN, HGEK_LBUTTON, 0, 0, 0, 10, 20},
          {INPUT_MBUTTONDOWN, HGEK_LBUTTON, HGEINP_REPEAT, 0, 0, 10, 20},
          {INPUT_MBUTTONDOWN, HGEK_LBUTTON, 0, 0, 0, 10, 20},
          {INPUT_MBUTTONDOWN, HGEK_RBUTTON, HGEINP_REPEAT, 0, 0, 10, 20}}},
        {"clamped to the logical screen without the letterbox", WINDOW,
         {Mouse(PlatformEvent::MouseMove, 1919, 1079), Mouse(PlatformEvent::MouseMove, -5, -7)},
         {{INPUT_MOUSEMOVE, 0, 0, 0, 0, 1023, 767}, {INPUT_MOUSEMOVE, 0, 0, 0, 0, 0, 0}}},
        {"clamped to the mode with the letterbox", WIDE,
         {Mouse(PlatformEvent::MouseMove, 1919, 1079), Mouse(PlatformEvent::MouseMove, 2500, 1200)},
         {{INPUT_MOUSEMOVE, 0, 0, 0, 0, 1919, 1079}, {INPUT_MOUSEMOVE, 0, 0, 0, 0, 1919, 1079}}},
        {"keys and button-ups take the last known position", WINDOW,
         {Mouse(PlatformEvent::MouseMove, 100, 200), Key(PlatformEvent::KeyDown, HGEK_ESCAPE),
          Mouse(PlatformEvent::MouseUp, 300, 300, 1)},
         {{INPUT_MOUSEMOVE, 0, 0, 0, 0, 100, 200},
          {INPUT_KEYDOWN, HGEK_ESCAPE, 0, 0x1B, 0, 100, 200},
          {INPUT_MBUTTONUP, HGEK_LBUTTON, 0, 0, 0, 100, 200}}},
        {"full screen without the letterbox fits the logical screen into the desktop", PILLARBOX,
         {Mouse(PlatformEvent::MouseMove, 960, 540), Mouse(PlatformEvent::MouseMove, 100, 10)},
         {{INPUT_MOUSEMOVE, 0, 0, 0, 0, 512, 384}, {INPUT_MOUSEMOVE, 0, 0, 0, 0, 0, 7}}},
        {"wheel in notches", WINDOW,
         {Mouse(PlatformEvent::MouseWheel, 50, 60, 0, 1, -2)},
         {{INPUT_MOUSEWHEEL, 0, 0, 0, -2, 50, 60}}},
        {"a maximise request is the title-bar double click", WINDOW,
         {Mouse(PlatformEvent::MaximizeRequest, 0, 0)},
         {{INPUT_CAPTIONDBLCLICK, 0, 0, 0, 0, 0, 0}}},
        {"the layout's character wins over the US table", WINDOW,
         {Typed(HGEK_2, 0xE9), Typed(HGEK_Y, 'z'), Typed(0, 0xF6), Typed(HGEK_A, 'Q', SHIFT)},
         {{INPUT_KEYDOWN, HGEK_2, 0, 0xE9, 0, 0, 0},
          {INPUT_KEYDOWN, HGEK_Y, 0, 'z', 0, 0, 0},
          {INPUT_KEYDOWN, 0, 0, 0xF6, 0, 0, 0},
          {INPUT_KEYDOWN, HGEK_A, HGEINP_SHIFT, 'Q', 0, 0, 0}}},
        {"Ctrl with a letter is its control code, never a printable character", WINDOW,
         {Key(PlatformEvent::KeyDown, HGEK_A, CTRL), Typed(HGEK_Z, 'z', CTRL), Key(PlatformEvent::KeyDown, HGEK_1, CTRL),
          Key(PlatformEvent::KeyDown, HGEK_ENTER, CTRL)},
         {{INPUT_KEYDOWN, HGEK_A, HGEINP_CTRL, 1, 0, 0, 0},
          {INPUT_KEYDOWN, HGEK_Z, HGEINP_CTRL, 26, 0, 0, 0},
          {INPUT_KEYDOWN, HGEK_1, HGEINP_CTRL, 0, 0, 0, 0},
          {INPUT_KEYDOWN, HGEK_ENTER, HGEINP_CTRL, '\n', 0, 0, 0}}},
        {"Ctrl+Alt is AltGr: the typed character stays", WINDOW,
         {Typed(HGEK_Q, '@', CTRL | ALT)},
         {{INPUT_KEYDOWN, HGEK_Q, HGEINP_CTRL | HGEINP_ALT, '@', 0, 0, 0}}},
        {"Alt+F4 closes and queues nothing", WINDOW,
         {Key(PlatformEvent::KeyDown, HGEK_F4, ALT)},
         {}},
    };

    for (const InputCase& c : cases) {
        plat::CHeadlessVideo video;
        plat::CScriptedClock clock;
        CScopedPlatform platform(&video, &clock);
        HGE_Impl* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
        // The logical screen bounds the mouse space when the letterbox is off: the last reachable
        // point is (1023, 767).
        hge->screenWidth = 1024;
        hge->screenHeight = 768;
        if (c.screen == WIDE) {
            // With the letterbox active the mouse space is the display mode itself, so (1919,
            // 1079) passes unchanged and (2500, 1200) is clamped to it.
            hge->wide.active = true;
            hge->wide.modeWidth = video.width = 1920;
            hge->wide.modeHeight = video.height = 1080;
        } else if (c.screen == PILLARBOX) {
            // Same desktop as the letterbox case, but wide.active stays off, so the engine must
            // scale and centre the logical screen.
            video.width = 1920;
            video.height = 1080;
        } else {
            video.width = 1024;
            video.height = 768;
        }
        // All input goes in before the first read, so the order of the queue is under test too.
        for (const PlatformEvent& e : c.in) hge->HandlePlatformEvent(e);

        std::vector<hgeInputEvent> got;
        hgeInputEvent e;
        while (hge->Input_GetEvent(&e)) got.push_back(e);
        // Has to stop the test on a mismatch, because the loop below indexes c.out by the size of
        // got.
        ASSERT_EQ(got.size(), c.out.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(std::string(c.what) + ", event " + std::to_string(i));
            EXPECT_EQ(got[i].type, c.out[i].type);
            EXPECT_EQ(got[i].key, c.out[i].key);
            EXPECT_EQ(got[i].flags, c.out[i].flags);
            EXPECT_EQ(got[i].chr, c.out[i].chr);
            EXPECT_EQ(got[i].wheel, c.out[i].wheel);
            EXPECT_FLOAT_EQ(got[i].x, c.out[i].x);
            EXPECT_FLOAT_EQ(got[i].y, c.out[i].y);
        }
        // Closing is a request flag and not an event, so the empty queue alone would not show that
        // the key had any effect.
        if (std::string(c.what).find("Alt+F4") == 0) {
            EXPECT_TRUE(hge->quitRequested);
        }
        // Besides queuing the caption double-click, the engine answers the request with exactly
        // one restore of the window.
        if (std::string(c.what).find("maximise") != std::string::npos) {
            EXPECT_EQ(video.restoreCalls, 1);
        }
        hge->Release();
    }
}

TEST(EngineInput, KeyStateAndThisFrameKeys) {
    plat::CHeadlessVideo video;
    plat::CScriptedClock clock;
    CScopedPlatform platform(&video, &clock);
    HGE_Impl* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    // No Shift key event is sent; the Shift state checked below can come only from the modifier
    // bits of this event.
    hge->HandlePlatformEvent(Key(PlatformEvent::KeyDown, HGEK_B, plat::MOD_SHIFT));
    EXPECT_TRUE(hge->Input_GetKeyState(HGEK_B));
    EXPECT_TRUE(hge->Input_KeyDown(HGEK_B));
    EXPECT_TRUE(hge->Input_GetKeyState(HGEK_SHIFT));
    EXPECT_EQ(hge->Input_GetKey(), HGEK_B);
    EXPECT_EQ(hge->Input_GetChar(), 'B');
    // This event carries no modifiers, so it releases Shift along with B.
    hge->HandlePlatformEvent(Key(PlatformEvent::KeyUp, HGEK_B));
    EXPECT_FALSE(hge->Input_GetKeyState(HGEK_B));
    EXPECT_TRUE(hge->Input_KeyUp(HGEK_B));
    EXPECT_FALSE(hge->Input_GetKeyState(HGEK_SHIFT));
    hge->Release();
}

// Window events carry no modifier state; a Shift held through a minimise, a restore or a maximise
// request is still held.
TEST(EngineInput, WindowEventsKeepTheModifiers) {
    plat::CHeadlessVideo video;
    plat::CScriptedClock clock;
    CScopedPlatform platform(&video, &clock);
    HGE_Impl* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    // Sets both modifiers through the event's bits, Ctrl without a key event of its own.
    hge->HandlePlatformEvent(Key(PlatformEvent::KeyDown, HGEK_SHIFT, plat::MOD_SHIFT | plat::MOD_CTRL));
    for (PlatformEvent::Type type : {PlatformEvent::Minimized, PlatformEvent::Restored, PlatformEvent::MaximizeRequest,
                                     PlatformEvent::FocusLost, PlatformEvent::FocusGained, PlatformEvent::Exposed}) {
        PlatformEvent e;
        // The modifier field keeps its default here. Reading it as the current state would release
        // Shift and Ctrl on the first window event.
        e.type = type;
        hge->HandlePlatformEvent(e);
        EXPECT_TRUE(hge->Input_GetKeyState(HGEK_SHIFT)) << type;
        EXPECT_TRUE(hge->Input_GetKeyState(HGEK_CTRL)) << type;
    }
    hge->HandlePlatformEvent(Key(PlatformEvent::KeyDown, HGEK_A, plat::MOD_SHIFT | plat::MOD_CTRL));
    hgeInputEvent e{};
    // Empties the queue. The call that returns false must leave e alone, so that afterwards it
    // still holds the last event, the press of A.
    while (hge->Input_GetEvent(&e)) {
    }
    EXPECT_EQ(e.flags, HGEINP_SHIFT | HGEINP_CTRL);
    hge->Release();
}

// Input_SetMousePos takes a point of the engine's mouse space; the window is warped in window units, so
// the next mouse move at the warped point reads back the same point.
TEST(EngineInput, SetMousePosWarpsThroughTheFit) {
    // A point in mouse space and the window position it must warp to. For (512, 384) in the fitted
    // screen: 512 * 1.40625 + 240 = 960 and 384 * 1.40625 = 540.
    struct Case {
        Screen screen;
        float x, y;
        int windowX, windowY;
    } cases[] = {
        {WINDOW, 100, 200, 100, 200},
        {PILLARBOX, 512, 384, 960, 540},  // 1024 x 768 fitted into 1920 x 1080: 240 px side bars
        {PILLARBOX, 0, 0, 240, 0},
        {WIDE, 1919, 1079, 1919, 1079},
    };
    for (const Case& c : cases) {
        plat::CHeadlessVideo video;
        plat::CScriptedClock clock;
        CScopedPlatform platform(&video, &clock);
        HGE_Impl* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
        hge->screenWidth = 1024;
        hge->screenHeight = 768;
        // The fitted and the letterbox case share one desktop size; only the wide flags set below
        // tell them apart.
        video.width = c.screen == WINDOW ? 1024 : 1920;
        video.height = c.screen == WINDOW ? 768 : 1080;
        if (c.screen == WIDE) {
            hge->wide.active = true;
            hge->wide.modeWidth = 1920;
            hge->wide.modeHeight = 1080;
        }
        hge->Input_SetMousePos(c.x, c.y);
        EXPECT_EQ(video.mouseX, c.windowX) << c.x << "," << c.y;
        EXPECT_EQ(video.mouseY, c.windowY) << c.x << "," << c.y;
        // No case uses -1, so an output that is never written fails the comparison.
        float x = -1, y = -1;
        hge->Input_GetMousePos(&x, &y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        // Feeds the warped window position back as a real move. The forward and the reverse
        // mapping have to cancel out, or the pointer would jump after each warp.
        hge->HandlePlatformEvent(Mouse(PlatformEvent::MouseMove, video.mouseX, video.mouseY));
        hgeInputEvent e;
        ASSERT_TRUE(hge->Input_GetEvent(&e));
        EXPECT_FLOAT_EQ(e.x, c.x);
        EXPECT_FLOAT_EQ(e.y, c.y);
        hge->Release();
    }
}

TEST(EngineInput, KeyNames) {
    plat::CHeadlessVideo video;
    plat::CScriptedClock clock;
    CScopedPlatform platform(&video, &clock);
    HGE* hge = hgeCreate(HGE_VERSION);
    // A null name means that the key has none. The last rows reach past both ends of the byte
    // range, -1 and 1000, where a plain table lookup would read outside its array.
    struct Case {
        int key;
        const char* name;
    } cases[] = {
        {HGEK_LBUTTON, "Left Mouse Button"}, {HGEK_A, "A"}, {HGEK_Z, "Z"}, {HGEK_0, "0"}, {HGEK_9, "9"},
        {HGEK_ENTER, "Enter"}, {HGEK_ESCAPE, "Escape"}, {HGEK_F12, "F12"}, {HGEK_NUMPAD7, "NumPad 7"},
        {HGEK_APOSTROPHE, "Apostrophe"}, {0, nullptr}, {0x07, nullptr}, {255, nullptr}, {-1, nullptr},
        {1000, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = hge->Input_GetKeyName(c.key);
        // Branches because EXPECT_STREQ is for rows with text, while the others need the pointer
        // itself to be null.
        if (c.name) EXPECT_STREQ(name, c.name) << c.key;
        else EXPECT_EQ(name, nullptr) << c.key;
    }
    hge->Release();
}

// SDL names printable keys by their lower-case character. Without a scancode the key code alone
// decides; with one, the number row goes by position.
TEST(KeyMap, SdlKeysToVirtualKeys) {
    EXPECT_EQ(plat::VirtualKeyFromSdl('a'), HGEK_A);
    EXPECT_EQ(plat::VirtualKeyFromSdl('z'), HGEK_Z);
    EXPECT_EQ(plat::VirtualKeyFromSdl('7'), HGEK_7);
    EXPECT_EQ(plat::VirtualKeyFromSdl('\r'), HGEK_ENTER);
    EXPECT_EQ(plat::VirtualKeyFromSdl('\b'), HGEK_BACKSPACE);
    EXPECT_EQ(plat::VirtualKeyFromSdl(27), HGEK_ESCAPE);
    EXPECT_EQ(plat::VirtualKeyFromSdl('-'), HGEK_MINUS);
    // SDL builds codes for keys without a character from the scancode plus the bit 0x40000000; 58
    // is the scancode of F1.
    EXPECT_EQ(plat::VirtualKeyFromSdl(0x40000000 | 58), HGEK_F1);  // SDLK_F1
    // A code that maps to nothing gives 0, not a neighbouring key.
    EXPECT_EQ(plat::VirtualKeyFromSdl(0x12345), 0);
    // The number row by position: AZERTY's '&' and 0xE0 keys are still 1 and 0; the keypad is not the row.
    EXPECT_EQ(plat::VirtualKeyFromSdl('&', 30), HGEK_1);   // SDL_SCANCODE_1
    EXPECT_EQ(plat::VirtualKeyFromSdl(0xE0, 39), HGEK_0);  // SDL_SCANCODE_0
    EXPECT_EQ(plat::VirtualKeyFromSdl('5', 34), HGEK_5);
    // 0x59 is 89, so code and scancode name the same keypad key. It must not be caught by the
    // number-row rule, which would make it HGEK_1.
    EXPECT_EQ(plat::VirtualKeyFromSdl(0x40000059, 89), HGEK_NUMPAD1);  // SDLK_KP_1, SDL_SCANCODE_KP_1
}
