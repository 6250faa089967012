// WidgetWnd.cpp: the window's geometry, its passes over the widgets, and input routing.
#include "gui/WidgetWnd.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "gui/DeferredDelete.h"
#include "gui/GUICommandSink.h"
#include "gui/LayoutAttributes.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "runtime/Globals.h"
#include "runtime/Settings.h"

// ---------------------------------------------------------------------------------------------------------
// Passes
// ---------------------------------------------------------------------------------------------------------

class CWidgetWnd::CPassGuard {
public:
    // Passes nest, since a handler may start another one on the same window. While the count is
    // above 0, RemoveWidget and DropAll leave null gaps instead of erasing, so the index of a
    // running loop stays right.
    explicit CPassGuard(CWidgetWnd& wnd) : wnd_(wnd) { ++wnd_.passes_; }
    // The gaps close before the deferred deletes run, so a deleted widget leaves a list without holes.
    ~CPassGuard() {
        // Only the outermost pass closes the gaps; an inner one would shift entries under the
        // outer loop and make it skip widgets.
        if (--wnd_.passes_ == 0) {
            auto& list = wnd_.widgets_;
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        }
    }

private:
    // Members are destroyed after the destructor's body, so this pass ends once the list is whole
    // again. Nothing may touch wnd_ after that, as the window itself can be among the deferred
    // deletes.
    CDeferredDelete::CPass deferred_;
    CWidgetWnd& wnd_;
};

template <class Call>
void CWidgetWnd::ForEachEnabled(Call call) {
    CPassGuard guard(*this);
    // An index and a fresh size each time, because a handler may append a widget and so move the
    // vector's storage, which would break iterators. A widget appended during the pass is still
    // visited by it.
    for (size_t i = 0; i < widgets_.size(); ++i) {
        CWidget* widget = widgets_[i];
        // Tested just before each call, since an earlier widget's handler may have removed,
        // disabled or deleted this one.
        if (!widget || widget->disabled || CDeferredDelete::IsPending(widget)) continue;
        call(widget);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------------------------------------

CWidgetWnd::~CWidgetWnd() {
    // Whatever is still listed outlives the window; it must not reach back into it.
    for (CWidget* widget : widgets_)
        if (widget && widget->owner == this) widget->owner = nullptr;
}

// Does not look for a duplicate: the caller makes sure the widget is not listed yet.
void CWidgetWnd::Append(CWidget* widget) {
    widget->owner = this;
    widgets_.push_back(widget);
}

void CWidgetWnd::RemoveWidget(CWidget* widget) {
    auto it = std::find(widgets_.begin(), widgets_.end(), widget);
    // The null test matters during a pass, when a search for null would find a gap.
    if (!widget || it == widgets_.end()) return;
    if (passes_ > 0) *it = nullptr;
    else widgets_.erase(it);
    // A widget that meanwhile belongs to another window keeps that owner.
    if (widget->owner == this) widget->owner = nullptr;
}

// Leaves the widgets' owner fields alone, so a caller has to clear them first, while the widgets
// can still be found here.
void CWidgetWnd::DropAll() {
    if (passes_ > 0) std::fill(widgets_.begin(), widgets_.end(), nullptr);
    else widgets_.clear();
}

size_t CWidgetWnd::WidgetCount() const {
    return size_t(std::count_if(widgets_.begin(), widgets_.end(), [](CWidget* w) { return w != nullptr; }));
}

bool CWidgetWnd::Lists(const CWidget* widget) const {
    return widget && std::find(widgets_.begin(), widgets_.end(), widget) != widgets_.end();
}

// The first match in list order wins; images may share an id, so others can follow it.
CWidget* CWidgetWnd::FindWidget(int widgetId) const {
    for (CWidget* widget : widgets_)
        if (widget && widget->id == widgetId) return widget;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------------------

bool CWidgetWnd::LoadGeometry(const TiXmlElement& window) {
    int w = 0, h = 0, id = 0;
    // Read into locals, so a window that lacks one of them keeps its former id and geometry.
    if (!ReadIntAttribute(window, "w", w) || !ReadIntAttribute(window, "h", h) ||
        !ReadIntAttribute(window, "id", id))
        return false;
    windowId = id;
    authoredLeft = 0;
    authoredTop = 0;
    authoredRight = w;
    authoredBottom = h;
    int x = 0, y = 0;
    // An offset moves both edges: w 400 with x 50 gives 50 to 450, and without "x" 0 to 400.
    if (ReadIntAttribute(window, "x", x)) {
        authoredLeft = x;
        authoredRight = w + x;
    }
    if (ReadIntAttribute(window, "y", y)) {
        authoredTop = y;
        authoredBottom = h + y;
    }
    ScaleGeometry();
    return true;
}

void CWidgetWnd::ScaleGeometry() {
    double sx = 1.0, sy = 1.0;
    if (g_hge) CSettings::GetScreenScale(sx, sy);
    left = std::floor(authoredLeft * sx);
    right = std::floor(authoredRight * sx);
    top = std::floor(authoredTop * sy);
    bottom = std::floor(authoredBottom * sy);
}

// The window's own rectangle first: the controls place their quads at the window's screen corner.
void CWidgetWnd::Layout() {
    ScaleGeometry();
    double sx = 1.0, sy = 1.0;
    if (g_hge) CSettings::GetScreenScale(sx, sy);
    for (size_t i = 0; i < widgets_.size(); ++i) {
        CWidget* widget = widgets_[i];
        if (!widget) continue;
        widget->left = std::floor(widget->x * sx);
        widget->top = std::floor(widget->y * sy);
        // Measured from the floored left edge, so equal widths stay equal wherever they stand.
        // With x 3, w 5 and a scale of 1.5, left is 4 and right floor(7.5 + 4) = 11; scaling the
        // far edge itself would give 12.
        widget->right = std::floor(widget->w * sx + widget->left);
        widget->bottom = std::floor(widget->h * sy + widget->top);
        // Last, because the control derives its own sizes from the rectangle just set.
        widget->Layout();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------------------

bool CWidgetWnd::LoadWidgets(const TiXmlElement* first) {
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        CWidgetFactory::Control control;
        if (!CWidgetFactory::Find(element->Value(), control)) continue;
        CWidget* widget = control.create(this);
        // The common attributes come first, and a control without them never gets to load its own.
        const bool loaded = widget->LoadAttributes(*element) && control.load(widget, *element);
        // The id is compared with all widgets listed so far, images included: a button with the id
        // of an earlier image fails, while an image after a button may repeat its id.
        if (!loaded || (control.uniqueId && FindWidget(widget->id))) {
            widget->owner = nullptr;  // never listed: nothing to remove it from
            delete widget;
            return false;
        }
        Append(widget);
    }
    // Reached only on success; after a failure the caller has to lay out what was read.
    Layout();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Input, update, commands
// ---------------------------------------------------------------------------------------------------------

bool CWidgetWnd::OnInputEvent(const hgeInputEvent& event) {
    float fx = event.x, fy = event.y;
    if (g_hge) CSettings::ScreenToVirtual(fx, fy);
    // Widgets test points relative to their window, so its corner is taken off once here: with
    // left 200, a point at 350 becomes 150.
    const double px = fx - left, py = fy - top;

    // The right button first: only its press goes anywhere.
    if (event.key == HGEK_RBUTTON) {
        if (event.type == INPUT_MBUTTONDOWN) ForEachEnabled([&](CWidget* w) { w->OnRightMouseDown(px, py); });
        return true;
    }
    switch (event.type) {
    case INPUT_KEYDOWN:
        // Sent before the widgets see the key, which still reaches them afterwards. The event is 0
        // here, while a widget's own command carries 1.
        if (event.key == HGEK_ENTER) SendCommand(1000, 0);
        else if (event.key == HGEK_ESCAPE) SendCommand(1001, 0);
        ForEachEnabled([&](CWidget* w) { w->OnKeyDown(event.key, event.chr); });
        break;
    case INPUT_MBUTTONDOWN:
        // A press with the repeat flag arrives as a double click only, not as a mouse press too.
        if (event.flags & HGEINP_REPEAT) ForEachEnabled([&](CWidget* w) { w->OnDoubleClick(px, py); });
        else ForEachEnabled([&](CWidget* w) { w->OnMouseDown(px, py); });
        break;
    case INPUT_MBUTTONUP: ForEachEnabled([&](CWidget* w) { w->OnMouseUp(px, py); }); break;
    case INPUT_MOUSEMOVE: ForEachEnabled([&](CWidget* w) { w->OnMouseMove(px, py); }); break;
    case INPUT_MOUSEWHEEL: ForEachEnabled([&](CWidget* w) { w->OnMouseWheel(event.wheel); }); break;
    default: break;
    }
    return true;
}

void CWidgetWnd::UpdateWidgets(float dt, bool active) {
    ForEachEnabled([&](CWidget* w) { w->Update(dt, active); });
}

// A widget's own command usually comes from inside ForEachEnabled, but Enter and Escape are sent
// outside it, so the pass opened here is what covers their handlers.
void CWidgetWnd::SendCommand(int widgetId, int event) {
    if (!sink) return;
    // A command handler may delete or replace what sent it; it runs as a delivery pass.
    CDeferredDelete::CPass pass;
    sink->OnCommand(windowId, widgetId, event, this);
}
