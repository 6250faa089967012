// LogoGUI.h: the logo screen (CLogoGUI), the first screen of the program.
//
// One main window from "dialogs\logogui.txt" holding the full-screen CLogoWidget; this object is the
// window's command sink and reports itself inactive when the screen is over: after the studio logo has
// faded out, on a click during a hold, or on Esc in any phase but the first fade-in.
#pragma once

#include "gui/GUICommandSink.h"

class CLogoGUI : public CGUICommandSink {
public:
    static constexpr const char* LayoutName = "dialogs\\logogui.txt";

    // Opens the window (a missing layout leaves it empty but current, with this sink) and the widget.
    void Start();
    int OnCommand(int windowId, int widgetId, int event, CWidgetWnd* window) override;

    bool active = false;
};
