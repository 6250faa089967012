// DemoMahjong.cpp: the pyramid mahjong pictures: 18 ivory tiles with a jade back, each with its symbol
// (four autumn leaves that match each other, the numbers 1 to 9, and five pictures), the masks that darken
// lower layers and mark the selection, the face's gloss, the shadow, the hint arrow, the felt table, the
// HUD's slot, gauge and win glow, and the small hint panel.
//
// A tile picture is 100 x 96: the face spans (22..98, 6..84), the tile's thickness shows 10 pixels to the
// left and below it (the layer above sits 10 pixels up and to the right, so each layer shows its depth).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/DemoPaint.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int TileW = 100, TileH = 96;
constexpr double FaceX0 = 22, FaceY0 = 6, FaceX1 = 98, FaceY1 = 84, Depth = 10, Radius = 9;

// Distance from a rounded rectangle's edge: negative inside.
double RoundRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    const double qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

double FaceDistance(double x, double y) { return RoundRect(x, y, FaceX0, FaceY0, FaceX1, FaceY1, Radius); }

// How far down-left the point lies in the tile's slab (0 at the face .. Depth at the back), -1 outside.
double SlabDepth(double x, double y) {
    for (double t = 0; t <= Depth; t += 0.25)
        if (FaceDistance(x + t, y - t) <= 0) return t;
    return -1;
}

// The blank tile: jade back, an ivory layer, the ivory face lit from the top left with a thin rim.
CDemoImage BlankTile() {
    return PaintSupersampled(TileW, TileH, [](double x, double y, double* c) {
        const double f = FaceDistance(x, y);
        if (f <= 0) {
            const double light = 1.0 - 0.12 * ((x - FaceX0) / (FaceX1 - FaceX0) + (y - FaceY0) / (FaceY1 - FaceY0));
            if (f > -1.6) {
                PaintSetRgba(c, 0.62 * light, 0.56 * light, 0.45 * light, 1);  // the face's rim
                return;
            }
            const double inner = std::clamp(-f / 6, 0.0, 1.0);
            const double k = light * (0.93 + 0.07 * inner);
            PaintSetRgba(c, 0.99 * k, 0.96 * k, 0.86 * k, 1);
            return;
        }
        const double t = SlabDepth(x, y);
        if (t < 0) return;
        if (t < 4) {
            PaintSetRgba(c, 0.86, 0.80, 0.66, 1);  // the ivory under the face
        } else {
            const double shade = 0.75 + 0.25 * (1 - (t - 4) / (Depth - 4));
            PaintSetRgba(c, 0.12 * shade, 0.50 * shade, 0.38 * shade, 1);  // the jade back
        }
    });
}

const double CX = (FaceX0 + FaceX1) / 2, CY = (FaceY0 + FaceY1) / 2;

// A leaf pointing up and to the right, with its midrib and stem.
void PaintLeaf(CDemoImage& img, DemoRgba colour) {
    std::vector<PaintPoint> leaf;
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        const double along = -24 + 48 * t, width = 15 * std::sin(Pi * t) * (1.0 - 0.25 * t);
        leaf.push_back({along, width});
    }
    for (int i = 40; i >= 0; --i) {
        const double t = i / 40.0;
        const double along = -24 + 48 * t, width = 15 * std::sin(Pi * t) * (1.0 - 0.25 * t);
        leaf.push_back({along, -width});
    }
    const double a = -Pi / 4;
    auto place = [&](PaintPoint p) {
        return PaintPoint{CX + p.x * std::cos(a) - p.y * std::sin(a), CY - 6 + p.x * std::sin(a) + p.y * std::cos(a)};
    };
    std::vector<PaintPoint> placed;
    for (const PaintPoint& p : leaf) placed.push_back(place(p));
    const DemoRgba dark = PaintShade(colour, 0.55);
    PaintPolygon(img, placed, [&](double x, double y) {
        return PaintMix(PaintShade(colour, 1.15), colour, std::clamp((y - (CY - 30)) / 50.0, 0.0, 1.0));
    });
    const PaintPoint p0 = place({-30, 0}), p1 = place({20, 0});
    PaintLine(img, p0.x, p0.y, p1.x, p1.y, 2.2, dark);
    for (int i = -1; i <= 1; ++i) {
        const PaintPoint v0 = place({double(i * 12), 0}), v1 = place({double(i * 12 + 8), 8}),
                         v2 = place({double(i * 12 + 8), -8});
        PaintLine(img, v0.x, v0.y, v1.x, v1.y, 1.2, dark);
        PaintLine(img, v0.x, v0.y, v2.x, v2.y, 1.2, dark);
    }
}

void PaintStar(CDemoImage& img, double cx, double cy, double r, DemoRgba colour) {
    std::vector<PaintPoint> star;
    for (int i = 0; i < 10; ++i) {
        const double a = -Pi / 2 + i * Pi / 5, rr = i % 2 ? r * 0.45 : r;
        star.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    PaintPolygon(img, star, colour);
}

// Symbol s (0..17) on a blank tile.
CDemoImage SymbolTile(int s) {
    CDemoImage img = BlankTile();
    if (s <= 3) {
        // The four autumn leaves: one family, told apart by colour and by their dots.
        const DemoRgba colours[4] = {PaintRgb(58, 150, 52), PaintRgb(176, 170, 30), PaintRgb(226, 128, 28),
                                     PaintRgb(196, 46, 40)};
        PaintLeaf(img, colours[s]);
        for (int i = 0; i <= s; ++i) PaintEllipse(img, CX - 3.0 * s + 6.0 * i, FaceY1 - 10, 2.4, 2.4, PaintShade(colours[s], 0.7));
        return img;
    }
    if (s <= 12) {
        // The numbers 1 to 9, each in its own colour, over a ring of dots.
        const DemoRgba colours[9] = {PaintRgb(200, 30, 40),  PaintRgb(30, 80, 190),  PaintRgb(20, 130, 60),
                                     PaintRgb(130, 40, 160), PaintRgb(190, 90, 10),  PaintRgb(10, 120, 140),
                                     PaintRgb(150, 30, 90),  PaintRgb(60, 60, 60),   PaintRgb(40, 40, 150)};
        const int n = s - 3;
        const DemoRgba c = colours[n - 1];
        for (int i = 0; i < n; ++i) {
            const double a = -Pi / 2 + 2 * Pi * i / n;
            PaintEllipse(img, CX + 29 * std::cos(a), CY + 29 * std::sin(a), 3.2, 3.2, PaintFade(c, 0.75));
        }
        const std::string digit = std::to_string(n);
        const int w = PaintText(nullptr, digit.c_str(), 0, 0, 46, true, c);
        PaintText(&img, digit.c_str(), CX - w / 2.0, CY + 16, 46, true, c);
        return img;
    }
    switch (s) {
    case 13: {  // the sun
        const DemoRgba ray = PaintRgb(236, 150, 20);
        for (int i = 0; i < 12; ++i) {
            const double a = i * Pi / 6;
            PaintLine(img, CX + 17 * std::cos(a), CY + 17 * std::sin(a), CX + 30 * std::cos(a), CY + 30 * std::sin(a), 4,
                      ray);
        }
        PaintEllipse(img, CX, CY, 16, 16, [](double x, double y) {
            return PaintMix(PaintRgb(255, 230, 90), PaintRgb(240, 150, 20), std::clamp((y - (CY - 16)) / 32, 0.0, 1.0));
        });
        break;
    }
    case 14: {  // the moon: a crescent, the dark part cut with the face's own colour
        PaintEllipse(img, CX - 2, CY, 25, 25, PaintRgb(50, 70, 160));
        PaintEllipse(img, CX + 10, CY - 7, 21, 21, PaintRgb(250, 245, 222));
        PaintEllipse(img, CX + 14, CY + 14, 2.5, 2.5, PaintRgb(50, 70, 160));
        PaintEllipse(img, CX + 22, CY + 2, 1.8, 1.8, PaintRgb(50, 70, 160));
        break;
    }
    case 15:  // the star
        PaintStar(img, CX, CY + 2, 30, PaintRgb(120, 80, 0));
        PaintStar(img, CX, CY + 2, 26, PaintRgb(245, 190, 30));
        break;
    case 16: {  // the heart
        std::vector<PaintPoint> heart;
        for (int i = 0; i < 80; ++i) {
            const double t = 2 * Pi * i / 80;
            const double hx = 16 * std::pow(std::sin(t), 3);
            const double hy = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            heart.push_back({CX + hx * 1.7, CY - 2 - hy * 1.7});
        }
        PaintPolygon(img, heart, [](double x, double y) {
            return PaintMix(PaintRgb(240, 80, 90), PaintRgb(170, 20, 40), std::clamp((y - (CY - 28)) / 56, 0.0, 1.0));
        });
        break;
    }
    default: {  // the diamond
        const std::vector<PaintPoint> gem = {{CX, CY - 30}, {CX + 24, CY}, {CX, CY + 30}, {CX - 24, CY}};
        PaintPolygon(img, gem, PaintRgb(20, 110, 150));
        const std::vector<PaintPoint> inner = {{CX, CY - 22}, {CX + 16, CY}, {CX, CY + 22}, {CX - 16, CY}};
        PaintPolygon(img, inner, PaintRgb(70, 200, 230));
        const std::vector<PaintPoint> shine = {{CX - 4, CY - 14}, {CX + 2, CY - 8}, {CX - 8, CY}};
        PaintPolygon(img, shine, PaintRgb(230, 250, 255));
        break;
    }
    }
    return img;
}

// The whole tile's shape (face and slab) in one colour at one alpha: the masks.
CDemoImage TileMask(double r, double g, double b, double a) {
    return PaintSupersampled(TileW, TileH, [=](double x, double y, double* c) {
        if (FaceDistance(x, y) <= 0 || SlabDepth(x, y) >= 0) PaintSetRgba(c, r, g, b, a);
    });
}

// The gauge of the hint: a round glass flask 88 pixels across, filled with a glowing green; the level
// clips it to its charge.
// A rounded panel 2 pixels inside its picture: a border of the given width round a fill.
struct PanelRgba {
    double r, g, b, a;
};
CDemoImage FramedPanel(int w, int h, double radius, double border, PanelRgba frame, PanelRgba fill) {
    return PaintSupersampled(w, h, [=](double x, double y, double* c) {
        const double d = RoundRect(x, y, 2, 2, w - 2, h - 2, radius);
        if (d > 0) return;
        const PanelRgba& k = d > -border ? frame : fill;
        PaintSetRgba(c, k.r, k.g, k.b, k.a);
    });
}

CDemoImage Gauge(bool fill) {
    return PaintSupersampled(88, 102, [fill](double x, double y, double* c) {
        const double dx = x - 44, dy = y - 54, d = std::sqrt(dx * dx + dy * dy);
        const bool neck = std::fabs(dx) < 12 && y < 14;
        if (d > 43 && !neck) return;
        if (fill) {
            if (neck || d > 39) return;
            const double glow = 0.6 + 0.4 * (1 - d / 39);
            PaintSetRgba(c, 0.35 * glow, 0.95 * glow, 0.45 * glow, 0.92);
            return;
        }
        if (d > 39 || neck) {
            PaintSetRgba(c, 0.95, 0.78, 0.35, 1);  // the brass rim
            return;
        }
        PaintSetRgba(c, 0.10, 0.14, 0.18, 0.55);  // the empty glass
        if (dx < -10 && dy < -10 && d > 24 && d < 32) PaintSetRgba(c, 1, 1, 1, 0.5);
    });
}

}  // namespace

bool GenerateDemoMahjong(const std::string& out) {
    bool ok = true;
    char name[96];
    for (int s = 0; s < 18; ++s) {
        std::snprintf(name, sizeof name, "graph\\pyramid\\Symbols\\Item%d.png", 18 - s);
        ok = PaintSave(SymbolTile(s), out, name) && ok;
    }
    for (int k = 2; k <= 5; ++k) {
        std::snprintf(name, sizeof name, "graph\\pyramid\\Symbols\\MAHJONG_mask_black_%d.png", k);
        ok = PaintSave(TileMask(0.02, 0.03, 0.06, 0.13 * (k - 1)), out, name) && ok;
    }
    // The selection: a green wash over the face with a bright rim.
    ok = PaintSave(PaintSupersampled(TileW, TileH,
                         [](double x, double y, double* c) {
                             const double f = FaceDistance(x, y);
                             if (f > 0) return;
                             if (f > -3.5) PaintSetRgba(c, 0.3, 1.0, 0.35, 0.95);
                             else PaintSetRgba(c, 0.35, 0.95, 0.4, 0.32);
                         }),
                   out, "graph\\pyramid\\Symbols\\MAHJONG_mask_green.png") &&
         ok;
    // The gloss of the face: light from the top left, gone by the middle.
    ok = PaintSave(PaintSupersampled(TileW, TileH,
                         [](double x, double y, double* c) {
                             const double f = FaceDistance(x, y);
                             if (f > -1.5) return;
                             const double u = (x - FaceX0) / (FaceX1 - FaceX0), v = (y - FaceY0) / (FaceY1 - FaceY0);
                             PaintSetRgba(c, 1, 1, 1, 0.32 * std::max(0.0, 1 - (u + v) * 1.1));
                         }),
                   out, "graph\\pyramid\\Symbols\\TopEffect.png") &&
         ok;
    ok = PaintSave(TileMask(0, 0, 0, 0.3), out, "graph\\pyramid\\Symbols\\MAHJONG_block_shadow_free_01.png") && ok;

    // The hint arrow, pointing down: gold with a dark outline.
    {
        CDemoImage arrow(60, 72);
        const std::vector<PaintPoint> shape = {{18, 2}, {42, 2}, {42, 36}, {58, 36}, {30, 70}, {2, 36}, {18, 36}};
        PaintPolygon(arrow, shape, [](double x, double y) {
            return PaintMix(PaintRgb(255, 236, 120), PaintRgb(230, 140, 20), std::clamp(y / 70, 0.0, 1.0));
        });
        ok = PaintSave(PaintOutlined(arrow, 2, PaintRgb(70, 35, 5)), out, "graph\\i\\iFace_arrow_bottom.png") && ok;
    }
    // The table: green felt in a dark wooden frame, darker toward the edges.
    ok = PaintSave(PaintSupersampled(1024, 768,
                         [](double x, double y, double* c) {
                             const double edge = std::min(std::min(x, 1024 - x), std::min(y, 768 - y));
                             if (edge < 12) {
                                 const double grain = 0.85 + 0.15 * std::sin((x + y) / 7.0);
                                 PaintSetRgba(c, 0.34 * grain, 0.2 * grain, 0.1 * grain, 1);
                                 return;
                             }
                             const double dx = (x - 470) / 620, dy = (y - 400) / 520;
                             const double k = 1.0 - 0.45 * (dx * dx + dy * dy);
                             const double weave = 0.97 + 0.03 * std::sin(x * 1.7) * std::sin(y * 1.7);
                             PaintSetRgba(c, 0.07 * k * weave, 0.36 * k * weave, 0.22 * k * weave, 1);
                         }),
                   out, "graph\\pyramid\\table.png") &&
         ok;
    // The slot: a sunken frame a tile fits in.
    ok = PaintSave(FramedPanel(124, 124, 14, 5, {0.93, 0.74, 0.3, 1}, {0.03, 0.16, 0.1, 0.75}), out,
                   "graph\\pyramid\\slot.png") &&
         ok;
    ok = PaintSave(Gauge(false), out, "graph\\pyramid\\gauge_frame.png") && ok;
    ok = PaintSave(Gauge(true), out, "graph\\pyramid\\gauge.png") && ok;
    // The win glow: soft golden rays turning behind the win scene.
    ok = PaintSave(PaintSupersampled(420, 420,
                         [](double x, double y, double* c) {
                             const double dx = x - 210, dy = y - 210, d = std::sqrt(dx * dx + dy * dy);
                             if (d > 208) return;
                             const double rays = 0.5 + 0.5 * std::cos(12 * std::atan2(dy, dx));
                             const double fall = std::max(0.0, 1 - d / 208);
                             PaintSetRgba(c, 1, 0.88, 0.45, fall * (0.35 + 0.65 * rays) * 0.9);
                         }),
                   out, "graph\\pyramid\\win_glow.png") &&
         ok;
    // The small hint panel that points at a tile.
    ok = PaintSave(FramedPanel(320, 96, 16, 3, {0.95, 0.78, 0.3, 1}, {0.16, 0.1, 0.05, 0.92}), out,
                   "graph\\pyramid\\hint_small.png") &&
         ok;
    return ok;
}
