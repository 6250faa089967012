// GameGUI.h: the game screen, the last screen of the application (CGameGUI).
//
// Opens the game window "dialogs\game.txt" and puts the full-screen CGame widget on it; the window's own
// widgets send nothing the game acts on.
#pragma once

#include "gui/GUICommandSink.h"

class CGameGUI : public CGUICommandSink {
public:
    static constexpr const char* LayoutName = "dialogs\\game.txt";
    // Always true.
    bool Start();
    int OnCommand(int, int, int, CWidgetWnd*) override { return 0; }
};
