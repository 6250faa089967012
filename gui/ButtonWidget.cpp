// ButtonWidget.cpp: the button's state table, its timing and its cross-fade.
#include "gui/ButtonWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

CButtonWidget::~CButtonWidget() {
    ReleasePicture(normal);
    ReleasePicture(light);
    ReleasePicture(press);
}

bool CButtonWidget::Load(const TiXmlElement& element) {
    const char* normalName = element.Attribute("normal");
    const char* lightName = element.Attribute("light");
    const char* pressName = element.Attribute("press");
    // The header requires all three names, so one missing attribute fails the load before any
    // picture is requested.
    if (!normalName || !lightName || !pressName || !g_resources) return false;
    normal = g_resources->GetTexture(normalName, false);
    light = g_resources->GetTexture(lightName, false);
    press = g_resources->GetTexture(pressName, false);
    // After a partial failure the pictures already obtained stay in their fields, and the
    // destructor is what gives them back.
    if (!normal || !light || !press) return false;
    // One zero is enough to replace both sizes: an authored w of 80 with h 0 is dropped in favour
    // of the picture's own width and height.
    if (w == 0 || h == 0) {
        w = int(normal->width);
        h = int(normal->height);
    }
    state = Normal;
    clock = 0;
    armed = false;
    return true;
}

// The quad holds the window origin added to the widget's rectangle, and Draw and CrossFade take
// their corners from it. It must be laid out again after the window or widget moves, or the button
// is drawn at the old place.
void CButtonWidget::Layout() {
    InitQuad(quad, normal);
    SetQuadRect(quad, OriginX() + left, OriginY() + top, OriginX() + right, OriginY() + bottom);
}

// Both directions of a morph share one clock, so mirroring it keeps the blend. Leaving at 0.06 s
// of ToLight gives 0.12 s of LightToNormal: light had weight 1/3, and normal now has 2/3. The
// caller sets the new state itself, because Start would zero the clock.
void CButtonWidget::Reverse() { clock = clock < MorphTime ? MorphTime - clock : 0.0; }

void CButtonWidget::OnMouseMove(double x, double y) {
    const bool inside = Contains(x, y);
    switch (state) {
    case Normal:
        if (inside) Start(ToLight);
        break;
    case ToLight:
        if (!inside) {
            state = LightToNormal;
            Reverse();
        }
        break;
    case Light:
        if (!inside) Start(LightToNormal);
        break;
    case ToPressed:
    case Pressed:
        // Leaving does not cancel a press; the morph runs on and the command is still sent.
        if (!inside) armed = true;
        break;
    case LightToNormal:
        if (inside) {
            state = ToLight;
            Reverse();
        }
        break;
    default: break;
    }
}

void CButtonWidget::OnMouseDown(double x, double y) {
    const bool inside = Contains(x, y);
    switch (state) {
    case Normal:
    case Light:
        if (inside) {
            Start(ToPressed);
            armed = true;
        }
        break;
    case ToLight:
        // Start restarts the clock, so the press morph begins from the full light picture whatever
        // blend the hover had reached.
        if (inside) {
            Start(ToPressed);
            armed = true;
        } else {
            state = LightToNormal;
            Reverse();
        }
        break;
    case ToPressed:
    case Pressed: armed = true; break;
    case PressedToNormal:
        if (inside) {
            // Pressing again during the fade back resumes the press: at 0.06 s the clock becomes
            // 0.12 s, leaving 0.06 s until Pressed.
            state = ToPressed;
            Reverse();
        }
        break;
    case LightToNormal:
        if (inside) Start(ToPressed);
        break;
    default: break;
    }
}

// Releasing the mouse sends no command; it only corrects the hover state and sets armed. Update
// does the sending.
void CButtonWidget::OnMouseUp(double x, double y) {
    const bool inside = Contains(x, y);
    switch (state) {
    case ToLight:
        if (!inside) {
            state = LightToNormal;
            Reverse();
        }
        break;
    case Light:
        if (!inside) Start(LightToNormal);
        break;
    case ToPressed:
    case Pressed: armed = true; break;
    case LightToNormal:
        armed = true;
        if (inside) {
            state = ToLight;
            Reverse();
        }
        break;
    default: break;
    }
}

void CButtonWidget::Update(float dt, bool active) {
    switch (state) {
    case ToLight:
    case ToPressed:
    case PressedToNormal:
    case LightToNormal: {
        clock += dt;
        if (clock >= MorphTime) {
            // Indexed by the State value, so the order must follow the enum. Only entries 1, 3, 5
            // and 6 are reached: ToLight ends in Light, ToPressed in Pressed, and the other two in
            // Normal.
            static const int Ends[] = {Normal, Light, Normal, Pressed, Normal, Normal, Normal};
            Start(Ends[state]);
        }
        break;
    }
    case Pressed:
        // Pressed is entered by one Update and handled by a later one, so the pressed picture can
        // be drawn in between. As armed stays set, leaving Pressed is what limits a press to one
        // command.
        if (armed) {
            Start(PressedToNormal);
            // Last: the command may delete this button's window contents.
            SendOwnCommand();
        }
        break;
    default: break;
    }
}

void CButtonWidget::Draw(const CPicture* picture) const {
    if (!picture) return;
    // A copy, since this method is const and the stored quad serves all three pictures; only
    // texture and coordinates change, clockwise from the top left.
    hgeQuad q = quad;
    q.tex = picture->texture;
    const float us[4] = {picture->texLeft, picture->texRight, picture->texRight, picture->texLeft};
    const float vs[4] = {picture->texTop, picture->texTop, picture->texBottom, picture->texBottom};
    for (int i = 0; i < 4; ++i) {
        q.v[i].tx = us[i];
        q.v[i].ty = vs[i];
    }
    g_hge->Gfx_RenderQuad(&q);
}

// The vertex alpha is the weight of the second picture.
void CButtonWidget::CrossFade(const CPicture* from, const CPicture* to) const {
    if (!from || !to) return;
    if (g_visualOptions && !g_visualOptions->buttonCrossFade) {
        // With cross-fading off, the picture switches halfway, at 0.09 s.
        Draw(clock * 2 < MorphTime ? from : to);
        return;
    }
    // Rounded to the nearest step: 0.045 s gives 63.75 + 0.5, so 64. The cap keeps the weight
    // within the eight alpha bits shifted below.
    const int a = std::min(255, int(clock / MorphTime * 255.0 + 0.5));
    hgeQuadCrossFade q{};
    const float u1[4] = {from->texLeft, from->texRight, from->texRight, from->texLeft};
    const float v1[4] = {from->texTop, from->texTop, from->texBottom, from->texBottom};
    const float u2[4] = {to->texLeft, to->texRight, to->texRight, to->texLeft};
    const float v2[4] = {to->texTop, to->texTop, to->texBottom, to->texBottom};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = quad.v[i].x;
        q.v[i].y = quad.v[i].y;
        q.v[i].z = 0.0f;
        q.v[i].col = uint32_t(a) << 24 | 0x00FFFFFFu;
        q.v[i].tx = u1[i];
        q.v[i].ty = v1[i];
        q.v[i].tx2 = u2[i];
        q.v[i].ty2 = v2[i];
    }
    q.tex = from->texture;
    q.tex2 = to->texture;
    q.blend = BLEND_DEFAULT;
    g_hge->Gfx_RenderQuadCrossFade(&q);
}

void CButtonWidget::Render() {
    switch (state) {
    case Normal: Draw(normal); break;
    case ToLight: CrossFade(normal, light); break;
    case Light: Draw(light); break;
    // The fade starts from light even when the press came straight from Normal.
    case ToPressed: CrossFade(light, press); break;
    case Pressed: Draw(press); break;
    case PressedToNormal: CrossFade(press, normal); break;
    case LightToNormal: CrossFade(light, normal); break;
    default: break;
    }
}
