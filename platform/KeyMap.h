// KeyMap.h: SDL keys to the Windows virtual-key codes the game uses, and a key's character.
//
// Stands in for the window procedure's wParam and ToAscii. The character a key-down carries is the one
// the player's keyboard layout typed (SDL's text input, merged into the key-down by Video.cpp); a table
// of the US layout (letters with Shift and Caps Lock, digits and the signs on the main block with Shift,
// space, the keypad digits and signs) serves only where no text came with the key. Ctrl with a letter
// gives its control code (Ctrl+A 1), as ToAscii did, never a printable character. Keys outside the
// table give character 0.
#pragma once

namespace plat {

// The virtual-key code for an SDL keycode (SDL_Keycode), 0 for keys the game does not know. The keys of
// the number row are the digits by their position (the scancode, SDL_Scancode), as on Windows, also on
// layouts where they type signs unshifted (AZERTY).
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode = 0);

// The character a key gives on the US layout with the MOD_ bits of Video.h (Shift, Ctrl, Caps Lock,
// Num Lock), 0 for none.
int CharFromVirtualKey(int vk, int mods);

// The character of a key-down: what the layout typed (typed >= 0, Windows-1252), else the US table.
// Ctrl without Alt (Ctrl+Alt is AltGr on Windows) keeps the control codes whatever was typed.
int CharForKeyDown(int vk, int mods, int typed);

// The first character of a UTF-8 text as a Windows-1252 byte; 0 when the code page has none.
int Cp1252FromUtf8(const char* text);

}  // namespace plat
