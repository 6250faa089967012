// The real SDL video service: key characters from the keyboard layout, and no invisible fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hge.h"
#include "platform/Video.h"
#include "support/ScopedEnv.h"

namespace {

// SDL's scancodes, keycodes and modifier bits, as a real keyboard sends them.
enum : int {
    SC_Q = 20, SC_Z = 29, SC_E = 8, SC_2 = 31, SC_SEMICOLON = 51, SC_A = 4, SC_RETURN = 40,
    KMOD_LCTRL_ = 0x0040, KMOD_MODE_ = 0x4000,
};

struct TypedKey {
    const char* what;
    int scancode, keycode, mods;
    const char* text;  // what the layout typed, null for none
    int key, chr;      // the key-down that must come out
};

}  // namespace

TEST(VideoSdl, KeyDownCarriesTheCharacterTheLayoutTyped) {
    plat::CSdlVideo sdl;
    ASSERT_TRUE(sdl.Init());
    plat::PlatformEvent drained;
    while (sdl.PollEvent(drained)) {
    }

    const TypedKey keys[] = {
        {"AZERTY: the key at Q types a", SC_Q, 'a', 0, "a", HGEK_A, 'a'},
        {"QWERTZ: the key at Z types y", SC_Z, 'y', 0, "y", HGEK_Y, 'y'},
        {"AZERTY: the 2 of the number row types e acute", SC_2, 0xE9, 0, "\xC3\xA9", HGEK_2, 0xE9},
        {"QWERTZ: o umlaut, a key the game has no code for", SC_SEMICOLON, 0xF6, 0, "\xC3\xB6", 0, 0xF6},
        {"AltGr+E types the euro sign, Windows-1252 0x80", SC_E, 'e', KMOD_MODE_, "\xE2\x82\xAC", HGEK_E, 0x80},
        {"a character no code page holds is no character", SC_E, 'e', KMOD_MODE_, "\xE2\x98\x83", HGEK_E, 0},
        {"Enter types no text", SC_RETURN, '\r', 0, nullptr, HGEK_ENTER, -1},
        {"Ctrl+A types no text", SC_A, 'a', KMOD_LCTRL_, nullptr, HGEK_A, -1},
    };
    // Text that no key-down brought (an input method's commit) is no key's character.
    plat::PushSdlKeyForTests(0, 0, 0, "x");
    for (const TypedKey& k : keys) plat::PushSdlKeyForTests(k.scancode, k.keycode, k.mods, k.text);
    plat::PushSdlKeyForTests(0, 0, 0, "late");
    plat::PushSdlKeyForTests(SC_A, 'a', 0, "ab");

    std::vector<plat::PlatformEvent> got;
    plat::PlatformEvent e;
    while (sdl.PollEvent(e)) got.push_back(e);
    ASSERT_EQ(got.size(), std::size(keys) + 1);
    EXPECT_EQ(got.back().chr, -1);  // "ab" is no one key's character
    got.pop_back();
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(keys[i].what);
        EXPECT_EQ(got[i].type, plat::PlatformEvent::KeyDown);
        EXPECT_EQ(got[i].key, keys[i].key);
        EXPECT_EQ(got[i].chr, keys[i].chr);
    }
    sdl.Shutdown();
}

// Outside the tests and the benchmark (which name their driver) the game must not end up on SDL's
// invisible offscreen driver: with no display at all, Init fails and says what it tried.
TEST(VideoSdl, NoDisplayIsRefusedAndSaysWhatWasTried) {
    CScopedEnv driver("SDL_VIDEODRIVER", "");
    CScopedEnv x11("DISPLAY", "");
    CScopedEnv wayland("WAYLAND_DISPLAY", "");
    plat::CSdlVideo sdl;
    if (sdl.Init()) {
        sdl.Shutdown();
        GTEST_SKIP() << "a real display (a console with KMS) is reachable here";
    }
    EXPECT_NE(sdl.InitError().find("x11"), std::string::npos) << sdl.InitError();
    EXPECT_EQ(sdl.InitError().find("offscreen"), std::string::npos) << sdl.InitError();
}

TEST(VideoSdl, ANamedDriverThatFailsIsReported) {
    CScopedEnv driver("SDL_VIDEODRIVER", "x11");
    CScopedEnv x11("DISPLAY", "");
    plat::CSdlVideo sdl;
    EXPECT_FALSE(sdl.Init());
    EXPECT_EQ(sdl.InitError().rfind("x11 (", 0), 0u) << sdl.InitError();
}
