// SelectionListWidget.h: a scrolling list of text rows with a thumb and a selection marker
// (CSelectionListWidget).
//
// The game never fills a list with rows, so a list stays empty: clicks, double clicks, the wheel and
// updates change nothing, and it draws only its thumb, half-way between btn_y1 and btn_y2. The thumb
// stands where the authored btn_ values put it on the window, not offset by the list's own position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/Widget.h"

class CSelectionListWidget : public CWidget {
public:
    explicit CSelectionListWidget(CWidgetWnd* owner) : CWidget(owner) {}
    ~CSelectionListWidget() override;

    // "font", "btntex", "markertex", "btn_y1", "btn_y2", "btn_x", "btn_w", "btn_h" required; "halign",
    // "marker_x1" to "marker_y2", "step", "fontcolor" optional.
    bool Load(const TiXmlElement& element);

    void OnMouseWheel(int notches) override;
    void OnDoubleClick(double x, double y) override;
    void OnMouseDown(double x, double y) override;
    void Update(float dt, bool active) override;
    void Render() override;
    void Layout() override;

    int halign = 1;
    int btnW = 0, btnH = 0, btnX = 0, btnY1 = 0, btnY2 = 0;   // authored
    int thumbW = 0, thumbH = 0, thumbX = 0, trackY1 = 0, trackY2 = 0;  // scaled
    int markerX1 = 0, markerX2 = 0, markerY1 = 0, markerY2 = 0;  // authored
    int scaledMarkerX1 = 0, scaledMarkerX2 = 0, scaledMarkerY1 = 0, scaledMarkerY2 = 0;
    int firstRow = 0, selectedRow = 0;
    int visibleRows = 1;
    int step = 1;  // row height in pixels, at least 1
    std::vector<std::string> rows;
    uint32_t textColour = 0xFFFFFFFF;
    CBitmapFont* font = nullptr;
    CPicture* thumb = nullptr;
    CPicture* marker = nullptr;
};
