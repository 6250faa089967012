// DemoPictureSets.cpp: the pictures of the demo picture-set dialog: a framed panel, a button with its
// normal, glowing and disabled looks, a check box, a slider groove, bar and knob, the frames of a
// twinkling star for the frame sequence, and the spark and ray the dialog's effects draw.
//
// Shapes are signed distances of rounded rectangles and circles, sampled 4 x 4 per pixel; light comes
// from the top left (a bright upper bevel, a dark lower one, a soft drop shadow).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

constexpr double Pi = 3.14159265358979;

DemoRgba Lerp(DemoRgba a, DemoRgba b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto m = [&](uint8_t x, uint8_t y) { return uint8_t(x + (y - x) * t + 0.5); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

DemoRgba Shade(DemoRgba c, double k) {
    auto s = [&](uint8_t v) { return uint8_t(std::clamp(v * k, 0.0, 255.0)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// Distance to a rounded rectangle (negative inside).
double RoundRect(double x, double y, double l, double t, double r, double b, double radius) {
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    const double hx = (r - l) / 2 - radius, hy = (b - t) / 2 - radius;
    const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Paints every pixel with colour(x, y, coverage-weighted) over 4 x 4 samples of shape(x, y) -> colour or
// transparent.
void Paint(CDemoImage& img, const std::function<DemoRgba(double, double)>& shade) {
    constexpr int SS = 4;
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SS; ++sy)
                for (int sx = 0; sx < SS; ++sx) {
                    const DemoRgba c = shade(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS);
                    const double ca = c.a / 255.0;
                    r += c.r * ca;
                    g += c.g * ca;
                    b += c.b * ca;
                    a += ca;
                }
            if (a <= 0) continue;
            img.Blend(x, y, DemoRgba{uint8_t(r / a + 0.5), uint8_t(g / a + 0.5), uint8_t(b / a + 0.5),
                                     uint8_t(a / (SS * SS) * 255 + 0.5)});
        }
    }
}

// A bevelled plate: a dark rim, a lit top edge and a shaded bottom one, a vertical gradient inside.
DemoRgba Plate(double x, double y, double l, double t, double r, double b, double radius, double rim,
               DemoRgba top, DemoRgba bottom, DemoRgba rimColour) {
    const double d = RoundRect(x, y, l, t, r, b, radius);
    if (d > 0) return {};
    if (d > -rim) return rimColour;
    DemoRgba c = Lerp(top, bottom, (y - t) / (b - t));
    const double inner = -d - rim;
    if (inner < 3) {
        // The bevel: light above the middle, shade below it.
        c = Shade(c, y < (t + b) / 2 ? 1.25 : 0.75);
    }
    return c;
}

const DemoRgba Ink{34, 20, 10, 255};
const DemoRgba Gold{236, 196, 96, 255};
const DemoRgba DeepGold{150, 98, 30, 255};

bool MakePanel(const std::string& out) {
    const int w = 560, h = 420;
    CDemoImage img(w, h);
    Paint(img, [&](double x, double y) -> DemoRgba {
        // The drop shadow, offset down and right.
        const double ds = RoundRect(x - 8, y - 10, 12, 12, w - 12, h - 12, 28);
        DemoRgba shadow{0, 0, 0, uint8_t(std::clamp(110 - ds * 12, 0.0, 110.0))};
        if (ds > 8) shadow.a = 0;
        const double d = RoundRect(x, y, 4, 4, w - 16, h - 18, 28);
        if (d > 0) return shadow;
        // Gold frame with a bevel, a dark groove, then the blue-violet field.
        if (d > -14) {
            const double k = 0.75 + 0.5 * (1 - (y / h)) + (d > -4 ? -0.25 : 0) + (d < -11 ? 0.2 : 0);
            return Shade(Lerp(Gold, DeepGold, -d / 14), k);
        }
        if (d > -17) return Ink;
        DemoRgba field = Lerp(DemoRgba{70, 70, 140, 255}, DemoRgba{28, 24, 70, 255}, (y - 20) / (h - 40));
        // Inner shadow under the frame and a soft light in the upper middle.
        const double inner = -d - 17;
        if (inner < 10) field = Shade(field, 0.6 + 0.04 * inner);
        const double lx = (x - w / 2.0) / (w * 0.45), ly = (y - h * 0.3) / (h * 0.45);
        field = Shade(field, 1.0 + 0.25 * std::max(0.0, 1 - (lx * lx + ly * ly)));
        return field;
    });
    return img.SavePng(out, "graph\\dialogs\\demo_panel.png");
}

bool MakeButton(const std::string& out, const char* name, DemoRgba top, DemoRgba bottom, DemoRgba rim, bool glow) {
    const int w = 220, h = 64;
    CDemoImage img(w, h);
    Paint(img, [&](double x, double y) -> DemoRgba {
        if (glow) {
            // Light on the plate's face only, brightest at the top, for drawing over the normal look.
            const double d = RoundRect(x, y, 4, 4, w - 4, h - 6, 20);
            if (d > -3) return {};
            const double t = (y - 4) / (h - 10);
            return DemoRgba{255, 250, 210, uint8_t(std::clamp(170 * (1 - t) + 40, 0.0, 255.0))};
        }
        const double ds = RoundRect(x - 2, y - 3, 4, 4, w - 4, h - 6, 20);
        if (ds > 0 && ds < 3) return DemoRgba{0, 0, 0, 90};
        DemoRgba c = Plate(x, y, 4, 4, w - 4, h - 6, 20, 3, top, bottom, rim);
        // A glossy band across the upper half.
        if (c.a && y > 9 && y < h * 0.42 && RoundRect(x, y, 14, 9, w - 14, h * 0.42, 10) < 0) c = Lerp(c, DemoRgba{255, 255, 255, 255}, 0.18);
        return c;
    });
    return img.SavePng(out, std::string("graph\\dialogs\\") + name);
}

bool MakeCheckbox(const std::string& out, bool checked) {
    const int s = 40;
    CDemoImage img(s, s);
    Paint(img, [&](double x, double y) -> DemoRgba {
        DemoRgba c = Plate(x, y, 3, 3, s - 3, s - 3, 7, 2.5, DemoRgba{250, 244, 226, 255}, DemoRgba{200, 186, 150, 255}, Ink);
        if (!checked || !c.a) return c;
        // A tick of two thick strokes.
        auto seg = [](double px, double py, double ax, double ay, double bx, double by) {
            const double dx = bx - ax, dy = by - ay;
            const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            return std::hypot(ax + t * dx - px, ay + t * dy - py);
        };
        const double d = std::min(seg(x, y, 10, 20, 17, 28), seg(x, y, 17, 28, 31, 10));
        if (d < 4) return Lerp(DemoRgba{60, 190, 70, 255}, DemoRgba{20, 110, 30, 255}, y / s);
        if (d < 5.2) return DemoRgba{10, 60, 15, 255};
        return c;
    });
    return img.SavePng(out, checked ? "graph\\dialogs\\demo_check_on.png" : "graph\\dialogs\\demo_check_off.png");
}

bool MakeSlider(const std::string& out) {
    const int w = 260, h = 20;
    CDemoImage bar(w, h);
    Paint(bar, [&](double x, double y) {
        return Plate(x, y, 1, 2, w - 1, h - 2, 8, 2, DemoRgba{255, 214, 110, 255}, DemoRgba{200, 110, 20, 255}, Ink);
    });
    // The groove the filled bar lies in, drawn behind it.
    CDemoImage track(w, h);
    Paint(track, [&](double x, double y) {
        return Plate(x, y, 1, 2, w - 1, h - 2, 8, 2, DemoRgba{20, 18, 40, 255}, DemoRgba{60, 56, 100, 255}, Ink);
    });
    if (!track.SavePng(out, "graph\\dialogs\\demo_slider_track.png")) return false;
    CDemoImage knob(28, 36);
    Paint(knob, [&](double x, double y) {
        return Plate(x, y, 2, 2, 26, 34, 8, 2.5, DemoRgba{240, 240, 250, 255}, DemoRgba{140, 140, 170, 255}, Ink);
    });
    return bar.SavePng(out, "graph\\dialogs\\demo_slider_bar.png") && knob.SavePng(out, "graph\\dialogs\\demo_slider_knob.png");
}

// Twelve frames of a five-pointed star that turns and pulses.
bool MakeStarFrames(const std::string& out) {
    bool ok = true;
    for (int f = 0; f < 12; ++f) {
        const int s = 56;
        CDemoImage img(s, s);
        const double turn = f / 12.0 * (2 * Pi / 5), pulse = 0.85 + 0.15 * std::cos(f / 12.0 * 2 * Pi);
        Paint(img, [&](double x, double y) -> DemoRgba {
            const double dx = x - s / 2.0, dy = y - s / 2.0;
            const double r = std::hypot(dx, dy), a = std::atan2(dy, dx) - turn;
            // A star's radius by angle: five points between an inner and an outer radius.
            const double k = std::fabs(std::fmod(a + 100 * Pi, 2 * Pi / 5) - Pi / 5) / (Pi / 5);
            const double edge = (10 + 15 * k) * pulse;
            if (r > edge + 1.5) {
                const double halo = std::clamp(1 - (r - edge) / 10, 0.0, 1.0);
                return DemoRgba{255, 230, 120, uint8_t(halo * 70)};
            }
            if (r > edge) return DemoRgba{120, 70, 0, 255};
            return Lerp(DemoRgba{255, 255, 210, 255}, DemoRgba{240, 160, 20, 255}, r / edge + (dy > 0 ? 0.15 : 0));
        });
        char name[64];
        std::snprintf(name, sizeof name, "graph\\dialogs\\demo_star%02d.png", f + 1);
        ok = img.SavePng(out, name) && ok;
    }
    return ok;
}

// A soft round spark and a ray that fades along its length, white so the effects tint them.
bool MakeEffectPictures(const std::string& out) {
    CDemoImage spark(32, 32);
    Paint(spark, [](double x, double y) {
        const double r = std::hypot(x - 16, y - 16) / 16;
        const double a = std::clamp(1 - r, 0.0, 1.0);
        return DemoRgba{255, 255, 255, uint8_t(255 * a * a)};
    });
    CDemoImage ray(64, 16);
    Paint(ray, [](double x, double y) {
        const double across = 1 - std::fabs(y - 8) / 8, along = 1 - x / 64;
        return DemoRgba{255, 255, 255, uint8_t(255 * std::clamp(across, 0.0, 1.0) * along)};
    });
    return spark.SavePng(out, "graph\\dialogs\\demo_spark.png") && ray.SavePng(out, "graph\\dialogs\\demo_ray.png");
}

}  // namespace

bool GenerateDemoPictureSets(const std::string& outDir) {
    bool ok = MakePanel(outDir);
    ok = MakeButton(outDir, "demo_button.png", DemoRgba{120, 200, 90, 255}, DemoRgba{30, 100, 40, 255}, Ink, false) && ok;
    ok = MakeButton(outDir, "demo_button_glow.png", {}, {}, {}, true) && ok;
    ok = MakeButton(outDir, "demo_button_off.png", DemoRgba{170, 170, 170, 255}, DemoRgba{100, 100, 100, 255},
                    DemoRgba{60, 60, 60, 255}, false) && ok;
    ok = MakeCheckbox(outDir, true) && ok;
    ok = MakeCheckbox(outDir, false) && ok;
    ok = MakeSlider(outDir) && ok;
    ok = MakeStarFrames(outDir) && ok;
    ok = MakeEffectPictures(outDir) && ok;
    return ok;
}
