// MessageBox.h: the game's few message boxes.
//
// Stands in for MessageBoxA. Real: SDL's simple message box (error, warning or information icon by the
// flags). The text also goes to standard error, always; in a headless run (SDL's offscreen or dummy
// video driver, no display, or forced by a test) only there, and the call returns at once.
#pragma once

namespace plat {

enum : unsigned {
    MB_ICONERROR = 0x10,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

void ShowMessageBox(const char* text, const char* caption, unsigned flags);

// Forces the headless behaviour (tests); false restores the automatic choice.
void SetHeadlessMessageBoxes(bool headless);

}  // namespace plat
