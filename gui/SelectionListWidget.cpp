// SelectionListWidget.cpp: the list's attributes, its scaled geometry and its thumb.
#include "gui/SelectionListWidget.h"

#include <tinyxml.h>

#include <cmath>

#include "gui/LayoutAttributes.h"
#include "media/BitmapFont.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

// Fetches a list's font and pictures, scales its authored numbers to screen pixels and draws the
// thumb. Load comes first: it gets the resources and settles step, which Layout then divides by.
// Layout fills the scaled fields that Render reads, so until it has run the thumb has no size. The
// destructor also suits a Load that stopped half-way, because the pointers Load never reached are
// still null and releasing null does nothing.
CSelectionListWidget::~CSelectionListWidget() {
    ReleaseFont(font);
    ReleasePicture(thumb);
    ReleasePicture(marker);
}

bool CSelectionListWidget::Load(const TiXmlElement& element) {
    const char* fontName = element.Attribute("font");
    const char* thumbName = element.Attribute("btntex");
    if (!fontName || !thumbName || !g_resources) return false;
    ReadHAlignAttribute(element, "halign", halign);
    if (!ReadIntAttribute(element, "btn_y1", btnY1) || !ReadIntAttribute(element, "btn_y2", btnY2) ||
        !ReadIntAttribute(element, "btn_x", btnX) || !ReadIntAttribute(element, "btn_w", btnW) ||
        !ReadIntAttribute(element, "btn_h", btnH))
        return false;
    ReadIntAttribute(element, "marker_x1", markerX1);
    ReadIntAttribute(element, "marker_x2", markerX2);
    ReadIntAttribute(element, "marker_y1", markerY1);
    ReadIntAttribute(element, "marker_y2", markerY2);
    font = g_resources->GetFont(fontName);
    if (!font) return false;
    // The font's height, cut to whole pixels, is the row height unless the layout gives its own
    // "step".
    step = int(font->GetHeight(1.0));
    ReadIntAttribute(element, "step", step);
    // A step of 0 or less would divide the list's height by nothing.
    if (step <= 0) step = 1;
    thumb = g_resources->GetTexture(thumbName, false);
    if (!thumb) return false;
    const char* markerName = element.Attribute("markertex");
    if (!markerName) return false;
    marker = g_resources->GetTexture(markerName, false);
    if (!marker) return false;
    ReadHexAttribute(element, "fontcolor", textColour);
    firstRow = 0;
    selectedRow = 0;
    return true;
}

void CSelectionListWidget::Layout() {
    double sx = 1.0, sy = 1.0;
    ScreenScale(sx, sy);
    thumbW = int(btnW * sx);
    thumbH = int(btnH * sy);
    thumbX = int(btnX * sx);
    trackY1 = int(btnY1 * sy);
    trackY2 = int(btnY2 * sy);
    scaledMarkerX1 = int(markerX1 * sx);
    scaledMarkerX2 = int(markerX2 * sx);
    scaledMarkerY1 = int(markerY1 * sy);
    scaledMarkerY2 = int(markerY2 * sy);
    // Two rows fewer than the height holds: 300 pixels at a step of 24 give int(12.5) - 2 = 10.
    // The next line keeps at least one row for a very low list.
    visibleRows = int((bottom - top) / step) - 2;
    if (visibleRows < 1) visibleRows = 1;
}

// Rows are never supplied, so there is nothing to scroll, pick or open.
void CSelectionListWidget::OnMouseWheel(int notches) {}

void CSelectionListWidget::OnDoubleClick(double x, double y) {}

void CSelectionListWidget::OnMouseDown(double x, double y) {}

void CSelectionListWidget::Update(float dt, bool active) {}

void CSelectionListWidget::Render() {
    if (!thumb || !g_hge) return;
    const double tx = OriginX() + thumbX;
    // The thumb's top edge, not its middle, stands half-way: a track from 100 to 301 gives
    // floor(100.5 + 100) = 200.
    const double ty = OriginY() + std::floor(0.5 * (trackY2 - trackY1) + trackY1);
    hgeQuad q{};
    InitQuad(q, thumb);
    SetQuadRect(q, tx, ty, tx + thumbW, ty + thumbH);
    g_hge->Gfx_RenderQuad(&q);
}
