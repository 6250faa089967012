// ImageWidget.cpp: the image's picture and colour.
#include "gui/ImageWidget.h"

#include <tinyxml.h>

#include "gui/LayoutAttributes.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

// Keeps one quad ready to draw: Load settles the picture and colour, Layout places the corners,
// and Render submits the quad as it stands. A change of position, picture or colour therefore
// shows only after another Layout.
CImageWidget::~CImageWidget() { ReleasePicture(picture); }

bool CImageWidget::Load(const TiXmlElement& element) {
    if (const char* name = element.Attribute("tex")) {
        picture = g_resources ? g_resources->GetTexture(name, false) : nullptr;
        // One zero is enough to replace both sizes: w = 200, h = 0 with a 64 by 32 picture becomes
        // 64 by 32.
        if (picture && (w == 0 || h == 0)) {
            w = int(picture->width);
            h = int(picture->height);
        }
    }
    // Each channel keeps its own byte: an out-of-range value must not spill into its neighbour.
    int r = 255, g = 255, b = 255, a = 255;
    ReadIntAttribute(element, "r", r);
    ReadIntAttribute(element, "g", g);
    ReadIntAttribute(element, "b", b);
    ReadIntAttribute(element, "a", a);
    // The mask wraps and does not clamp: 256 becomes 0 and -1 becomes 255.
    colour = uint32_t(a & 0xFF) << 24 | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
    if (const char* hex = element.Attribute("color")) {
        bool whole = false;
        const uint32_t parsed = ParseHexColour(hex, &whole);
        // A value with anything after its digits is ignored and the channels above stand. Alpha is
        // the top byte, so a six-digit colour has alpha 0.
        if (whole) colour = parsed;
    }
    InitQuad(quad, picture, colour);
    return true;
}

void CImageWidget::Layout() {
    InitQuad(quad, picture, colour);
    SetQuadRect(quad, OriginX() + left, OriginY() + top, OriginX() + right, OriginY() + bottom);
}

void CImageWidget::Render() {
    if (g_hge) g_hge->Gfx_RenderQuad(&quad);
}
