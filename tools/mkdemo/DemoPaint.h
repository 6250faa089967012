// DemoPaint.h: fast anti-aliased painting for the larger demo pictures (the city, its buildings, the
// weather sprites).
//
// Polygons are filled scanline by scanline with four sub-rows per pixel and exact horizontal coverage,
// so a 3072-pixel city paints in well under a second; the colour of each covered pixel comes from a
// shader (x, y) -> straight-alpha colour, which gives gradients and textures without extra passes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"

struct PaintPoint {
    double x, y;
};

using PaintShader = std::function<DemoRgba(double x, double y)>;

DemoRgba PaintRgb(int r, int g, int b, int a = 255);
DemoRgba PaintMix(DemoRgba a, DemoRgba b, double t);
// The colour with its alpha multiplied by f.
DemoRgba PaintFade(DemoRgba c, double f);
// Brighter (f > 1) or darker (f < 1), alpha kept.
DemoRgba PaintShade(DemoRgba c, double f);

// Smooth value noise in 0..1 with a period of 'period' pixels, seeded; two octaves.
double PaintNoise(double x, double y, double period, uint32_t seed);

// Fills the polygon (any orientation, even-odd rule) with the shader, blended over the image.
void PaintPolygon(CDemoImage& img, const std::vector<PaintPoint>& poly, const PaintShader& shader);
void PaintPolygon(CDemoImage& img, const std::vector<PaintPoint>& poly, DemoRgba colour);
void PaintRect(CDemoImage& img, double x0, double y0, double x1, double y1, const PaintShader& shader);
void PaintRect(CDemoImage& img, double x0, double y0, double x1, double y1, DemoRgba colour);
void PaintEllipse(CDemoImage& img, double cx, double cy, double rx, double ry, const PaintShader& shader);
void PaintEllipse(CDemoImage& img, double cx, double cy, double rx, double ry, DemoRgba colour);
// A straight stroke of the given width with square ends.
void PaintLine(CDemoImage& img, double x0, double y0, double x1, double y1, double width, DemoRgba colour);
// A soft round blob: alpha falls from the centre to 0 at the radius (for glows, clouds, fog, smoke).
void PaintSoftBlob(CDemoImage& img, double cx, double cy, double rx, double ry, DemoRgba colour);

// Copies the part (x, y, w, h) of the source into a new image.
CDemoImage PaintCrop(const CDemoImage& src, int x, int y, int w, int h);
// Draws src over dst with its top-left corner at (x, y), scaled by s (bilinear), alpha times 'alpha'.
void PaintImage(CDemoImage& dst, const CDemoImage& src, double x, double y, double s = 1.0, double alpha = 1.0);
// The image in grey, darkened: the look of something not yet available.
CDemoImage PaintGreyed(const CDemoImage& src, double brightness);
// A dark outline of the given width around every opaque shape of the image, painted under it.
CDemoImage PaintOutlined(const CDemoImage& src, int width, DemoRgba colour);

// Saves the picture as PNG after giving its fully transparent texels the colour of their nearest opaque
// neighbours: a filtered, scaled draw then blends an edge with its own colour, not with black.
bool PaintSave(CDemoImage img, const std::string& outDir, const std::string& resourceName);

// Text through FreeType (the demo font); the pen starts at (x, baseline). Returns the advance in pixels,
// or -1 when the font cannot be opened. Measures only when img is null.
int PaintText(CDemoImage* img, const char* text, double x, double baseline, int pixels, bool bold, DemoRgba colour);
// Text centred on cx, wrapped into lines of at most maxWidth pixels; returns the number of lines.
int PaintTextBlock(CDemoImage& img, const std::string& text, double cx, double top, double maxWidth, int pixels,
                   bool bold, DemoRgba colour, double lineGap);

// Each pixel from shade(x, y, c), which writes a straight-alpha r, g, b, a in 0..1 into c (left at 0 for
// nothing), supersampled 3 x 3: for pictures described by distance fields rather than polygons.
// samples x samples per pixel (3 unless asked).
template <class Shade>
CDemoImage PaintSupersampled(int w, int h, Shade shade, int samples = 3) {
    auto byte = [](double v) { return uint8_t((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0 + 0.5); };
    CDemoImage img(w, h);
    const int SS = samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SS; ++sy)
                for (int sx = 0; sx < SS; ++sx) {
                    double c[4] = {0, 0, 0, 0};
                    shade(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS, c);
                    r += c[0] * c[3];
                    g += c[1] * c[3];
                    b += c[2] * c[3];
                    a += c[3];
                }
            DemoRgba& p = img.At(x, y);
            p.a = byte(a / (SS * SS));
            if (a > 0) {
                p.r = byte(r / a);
                p.g = byte(g / a);
                p.b = byte(b / a);
            }
        }
    return img;
}

// The colour a PaintSupersampled shader writes.
inline void PaintSetRgba(double* c, double r, double g, double b, double a) {
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}
