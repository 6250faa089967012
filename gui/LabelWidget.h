// LabelWidget.h: a line of text in one font and colour (CLabelWidget). No input, no update.
#pragma once

#include <cstdint>
#include <string>

#include "gui/Widget.h"

class CLabelWidget : public CWidget {
public:
    explicit CLabelWidget(CWidgetWnd* owner) : CWidget(owner) {}
    ~CLabelWidget() override;

    // "font" and "text" required; "fontcolor", "halign", "valign" optional.
    bool Load(const TiXmlElement& element);
    void Render() override;

    int halign = 0, valign = 1;
    uint32_t textColour = 0xFFFFFFFF;
    CBitmapFont* font = nullptr;
    double scale = 1.0;
    std::string text;
};
