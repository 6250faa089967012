// WidgetFactory.h: the layout's element names and the controls they make (CWidgetFactory).
//
// "button", "edit", "list", "label", "image", "slider", "checkbox", compared exactly (letter case
// counts); any other element is not a control and the window skips it. Every control but the image must
// carry an id its window does not list yet.
#pragma once

class CWidget;
class CWidgetWnd;
class TiXmlElement;

class CWidgetFactory {
public:
    struct Control {
        const char* name = nullptr;
        // A new control of the class with its defaults, owned by the window.
        CWidget* (*create)(CWidgetWnd* owner) = nullptr;
        // The control's own attributes, after the common ones.
        bool (*load)(CWidget* widget, const TiXmlElement& element) = nullptr;
        bool uniqueId = true;
    };

    // The control an element name selects; false when it names none.
    static bool Find(const char* elementName, Control& control);
};
