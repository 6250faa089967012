// SliderWidget.h: a horizontal slider with a knob and an optional filling bar (CSliderWidget).
//
// The value runs from 0 to 1 along the track, the widget's width less a side margin at each end. A press
// on the knob starts a drag; a press elsewhere on the slider jumps there. While dragging, every move
// inside a band 100 pixels beside and 50 above and below the slider sets the value; leaving the band ends
// the drag. Every value set reports (id, 1).
#pragma once

#include "gui/Widget.h"

class CSliderWidget : public CWidget {
public:
    explicit CSliderWidget(CWidgetWnd* owner) : CWidget(owner) {}
    ~CSliderWidget() override;

    // "btntex", "btnw", "btnh" required; "bartex", "sidemarginw" optional.
    bool Load(const TiXmlElement& element);

    void OnMouseDown(double x, double y) override;
    void OnMouseUp(double x, double y) override;
    void OnMouseMove(double x, double y) override;
    void Render() override;
    void Layout() override;

    // The knob's centre and its hit box for the current value (window-relative).
    int KnobCentre() const;
    bool InsideKnob(double x, double y) const;

    int dragging = 0;
    int sidemarginw = 0, btnw = 0, btnh = 0;  // authored
    double value = 0.5;
    int margin = 0, knobWidth = 0, knobHeight = 0;  // pixels
    CPicture* knob = nullptr;
    CPicture* bar = nullptr;

private:
    // The value at a point of the track; false for a track without length.
    bool SetValueAt(double x);
};
