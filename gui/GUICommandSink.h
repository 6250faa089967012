// GUICommandSink.h: the receiver of a widget window's commands (CGUICommandSink).
//
// The screen that owns a window (logo, loading, game) implements it; controls report through
// CWidgetWnd::SendCommand with their id and event 1, the window itself sends 1000 for Enter and 1001 for
// Esc with event 0.
#pragma once

class CWidgetWnd;

class CGUICommandSink {
public:
    virtual ~CGUICommandSink() = default;
    // The result is not used.
    virtual int OnCommand(int windowId, int widgetId, int event, CWidgetWnd* window) = 0;
};
