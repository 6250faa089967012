// LabelWidget.cpp: loading and placing the label's text.
#include "gui/LabelWidget.h"

#include <tinyxml.h>

#include <cmath>

#include "gui/LayoutAttributes.h"
#include "media/BitmapFont.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

// Draws one string inside the widget's rectangle. Load takes the font, the text and the alignment,
// and Render measures the text afresh on each call, so a changed text or scale is placed correctly
// without a new layout.
CLabelWidget::~CLabelWidget() { ReleaseFont(font); }

bool CLabelWidget::Load(const TiXmlElement& element) {
    const char* fontName = element.Attribute("font");
    if (!fontName || !g_resources) return false;
    font = g_resources->GetFont(fontName);
    if (!font) return false;
    ReadHexAttribute(element, "fontcolor", textColour);
    const char* value = element.Attribute("text");
    // The font is already held when a missing text fails the load; the destructor gives it back.
    if (!value) return false;
    text = value;
    ReadHAlignAttribute(element, "halign", halign);
    ReadVAlignAttribute(element, "valign", valign);
    return true;
}

void CLabelWidget::Render() {
    if (!font) return;
    const double textW = font->GetStringWidth(text.c_str(), scale);
    const double textH = font->GetHeight(scale);
    const double l = OriginX() + left, r = OriginX() + right;
    const double t = OriginY() + top, b = OriginY() + bottom;
    // The text is neither clipped nor shrunk: when centred and wider than the rectangle, it sticks
    // out equally on both sides.
    double tx = halign == 0 ? l : halign == 2 ? r - textW : (l + r) / 2 - textW / 2;
    double ty = valign == 0 ? t : valign == 2 ? b - textH : (t + b) / 2 - textH / 2;
    // Unscaled text sits on whole pixels, so its glyphs are not filtered across texels.
    if (scale == 1.0) {
        // With l = 10, r = 111 and a text 40 wide, the centred 40.5 becomes 40.
        tx = std::floor(tx);
        ty = std::floor(ty);
    }
    font->Render(tx, ty, text.c_str(), textColour, scale);
}
