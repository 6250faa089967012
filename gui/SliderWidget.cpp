// SliderWidget.cpp: the slider's geometry, its drag and its drawing.
#include "gui/SliderWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "gui/LayoutAttributes.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

// Turns presses and moves into a value between 0 and 1 and draws the knob and the bar from it.
// Layout derives the margin and the knob's size from the widget's rectangle, so it has to run
// after each change of that rectangle. SetValueAt maps a point to the value and KnobCentre maps
// the value back to a point. Hit test and drawing both start from KnobCentre, which keeps the
// knob's sides where the pointer finds them.
CSliderWidget::~CSliderWidget() {
    ReleasePicture(knob);
    ReleasePicture(bar);
}

bool CSliderWidget::Load(const TiXmlElement& element) {
    const char* knobName = element.Attribute("btntex");
    if (!knobName || !g_resources) return false;
    knob = g_resources->GetTexture(knobName, false);
    if (!knob) return false;
    // A bar that cannot be had leaves a slider without a bar.
    if (const char* barName = element.Attribute("bartex")) bar = g_resources->GetTexture(barName, false);
    if (!ReadIntAttribute(element, "btnw", btnw) || !ReadIntAttribute(element, "btnh", btnh)) return false;
    ReadIntAttribute(element, "sidemarginw", sidemarginw);
    value = 0.5;
    dragging = 0;
    return true;
}

void CSliderWidget::Layout() {
    double sx = 1.0, sy = 1.0;
    ScreenScale(sx, sy);
    const double W = right - left;
    // Margins that would eat half the width are cut to a quarter each, so at least half stays as
    // track. At scale 1 and width 100, sidemarginw 30 gives 60 >= 50 and so a margin of 25; 20
    // stays 20.
    margin = 2 * sidemarginw * sx >= W / 2 ? int(W / 4) : int(sidemarginw * sx);
    knobWidth = int(std::min(0.2 * W, btnw * sx));
    knobHeight = int(btnh * sy);
}

int CSliderWidget::KnobCentre() const {
    const double track = right - left - 2 * margin;
    // With left 100, right 300, margin 10 and value 0.25 the track is 180 and the centre floor(45
    // + 110) = 155.
    return int(std::floor(track * value + left + margin));
}

bool CSliderWidget::InsideKnob(double x, double y) const {
    const double kl = KnobCentre() - knobWidth / 2;
    const double kt = (top + bottom) / 2 - knobHeight / 2;
    return kl <= x && x < kl + knobWidth && kt <= y && y < kt + knobHeight;
}

bool CSliderWidget::SetValueAt(double x) {
    const double track = right - left - 2 * margin;
    // Written this way round, the test also refuses a NaN. The value then stays as it was and the
    // callers send no command.
    if (!(track > 0)) return false;
    // A point in a side margin falls outside 0..1 before the clamp, so it selects the nearest end.
    value = std::clamp((x - left - margin) / track, 0.0, 1.0);
    return true;
}

void CSliderWidget::OnMouseDown(double x, double y) {
    dragging = 0;
    if (InsideKnob(x, y)) {
        // Grabbing the knob changes no value and sends nothing; the first move puts the knob's
        // centre under the pointer.
        dragging = 1;
    } else if (Contains(x, y) && SetValueAt(x)) {
        SendOwnCommand();
    }
}

void CSliderWidget::OnMouseMove(double x, double y) {
    if (!dragging) return;
    if (left - 100 <= x && x <= right + 100 && top - 50 <= y && y <= bottom + 50) {
        if (SetValueAt(x)) SendOwnCommand();
    } else {
        // The last value stays, and coming back into the band does not resume the drag: that takes
        // a new press on the knob.
        dragging = 0;
    }
}

void CSliderWidget::OnMouseUp(double x, double y) { dragging = 0; }

void CSliderWidget::Render() {
    if (!g_hge) return;
    const double ox = OriginX(), oy = OriginY();
    hgeQuad q{};
    // The bar fills from the left up to the value and shows the same share of its picture.
    if (bar) {
        InitQuad(q, bar);
        const double filledRight = std::floor((right - left) * value + left);
        SetQuadRect(q, ox + left, oy + top, ox + filledRight, oy + bottom);
        const float u = float(bar->texLeft + (bar->texRight - bar->texLeft) * value);
        // Vertices 1 and 2 are the right-hand corners, so the picture is cropped at the value, not
        // squeezed.
        q.v[1].tx = u;
        q.v[2].tx = u;
        g_hge->Gfx_RenderQuad(&q);
    }
    InitQuad(q, knob);
    const double kl = KnobCentre() - knobWidth / 2;
    const double kt = std::floor((top + bottom) * 0.5) - knobHeight / 2 + 2;
    SetQuadRect(q, ox + kl, oy + kt, ox + kl + knobWidth, oy + kt + knobHeight);
    g_hge->Gfx_RenderQuad(&q);
}
