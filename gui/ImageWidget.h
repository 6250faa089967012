// ImageWidget.h: a picture, or a plain rectangle in a colour, stretched over the widget (CImageWidget).
#pragma once

#include <cstdint>

#include "gui/Widget.h"

class CImageWidget : public CWidget {
public:
    explicit CImageWidget(CWidgetWnd* owner) : CWidget(owner) {}
    ~CImageWidget() override;

    // "tex", "r", "g", "b", "a", "color" all optional: only the common attributes can fail the load.
    bool Load(const TiXmlElement& element);
    void Render() override;
    void Layout() override;

    hgeQuad quad{};
    CPicture* picture = nullptr;
    uint32_t colour = 0xFFFFFFFF;
};
