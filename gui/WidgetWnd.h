// WidgetWnd.h: a widget window: its rectangle, its widgets, input routing and commands (CWidgetWnd).
//
// The window lists its widgets in load order, then in the order they were added. Input and updates go to
// every widget that is not disabled, in list order; the list's length is read again before each step, so
// widgets appended meanwhile are served in the same pass. While a pass runs, a widget that leaves the list
// leaves a gap that the pass steps over (the gaps close when the pass ends), so removing or deleting a
// widget from inside a handler neither skips another widget nor touches freed memory; every pass is also a
// CDeferredDelete pass.
//
// Rectangles are window-relative: a mouse point is mapped to the logical screen and then made relative to
// the window's screen corner before it reaches the widgets.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/hge.h"

class CWidget;
class CGUICommandSink;
class TiXmlElement;

class CWidgetWnd {
public:
    CWidgetWnd() = default;
    virtual ~CWidgetWnd();
    CWidgetWnd(const CWidgetWnd&) = delete;
    CWidgetWnd& operator=(const CWidgetWnd&) = delete;

    // "w", "h", "id" required, "x", "y" optional; false when one of the three is missing.
    bool LoadGeometry(const TiXmlElement& window);
    // The widget factory over first and its following siblings; false on a control that fails to load or
    // repeats an id (the widgets before it stay).
    bool LoadWidgets(const TiXmlElement* first);
    // Routes one engine event to the widgets. True when the window took it (always).
    bool OnInputEvent(const hgeInputEvent& event);
    void UpdateWidgets(float dt, bool active);
    // To the sink, when there is one.
    void SendCommand(int widgetId, int event);
    // The first listed widget with that id, or null.
    CWidget* FindWidget(int widgetId) const;
    // Every widget's screen rectangle from its authored one, then the window's own.
    void Layout();

    // Takes the widget out of the list (its first occurrence) and clears its owner; the others keep their
    // order. Nothing happens when the window does not list it.
    virtual void RemoveWidget(CWidget* widget);

    // The listed widgets, in order (a pass in progress may show gaps as null).
    size_t WidgetCount() const;
    CWidget* WidgetAt(size_t index) const { return index < widgets_.size() ? widgets_[index] : nullptr; }
    bool Lists(const CWidget* widget) const;

    CGUICommandSink* sink = nullptr;
    int windowId = 0;
    double left = 0, top = 0, right = 0, bottom = 0;  // on the screen, scaled
    double authoredLeft = 0, authoredRight = 0, authoredTop = 0, authoredBottom = 0;

protected:
    // Opens and closes a pass over the list.
    class CPassGuard;
    friend class CPassGuard;

    void Append(CWidget* widget);
    // Empties the list (gaps while a pass runs).
    void DropAll();
    // The screen rectangle from the authored one.
    void ScaleGeometry();
    // Calls the operation on every widget that takes input, in list order.
    template <class Call>
    void ForEachEnabled(Call call);

    std::vector<CWidget*> widgets_;
    int passes_ = 0;
};
