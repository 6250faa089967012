/*
 * Translates keys in two steps: an SDL key becomes a Windows virtual-key code, and that code with
 * the modifier bits becomes a character. CharForKeyDown makes the choice in the second step
 * between the character the layout typed and the one computed from the US tables. Cp1252FromUtf8
 * turns typed text into the single-byte form that choice works with. The results rest on the
 * arguments and constant tables alone, so the functions keep no state between calls and need no
 * set order.
 */
#include "platform/KeyMap.h"

#include <SDL.h>

#include <cstring>

#include "platform/Utf8.h"
#include "platform/Video.h"

namespace plat {

namespace {

struct KeyPair {
    SDL_Keycode sdl;
    int vk;
};

// Searched from SDL key to code only, so several keys may share a code: both Shift keys give 0x10,
// and Return and keypad Enter both give 0x0D. Letters and digits are missing because
// VirtualKeyFromSdl computes them before it looks here.
const KeyPair kKeys[] = {
    {SDLK_ESCAPE, 0x1B},   {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},      {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D}, {SDLK_SPACE, 0x20},     {SDLK_LSHIFT, 0x10},   {SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, 0x11},    {SDLK_RCTRL, 0x11},     {SDLK_LALT, 0x12},     {SDLK_RALT, 0x12},
    {SDLK_LGUI, 0x5B},     {SDLK_RGUI, 0x5C},      {SDLK_APPLICATION, 0x5D}, {SDLK_PAUSE, 0x13},
    {SDLK_CAPSLOCK, 0x14}, {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91}, {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23},       {SDLK_HOME, 0x24},     {SDLK_LEFT, 0x25},
    {SDLK_UP, 0x26},       {SDLK_RIGHT, 0x27},     {SDLK_DOWN, 0x28},     {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},   {SDLK_BACKQUOTE, 0xC0}, {SDLK_MINUS, 0xBD},    {SDLK_EQUALS, 0xBB},
    {SDLK_BACKSLASH, 0xDC}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_SEMICOLON, 0xBA},
    {SDLK_QUOTE, 0xDE},    {SDLK_COMMA, 0xBC},     {SDLK_PERIOD, 0xBE},   {SDLK_SLASH, 0xBF},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F}, {SDLK_KP_0, 0x60},     {SDLK_KP_1, 0x61},     {SDLK_KP_2, 0x62},
    {SDLK_KP_3, 0x63},     {SDLK_KP_4, 0x64},      {SDLK_KP_5, 0x65},     {SDLK_KP_6, 0x66},
    {SDLK_KP_7, 0x67},     {SDLK_KP_8, 0x68},      {SDLK_KP_9, 0x69},     {SDLK_F1, 0x70},
    {SDLK_F2, 0x71},       {SDLK_F3, 0x72},        {SDLK_F4, 0x73},       {SDLK_F5, 0x74},
    {SDLK_F6, 0x75},       {SDLK_F7, 0x76},        {SDLK_F8, 0x77},       {SDLK_F9, 0x78},
    {SDLK_F10, 0x79},      {SDLK_F11, 0x7A},       {SDLK_F12, 0x7B},
};

struct CharPair {
    int vk;
    char plain, shifted;
};

// The main block's signs on the US layout.
const CharPair kSigns[] = {
    {0x20, ' ', ' '},  {0xC0, '`', '~'}, {0xBD, '-', '_'}, {0xBB, '=', '+'}, {0xDC, '\\', '|'},
    {0xDB, '[', '{'},  {0xDD, ']', '}'}, {0xBA, ';', ':'}, {0xDE, '\'', '"'}, {0xBC, ',', '<'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0x6A, '*', '*'}, {0x6B, '+', '+'}, {0x6D, '-', '-'},
    {0x6F, '/', '/'},
};

// Indexed by the digit's value, so ')' for 0 comes first and '!' for 1 second.
const char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode) {
    // Position is tested before the keycode, so the AZERTY key that types '&' still gives '1'. SDL
    // numbers these scancodes 1 to 9 and then 0, which is why 0 has its own test. The default
    // scancode 0 matches neither and leaves the decision to the keycode.
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9) return '1' + (sdlScancode - SDL_SCANCODE_1);
    if (sdlScancode == SDL_SCANCODE_0) return '0';
    // SDL's letter keycodes are lower-case ASCII, while virtual-key codes are the capitals.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
    for (const KeyPair& pair : kKeys)
        if (pair.sdl == sdlKeycode) return pair.vk;
    return 0;
}

int CharFromVirtualKey(int vk, int mods) {
    const bool shift = (mods & MOD_SHIFT) != 0;
    const bool ctrlOnly = (mods & MOD_CTRL) && !(mods & MOD_ALT);
    if (ctrlOnly) {
        if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
        if (vk == 0x0D) return '\n';
        if (vk == 0x08) return 0x7F;
        if (vk == 0x1B) return 0x1B;
        // The keys '[', '\' and ']' carry on the control codes after Ctrl+Z, which is 0x1A.
        if (vk == 0xDB) return 0x1B;
        if (vk == 0xDC) return 0x1C;
        if (vk == 0xDD) return 0x1D;
        return 0;
    }
    if (vk >= 'A' && vk <= 'Z') {
        // Shift and Caps Lock cancel each other: either one alone gives a capital, both together a
        // small letter.
        const bool upper = shift != ((mods & MOD_CAPSLOCK) != 0);
        return upper ? vk : vk - 'A' + 'a';
    }
    if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : vk;
    if (vk >= 0x60 && vk <= 0x69) return (mods & MOD_NUMLOCK) ? '0' + (vk - 0x60) : 0;
    if (vk == 0x6E) return (mods & MOD_NUMLOCK) ? '.' : 0;
    for (const CharPair& pair : kSigns)
        if (pair.vk == vk) return shift ? pair.shifted : pair.plain;
    if (vk == 0x0D) return '\r';
    if (vk == 0x08) return '\b';
    if (vk == 0x1B) return 0x1B;
    if (vk == 0x09) return '\t';
    return 0;
}

int CharForKeyDown(int vk, int mods, int typed) {
    // Only a negative typed means that no text came; a typed of 0 is returned as it is.
    if (typed < 0 || ((mods & MOD_CTRL) && !(mods & MOD_ALT))) return CharFromVirtualKey(vk, mods);
    return typed;
}

int Cp1252FromUtf8(const char* text) {
    if (!text) return 0;
    const char* p = text;
    return Cp1252FromCodePoint(NextUtf8CodePoint(p, text + std::strlen(text)));
}

}  // namespace plat
