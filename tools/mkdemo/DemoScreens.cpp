// DemoScreens.cpp: the pictures of the first screens and the pop-ups.
//
// The studio logo and two pictures of the loose "logo" folder; the loading screen's backdrop, progress
// bar and captions; the panels, buttons, check boxes and slider of the hint, help and options pop-ups,
// and the options' volume preview sound.
// Shapes are rounded rectangles and polygons drawn with 4 x 4 supersampling; text is DejaVu Sans through
// FreeType with a drop shadow. Every picture has straight alpha.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"
#include "tools/mkdemo/OggEncoder.h"

namespace {

// Shared palette, straight alpha. Gold to DeepGold serves as a light-to-dark gradient, and Ink is
// the edge of most shapes. Shadow already has alpha 150, so a further factor scales that and not
// 255: DropShadow's 0.7 gives at most 105.
const DemoRgba Ink{40, 24, 12, 255};
const DemoRgba Gold{250, 214, 110, 255};
const DemoRgba DeepGold{196, 132, 40, 255};
const DemoRgba White{255, 255, 255, 255};
const DemoRgba Shadow{0, 0, 0, 150};

// Blends all four channels linearly, alpha included. Because t is clamped here, callers may pass
// gradient positions that run outside 0..1, as Pass and RadialBackground do.
DemoRgba Mix(DemoRgba a, DemoRgba b, double t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    // The bytes are promoted to int, so v - u may be negative and falling gradients work: 250
    // towards 196 at t = 0.5 is 223.5 with the rounding half, stored as 223.
    auto m = [t](uint8_t u, uint8_t v) { return uint8_t(u + (v - u) * t + 0.5); };
    return DemoRgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Scales the alpha the colour already has and does not replace it: Shadow (150) at 0.5 becomes 75.
// The colour channels stay untouched because alpha is straight.
DemoRgba WithAlpha(DemoRgba c, double a) {
    c.a = uint8_t(c.a * (a < 0 ? 0 : (a > 1 ? 1 : a)) + 0.5);
    return c;
}

// Signed distance to a rounded rectangle (negative inside).
double RoundRectDistance(double x, double y, double l, double t, double r, double b, double radius) {
    // Shrinks the rectangle by the radius on every side, measures the distance to that core and
    // subtracts the radius again. The radius must not exceed half the shorter side, or hx or hy
    // turns negative.
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    const double hx = (r - l) / 2 - radius, hy = (b - t) / 2 - radius;
    // Taking absolute offsets from the centre folds the four corners into one, so a single case
    // covers them all.
    const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const double ox = std::fmax(qx, 0), oy = std::fmax(qy, 0);
    // The root counts only outside the core and the fmin term only inside it. At the centre of a
    // 630 x 36 bar with radius 14, qx = -301 and qy = -4, so the result is -4 - 14 = -18, half the
    // bar's height.
    return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(qx, qy), 0.0) - radius;
}

// Blends a shape given by its distance function: fill(x, y, depth) inside, where depth is the distance
// from the edge, and an outline of the given width in edge.
void DrawShape(CDemoImage& img, const std::function<double(double, double)>& distance, double outline, DemoRgba edge,
               const std::function<DemoRgba(double, double, double)>& fill) {
    constexpr int SS = 4;
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            // Skips the 16 samples for pixels well outside. A sample lies at most 0.53 pixels from
            // the pixel's centre, so no coverage is lost while the distance function changes by
            // less than about 3.7 per pixel. A steeper function would get ragged edges.
            if (distance(x + 0.5, y + 0.5) > 2.0) continue;
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SS; ++sy) {
                for (int sx = 0; sx < SS; ++sx) {
                    const double px = x + (sx + 0.5) / SS, py = y + (sy + 0.5) / SS;
                    const double d = distance(px, py);
                    if (d > 0) continue;
                    // The fill receives the depth as a positive number. With an outline of 0 this
                    // test never holds, so the edge colour goes unused and the fill covers the
                    // whole shape.
                    const DemoRgba c = -d < outline ? edge : fill(px, py, -d);
                    // Colours are summed weighted by their alpha, so a nearly transparent sample
                    // hardly tints the pixel.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            // No sample hit the shape, or all hits were fully transparent; the division by a below
            // needs it above zero.
            if (a <= 0) continue;
            // Dividing by a brings the colour back to straight alpha, while alpha itself is
            // averaged over all 16 samples, misses included. Four opaque hits give 4 * 255 / 16 =
            // 63.75, stored as 64.
            img.Blend(x, y, DemoRgba{uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), uint8_t(a / (SS * SS) + 0.5)});
        }
    }
}

void RoundRect(CDemoImage& img, double l, double t, double r, double b, double radius, double outline, DemoRgba edge,
               const std::function<DemoRgba(double, double, double)>& fill) {
    // Coordinates are pixel borders and not pixel centres, so a rectangle from 0 to the image's
    // width fills it exactly.
    DrawShape(img, [=](double x, double y) { return RoundRectDistance(x, y, l, t, r, b, radius); }, outline, edge, fill);
}

// A soft dark halo under a rectangle, for panels that float over the screen.
void DropShadow(CDemoImage& img, double l, double t, double r, double b, double radius, double spread) {
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            // The halo's rectangle sits a third of the spread lower than the real one, as if lit
            // from above.
            const double d = RoundRectDistance(x + 0.5, y + 0.5, l, t + spread / 3, r, b + spread / 3, radius);
            // Full strength under the rectangle, then a linear fade to nothing at spread pixels
            // outside. The area under the panel is darkened too, so this has to be drawn before
            // the panel itself.
            if (d < spread) img.Blend(x, y, WithAlpha(Shadow, 0.7 * (1 - std::fmax(d, 0) / spread)));
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------------------

class CTextPainter {
public:
    // A failed step leaves its pointer null and later steps test for that, so construction always
    // completes. The caller has to ask Ok() afterwards.
    CTextPainter() {
        if (FT_Init_FreeType(&lib_) != 0) lib_ = nullptr;
        if (lib_ && FT_New_Face(lib_, QM_DEMO_FONT, 0, &regular_) != 0) regular_ = nullptr;
        if (lib_ && FT_New_Face(lib_, QM_DEMO_FONT_BOLD, 0, &bold_) != 0) bold_ = nullptr;
    }
    ~CTextPainter() {
        // Faces go before the library: FT_Done_FreeType destroys the faces still open, and
        // releasing them after it would touch freed memory.
        if (regular_) FT_Done_Face(regular_);
        if (bold_) FT_Done_Face(bold_);
        if (lib_) FT_Done_FreeType(lib_);
    }
    bool Ok() const { return regular_ && bold_; }

    // The text's width in pixels.
    int Measure(const std::string& text, int pixels, bool bold) {
        // Selecting the face also sets its pixel size, so measuring changes the state that the
        // next glyph load uses.
        FT_Face face = Face(pixels, bold);
        if (!face) return 0;
        int width = 0;
        // Each byte is looked up as one character code, so captions should be plain ASCII; a UTF-8
        // sequence would come out as several separate glyphs.
        for (unsigned char c : text) {
            // Advances are in 1/64 pixel, and adding 32 before the shift rounds to whole pixels:
            // 650 becomes 682 >> 6 = 10. Pass moves its pen by the same formula, and the two must
            // agree or the text drifts off centre.
            if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width += int((face->glyph->advance.x + 32) >> 6);
        }
        return width;
    }

    // Text centred on cx with its baseline at baseline; top and bottom colours make a vertical gradient.
    void Draw(CDemoImage& img, const std::string& text, int pixels, bool bold, double cx, double baseline, DemoRgba top,
              DemoRgba bottom, bool shadow = true) {
        FT_Face face = Face(pixels, bold);
        if (!face) return;
        // The shadow's offset grows with the text but is at least 2 pixels: size 150 gives 8, size
        // 22 gives 2.
        const int offset = shadow ? std::max(2, pixels / 18) : 0;
        // The shadow is a whole pass of its own before the text, so no letter's shadow falls on
        // top of a neighbouring letter.
        if (shadow) Pass(img, face, text, pixels, cx + offset, baseline + offset, Shadow, Shadow);
        Pass(img, face, text, pixels, cx, baseline, top, bottom);
    }

private:
    FT_Face Face(int pixels, bool bold) {
        FT_Face face = bold ? bold_ : regular_;
        // The size is stored in the face and both faces are shared by all captions, so it is set
        // again on every use. A width of 0 means the same as the height.
        if (face) FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
        return face;
    }
    void Pass(CDemoImage& img, FT_Face face, const std::string& text, int pixels, double cx, double baseline,
              DemoRgba top, DemoRgba bottom) {
        // Has to come before the loop: Measure loads glyphs into the same single slot that the
        // loop reads its bitmaps from.
        int pen = int(cx - Measure(text, pixels, face == bold_) / 2.0);
        for (unsigned char c : text) {
            // A glyph that fails to load is skipped without moving the pen, just as Measure adds
            // no width for it.
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            // Refers into the face's glyph slot, which the next FT_Load_Char overwrites, so it is
            // valid only within this turn of the loop.
            const FT_Bitmap& bm = face->glyph->bitmap;
            const int left = pen + face->glyph->bitmap_left;
            // bitmap_top counts upwards from the baseline to the bitmap's first row, while image
            // rows count downwards, hence the subtraction.
            const int topY = int(baseline) - face->glyph->bitmap_top;
            for (int by = 0; by < int(bm.rows); ++by) {
                // The gradient is tied to the line and not to each glyph, so tall and short
                // letters match at the same height. It starts 0.75 of the size above the baseline
                // and spans 0.8 of it: size 40 on baseline 600 runs from 570 to 602. Mix clamps
                // what lies beyond.
                const double t = (by + topY - (baseline - pixels * 0.75)) / (pixels * 0.8);
                const DemoRgba colour = Mix(top, bottom, t);
                for (int bx = 0; bx < int(bm.width); ++bx) {
                    // Rows are pitch bytes apart, which may be more than the glyph's width. Each
                    // byte is a coverage from 0 to 255.
                    const uint8_t cover = bm.buffer[by * bm.pitch + bx];
                    if (cover) img.Blend(left + bx, topY + by, WithAlpha(colour, cover / 255.0));
                }
            }
            pen += int((face->glyph->advance.x + 32) >> 6);
        }
    }

    // Null means not opened; Ok, Face and the destructor all rely on that.
    FT_Library lib_ = nullptr;
    FT_Face regular_ = nullptr;
    FT_Face bold_ = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Backgrounds
// ---------------------------------------------------------------------------------------------------------

void RadialBackground(CDemoImage& img, DemoRgba centre, DemoRgba rim) {
    const double cx = img.Width() / 2.0, cy = img.Height() / 2.0;
    // Distance from the centre to a corner, so that d below runs from 0 to 1.
    const double reach = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / reach;
            // Overwrites pixels instead of blending, so a background has to come before anything
            // else in the picture. The square keeps the middle bright, and the factor 1.3 reaches
            // the full rim colour at d = 0.88, before the corners.
            img.At(x, y) = Mix(centre, rim, d * d * 1.3);
        }
}

void Ring(CDemoImage& img, double cx, double cy, double radius, double width, DemoRgba light, DemoRgba dark) {
    // The distance is that of a band half a width to either side of the circle. The 1.5 pixel
    // outline is taken from both borders, so a ring of width 18 shows 15 pixels of gradient and
    // one of width 4 just 1.
    DrawShape(
        img, [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - width / 2; }, 1.5, Ink,
        [=](double, double y, double) { return Mix(light, dark, (y - (cy - radius)) / (2 * radius)); });
}

// ---------------------------------------------------------------------------------------------------------
// The logo screen
// ---------------------------------------------------------------------------------------------------------

bool MakeStudioLogo(const std::string& out, CTextPainter& text) {
    CDemoImage img(1024, 768);
    RadialBackground(img, DemoRgba{46, 58, 92, 255}, DemoRgba{6, 8, 18, 255});
    Ring(img, 512, 330, 190, 18, Gold, DeepGold);
    Ring(img, 512, 330, 160, 4, DemoRgba{200, 170, 90, 255}, DemoRgba{120, 80, 30, 255});
    // A kettle's spout and handle around the letters, the studio's mark.
    DrawShape(
        img,
        [](double x, double y) {
            // A sloping band 10 pixels to each side of a line through (690, 300); 1.35 is about
            // the length of (0.9, 1), which turns the expression into pixels. The line rises from
            // (640, 345) to (740, 255).
            const double spout = std::fabs((y - 300) + 0.9 * (x - 690)) / 1.35 - 10;
            // The larger of several distances is the intersection of the shapes, so this cuts the
            // endless band to x from 640 to 740.
            return std::fmax(spout, std::fmax(640 - x, x - 740));
        },
        1.5, Ink, [](double, double y, double) { return Mix(Gold, DeepGold, (y - 220) / 140); });
    text.Draw(img, "OKT", 150, true, 512, 385, DemoRgba{255, 236, 160, 255}, DeepGold);
    text.Draw(img, "OLD KETTLE TEAM", 40, true, 512, 600, White, DemoRgba{190, 200, 220, 255});
    text.Draw(img, "casual games since the first cup", 22, false, 512, 645, DemoRgba{170, 180, 210, 255},
              DemoRgba{130, 140, 170, 255});
    return img.SavePng(out, "graph\\logo\\OKT_Logo.png");
}

// A quill over the publisher's name.
bool MakePublisherSplash(const std::string& logoDir, CTextPainter& text) {
    CDemoImage img(1024, 768);
    RadialBackground(img, DemoRgba{120, 30, 40, 255}, DemoRgba{24, 4, 8, 255});
    DrawShape(
        img,
        [](double x, double y) {
            // A leaf-shaped vane along the line from (420, 420) to (620, 150).
            const double ax = 420, ay = 420, bx = 620, by = 150;
            const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
            // Position along the axis by projection: 0 at the lower left tip, 1 at the upper right
            // one.
            const double t = ((x - ax) * dx + (y - ay) * dy) / (len * len);
            // The cross product divided by the axis length gives the distance from the axis in
            // pixels.
            const double across = std::fabs((x - ax) * dy - (y - ay) * dx) / len;
            // Half the vane's width: 0 at both tips and 46 in the middle. The clamp keeps the sine
            // from repeating beyond the tips.
            const double half = 46 * std::sin(3.14159265 * std::fmin(std::fmax(t, 0), 1));
            // Multiplying by len, about 336, turns the overshoot past a tip into pixels, so both
            // terms share one unit.
            return std::fmax(across - half, std::fmax(-t, t - 1) * len);
        },
        2.0, DemoRgba{90, 70, 60, 255},
        [](double x, double, double depth) {
            // Stripes that repeat about every 9 pixels across, since the absolute sine has a
            // period of pi / 0.35.
            const double vein = std::fabs(std::sin(x * 0.35));
            return Mix(DemoRgba{255, 250, 240, 255}, DemoRgba{200, 190, 180, 255}, vein * 0.4 + depth / 80);
        });
    text.Draw(img, "PELLICK", 110, true, 512, 560, White, DemoRgba{240, 200, 190, 255});
    text.Draw(img, "PUBLISHING", 36, false, 512, 615, Gold, DeepGold);
    return img.SavePng(logoDir, "Pellick_Publishing.png");
}

bool MakePortSplash(const std::string& logoDir, CTextPainter& text) {
    CDemoImage img(1024, 768);
    RadialBackground(img, DemoRgba{24, 96, 90, 255}, DemoRgba{2, 18, 20, 255});
    for (int i = 0; i < 3; ++i) {
        // Centres at 412, 512 and 612 with radius 42 leave gaps of 16 pixels between the balls.
        const double cx = 412 + i * 100;
        DrawShape(
            img, [=](double x, double y) { return std::hypot(x - cx, y - 300) - 42; }, 3, Ink,
            [=](double x, double y, double) {
                // The highlight is centred 14 pixels left of and above the ball's centre. It falls
                // just below 0 at the opposite rim, where Mix clamps it to the base colour.
                const double light = 1 - std::hypot(x - cx + 14, y - 286) / 60;
                const DemoRgba base = i == 0 ? DemoRgba{230, 80, 70, 255}
                                             : (i == 1 ? DemoRgba{90, 200, 90, 255} : DemoRgba{80, 120, 230, 255});
                return Mix(base, White, light * 0.6);
            });
    }
    text.Draw(img, "Quillmoor 3", 84, true, 512, 480, Gold, DeepGold);
    text.Draw(img, "for Linux: SDL2 and OpenGL", 32, false, 512, 540, White, DemoRgba{180, 220, 215, 255});
    return img.SavePng(logoDir, "b_linux_port.png");
}

// ---------------------------------------------------------------------------------------------------------
// The loading screen
// ---------------------------------------------------------------------------------------------------------

bool MakeLoadingScreen(const std::string& out, CTextPainter& text) {
    // Below, each save stands to the left of "&& ok", so one failure does not keep the remaining
    // pictures from being written and is still reported.
    bool ok = true;
    {
        CDemoImage img(1024, 768);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                img.At(x, y) = y < 520 ? Mix(DemoRgba{30, 40, 96, 255}, DemoRgba{236, 140, 90, 255}, y / 520.0)
                                       : Mix(DemoRgba{40, 30, 40, 255}, DemoRgba{14, 10, 18, 255}, (y - 520) / 248.0);
        // The city's roofs against the evening sky, windows lit.
        uint32_t seed = 7;
        // The shift binds tighter than the mask, so this yields bits 16 to 30 of the new state,
        // 0..32767. The low bits of such a generator repeat quickly and are dropped.
        auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF; };
        for (int house = 0; house < 14; ++house) {
            // The declarators are evaluated from left to right, so the order of the draws is
            // fixed. Adding or removing a call to next() changes everything drawn after it.
            const double l = house * 74 - 10 + next() % 12, w = 70 + next() % 20, top = 380 + next() % 90;
            const double roof = 30 + next() % 30;
            DrawShape(
                img,
                [=](double x, double y) {
                    const double body = std::fmax(std::fmax(l - x, x - l - w), std::fmax(top - y, y - 560));
                    // The roof's slopes: at the middle the edge lies at top - roof, and half a
                    // width to the side it has come down to top. With top 400 and roof 30 the
                    // ridge is at 370 and the eaves at 400.
                    const double gable = std::fabs(x - (l + w / 2)) * roof / (w / 2) - (y - (top - roof));
                    // The smaller of two distances joins the shapes, so walls and roof become one
                    // silhouette without a seam.
                    return std::fmin(body, std::fmax(gable, std::fmax(l - x, x - l - w)));
                },
                0, Ink, [](double, double, double) { return DemoRgba{22, 16, 30, 255}; });
            for (int wy = 0; wy < 3; ++wy)
                for (int wx = 0; wx < 2; ++wx) {
                    // About one window in three stays dark. The draw comes before the height test
                    // below, so every house uses six draws here whatever its height.
                    if (next() % 3 == 0) continue;
                    const double x0 = l + 14 + wx * 30, y0 = top + 14 + wy * 40;
                    // Affects just the third row: its lower edge is top + 114, which passes 560
                    // when top is above 446.
                    if (y0 + 20 > 560) continue;
                    RoundRect(img, x0, y0, x0 + 14, y0 + 20, 2, 0, Ink,
                              [](double, double, double) { return DemoRgba{255, 210, 120, 255}; });
                }
        }
        text.Draw(img, "Quillmoor 3", 110, true, 512, 230, DemoRgba{255, 240, 170, 255}, DeepGold);
        text.Draw(img, "Restore the city, one puzzle at a time", 28, false, 512, 285, White, DemoRgba{230, 220, 240, 255});
        ok = img.SavePng(out, "graph\\loading\\loading_back.png") && ok;
    }
    {
        CDemoImage img(660, 64);
        RoundRect(img, 2, 2, 658, 62, 22, 4, Ink, [](double, double y, double depth) {
            // Ink to depth 4, gold to depth 9, then the dark trough. The trough measures 638 x 42,
            // so the 630 x 36 fill fits with 4 pixels to spare at the sides and 3 above and below.
            return depth < 9 ? Mix(Gold, DeepGold, y / 64) : Mix(DemoRgba{20, 14, 10, 235}, DemoRgba{50, 36, 24, 235}, y / 64);
        });
        ok = img.SavePng(out, "graph\\loading\\bar_frame.png") && ok;
    }
    {
        CDemoImage img(630, 36);
        RoundRect(img, 0, 0, 630, 36, 14, 1.5, DemoRgba{70, 110, 20, 255}, [](double, double y, double) {
            const double t = y / 36;
            DemoRgba c = Mix(DemoRgba{210, 250, 120, 255}, DemoRgba{60, 150, 30, 255}, t);
            // A gloss stripe over part of the height, from about y = 5.4 to 12.6.
            if (t > 0.15 && t < 0.35) c = Mix(c, White, 0.45);
            return c;
        });
        ok = img.SavePng(out, "graph\\loading\\bar_fill.png") && ok;
    }
    {
        CDemoImage img(400, 60);
        text.Draw(img, "Loading...", 34, true, 200, 42, White, DemoRgba{210, 210, 230, 255});
        ok = img.SavePng(out, "graph\\loading\\loading_text.png") && ok;
    }
    {
        CDemoImage img(560, 70);
        text.Draw(img, "Click to continue", 44, true, 280, 52, DemoRgba{255, 240, 170, 255}, DeepGold);
        ok = img.SavePng(out, "graph\\loading\\click_text.png") && ok;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Pop-ups
// ---------------------------------------------------------------------------------------------------------

// A wooden frame with a gold inlay round a dark face: the fonts are white, so text needs a dark ground.
void Panel(CDemoImage& img, double l, double t, double r, double b) {
    // Comes first because the panel's face has alpha 245 and is blended over it.
    DropShadow(img, l, t, r, b, 26, 14);
    RoundRect(img, l, t, r, b, 26, 3, Ink, [=](double x, double y, double depth) {
        // Layers by depth from the edge: ink to 3, wood to 16, gold to 19, then the dark face.
        if (depth < 16) {
            // The grain stays between 0.6 and 1.0, so the products below fit a byte; the red
            // channel runs from 72 to 120.
            const double grain = 0.8 + 0.2 * std::sin(x * 0.09 + y * 0.31);
            return DemoRgba{uint8_t(120 * grain), uint8_t(76 * grain), uint8_t(38 * grain), 255};
        }
        if (depth < 19) return Gold;
        return Mix(DemoRgba{58, 46, 74, 245}, DemoRgba{26, 20, 38, 245}, (y - t) / (b - t));
    });
}

bool MakeButton(const std::string& out, const std::string& name, const std::string& caption, int w, int h,
                DemoRgba light, DemoRgba dark, CTextPainter& text) {
    CDemoImage img(w, h);
    RoundRect(img, 2, 2, w - 2, h - 2, h / 2.6, 3, Ink, [=](double, double y, double depth) {
        DemoRgba c = Mix(light, dark, y / h);
        // A light rim on the upper half only, between the ink's inner border at depth 3 and depth
        // 6, makes the button look raised.
        if (depth < 6 && y < h / 2.0) c = Mix(c, White, 0.35);
        return c;
    });
    // Size and baseline follow the height: a 56 pixel button gets 25 pixel text on a baseline near
    // 37, which looks centred for capitals.
    text.Draw(img, caption, int(h * 0.45), true, w / 2.0, h * 0.66, White, DemoRgba{235, 235, 235, 255});
    return img.SavePng(out, name);
}

// The glow a button shows under the pointer: a soft light of its shape.
bool MakeGlow(const std::string& out, const std::string& name, int w, int h) {
    CDemoImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The same margins and corner radius as in MakeButton. Change both together, or the
            // glow no longer matches the button's outline.
            const double d = RoundRectDistance(x + 0.5, y + 0.5, 2, 2, w - 2, h - 2, h / 2.6);
            // The alpha rises from 0 at the edge to 0.45 of full, about 115, at a depth of 10
            // pixels and stays there.
            if (d < 0) img.At(x, y) = WithAlpha(DemoRgba{255, 250, 200, 255}, 0.45 * std::fmin(1, -d / 10));
        }
    return img.SavePng(out, name);
}

bool MakePopups(const std::string& out, CTextPainter& text) {
    bool ok = true;
    const DemoRgba green{120, 200, 90, 255}, darkGreen{36, 100, 36, 255};
    const DemoRgba red{230, 110, 90, 255}, darkRed{130, 30, 24, 255};
    const DemoRgba blue{110, 160, 240, 255}, darkBlue{30, 60, 140, 255};
    {
        CDemoImage img(640, 480);
        // The 16 pixels left at each side have room for the 14 pixel halo.
        Panel(img, 16, 10, 624, 466);
        ok = img.SavePng(out, "graph\\popup\\panel.png") && ok;
    }
    {
        CDemoImage img(520, 180);
        Panel(img, 12, 8, 508, 168);
        ok = img.SavePng(out, "graph\\popup\\hint_panel.png") && ok;
    }
    {
        // The intro hints of the first levels stand beside the board, in the screen's right margin.
        CDemoImage img(212, 300);
        Panel(img, 6, 6, 206, 294);
        ok = img.SavePng(out, "graph\\popup\\hint_panel_side.png") && ok;
    }
    {
        CDemoImage img(1024, 768);
        // Dims the whole screen with half-transparent black. It sets the pixels directly, so it
        // has to come before the panel.
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) img.At(x, y) = DemoRgba{0, 0, 0, 150};
        Panel(img, 132, 64, 892, 704);
        ok = img.SavePng(out, "graph\\popup\\help_back.png") && ok;
    }
    ok = MakeButton(out, "graph\\popup\\btn_ok.png", "OK", 160, 56, green, darkGreen, text) && ok;
    ok = MakeButton(out, "graph\\popup\\btn_cancel.png", "Cancel", 160, 56, red, darkRed, text) && ok;
    ok = MakeButton(out, "graph\\popup\\btn_close.png", "Close", 160, 56, red, darkRed, text) && ok;
    ok = MakeButton(out, "graph\\popup\\btn_prev.png", "< Back", 160, 56, blue, darkBlue, text) && ok;
    ok = MakeButton(out, "graph\\popup\\btn_next.png", "Next >", 160, 56, blue, darkBlue, text) && ok;
    ok = MakeButton(out, "graph\\popup\\btn_store.png", "Get it", 130, 46, DemoRgba{250, 214, 110, 255},
                    DemoRgba{170, 110, 20, 255}, text) && ok;
    ok = MakeGlow(out, "graph\\popup\\btn_glow.png", 160, 56) && ok;
    {
        CDemoImage on(44, 44), off(44, 44);
        // Both states get an identical box and only "on" is drawn on afterwards, so nothing but
        // the tick changes when one replaces the other.
        for (CDemoImage* img : {&on, &off})
            RoundRect(*img, 3, 3, 41, 41, 8, 3, Ink, [](double, double y, double) {
                return Mix(DemoRgba{255, 252, 240, 255}, DemoRgba{210, 196, 160, 255}, y / 44);
            });
        DrawShape(
            on,
            // A tick inside the box: the short stroke from (10, 23) down to (18, 31), the long one from there
            // up to (34, 12), each about 7 pixels wide.
            [](double x, double y) {
                const double shortStroke = std::fabs((y - 31) - (x - 18)) / 1.414 - 3.5;
                // The slope 1.1875 is (31 - 12) / (34 - 18), and 1.552 is the length of (1.1875,
                // 1), which makes the result a distance in pixels. The 3.5 is half the stroke's
                // width.
                const double longStroke = std::fabs((y - 31) + 1.1875 * (x - 18)) / 1.552 - 3.5;
                // Each endless band is cut to its own range of x. The ranges overlap from 17 to
                // 19, which closes the corner of the tick.
                return std::fmin(std::fmax(shortStroke, std::fmax(10 - x, x - 19)),
                                 std::fmax(longStroke, std::fmax(17 - x, x - 34)));
            },
            1.5, darkGreen, [=](double, double, double) { return green; });
        ok = on.SavePng(out, "graph\\popup\\check_on.png") && ok;
        ok = off.SavePng(out, "graph\\popup\\check_off.png") && ok;
    }
    {
        CDemoImage bar(320, 24);
        RoundRect(bar, 2, 2, 318, 22, 10, 2, Ink, [](double, double y, double) {
            return Mix(DemoRgba{70, 50, 30, 255}, DemoRgba{140, 100, 60, 255}, y / 24);
        });
        ok = bar.SavePng(out, "graph\\popup\\slider_bar.png") && ok;
        CDemoImage knob(36, 36);
        DrawShape(
            knob, [](double x, double y) { return std::hypot(x - 18, y - 18) - 16; }, 2.5, Ink,
            [](double x, double y, double) { return Mix(Gold, DeepGold, std::hypot(x - 12, y - 12) / 26); });
        ok = knob.SavePng(out, "graph\\popup\\slider_knob.png") && ok;
    }
    return ok;
}

// The options' volume preview: a short bell-like tick, two partials with a quick decay.
bool MakeVolumeSample(const std::string& out) {
    constexpr int Rate = 44100;
    // Multiplying before dividing keeps the integer result exact: 13230 frames, or 0.3 seconds.
    const int frames = Rate * 3 / 10;
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        // The two partials add up to at most 0.9, so the scaled value stays within 18000 and fits
        // 16 bits. The last factor ramps up over the first 2.5 ms to avoid a click, and the decay
        // is down to about 1.5 percent at the end.
        const double v = (0.6 * std::sin(2 * 3.14159265358979 * 880 * t) + 0.3 * std::sin(2 * 3.14159265358979 * 1320 * t)) *
                         std::exp(-t * 14) * std::fmin(1.0, t * 400);
        // Samples are interleaved left, right; both channels get the same value.
        pcm[size_t(i) * 2] = pcm[size_t(i) * 2 + 1] = int16_t(v * 20000);
    }
    std::vector<uint8_t> ogg;
    // If encoding fails, no file is written.
    return EncodeOggVorbis(pcm, 2, Rate, 0.3f, ogg) && WriteDemoBytes(out, "sound\\volume_adjust.ogg", ogg);
}

}  // namespace

bool GenerateDemoScreens(const std::string& outDir, const std::string& logoDir) {
    CTextPainter text;
    // Almost every step below draws captions, so without both fonts nothing is written at all.
    if (!text.Ok()) {
        std::fprintf(stderr, "mkdemo: cannot open the fonts %s and %s\n", QM_DEMO_FONT, QM_DEMO_FONT_BOLD);
        return false;
    }
    bool ok = MakeStudioLogo(outDir, text);
    // An empty logoDir leaves out the two loose splash pictures, and that does not count as a
    // failure.
    if (!logoDir.empty()) {
        ok = MakePublisherSplash(logoDir, text) && ok;
        ok = MakePortSplash(logoDir, text) && ok;
    }
    ok = MakeLoadingScreen(outDir, text) && ok;
    ok = MakePopups(outDir, text) && ok;
    ok = MakeVolumeSample(outDir) && ok;
    return ok;
}
