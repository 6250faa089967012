// KeyMap.h: SDL keys to the Windows virtual-key codes the game uses, and a key's character.
//
// Stands in for the window procedure's wParam and ToAscii. The character comes from a table of the US
// layout (letters with Shift and Caps Lock, digits and the signs on the main block with Shift, space,
// the keypad digits and signs), not from SDL's text input: every key-down then carries its character in
// the same event, on every keyboard, headless or not. Keys outside the table give character 0.
#pragma once

namespace plat {

// The virtual-key code for an SDL keycode (SDL_Keycode), 0 for keys the game does not know. The keys of
// the number row are the digits by their position (the scancode, SDL_Scancode), as on Windows, also on
// layouts where they type signs unshifted (AZERTY).
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode = 0);

// The character a key gives with the MOD_ bits of Video.h (Shift, Caps Lock, Num Lock), 0 for none.
int CharFromVirtualKey(int vk, int mods);

}  // namespace plat
