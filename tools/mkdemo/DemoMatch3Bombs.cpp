// DemoMatch3Bombs.cpp: the pictures of the match-3 bomb buttons and cannons: the orange and the blue
// bomb (four looks each), the target markers they answer to, the ice bomb and its snow, the three-cell
// cannon, its ball, the fuse cell's tile and the white flash square.
//
// Each reads at 64 x 64 beside the gems: the bombs are round iron shells with a coloured band, a cap and a
// burning fuse; the targets are bright rings round the cell's edge, so they show round the piece that
// stands on them; the cannon is a dark barrel on a wooden carriage; the fuse tile is a red plate with a
// golden flame.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/DemoPaint.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// A ball lit from the upper left: the base colour darkened toward the lower right, a rim and a highlight.
PaintShader LitBall(double cx, double cy, double r, DemoRgba base) {
    return [=](double x, double y) {
        const double u = (x - cx) / r, v = (y - cy) / r;
        const double d = std::sqrt(u * u + v * v);
        double k = 1.05 - 0.45 * (u + v) * 0.5 - 0.25 * d * d;
        if (d > 0.86) k *= 0.6;
        DemoRgba c = PaintShade(base, std::fmax(0.2, k));
        const double hx = u + 0.38, hy = v + 0.42;
        const double shine = std::exp(-(hx * hx + hy * hy) * 9);
        return PaintMix(c, PaintRgb(255, 255, 255), shine * 0.8);
    };
}

// A spark: a bright star of four and four rays round a white core.
void PaintSpark(CDemoImage& img, double cx, double cy, double r, DemoRgba colour) {
    PaintSoftBlob(img, cx, cy, r * 1.4, r * 1.4, PaintFade(colour, 0.7));
    for (int i = 0; i < 8; ++i) {
        const double a = i * Pi / 4, len = i % 2 ? r * 0.7 : r * 1.2;
        PaintLine(img, cx, cy, cx + std::cos(a) * len, cy + std::sin(a) * len, i % 2 ? 1.2 : 2.0, colour);
    }
    PaintEllipse(img, cx, cy, r * 0.35, r * 0.35, PaintRgb(255, 255, 230));
}

// The bomb of variant 1 (orange) or 2 (blue) in look 0 to 3: the fuse bends another way in each look.
CDemoImage MakeBomb(int variant, int look) {
    CDemoImage img(64, 64);
    const DemoRgba band = variant == 1 ? PaintRgb(245, 130, 30) : PaintRgb(40, 140, 245);
    const DemoRgba iron = PaintRgb(62, 64, 74);
    PaintEllipse(img, 35, 40, 22, 20, PaintRgb(0, 0, 0, 80));  // the shadow
    PaintEllipse(img, 32, 37, 22, 22, LitBall(32, 37, 22, iron));
    // The coloured band round the shell's middle, clipped to the ball.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const double u = (x + 0.5 - 32) / 22, v = (y + 0.5 - 37) / 22;
            if (u * u + v * v >= 0.97 || std::fabs(v - 0.10 * u) > 0.24) continue;
            const double k = 1.05 - 0.4 * (u + v) * 0.5;
            img.Blend(x, y, PaintFade(PaintShade(band, k), 0.92));
        }
    }
    // Rivets on the band and a glint on the shell.
    for (int i = -2; i <= 2; ++i) PaintEllipse(img, 32 + i * 8, 37 + i * 0.8, 1.6, 1.6, PaintRgb(250, 240, 210));
    PaintSoftBlob(img, 24, 28, 6, 5, PaintRgb(255, 255, 255, 170));
    // The cap and the fuse.
    PaintRect(img, 27, 12, 37, 18, [](double x, double) {
        return PaintShade(PaintRgb(150, 150, 160), 1.2 - (x - 27) / 20);
    });
    const double bend = (look - 1.5) * 4.0;
    std::vector<PaintPoint> fuse;
    double px = 32, py = 12;
    for (int i = 1; i <= 6; ++i) {
        const double t = i / 6.0;
        const double nx = 32 + bend * std::sin(t * Pi) + t * (look % 2 ? 8 : -8);
        const double ny = 12 - t * 9;
        PaintLine(img, px, py, nx, ny, 2.6, PaintRgb(190, 150, 90));
        px = nx;
        py = ny;
    }
    PaintSpark(img, px, py, 5, variant == 1 ? PaintRgb(255, 220, 90) : PaintRgb(170, 235, 255));
    return img;
}

// A target marker: a bright double ring at the cell's edge with four arrow notches, so it shows round
// the gem on the cell.
CDemoImage MakeTarget(DemoRgba colour) {
    CDemoImage img(64, 64);
    PaintSoftBlob(img, 32, 32, 34, 34, PaintFade(colour, 0.45));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            double cover = 0;
            for (int s = 0; s < 16; ++s) {
                const double u = x + (s % 4 + 0.5) / 4 - 32, v = y + (s / 4 + 0.5) / 4 - 32;
                const double d = std::sqrt(u * u + v * v);
                if (std::fabs(d - 28.5) < 2.2 || std::fabs(d - 23) < 1.0) cover += 1;
            }
            if (cover > 0) img.Blend(x, y, PaintFade(PaintShade(colour, 1.15 - y / 160.0), cover / 16));
        }
    }
    for (int k = 0; k < 4; ++k) {
        const double a = k * Pi / 2, ca = std::cos(a), sa = std::sin(a);
        auto p = [&](double r, double side) { return PaintPoint{32 + ca * r - sa * side, 32 + sa * r + ca * side}; };
        PaintPolygon(img, {p(31.5, -5), p(31.5, 5), p(24, 0)}, PaintRgb(255, 250, 230));
    }
    return img;
}

// Frost over a cell: a pale blue sheen with white crystals, denser toward the side given by (dx, dy)
// (0, 0: all over, the ice bomb's own cell).
CDemoImage MakeSnow(int dx, int dy, uint32_t seed) {
    CDemoImage img(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            double near = 1.0;
            if (dx > 0) near = 1 - x / 64.0;
            if (dx < 0) near = x / 64.0;
            if (dy > 0) near = 1 - y / 64.0;
            if (dy < 0) near = y / 64.0;
            const double n = PaintNoise(x, y, 9, seed);
            const double a = (dx || dy) ? std::fmax(0.0, near * near * (0.55 + 0.45 * n) - 0.08) : 0.40 + 0.2 * n;
            img.Blend(x, y, PaintRgb(190, 228, 255, int(255 * std::fmin(0.85, a))));
        }
    }
    return img;
}

CDemoImage MakeIceBombCentre() {
    CDemoImage img = MakeSnow(0, 0, 71);
    const DemoRgba white = PaintRgb(245, 252, 255), blue = PaintRgb(90, 170, 240);
    // A six-armed snowflake with side twigs, drawn twice for a dark edge.
    for (int pass = 0; pass < 2; ++pass) {
        const DemoRgba c = pass ? white : blue;
        const double w = pass ? 2.2 : 4.2;
        for (int i = 0; i < 6; ++i) {
            const double a = i * Pi / 3 - Pi / 2, ca = std::cos(a), sa = std::sin(a);
            PaintLine(img, 32, 32, 32 + ca * 31, 32 + sa * 31, w, c);
            for (double t : {14.0, 23.0}) {
                const double bx = 32 + ca * t, by = 32 + sa * t;
                for (int side = -1; side <= 1; side += 2) {
                    const double b = a + side * Pi / 4;
                    PaintLine(img, bx, by, bx + std::cos(b) * 7, by + std::sin(b) * 7, w * 0.8, c);
                }
            }
        }
    }
    PaintEllipse(img, 32, 32, 4, 4, white);
    return img;
}

// The cannon, three cells long, its muzzle to the left, seen from above: a dark iron barrel with bronze
// rings on a wooden carriage with a wheel on either side. It is the same above and below its axis, so it
// reads the same turned for the other directions.
CDemoImage MakeCannon() {
    CDemoImage img(192, 64);
    // The carriage under the breech and the middle cell, and its two wheels seen edge on.
    PaintRect(img, 78, 14, 178, 50, [](double x, double y) {
        return PaintShade(PaintRgb(140, 90, 44), 1.15 - std::fabs(y - 32) / 40 + 0.08 * std::sin(x * 0.5));
    });
    for (double wy : {4.0, 52.0}) {
        PaintRect(img, 84, wy, 118, wy + 8, [](double x, double) {
            return PaintShade(PaintRgb(90, 58, 30), 0.8 + 0.3 * ((int(x) / 5) % 2));
        });
        PaintRect(img, 84, wy + 3, 118, wy + 5, PaintRgb(200, 160, 80));
    }
    // The barrel: a taper from the breech (right) to the muzzle (left), lit along its top.
    const PaintShader metal = [](double, double y) {
        return PaintShade(PaintRgb(80, 82, 94), 1.4 - 1.3 * std::fabs(y - 29) / 18);
    };
    PaintPolygon(img, {{14, 19}, {150, 13}, {150, 51}, {14, 45}}, metal);
    PaintEllipse(img, 156, 32, 16, 18, LitBall(156, 32, 18, PaintRgb(80, 82, 94)));
    PaintEllipse(img, 177, 32, 6, 6, LitBall(177, 32, 6, PaintRgb(200, 160, 80)));  // the knob
    const PaintShader bronze = [](double, double y) { return PaintShade(PaintRgb(205, 155, 62), 1.35 - std::fabs(y - 29) / 30); };
    for (double rx : {40.0, 90.0, 136.0}) {
        const double half = 13 + (rx - 14) / 136 * 6;
        PaintRect(img, rx - 3, 32 - half - 2, rx + 3, 32 + half + 2, bronze);
    }
    PaintRect(img, 6, 15, 16, 49, bronze);
    PaintEllipse(img, 7, 32, 3, 11, PaintRgb(20, 20, 24));
    PaintLine(img, 20, 26, 140, 22, 2.0, PaintRgb(210, 215, 230, 150));
    return img;
}

CDemoImage MakeBall() {
    CDemoImage img(40, 40);
    PaintSoftBlob(img, 20, 20, 20, 20, PaintRgb(255, 170, 60, 150));  // it glows hot in flight
    PaintEllipse(img, 20, 20, 13, 13, LitBall(20, 20, 13, PaintRgb(55, 55, 62)));
    return img;
}

// The fuse cell: a red plate with a bevel and a golden flame, the place to match to fire the cannon.
CDemoImage MakeCannonTile() {
    CDemoImage img(64, 64);
    PaintRect(img, 0, 0, 64, 64, [](double x, double y) {
        const double edge = std::fmin(std::fmin(x, 64 - x), std::fmin(y, 64 - y));
        DemoRgba c = PaintRgb(150, 40, 34);
        if (edge < 4) c = PaintShade(c, x + y < 64 ? 1.5 : 0.6);
        return PaintShade(c, 1.05 - 0.1 * PaintNoise(x, y, 11, 5));
    });
    const std::vector<PaintPoint> flame = {{32, 12}, {42, 28}, {44, 40}, {38, 50}, {26, 50}, {20, 40}, {23, 30}, {28, 34}};
    PaintPolygon(img, flame, PaintRgb(255, 190, 50, 230));
    PaintPolygon(img, {{32, 26}, {38, 38}, {36, 47}, {28, 47}, {26, 40}}, PaintRgb(255, 245, 170, 240));
    return img;
}

}  // namespace

bool GenerateDemoMatch3Bombs(const std::string& out) {
    bool ok = true;
    char name[64];
    for (int variant = 1; variant <= 2; ++variant) {
        for (int look = 0; look < 4; ++look) {
            std::snprintf(name, sizeof name, "graph\\m3\\Bomb%d-%d.png", variant, look + 1);
            ok = PaintSave(MakeBomb(variant, look), out, name) && ok;
        }
    }
    ok = PaintSave(MakeTarget(PaintRgb(255, 140, 30)), out, "graph\\m3\\Button1.png") && ok;
    ok = PaintSave(MakeTarget(PaintRgb(40, 170, 255)), out, "graph\\m3\\Button2.png") && ok;
    ok = PaintSave(MakeIceBombCentre(), out, "graph\\m3\\IceBomb\\IceBombCenter.png") && ok;
    // Each neighbour's snow lies along the side that faces the ice bomb.
    ok = PaintSave(MakeSnow(0, 1, 72), out, "graph\\m3\\IceBomb\\SnowTop.png") && ok;
    ok = PaintSave(MakeSnow(1, 0, 73), out, "graph\\m3\\IceBomb\\SnowLeft.png") && ok;
    ok = PaintSave(MakeSnow(-1, 0, 74), out, "graph\\m3\\IceBomb\\SnowRight.png") && ok;
    ok = PaintSave(MakeSnow(0, -1, 75), out, "graph\\m3\\IceBomb\\SnowBottom.png") && ok;
    ok = PaintSave(MakeCannon(), out, "graph\\m3\\Cannon.png") && ok;
    ok = PaintSave(MakeBall(), out, "graph\\m3\\Ball.png") && ok;
    ok = PaintSave(MakeCannonTile(), out, "graph\\m3\\border\\iFace_mainTile_Cannon.png") && ok;
    // The flash of a shot over the fuse tile: white, strongest in the middle, soft toward the edges.
    CDemoImage white(64, 64);
    PaintRect(white, 0, 0, 64, 64, [](double x, double y) {
        const double e = std::fmin(std::fmin(x, 64 - x), std::fmin(y, 64 - y)) / 32;
        return PaintRgb(255, 255, 255, int(255 * (0.35 + 0.4 * e)));
    });
    ok = PaintSave(white, out, "graph\\m3\\border\\white_square.png") && ok;
    if (!ok) std::fprintf(stderr, "mkdemo: bomb and cannon pictures incomplete\n");
    return ok;
}
