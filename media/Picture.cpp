// Picture.cpp: drawing a picture as one engine quad.
#include "media/Picture.h"

#include <cmath>

#include "runtime/Globals.h"

namespace {

// Draws a textured region as one HGE quad, either whole with scale, rotation and blending, or as a
// cut-out given in fractions. InitFromTexture supplies the texture coordinates but leaves width
// and height alone, and both drawing methods need all of them. Corners are filled in the order top
// left, top right, bottom right, bottom left, so positions and texture coordinates must keep
// matching that order.
constexpr double ScreenWidth = 1024.0;

void SetVertex(hgeVertex& v, double x, double y, float u, float t, uint32_t colour) {
    v.x = float(x);
    v.y = float(y);
    v.z = 0.0f;
    v.col = colour;
    v.tx = u;
    v.ty = t;
}

}  // namespace

// An alpha outside 0..1 (a fade overshooting its end) must not wrap around into a wrong byte.
uint8_t AlphaToByte(double alpha) {
    // Written this way round, the test also turns an alpha that is not a number into 0.
    if (!(alpha > 0.0)) return 0;
    if (alpha >= 1.0) return 255;
    // Adding a half rounds to the nearest byte: 0.5 gives 128.
    return uint8_t(int(alpha * 255.0 + 0.5));
}

// Alpha sits in the top byte, and white below it leaves the texture's own colours unchanged when
// multiplied.
uint32_t AlphaToColour(double alpha) { return uint32_t(AlphaToByte(alpha)) << 24 | 0x00FFFFFFu; }

void CPicture::InitFromTexture(HTEXTURE tex) {
    texture = tex;
    isPackRegion = 0;
    rotateAboutCentre = 1;
    texLeft = 0.0f;
    texTop = 0.0f;
    // The texture in memory can be larger than the image loaded into it. An image 100 wide in a
    // texture 128 wide ends at 0.78125, which keeps the padding out of the picture.
    const int texW = g_hge->Texture_GetWidth(tex, false);
    const int texH = g_hge->Texture_GetHeight(tex, false);
    const int imgW = g_hge->Texture_GetWidth(tex, true);
    const int imgH = g_hge->Texture_GetHeight(tex, true);
    texRight = texW > 0 ? float(imgW) / float(texW) : 1.0f;
    texBottom = texH > 0 ? float(imgH) / float(texH) : 1.0f;
}

void CPicture::GetSize(double& w, double& h) const {
    w = width;
    h = height;
}

void CPicture::Render(double x, double y, double alpha, double scale, double angle, bool additive) const {
    if (!(alpha > 0.0)) return;
    const double w = width * scale;
    const double h = height * scale;
    const uint32_t colour = AlphaToColour(alpha);

    hgeQuad q;
    q.tex = texture;
    q.blend = additive ? (BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE) : BLEND_DEFAULT;

    if (angle == 0.0) {
        double left = x, right = x + w;
        float u0 = texLeft, u1 = texRight;
        // Only the horizontal extent of the screen is clipped; a picture wholly outside it is not drawn.
        if (w > 0.0) {
            if (right <= 0.0 || left >= ScreenWidth) return;
            const double span = double(texRight) - double(texLeft);
            if (x < 0.0) {
                left = 0.0;
                // The texture is cut by the same share as the picture: x -50 with width 200 skips
                // the first quarter of the region.
                u0 = float(texLeft + (-x / w) * span);
            }
            if (x + w > ScreenWidth) {
                right = ScreenWidth;
                // At x 924 with width 200, 100 pixels overhang, so the region ends at its half.
                u1 = float(texLeft + (1.0 - (x + w - ScreenWidth) / w) * span);
            }
        } else if (!(w < 0.0)) {
            // A width that is zero or not a number draws nothing. A negative width passes on and
            // is drawn mirrored, without clipping.
            return;
        }
        SetVertex(q.v[0], left, y, u0, texTop, colour);
        SetVertex(q.v[1], right, y, u1, texTop, colour);
        SetVertex(q.v[2], right, y + h, u1, texBottom, colour);
        SetVertex(q.v[3], left, y + h, u0, texBottom, colour);
    } else {
        const double c = std::cos(angle), s = std::sin(angle);
        double px[4] = {x, x + w, x + w, x};
        double py[4] = {y, y, y + h, y + h};
        // Turning about the centre keeps the middle of the picture in place. Otherwise the top
        // left corner is the pivot and keeps its initial value: a quarter turn puts the top right
        // corner at x, y + w.
        if (rotateAboutCentre) {
            const double cx = x + w / 2.0, cy = y + h / 2.0;
            for (int i = 0; i < 4; ++i) {
                const double dx = px[i] - cx, dy = py[i] - cy;
                px[i] = c * dx - s * dy + cx;
                py[i] = s * dx + c * dy + cy;
            }
        } else {
            px[1] = x + c * w;          py[1] = y + s * w;
            px[2] = x + c * w - s * h;  py[2] = y + s * w + c * h;
            px[3] = x - s * h;          py[3] = y + c * h;
        }
        SetVertex(q.v[0], px[0], py[0], texLeft, texTop, colour);
        SetVertex(q.v[1], px[1], py[1], texRight, texTop, colour);
        SetVertex(q.v[2], px[2], py[2], texRight, texBottom, colour);
        SetVertex(q.v[3], px[3], py[3], texLeft, texBottom, colour);
    }
    g_hge->Gfx_RenderQuad(&q);
}

void CPicture::RenderPart(double x, double y, double alpha, double left, double right, double top,
                          double bottom) const {
    if (!(alpha > 0.0)) return;
    const uint32_t colour = AlphaToColour(alpha);
    // The same fractions cut the screen rectangle and the texture, so the part appears unstretched
    // where it sits in the whole picture. With width 200, 0.25 to 0.75 covers x + 50 to x + 150.
    // The fractions are not clamped, so values outside 0 to 1 reach beyond the region.
    const double x0 = x + width * left, x1 = x + width * right;
    const double y0 = y + height * top, y1 = y + height * bottom;
    const double du = double(texRight) - double(texLeft), dv = double(texBottom) - double(texTop);
    const float u0 = float(texLeft + du * left), u1 = float(texLeft + du * right);
    const float v0 = float(texTop + dv * top), v1 = float(texTop + dv * bottom);

    hgeQuad q;
    q.tex = texture;
    q.blend = BLEND_DEFAULT;
    SetVertex(q.v[0], x0, y0, u0, v0, colour);
    SetVertex(q.v[1], x1, y0, u1, v0, colour);
    SetVertex(q.v[2], x1, y1, u1, v1, colour);
    SetVertex(q.v[3], x0, y1, u0, v1, colour);
    g_hge->Gfx_RenderQuad(&q);
}
