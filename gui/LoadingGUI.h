// LoadingGUI.h: the loading screen (CLoadingGUI), the second screen of the program.
//
// One main window from "dialogs\loading.txt" holding the CLoadingScreenWidget; this object is the
// window's command sink and reports itself inactive once the widget has ended the screen.
#pragma once

#include "gui/GUICommandSink.h"

class CResourceListTarget;
class CSoundSample;

class CLoadingGUI : public CGUICommandSink {
public:
    static constexpr const char* LayoutName = "dialogs\\loading.txt";

    // Opens the window and the widget. A missing or broken layout costs only its decoration: the window
    // is still current with this sink and the widget still runs the screen; false then. The target is
    // for tests (null: the real caches).
    bool Start(CResourceListTarget* target = nullptr);
    int OnCommand(int windowId, int widgetId, int event, CWidgetWnd* window) override;

    bool active = false;
    CSoundSample* clickSound = nullptr;
};
