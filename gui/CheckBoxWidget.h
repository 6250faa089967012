// CheckBoxWidget.h: a check mark that a click inside its press rectangle toggles (CCheckBoxWidget).
//
// The press rectangle may differ from the widget's rectangle (a label beside the box counts too); the
// mark is centred on the widget's rectangle at its picture's size. A new box is checked; every toggle
// reports (id, 1).
#pragma once

#include "gui/Widget.h"

class CCheckBoxWidget : public CWidget {
public:
    explicit CCheckBoxWidget(CWidgetWnd* owner) : CWidget(owner) {}
    ~CCheckBoxWidget() override;

    // "tex" required; "pressx", "pressy", "pressw", "pressh" optional (the widget's own x, y, w, h).
    bool Load(const TiXmlElement& element);

    void OnMouseDown(double x, double y) override;
    void Render() override;
    void Layout() override;

    int pressx = 0, pressy = 0, pressw = 0, pressh = 0;          // authored
    double hitLeft = 0, hitTop = 0, hitRight = 0, hitBottom = 0;  // scaled, window-relative
    hgeQuad quad{};
    bool checked = true;
    CPicture* picture = nullptr;
};
