// Widget.cpp: the widget base: common attributes, detaching from the owner, small drawing helpers.
#include "gui/Widget.h"

#include <tinyxml.h>

#include "gui/DeferredDelete.h"
#include "gui/LayoutAttributes.h"
#include "gui/WidgetWnd.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Settings.h"

// Supplies what the concrete controls share: common attributes, the window's corner and scale,
// commands through the owner, quads and the return of resources. Construction only records the
// owner; the window lists the widget later, when it appends it. To draw, a control calls InitQuad
// for texture and colour first and SetQuadRect after it, because InitQuad zeroes the corners.
CWidget::CWidget(CWidgetWnd* ownerWindow) : owner(ownerWindow) {}

CWidget::~CWidget() {
    // Deleted directly while it waited for a deferred delete: the pass must not delete it again.
    CDeferredDelete::Forget(this);
    // The derived part is already destroyed here, so RemoveWidget may use only the pointer and the
    // base's fields. A widget the window never listed is ignored there.
    if (owner) owner->RemoveWidget(this);
}

bool CWidget::LoadAttributes(const TiXmlElement& element) {
    if (!ReadIntAttribute(element, "x", x)) return false;
    if (!ReadIntAttribute(element, "y", y)) return false;
    if (!ReadIntAttribute(element, "id", id)) return false;
    ReadIntAttribute(element, "w", w);
    ReadIntAttribute(element, "h", h);
    ReadIntAttribute(element, "z", z);
    return true;
}

double CWidget::OriginX() const { return owner ? owner->left : 0.0; }

double CWidget::OriginY() const { return owner ? owner->top : 0.0; }

void CWidget::ScreenScale(double& sx, double& sy) {
    sx = 1.0;
    sy = 1.0;
    // Without an engine the scale stays 1 and authored pixels are used as they are.
    if (g_hge) CSettings::GetScreenScale(sx, sy);
}

void CWidget::SendOwnCommand() {
    if (owner) owner->SendCommand(id, 1);
}

void CWidget::InitQuad(hgeQuad& quad, const CPicture* picture, uint32_t colour) {
    const float u0 = picture ? picture->texLeft : 0.0f, v0 = picture ? picture->texTop : 0.0f;
    const float u1 = picture ? picture->texRight : 1.0f, v1 = picture ? picture->texBottom : 1.0f;
    // Same corner order as SetQuadRect; another order would turn or mirror the picture.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = quad.v[i].y = 0.0f;
        quad.v[i].z = 0.0f;
        quad.v[i].col = colour;
        quad.v[i].tx = us[i];
        quad.v[i].ty = vs[i];
    }
    quad.tex = picture ? picture->texture : 0;
    quad.blend = BLEND_DEFAULT;
}

void CWidget::SetQuadRect(hgeQuad& quad, double l, double t, double r, double b) {
    const double xs[4] = {l, r, r, l};
    const double ys[4] = {t, t, b, b};
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = float(xs[i]);
        quad.v[i].y = float(ys[i]);
    }
}

void CWidget::ReleasePicture(CPicture*& picture) {
    if (picture && g_resources) g_resources->ReleaseTexture(picture);
    // Cleared even when the cache is gone, so a second call does nothing.
    picture = nullptr;
}

void CWidget::ReleaseFont(CBitmapFont*& font) {
    if (font && g_resources) g_resources->ReleaseFont(font);
    font = nullptr;
}
