// WidgetMainWnd.h: the full-screen window of a screen, loaded from a layout file (CWidgetMainWnd).
//
// A CRenderable: every widget is one render-list entry at the widget's z with the widget as key, and the
// window draws a widget only while it is the manager's current window, so a window replaced during a
// frame draws nothing in what is left of that frame. The window owns every listed widget that is not kept
// by its creator (picture sets are; their owners delete them).
#pragma once

#include <cstdint>

#include "gui/WidgetWnd.h"
#include "runtime/RenderList.h"

class CWidgetMainWnd : public CRenderable, public CWidgetWnd {
public:
    CWidgetMainWnd() = default;
    ~CWidgetMainWnd() override;

    // Draws the widget given as key, when this window is current and the widget is not hidden.
    void Render(uint32_t layer, void* key) override;

    // Clears the window, then reads the layout file through the resource cache. False when the file is
    // missing or unparsable, has no "window" element, lacks a window attribute, or holds a control that
    // fails or repeats an id; the widgets read before the failure stay, and draw.
    bool Load(const char* path);
    // Appends a widget made in code (it joins this window), lays the window out and registers the widget
    // for drawing. A widget the window lists already moves to the end: a widget is listed once.
    void AddWidget(CWidget* widget);
    // Also drops the widget's render-list entry.
    void RemoveWidget(CWidget* widget) override;
    // Deletes every owned widget, drops the kept ones (they stay alive, without an owner), and removes
    // every render-list entry of the window.
    void Clear();

private:
    void Register(CWidget* widget);
};
