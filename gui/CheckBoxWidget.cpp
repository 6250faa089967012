// CheckBoxWidget.cpp: the check box's rectangles and its toggle.
#include "gui/CheckBoxWidget.h"

#include <tinyxml.h>

#include <cmath>

#include "gui/LayoutAttributes.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

CCheckBoxWidget::~CCheckBoxWidget() { ReleasePicture(picture); }

bool CCheckBoxWidget::Load(const TiXmlElement& element) {
    // The press rectangle starts as the widget's own, so x, y, w and h must be set before Load.
    // Copying before the size fallback below is harmless, as a copied zero gets the picture's size
    // too.
    pressx = x;
    pressy = y;
    pressw = w;
    pressh = h;
    ReadIntAttribute(element, "pressx", pressx);
    ReadIntAttribute(element, "pressy", pressy);
    ReadIntAttribute(element, "pressw", pressw);
    ReadIntAttribute(element, "pressh", pressh);
    const char* name = element.Attribute("tex");
    if (!name || !g_resources) return false;
    picture = g_resources->GetTexture(name, false);
    if (!picture) return false;
    if (w == 0 || h == 0) {
        w = int(picture->width);
        h = int(picture->height);
    }
    if (pressw == 0 || pressh == 0) {
        pressw = int(picture->width);
        pressh = int(picture->height);
    }
    checked = true;
    return true;
}

void CCheckBoxWidget::Layout() {
    double sx = 1.0, sy = 1.0;
    ScreenScale(sx, sy);
    hitLeft = std::floor(pressx * sx);
    hitTop = std::floor(pressy * sy);
    // The extent is added to the floored left edge: with pressx 3, pressw 5 and scale 1.5, left is
    // 4 and right is floor(7.5 + 4) = 11.
    hitRight = std::floor(pressw * sx + hitLeft);
    hitBottom = std::floor(pressh * sy + hitTop);

    const double pw = picture ? picture->width * sx : 0.0;
    const double ph = picture ? picture->height * sy : 0.0;
    // Centres the mark to the nearest pixel: edges 10 and 50 with a 16 wide picture give floor(30
    // - 8 + 0.5) = 22, and qr is 38.
    const double ql = std::floor((left + right) / 2 - pw / 2 + 0.5);
    const double qt = std::floor((top + bottom) / 2 - ph / 2 + 0.5);
    const double qr = std::floor(ql + pw + 0.5);
    const double qb = std::floor(qt + ph + 0.5);
    InitQuad(quad, picture);
    SetQuadRect(quad, OriginX() + ql, OriginY() + qt, OriginX() + qr, OriginY() + qb);
}

void CCheckBoxWidget::OnMouseDown(double x, double y) {
    // Right and bottom edges are exclusive, and the rectangle omits the window origin, so x and y
    // must be window-relative.
    if (hitLeft <= x && x < hitRight && hitTop <= y && y < hitBottom) {
        // Toggled before the command goes out, so its receiver already reads the new value.
        checked = !checked;
        SendOwnCommand();
    }
}

void CCheckBoxWidget::Render() {
    if (checked && picture && g_hge) g_hge->Gfx_RenderQuad(&quad);
}
