// WideScreen.h: the letterbox record of the engine.
//
// In full screen with the letterbox allowed, the engine draws the 1024 x 768 logical screen scaled and
// centred into a display mode of the desktop's shape; the margins are left to the game's screen frame.
#pragma once

struct WideScreenData {
    bool allowed = false;       // HGE_WIDESCREEN
    bool active = false;        // allowed, full screen, a mode was found and the desktop is known
    bool desktopKnown = false;
    bool found = false;         // the last mode search chose a mode
    double aspect = 0;          // desktop width / desktop height
    int desktopWidth = 0, desktopHeight = 0;
    int modeWidth = 0, modeHeight = 0;
    int translateX = 0, translateY = 0;  // logical units
};
