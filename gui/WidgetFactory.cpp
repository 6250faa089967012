// WidgetFactory.cpp: the table of controls.
#include "gui/WidgetFactory.h"

#include <cstring>

#include "gui/ButtonWidget.h"
#include "gui/CheckBoxWidget.h"
#include "gui/EditBoxWidget.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"
#include "gui/SelectionListWidget.h"
#include "gui/SliderWidget.h"

namespace {

// Ties each element name to a function that makes the control and one that loads it. Both are
// templates instantiated per class, which gives all controls the same two plain function
// signatures and lets the window handle them without knowing their classes.
template <class T>
CWidget* Create(CWidgetWnd* owner) {
    return new T(owner);
}

template <class T>
bool Load(CWidget* widget, const TiXmlElement& element) {
    // The cast is unchecked and CWidget has no virtual Load, so the widget must come from the
    // create of the same table entry.
    return static_cast<T*>(widget)->Load(element);
}

template <class T>
CWidgetFactory::Control Entry(const char* name, bool uniqueId = true) {
    CWidgetFactory::Control c;
    c.name = name;
    c.create = Create<T>;
    c.load = Load<T>;
    c.uniqueId = uniqueId;
    return c;
}

}  // namespace

bool CWidgetFactory::Find(const char* elementName, Control& control) {
    if (!elementName) return false;
    // Images may share ids: a decoration is never looked up or reported by its id.
    static const Control Controls[] = {
        Entry<CButtonWidget>("button"),
        Entry<CEditBoxWidget>("edit"),
        Entry<CSelectionListWidget>("list"),
        Entry<CLabelWidget>("label"),
        Entry<CImageWidget>("image", false),
        Entry<CSliderWidget>("slider"),
        Entry<CCheckBoxWidget>("checkbox"),
    };
    for (const Control& c : Controls) {
        if (std::strcmp(c.name, elementName) == 0) {
            // Written only on a match; otherwise the caller's control keeps its contents.
            control = c;
            return true;
        }
    }
    return false;
}
