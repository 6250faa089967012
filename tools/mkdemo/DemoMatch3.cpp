// DemoMatch3.cpp: the match-3 level's demo pictures, board definition, effect descriptions and samples.
//
// Pieces are 64 x 64, each colour with a cut of its own (round ruby, square topaz, star citrine,
// emerald hexagon, sapphire rhombus, amethyst triangle) so they read by shape as well as colour; every
// picture is lit from the upper left with a rim, a facet and a highlight. Shapes are supersampled 4 x 4.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"
#include "tools/mkdemo/OggEncoder.h"

namespace {

// Draws and synthesises a match-3 level's assets from formulas and small tables, with no input
// files. Most pictures start as a Shape, an inside test that PaintGem and PaintShadow sample and
// blend into a CDemoImage; rings, leaves and crust are then laid over it, so the order of the
// paint calls decides what lies on top. The effect tables are turned into attribute text, and the
// tone tables into PCM that is encoded as Ogg Vorbis. The noise comes from fixed seeds, so a
// second run paints the same grain and makes the same hiss.
constexpr double Pi = 3.14159265358979323846;

// Channels run from 0 to 1, but shading may push them above 1 on the way; ToPixel brings them back
// into range.
struct Rgb {
    double r, g, b;
};

// Inside test in the unit square's coordinates: u, v from -1 (left, top) to 1.
using Shape = std::function<bool(double u, double v)>;

DemoRgba ToPixel(Rgb c, double a) {
    auto ch = [](double v) { return uint8_t(std::lrint(std::fmax(0.0, std::fmin(1.0, v)) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(a)};
}
// Linear from a at t = 0 to b at t = 1; t is not clamped, so callers keep it in that range.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

// Even-odd test: counts the edges that a ray from the point towards larger x crosses. The two >
// comparisons treat an edge as half open, so a ray through a shared vertex doesn't count it twice,
// and they skip horizontal edges, which keeps the division away from zero. With an empty list the
// loop doesn't run and the answer is false.
bool InPolygon(const std::vector<std::pair<double, double>>& p, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
            in = !in;
    }
    return in;
}
// Points of a regular polygon round the origin, or of a star when inner is above zero: then 2 * n
// points alternate between radius and inner. As v grows downwards, a start of -Pi / 2 puts the
// first point at the top. Regular(5, 0.88, -Pi / 2, 0.42) gives ten points, 36 degrees apart.
std::vector<std::pair<double, double>> Regular(int n, double radius, double start, double inner = 0) {
    std::vector<std::pair<double, double>> p;
    const int k = inner > 0 ? 2 * n : n;
    for (int i = 0; i < k; ++i) {
        const double a = start + 2 * Pi * i / k;
        const double r = inner > 0 && (i % 2) ? inner : radius;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}
// The lambda holds its own copy of the points, so the shape stays valid after the caller's list is
// gone.
Shape PolygonShape(std::vector<std::pair<double, double>> p) {
    return [p](double u, double v) { return InPolygon(p, u, v); };
}

// A lit, rimmed, faceted shape over the whole image (or the box x0, y0, size).
void PaintGem(CDemoImage& img, const Shape& shape, Rgb base, double facetK = 0.82, int x0 = 0, int y0 = 0, int size = -1,
              double alpha = 1.0, bool facets = true) {
    // The box is a square of side size, and u and v span -1 to 1 across it whatever the picture's
    // height; Blend drops the points that fall outside the picture.
    if (size < 0) size = img.Width();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double cover = 0;
            Rgb sum{0, 0, 0};
            // Sixteen samples a pixel: those inside the shape add up their colours, and their
            // number becomes the pixel's coverage.
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double u = ((x + (sx + 0.5) / 4) / size) * 2 - 1;
                    const double v = ((y + (sy + 0.5) / 4) / size) * 2 - 1;
                    if (!shape(u, v)) continue;
                    cover += 1;
                    // Light from the upper left, a darker rim, a bright table facet and a highlight.
                    double k = 0.78 - 0.32 * (u + v) * 0.5;
                    // Rim and table reuse the shape's own test at a scaled-up point, which works
                    // for a shape that surrounds the origin. Dividing by 0.90 pushes the outer
                    // tenth outside: for the round gem of radius 0.78 the rim runs from about 0.70
                    // to 0.78. Dividing by facetK * 0.62, about 0.51 by default, leaves a copy of
                    // the outline half as large in the middle, the table.
                    const bool rim = !shape(u / 0.90, v / 0.90);
                    const bool table = shape(u / facetK * 1.0 / 0.62, v / facetK * 1.0 / 0.62);
                    if (rim) k *= 0.55;
                    else if (facets && table) k += 0.18;
                    else if (facets) {
                        // Between table and rim the brightness swings by 0.10 three times round
                        // the centre, which reads as cut faces.
                        const double ang = std::atan2(v, u);
                        k += 0.10 * std::cos(ang * 3 + 0.6);
                    }
                    Rgb c = Scale(base, k);
                    // The highlight's centre is at u = -0.32, v = -0.38, about pixel (22, 20) of a
                    // 64-pixel picture. It falls off as a Gaussian and mixes in at most 85 percent
                    // white, so some of the base colour remains.
                    const double hx = u + 0.32, hy = v + 0.38;
                    const double shine = std::exp(-(hx * hx + hy * hy) * 28);
                    c = Mix(c, {1, 1, 1}, shine * 0.85);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            if (cover == 0) continue;
            // The colour is averaged over the covered samples alone, and coverage goes into the
            // alpha. Dividing by 16 here instead would darken the edges a second time. The check
            // above keeps cover from being zero.
            const Rgb c = Scale(sum, 1 / cover);
            img.Blend(x0 + x, y0 + y, ToPixel(c, alpha * cover / 16));
        }
    }
}

// A soft drop shadow under a shape, down and right.
void PaintShadow(CDemoImage& img, const Shape& shape, double strength = 0.35) {
    // Painted before the gem, so that the gem covers all but the offset edge. One sample a pixel
    // is taken, and n is the width for both axes, so the picture has to be square.
    const int n = img.Width();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Subtracting the offsets moves the tested point up and left, which moves the shadow
            // the other way: in a 64-pixel picture 0.07 is about 2.2 pixels right and 0.09 about
            // 2.9 pixels down. The division by 1.02 below makes it slightly larger than the shape.
            const double u = (x + 0.5) / n * 2 - 1 - 0.07, v = (y + 0.5) / n * 2 - 1 - 0.09;
            if (shape(u / 1.02, v / 1.02)) img.Blend(x, y, {0, 0, 0, uint8_t(255 * strength)});
        }
    }
}

// Grey stone grain with cracks over what the image already holds, where it is opaque.
void PaintCrust(CDemoImage& img, uint32_t seed) {
    // Changes colours but not alpha, so the piece keeps its outline. The drop shadow has alpha
    // above zero too and gets the crust with the rest: where it is black and the grain is 0 with
    // no crack, red becomes 0.55 * 0.35 * 225, or 43.
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            DemoRgba& p = img.At(x, y);
            if (p.a == 0) continue;
            // A linear congruential step in wrapping unsigned arithmetic. It runs for the painted
            // pixels alone, so the grain depends on the seed and on the picture's outline. The
            // shift takes higher bits because the low bits of such a generator repeat after short
            // periods.
            seed = seed * 1664525u + 1013904223u;
            const double grain = ((seed >> 9) & 255) / 255.0;
            const double lum = (p.r + p.g + p.b) / (3 * 255.0);
            // The cracks are the thin bands where the sine passes zero, roughly 8.5 pixels apart
            // along a row; the inner sine of y bends them from row to row. Both the piece's colour
            // and the grey are multiplied by 0.55 there.
            const double crack = std::fabs(std::sin(x * 0.37 + std::sin(y * 0.21) * 3.1)) < 0.06 ? 0.55 : 1.0;
            // Grey grain over the piece's own colour, which shows through so the crust keeps its colour.
            const double g = (0.35 + 0.45 * lum + 0.15 * grain) * crack;
            p.r = uint8_t(std::fmin(255.0, 0.45 * p.r * crack + 0.55 * g * 225));
            p.g = uint8_t(std::fmin(255.0, 0.45 * p.g * crack + 0.55 * g * 215));
            p.b = uint8_t(std::fmin(255.0, 0.45 * p.b * crack + 0.55 * g * 200));
        }
    }
}

bool Save(const CDemoImage& img, const std::string& out, const std::string& name) { return img.SavePng(out, name); }

// ---------------------------------------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------------------------------------

struct GemDef {
    // The bare file name: MakeGems adds the folder and the extension, and "_s" for the crusted
    // picture.
    const char* name;
    Rgb colour;
    Shape shape;
};

std::vector<GemDef> Gems() {
    return {
        {"gem_red", {0.92, 0.16, 0.20}, [](double u, double v) { return u * u + v * v < 0.78 * 0.78; }},
        {"gem_orange", {0.98, 0.55, 0.12},
         [](double u, double v) {
             // A square with rounded corners: a and b are how far the point lies beyond the inner
             // square of half-width 0.52, and their length must stay under 0.22. At u = v = 0.70
             // both are 0.18, the squares sum to 0.065 against a limit of 0.048, and the corner is
             // cut.
             const double a = std::fmax(std::fabs(u) - 0.52, 0.0), b = std::fmax(std::fabs(v) - 0.52, 0.0);
             return std::fabs(u) < 0.74 && std::fabs(v) < 0.74 && a * a + b * b < 0.22 * 0.22;
         }},
        {"gem_yellow", {0.98, 0.86, 0.18}, PolygonShape(Regular(5, 0.88, -Pi / 2, 0.42))},
        {"gem_green", {0.18, 0.78, 0.32}, PolygonShape(Regular(6, 0.80, 0))},
        {"gem_blue", {0.20, 0.45, 0.95}, PolygonShape({{0, -0.88}, {0.70, 0}, {0, 0.88}, {-0.70, 0}})},
        {"gem_purple", {0.68, 0.28, 0.90}, PolygonShape(Regular(3, 0.90, -Pi / 2))},
    };
}

bool MakeGems(const std::string& out) {
    bool ok = true;
    uint32_t seed = 11;
    for (const GemDef& g : Gems()) {
        CDemoImage img(64, 64);
        PaintShadow(img, g.shape);
        PaintGem(img, g.shape, g.colour);
        // The call stands before && ok, here and in the other makers, so a picture is still
        // written after an earlier one has failed.
        ok = Save(img, out, std::string("graph\\m3\\") + g.name + ".png") && ok;
        // The crust goes onto the same image, so the plain gem has to be saved first. The seed
        // grows by 77 for each gem, which gives each its own grain; changing the order of Gems()
        // changes the grain too.
        PaintCrust(img, seed += 77);
        ok = Save(img, out, std::string("graph\\m3\\") + g.name + "_s.png") && ok;
    }
    return ok;
}

// Paints an elliptical band centred on the outline with radii rx and ry, turned by angle; thick is
// the half-width of the line. All lengths are in pixels, unlike the unit coordinates of a Shape.
void PaintRing(CDemoImage& img, double cx, double cy, double rx, double ry, double thick, Rgb c, double angle) {
    const double ca = std::cos(angle), sa = std::sin(angle);
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            double cover = 0, light = 0;
            for (int s = 0; s < 16; ++s) {
                // One loop walks the 4 x 4 sample grid: s % 4 is the column and s / 4 the row.
                const double px = x + (s % 4 + 0.5) / 4 - cx, py = y + (s / 4 + 0.5) / 4 - cy;
                const double u = px * ca + py * sa, v = -px * sa + py * ca;
                const double d = std::sqrt((u / rx) * (u / rx) + (v / ry) * (v / ry));
                // d is 1 on the ellipse, so |d - 1| times the smaller radius stands in for the
                // distance in pixels. It is exact along the short axis and stretched along the
                // long one: with radii 11 and 6 and thick 2.6, the band reaches 2.6 pixels from
                // the outline at the sides but about 4.8 at the ends.
                const double e = std::fabs(d - 1) * std::fmin(rx, ry);
                if (e < thick) {
                    cover += 1;
                    // Brightest on the middle of the band, half as bright at its edge, and 0.3
                    // darker on the half where v is not negative. That half is taken in the ring's
                    // own axes, so the shaded side turns with the angle.
                    light += 1 - e / thick * 0.5 - (v < 0 ? 0 : 0.3);
                }
            }
            if (cover > 0) img.Blend(x, y, ToPixel(Scale(c, light / cover), cover / 16));
        }
    }
}

bool MakeChain(const std::string& out) {
    CDemoImage img(64, 64);
    const Rgb steel{0.70, 0.72, 0.78};
    // Four links sit on each diagonal, centred 8, 24, 40 and 56 pixels along both axes. Every
    // second link is turned a quarter circle and changes its shade, so neighbours read as
    // interlocked; the two diagonals use opposite shades.
    for (int i = 0; i < 4; ++i) {
        const double t = i / 3.0;
        PaintRing(img, 8 + t * 48, 8 + t * 48, 11, 6, 2.6, Scale(steel, i % 2 ? 0.85 : 1.0), Pi / 4 + (i % 2) * Pi / 2);
        PaintRing(img, 56 - t * 48, 8 + t * 48, 11, 6, 2.6, Scale(steel, i % 2 ? 1.0 : 0.85), -Pi / 4 + (i % 2) * Pi / 2);
    }
    return Save(img, out, "graph\\m3\\Chain.png");
}

bool MakeBarrels(const std::string& out) {
    bool ok = true;
    for (int look = 0; look < 3; ++look) {
        CDemoImage img(64, 64);
        // The half-width is 0.78 at mid-height and narrows to about 0.63 at the top and bottom,
        // which gives the barrel its belly.
        const Shape body = [](double u, double v) { return std::fabs(v) < 0.84 && std::fabs(u) < 0.62 + 0.16 * std::cos(v * 1.8); };
        PaintShadow(img, body);
        const Rgb wood = Mix(Rgb{0.62, 0.38, 0.18}, Rgb{0.50, 0.30, 0.14}, look / 2.0);
        PaintGem(img, body, wood, 0.82, 0, 0, -1, 1.0, false);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                DemoRgba& p = img.At(x, y);
                // The shadow's alpha is at most 89, so this threshold keeps hoops and staves off
                // it and on the wood.
                if (p.a < 128) continue;
                const double v = (y + 0.5) / 32 - 1;
                // Two hoops lie at equal distances above and below the middle, at |v| = 0.55, 0.47
                // and 0.39 for the three looks. A hoop is tested before a stave, so the iron runs
                // unbroken across the gaps between the boards.
                const bool hoop = std::fabs(std::fabs(v) - (0.55 - 0.08 * look)) < 0.07;
                // A dark line one pixel wide every 11 columns, shifted 3 columns from one look to
                // the next.
                const bool stave = (x + look * 3) % 11 == 0;
                if (hoop) p = ToPixel(Rgb{0.35 + 0.3 * (1 - (x / 64.0)), 0.36, 0.40}, p.a / 255.0);
                else if (stave) p = {uint8_t(p.r * 0.6), uint8_t(p.g * 0.6), uint8_t(p.b * 0.6), p.a};
            }
        }
        char name[64];
        std::snprintf(name, sizeof name, "graph\\m3\\fig_spec_BARREL_%02d.png", look + 1);
        ok = Save(img, out, name) && ok;
    }
    return ok;
}

// Nine corners at steadily rising angles, with radii between 0.70 and 0.90, so the outline can't
// cross itself and it surrounds the origin, as the rim test in PaintGem needs. look changes both
// the turn and the bumps.
Shape RockShape(int look) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * Pi * i / 9 + look * 0.3;
        const double r = 0.80 + 0.10 * std::sin(i * 2.3 + look * 1.7);
        p.push_back({r * std::cos(a), r * std::sin(a) * 0.92});
    }
    return PolygonShape(p);
}

bool MakeStones(const std::string& out) {
    bool ok = true;
    for (int look = 0; look < 3; ++look) {
        char name[80];
        // Fixed stones: broad grey rock with moss; loose stones: darker round boulders with a fuse mark.
        CDemoImage fixedImg(64, 64);
        // No shadow is painted under the fixed rock, and facets are off so that the gem shading
        // doesn't show through the crust.
        PaintGem(fixedImg, RockShape(look), {0.55, 0.54, 0.50}, 0.82, 0, 0, -1, 1.0, false);
        PaintCrust(fixedImg, 900 + look);
        std::snprintf(name, sizeof name, "graph\\m3\\Stone\\FIG_spec_WALL_%02d.png", look + 1);
        ok = Save(fixedImg, out, name) && ok;
        CDemoImage loose(64, 64);
        // A larger factor on v * v flattens the boulder: the half-width stays near 0.79 while the
        // half-height goes from about 0.75 to 0.69 over the looks.
        const Shape round = [look](double u, double v) { return u * u + v * v * (1.1 + 0.1 * look) < 0.62; };
        PaintShadow(loose, round);
        PaintGem(loose, round, {0.42, 0.36, 0.32}, 0.82, 0, 0, -1, 1.0, false);
        PaintRing(loose, 32, 32, 14, 14, 1.2, {0.95, 0.55, 0.15}, 0);
        std::snprintf(name, sizeof name, "graph\\m3\\Stone\\FIG_spec_WALL_bomb_%02d.png", look + 1);
        ok = Save(loose, out, name) && ok;
    }
    CDemoImage shadow(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double u = (x - 36) / 30.0, v = (y - 40) / 24.0;
            const double d = u * u + v * v;
            // Darkest at the ellipse's centre (36, 40) with alpha 110, fading to nothing at its
            // edge. The centre lies right of and below the cell's middle, to match light from the
            // upper left.
            if (d < 1) shadow.Blend(x, y, {0, 0, 0, uint8_t(110 * (1 - d))});
        }
    return Save(shadow, out, "graph\\m3\\Stone\\Shadow.png") && ok;
}

// Works in pixels: the leaf starts at (cx, cy), runs len along angle, and reaches its half-width
// wid halfway, since the sine is zero at both ends. Although the test is held in a Shape, it takes
// pixel positions and not unit coordinates, so it can't be given to PaintGem.
void PaintLeaf(CDemoImage& img, double cx, double cy, double len, double wid, double angle, Rgb c) {
    const double ca = std::cos(angle), sa = std::sin(angle);
    const Shape leaf = [&](double px, double py) {
        const double u = (px - cx) * ca + (py - cy) * sa, v = -(px - cx) * sa + (py - cy) * ca;
        if (u < 0 || u > len) return false;
        const double half = wid * std::sin(Pi * u / len);
        return std::fabs(v) < half;
    };
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            double cover = 0, k = 0;
            for (int s = 0; s < 16; ++s) {
                const double px = x + (s % 4 + 0.5) / 4, py = y + (s / 4 + 0.5) / 4;
                if (!leaf(px, py)) continue;
                cover += 1;
                const double v = -(px - cx) * sa + (py - cy) * ca;
                // The middle 0.8 pixels on either side of the axis form the dark midrib; one half
                // of the blade is lit and the other is in shade.
                k += std::fabs(v) < 0.8 ? 0.55 : (v < 0 ? 1.05 : 0.8);
            }
            if (cover > 0) img.Blend(x, y, ToPixel(Scale(c, k / cover), cover / 16));
        }
    }
}

void PaintLeafCluster(CDemoImage& img, int look, double scale = 1.0) {
    const Rgb greens[3] = {{0.25, 0.62, 0.20}, {0.35, 0.70, 0.22}, {0.20, 0.52, 0.25}};
    for (int i = 0; i < 7; ++i) {
        // Seven leaves fan out from 4 pixels off the centre, each painted over the one before. At
        // scale 1 a tip reaches 34 pixels from the centre and may be cut by the picture's border;
        // at 0.85 it ends at 29.5 and stays inside. look turns the fan by half a radian and shifts
        // the order of the greens.
        const double a = 2 * Pi * i / 7 + look * 0.5;
        PaintLeaf(img, 32 + 4 * std::cos(a), 32 + 4 * std::sin(a), 30 * scale, 9 * scale, a, greens[(i + look) % 3]);
    }
}

bool MakeLeaves(const std::string& out) {
    bool ok = true;
    for (int look = 0; look < 3; ++look) {
        CDemoImage img(64, 64);
        PaintLeafCluster(img, look);
        char name[64];
        std::snprintf(name, sizeof name, "graph\\m3\\FIG_spec_TREE_BLOCK_%02d.png", look + 1);
        ok = Save(img, out, name) && ok;
        CDemoImage over(64, 64);
        // look + 1 gives the coin's cover another turn and colour order than the block of the same
        // number.
        PaintLeafCluster(over, look + 1, 0.85);
        std::snprintf(name, sizeof name, "graph\\m3\\coin_leaf_%d.png", look + 1);
        ok = Save(over, out, name) && ok;
    }
    return ok;
}

// A gold coin seen at a turn of `phase` (0 face on), optionally only one half (side -1 left, 1 right).
void PaintCoin(CDemoImage& img, double phase, Rgb gold, int side = 0) {
    // The cosine squeezes the disc as it turns. The lower limit of 0.12 keeps an edge-on coin
    // visible: its half-width is then 0.70 * 0.12 of the half picture, about 2.7 pixels.
    const double w = std::fmax(0.12, std::fabs(std::cos(phase)));
    const Shape disc = [w, side](double u, double v) {
        // A half keeps 0.2, or 6.4 pixels of 64, beyond the centre line. The zigzag cut below
        // swings up to 4 pixels past that line and needs painted coin there to cut from.
        if (side < 0 && u > 0.2) return false;
        if (side > 0 && u < -0.2) return false;
        return (u / w) * (u / w) + v * v < 0.70 * 0.70;
    };
    PaintShadow(img, disc, 0.3);
    PaintGem(img, disc, gold, 0.80, 0, 0, -1, 1.0, false);
    // An embossed ring and a Q at the centre, on the face only.
    if (w > 0.5) {
        // The horizontal sizes are multiplied by w, so the embossing narrows together with the
        // coin.
        PaintRing(img, 32, 32, 20 * w, 20, 1.6, Scale(gold, 0.7), 0);
        PaintRing(img, 32, 31, 8 * w, 9, 2.2, Scale(gold, 1.2), 0);
        const Shape tail = [w](double u, double v) { return std::fabs(v - u / w * 0.8 - 0.22) < 0.06 && u > 0.05 * w && u < 0.28 * w; };
        PaintGem(img, tail, Scale(gold, 1.2), 0.8, 0, 0, -1, 1.0, false);
    }
    if (side != 0) {
        // A half is broken along a zigzag, both halves along the same one, with a dark edge at the
        // break: even side by side, two halves never read as one whole coin.
        for (int y = 0; y < img.Height(); ++y) {
            // A triangle wave with a tooth of ten rows. This phase is the row's place in its tooth
            // and hides the turn of the same name, which is no longer needed as w is already
            // computed. In a 64-pixel picture the cut is at column 28 for row 0, at 36 for row 5
            // and back at 28 for row 10.
            const double phase = std::fmod(y / 10.0, 1.0);
            const double cut = img.Width() / 2.0 + 4.0 * (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
            for (int x = 0; x < img.Width(); ++x) {
                // The distance to the break, positive on the side that is kept. Both halves
                // compute the same cut and differ in the sign alone, so their edges fit together.
                const double inside = side < 0 ? cut - (x + 0.5) : (x + 0.5) - cut;
                DemoRgba& p = img.At(x, y);
                if (inside < 0) {
                    // Clears the pixel with its alpha, which takes away the drop shadow beyond the
                    // break as well.
                    p = DemoRgba{};
                } else if (inside < 2.5 && p.a > 0) {
                    p.r = uint8_t(p.r * 0.35);
                    p.g = uint8_t(p.g * 0.30);
                    p.b = uint8_t(p.b * 0.25);
                }
            }
        }
    }
}

bool MakeCoins(const std::string& out) {
    bool ok = true;
    const Rgb gold{0.98, 0.78, 0.22};
    // Twelve steps of 15 degrees make half a turn. That is a full cycle, because the width follows
    // |cos|: a frame 12 would look like frame 0, so the sequence can loop from 11 to 0.
    for (int f = 0; f < 12; ++f) {
        CDemoImage img(64, 64);
        PaintCoin(img, Pi * f / 12, gold);
        char name[64];
        std::snprintf(name, sizeof name, "graph\\m3\\Coin\\%02d.png", f);
        ok = Save(img, out, name) && ok;
    }
    CDemoImage stoned(64, 64);
    PaintCoin(stoned, 0, gold);
    PaintCrust(stoned, 4242);
    ok = Save(stoned, out, "graph\\m3\\Coin\\Stoned.png") && ok;
    CDemoImage frozen(64, 64);
    PaintCoin(frozen, 0, gold);
    // The ice is an octagon, a square with its corners cut by |u| + |v| < 1.2. An alpha of 0.55
    // lets the coin painted before it show through.
    PaintGem(frozen, [](double u, double v) { return std::fabs(u) < 0.8 && std::fabs(v) < 0.8 && std::fabs(u) + std::fabs(v) < 1.2; },
             {0.65, 0.85, 1.0}, 0.82, 0, 0, -1, 0.55);
    ok = Save(frozen, out, "graph\\m3\\Coin\\Frozen.png") && ok;
    CDemoImage left(64, 64), right(64, 64);
    PaintCoin(left, 0, gold, -1);
    PaintCoin(right, 0, gold, 1);
    ok = Save(left, out, "graph\\m3\\Coin\\Left.png") && ok;
    ok = Save(right, out, "graph\\m3\\Coin\\Right.png") && ok;
    // The empty shape: a dark hollow with a dashed golden rim, clearly waiting to be filled.
    CDemoImage shape(64, 64);
    // Alpha 0.8 leaves the hollow slightly see-through, so what lies under the picture tints it.
    PaintGem(shape, [](double u, double v) { return u * u + v * v < 0.66 * 0.66; }, {0.16, 0.12, 0.10}, 0.8, 0, 0, -1, 0.8, false);
    PaintRing(shape, 32, 32, 21, 21, 1.8, {0.85, 0.65, 0.25}, 0);
    ok = Save(shape, out, "graph\\m3\\FIG_spec_COINSHAPE.png") && ok;
    // The padlock over a locked coin.
    CDemoImage lock(64, 64);
    // The shackle is a whole ring whose lower part the lock's body then covers, and the keyhole
    // goes on last, so these three must keep their order.
    PaintRing(lock, 32, 26, 10, 12, 2.6, {0.70, 0.72, 0.78}, 0);
    PaintGem(lock, [](double u, double v) { return std::fabs(u) < 0.42 && v > -0.05 && v < 0.62; }, {0.55, 0.55, 0.62}, 0.8, 0, 0,
             -1, 1.0, false);
    PaintGem(lock, [](double u, double v) { return u * u + (v - 0.22) * (v - 0.22) < 0.01 || (std::fabs(u) < 0.04 && v > 0.22 && v < 0.42); },
             {0.10, 0.10, 0.12}, 0.8, 0, 0, -1, 1.0, false);
    ok = Save(lock, out, "graph\\m3\\FIG_spec_COIN_LOCK.png") && ok;
    return ok;
}

bool MakeKeyAndDrop(const std::string& out) {
    CDemoImage key(64, 64);
    const Rgb brass{0.95, 0.75, 0.30};
    PaintRing(key, 20, 32, 10, 10, 3.4, brass, 0);
    // The shaft begins at u = -0.12, about pixel 28, inside the band of the ring, whose outline
    // reaches pixel 30; the overlap leaves no gap. The two teeth start at v = 0, within the shaft,
    // for the same reason.
    PaintGem(key, [](double u, double v) { return u > -0.12 && u < 0.82 && std::fabs(v) < 0.09; }, brass, 0.8, 0, 0, -1, 1.0, false);
    PaintGem(key, [](double u, double v) { return (u > 0.52 && u < 0.62 && v > 0 && v < 0.32) || (u > 0.70 && u < 0.80 && v > 0 && v < 0.26); },
             brass, 0.8, 0, 0, -1, 1.0, false);
    bool ok = Save(key, out, "graph\\m3\\FIG_spec_KEY_01.png");
    CDemoImage drop(64, 64);
    // A disc of radius 0.5 round v = 0.22 with a cone on top. The cone's half-width is 0 at v =
    // -0.85 and grows evenly, to 0.25 at v = -0.45, up to v = -0.05 where the disc takes over.
    const Shape tear = [](double u, double v) {
        if (v > -0.05) return u * u + (v - 0.22) * (v - 0.22) < 0.5 * 0.5;
        const double half = 0.5 * (v + 0.85) / 0.8;
        return v > -0.85 && std::fabs(u) < half;
    };
    PaintShadow(drop, tear);
    PaintGem(drop, tear, {0.25, 0.62, 0.98}, 0.8, 0, 0, -1, 0.92, false);
    ok = Save(drop, out, "graph\\m3\\drop.png") && ok;
    return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Fragments of the shard bursts
// ---------------------------------------------------------------------------------------------------------

bool MakeFragments(const std::string& out) {
    // The pattern is a printf format. When a is not zero the pattern must hold two %d, the folder
    // number and the piece number; when it is zero, just one for the piece. Nothing checks this,
    // so a new row has to keep the two in step.
    struct Set {
        const char* pattern;
        int a, count;
        Rgb colour;
        bool leafy;
    };
    const Set sets[] = {
        {"graph\\m3\\item_eff\\FIG_spec_ICE_01_0%d.png", 0, 8, {0.70, 0.88, 1.0}, false},
        {"graph\\m3\\item_eff\\FIG_spec_BOX_ver_0%d.png", 0, 9, {0.62, 0.38, 0.18}, false},
        {"graph\\m3\\item_eff\\stone\\ground\\p%d.png", 0, 5, {0.55, 0.54, 0.50}, false},
        {"graph\\m3\\item_eff\\stone\\dropping\\piece%d.png", 0, 7, {0.42, 0.36, 0.32}, false},
        {"graph\\m3\\item_eff\\tree\\p%d.png", 0, 4, {0.30, 0.65, 0.22}, true},
        {"graph\\m3\\item_eff\\FIG_spec_COIN_LOCK_0%d.png", 0, 5, {0.60, 0.60, 0.66}, false},
        {"graph\\m3\\item_eff\\stoned_coin\\p%d.png", 0, 5, {0.60, 0.58, 0.54}, false},
        {"graph\\m3\\item_eff\\chain\\%d.png", 0, 3, {0.70, 0.72, 0.78}, false},
        {"graph\\m3\\item_eff\\coin_leaf\\%d\\piece%d.png", 1, 4, {0.30, 0.65, 0.22}, true},
        {"graph\\m3\\item_eff\\coin_leaf\\%d\\piece%d.png", 2, 3, {0.35, 0.70, 0.22}, true},
        {"graph\\m3\\item_eff\\coin_leaf\\%d\\piece%d.png", 3, 4, {0.25, 0.60, 0.25}, true},
        {"graph\\m3\\item_eff\\OrangeBomb%d.png", 0, 9, {0.95, 0.55, 0.15}, false},
        {"graph\\m3\\item_eff\\BlueBomb%d.png", 0, 9, {0.25, 0.45, 0.95}, false},
    };
    bool ok = true;
    for (const Set& s : sets) {
        // Pieces count from 1. Patterns with a literal 0 before %d give two-digit names up to 9,
        // and a count of 10 would make "010".
        for (int i = 1; i <= s.count; ++i) {
            CDemoImage img(24, 24);
            if (s.leafy) {
                // The piece number shifts the base by up to a pixel and tilts the leaf from -0.3
                // to 0.6 radians, so the pieces of a set differ.
                PaintLeaf(img, 2, 12 + (i % 3) - 1, 20, 6, (i - 2) * 0.3, s.colour);
            } else {
                std::vector<std::pair<double, double>> p;
                for (int k = 0; k < 5; ++k) {
                    const double a = 2 * Pi * k / 5 + i * 0.9;
                    // The radius stays between 0.25 and 0.85, so the five corners form an uneven
                    // splinter that fits the 24-pixel picture.
                    const double r = 0.55 + 0.3 * std::sin(k * 1.7 + i);
                    p.push_back({r * std::cos(a), r * std::sin(a)});
                }
                PaintGem(img, PolygonShape(p), s.colour, 0.8, 0, 0, -1, 1.0, false);
            }
            char name[128];
            if (s.a) std::snprintf(name, sizeof name, s.pattern, s.a, i);
            else std::snprintf(name, sizeof name, s.pattern, i);
            ok = Save(img, out, name) && ok;
        }
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------------------
// The board definition
// ---------------------------------------------------------------------------------------------------------

bool MakeBoard(const std::string& out) {
    bool ok = true;
    // Two tile sets: warm parchment and a cooler shade, so the checkerboard reads under the pieces.
    const Rgb tiles[2] = {{0.30, 0.24, 0.18}, {0.24, 0.20, 0.16}};
    // Set 0 and set 1 are written as files numbered 1 and 2, the numbers the board description
    // uses below.
    for (int set = 0; set < 2; ++set) {
        CDemoImage tile(64, 64), glow(64, 64), sel(64, 64), hover(64, 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const double u = (x + 0.5) / 32 - 1, v = (y + 0.5) / 32 - 1;
                const double vignette = 1 - 0.25 * (u * u + v * v);
                // The outermost pixels get a flat 0.75 in place of the vignette, which draws a
                // thin grid line round each cell.
                const bool edge = x == 0 || y == 0 || x == 63 || y == 63;
                tile.At(x, y) = ToPixel(Scale(tiles[set], edge ? 0.75 : vignette), 0.92);
                // The larger of the two distances makes square frames round the cell's centre. The
                // glow starts at d = 0.6 and reaches an alpha of about 0.46 at the border; the
                // selection is strong in the last 4.5 pixels and faint inside, so a piece stays
                // visible through it.
                const double d = std::fmax(std::fabs(u), std::fabs(v));
                glow.At(x, y) = ToPixel({1.0, 0.95, 0.6}, std::fmax(0.0, d - 0.6) * 1.2);
                sel.At(x, y) = ToPixel({1.0, 0.90, 0.35}, d > 0.86 ? 0.95 : 0.18);
                hover.At(x, y) = ToPixel({1, 1, 1}, d > 0.9 ? 0.5 : 0.08);
            }
        }
        const std::string n = std::to_string(set + 1);
        ok = Save(tile, out, "graph\\m3\\border\\tile" + n + ".png") && ok;
        ok = Save(glow, out, "graph\\m3\\border\\glow" + n + ".png") && ok;
        ok = Save(sel, out, "graph\\m3\\border\\selected" + n + ".png") && ok;
        ok = Save(hover, out, "graph\\m3\\border\\highlight" + n + ".png") && ok;
    }
    const Rgb frame{0.72, 0.52, 0.26};
    // The brightness changes across the strip's thickness alone, from 0.6 at the edges to 1.2 in
    // the middle, like a rounded moulding. Along its length it stays the same, so strips join
    // without a seam.
    auto strip = [&](int w, int h, bool horizontal) {
        CDemoImage img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double t = horizontal ? (y + 0.5) / h : (x + 0.5) / w;
                img.At(x, y) = ToPixel(Scale(frame, 0.6 + 0.6 * std::sin(Pi * t)), 1.0);
            }
        return img;
    };
    ok = Save(strip(64, 10, true), out, "graph\\m3\\border\\strip_h.png") && ok;
    ok = Save(strip(10, 64, false), out, "graph\\m3\\border\\strip_v.png") && ok;
    CDemoImage corner(14, 14);
    PaintGem(corner, [](double u, double v) { return u * u + v * v < 0.9; }, frame, 0.8, 0, 0, -1, 1.0, false);
    ok = Save(corner, out, "graph\\m3\\border\\corner.png") && ok;
    // The cell walls: a stone ledge 30 pixels longer than a cell, so it covers both corners.
    CDemoImage wallH(94, 30), wallV(30, 94);
    PaintGem(wallH, [](double, double v) { return std::fabs(v) < 0.3; }, {0.62, 0.60, 0.58}, 0.8, 0, 0, 94, 1.0, false);
    PaintGem(wallV, [](double u, double) { return std::fabs(u) < 0.3; }, {0.62, 0.60, 0.58}, 0.8, 0, 0, 94, 1.0, false);
    ok = Save(wallH, out, "graph\\m3\\border\\fig_spec_BORDER_hor_01.png") && ok;
    ok = Save(wallV, out, "graph\\m3\\border\\fig_spec_BORDER_ver_01.png") && ok;
    // The file names in this text have to match those saved above; nothing here compares them, so
    // rename both together.
    std::string xml =
        "<?xml version=\"1.0\" ?>\n"
        "<!-- The match-3 board: 64 x 64 cells, two alternating tile sets and the frame pieces. -->\n"
        "<Layout CellW=\"64\" CellH=\"64\" CellOriginX=\"32\" CellOriginY=\"0\" />\n"
        "<set n=\"1\" tile=\"tile1.png\" glow=\"glow1.png\" selected=\"selected1.png\" mouse_highlight=\"highlight1.png\" />\n"
        "<set n=\"2\" tile=\"tile2.png\" glow=\"glow2.png\" selected=\"selected2.png\" mouse_highlight=\"highlight2.png\" />\n";
    // All eight corner types share one picture. The offsets are half the picture's size, -7 for
    // the 14-pixel corner and -5 for the 10-pixel strips, which centres the piece on the border
    // line.
    const char* corners[] = {"lbo", "lto", "rbo", "rto", "lbi", "lti", "rbi", "rti"};
    for (const char* c : corners) xml += std::string("<border offset_x=\"-7\" offset_y=\"-7\" type=\"") + c + "\" file=\"corner.png\" />\n";
    xml += "<border offset_x=\"0\" offset_y=\"-5\" type=\"b\" file=\"strip_h.png\" />\n"
           "<border offset_x=\"-5\" offset_y=\"0\" type=\"l\" file=\"strip_v.png\" />\n"
           "<border offset_x=\"-5\" offset_y=\"0\" type=\"r\" file=\"strip_v.png\" />\n"
           "<border offset_x=\"0\" offset_y=\"-5\" type=\"t\" file=\"strip_h.png\" />\n";
    // The description is written even if a picture has failed, and the result still reports that
    // failure.
    return WriteDemoText(out, "graph\\m3\\border\\board_def.xml", xml) && ok;
}

// ---------------------------------------------------------------------------------------------------------
// Effect descriptions
// ---------------------------------------------------------------------------------------------------------

struct PsRecipe {
    // One row of the effect table. life and speed are upper limits, from which PsText derives the
    // lower ones. The fields are filled by position, so a new one must be added in the same place
    // in each row.
    const char* name;
    const char* tex;
    int emission;
    double lifetime, life, speed, gravity, size0, size1;
    Rgb colour;
    int blend;  // 0 additive glow, 1 alpha
};

// Turns a recipe into a single ps element. A particle's life varies from 70 percent up to the full
// value and its speed from half: 0.5 and 200 give 0.35 to 0.5 and 100 to 200.
std::string PsText(const PsRecipe& r) {
    char buf[2048];
    // The arguments must follow the attributes' order and types, %d for the int fields and %g for
    // the doubles; a mismatch is undefined behaviour. Text beyond the buffer would be cut off
    // without an error. The end colour keeps its red but loses green and blue, so gold drifts from
    // 0.85 green to 0.68 while it fades.
    std::snprintf(buf, sizeof buf,
                  "<ps Tex=\"%s\" BlendMode=\"%d\" ParticleHotX=\"8\" ParticleHotY=\"8\" ParticleWidth=\"16\" "
                  "ParticleHeight=\"16\" nEmission=\"%d\" Lifetime=\"%g\" ParticleLifeMin=\"%g\" ParticleLifeMax=\"%g\" "
                  "Direction=\"0\" Spread=\"6.2831855\" bRelative=\"0\" SpeedMin=\"%g\" SpeedMax=\"%g\" GravityMin=\"%g\" "
                  "GravityMax=\"%g\" RadialAccelMin=\"0\" RadialAccelMax=\"0\" TangentialAccelMin=\"0\" "
                  "TangentialAccelMax=\"0\" SizeStart=\"%g\" SizeEnd=\"%g\" SizeVar=\"0.2\" SpinStart=\"1\" SpinEnd=\"3\" "
                  "SpinVar=\"0.5\" ColorStartR=\"%g\" ColorStartG=\"%g\" ColorStartB=\"%g\" ColorStartA=\"1\" "
                  "ColorEndR=\"%g\" ColorEndG=\"%g\" ColorEndB=\"%g\" ColorEndA=\"0\" ColorVar=\"0.1\" AlphaVar=\"0.1\" "
                  "OriginXAmplitude=\"10\" OriginYAmplitude=\"10\" />\n",
                  r.tex, r.blend, r.emission, r.lifetime, r.life * 0.7, r.life, r.speed * 0.5, r.speed, r.gravity,
                  r.gravity * 1.3, r.size0, r.size1, r.colour.r, r.colour.g, r.colour.b, r.colour.r, r.colour.g * 0.8,
                  r.colour.b * 0.6);
    return buf;
}

bool MakeEffects(const std::string& out) {
    bool ok = true;
    // The pictures are 16 x 16 to agree with the particle width, height and hot spot of 8 that
    // PsText writes. They are white, so that the recipe's colour sets the tint.
    CDemoImage spark(16, 16), puff(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double u = (x + 0.5) / 8 - 1, v = (y + 0.5) / 8 - 1, d = std::sqrt(u * u + v * v);
            // A round core plus two thin streaks, one upright and one level. Near the centre the
            // sum approaches 2, so the alpha is held at 1 below.
            const double star = std::exp(-d * d * 6) + 0.5 * std::exp(-(u * u * 40 + v * v)) + 0.5 * std::exp(-(v * v * 40 + u * u));
            spark.At(x, y) = ToPixel({1, 1, 1}, std::fmin(1.0, star));
            puff.At(x, y) = ToPixel({1, 1, 1}, std::fmax(0.0, 1 - d) * 0.8);
        }
    ok = Save(spark, out, "graph\\m3\\fx\\spark.png") && ok;
    ok = Save(puff, out, "graph\\m3\\fx\\puff.png") && ok;
    // The textures as the recipes name them; they have to stay equal to the names saved just
    // above.
    const char* S = "graph\\m3\\fx\\spark.png";
    const char* P = "graph\\m3\\fx\\puff.png";
    const Rgb gold{1.0, 0.85, 0.35}, ice{0.7, 0.9, 1.0}, fire{1.0, 0.55, 0.15}, stone{0.7, 0.65, 0.6}, wood{0.7, 0.5, 0.3},
        water{0.4, 0.7, 1.0}, fog{0.66, 0.70, 0.78}, magic{0.9, 0.6, 1.0};
    // One-shot bursts (lifetime 0.1 s) and lasting effects (-1: until stopped).
    const PsRecipe recipes[] = {
        {"particles\\cannon_fuse1.psi", S, 40, -1, 0.5, 40, -60, 0.6, 0.1, fire, 0},
        {"particles\\cannon_fuse2.psi", P, 20, -1, 0.8, 20, -40, 0.5, 1.0, stone, 1},
        {"particles\\cannon_shot_left.psi", P, 300, 0.1, 0.5, 200, 0, 0.8, 1.6, stone, 1},
        {"particles\\cannon_shot_right.psi", P, 300, 0.1, 0.5, 200, 0, 0.8, 1.6, stone, 1},
        {"particles\\cannon_shot_down.psi", P, 300, 0.1, 0.5, 200, 0, 0.8, 1.6, stone, 1},
        {"particles\\cannon_shot_up.psi", P, 300, 0.1, 0.5, 200, 0, 0.8, 1.6, stone, 1},
        // Flames filling the cell and rising, with sparks flying up out of them.
        {"particles\\cells_on_fire_1.psi", P, 35, -1, 0.7, 35, -90, 3.2, 0.8, fire, 0},
        {"particles\\cells_on_fire_2.psi", S, 20, -1, 0.9, 40, -70, 1.0, 0.3, gold, 0},
        {"particles\\cells_fire_small.psi", S, 30, -1, 0.5, 20, -90, 0.7, 0.1, fire, 0},
        {"particles\\disable_fire1.psi", S, 10, -1, 1.0, 10, -20, 0.4, 0.1, water, 0},
        {"particles\\disable_fire2.psi", P, 6, -1, 1.2, 8, -10, 0.5, 0.9, water, 1},
        {"particles\\stoned_item_combo.psi", P, 400, 0.1, 0.5, 150, 300, 0.7, 0.2, stone, 1},
        {"particles\\stoned_item_appears.psi", P, 300, 0.1, 0.4, 60, 0, 0.4, 1.2, stone, 1},
        {"particles\\freeze_spawn.psi", S, 200, 0.3, 0.7, 60, 0, 0.8, 0.2, ice, 0},
        {"particles\\freeze_single_break.psi", S, 400, 0.1, 0.5, 180, 300, 0.8, 0.1, ice, 0},
        {"particles\\coin_from_shape1.psi", S, 300, 0.1, 0.6, 120, 0, 0.8, 0.1, water, 0},
        {"particles\\coin_from_shape2.psi", S, 300, 0.1, 0.7, 140, 0, 1.0, 0.1, gold, 0},
        {"particles\\coin_glow.psi", S, 120, 0.2, 0.5, 30, 0, 0.9, 0.1, gold, 0},
        {"particles\\amulet_trail.psi", S, 80, -1, 0.4, 10, 0, 0.8, 0.1, gold, 0},
        {"particles\\amulet_trail2.psi", P, 40, -1, 0.5, 5, 0, 1.0, 0.3, gold, 0},
        {"graph\\m3\\Coin\\FrozenCoinIdleParticle.psi", S, 8, -1, 1.2, 8, -10, 0.5, 0.1, ice, 0},
        {"particles\\drop_shining.psi", S, 6, -1, 0.8, 6, 0, 0.5, 0.1, water, 0},
        {"particles\\drop_shining1.psi", S, 4, -1, 1.0, 4, 0, 0.4, 0.1, {1, 1, 1}, 0},
        {"particles\\box_mech_explosion.psi", P, 500, 0.1, 0.6, 160, 250, 0.9, 0.3, wood, 1},
        // Fog: slow grey-blue clouds that cover the whole cell, in three looks, all lasting until cleared.
        {"particles\\item_fog1.psi", P, 30, -1, 2.0, 6, 0, 3.2, 3.8, fog, 1},
        {"particles\\item_fog2.psi", P, 26, -1, 2.4, 5, 0, 3.4, 4.0, fog, 1},
        {"particles\\item_fog3.psi", P, 34, -1, 2.2, 7, 0, 3.0, 3.6, fog, 1},
        {"particles\\stone_explosion.psi", P, 500, 0.1, 0.7, 180, 300, 1.0, 0.3, stone, 1},
        {"particles\\bonus_appears.psi", S, 400, 0.1, 0.6, 120, 0, 1.0, 0.1, magic, 0},
        {"particles\\bonus_explosion1-1.psi", S, 600, 0.1, 0.6, 220, 0, 1.0, 0.1, fire, 0},
        {"particles\\bonus_explosion1-2.psi", P, 300, 0.1, 0.8, 120, 0, 1.2, 2.0, stone, 1},
        {"particles\\bonus_explosion2-1.psi", S, 600, 0.1, 0.6, 220, 0, 1.0, 0.1, magic, 0},
        {"particles\\bonus_explosion2-2.psi", P, 300, 0.1, 0.8, 120, 0, 1.2, 2.0, magic, 1},
        {"particles\\button1-1.psi", S, 20, -1, 0.8, 10, 0, 0.6, 0.1, fire, 0},
        {"particles\\button1-2.psi", P, 10, -1, 1.0, 6, -20, 0.6, 1.0, fire, 0},
        {"particles\\button2-1.psi", S, 20, -1, 0.8, 10, 0, 0.6, 0.1, water, 0},
        {"particles\\button2-2.psi", P, 10, -1, 1.0, 6, -20, 0.6, 1.0, water, 0},
        {"particles\\ice_bomb.psi", S, 20, -1, 1.0, 10, 0, 0.6, 0.1, ice, 0},
        {"particles\\button1-clear-1.psi", S, 300, 0.1, 0.5, 150, 0, 0.9, 0.1, fire, 0},
        {"particles\\button1-clear-2.psi", P, 200, 0.1, 0.7, 100, 0, 1.0, 1.8, fire, 1},
        {"particles\\button2-clear-1.psi", S, 300, 0.1, 0.5, 150, 0, 0.9, 0.1, water, 0},
        {"particles\\button2-clear-2.psi", P, 200, 0.1, 0.7, 100, 0, 1.0, 1.8, water, 1},
        {"particles\\bomb1-flight.psi", S, 80, -1, 0.4, 20, 0, 0.7, 0.1, fire, 0},
        {"particles\\bomb2-flight.psi", S, 80, -1, 0.4, 20, 0, 0.7, 0.1, water, 0},
        // The bombs' idle glow lasts as long as the bomb stands on the board.
        {"particles\\bomb1.psi", S, 14, -1, 0.7, 14, -30, 0.5, 0.1, fire, 0},
        {"particles\\bomb2.psi", S, 14, -1, 0.7, 14, -30, 0.5, 0.1, ice, 0},
        {"particles\\bomb_mech_explosion.psi", P, 500, 0.1, 0.8, 200, 200, 1.2, 2.2, stone, 1},
        {"particles\\bomb_mech_explosion2.psi", P, 500, 0.1, 0.8, 200, 200, 1.2, 2.2, wood, 1},
    };
    // An effect's name carries its whole path, since not all of them live in the particles folder.
    for (const PsRecipe& r : recipes) ok = WriteDemoText(out, r.name, PsText(r)) && ok;
    // Slow golden rays turning about the key, and a burst of violet rays where a bonus appears.
    CDemoImage ray(16, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double u = (x + 0.5) / 8 - 1, t = (y + 0.5) / 64;
            // The alpha falls to zero at the long sides by 1 - u * u and at both ends by the sine,
            // so a stretched ray shows no hard border.
            ray.At(x, y) = ToPixel({1, 1, 1}, std::fmax(0.0, 1 - u * u) * std::sin(Pi * t));
        }
    }
    ok = Save(ray, out, "graph\\m3\\fx\\ray.png") && ok;
    // colour is a ready-made run of attributes put in unchanged at the end of the element, so its
    // quotes must be complete. life and len are upper limits with 70 percent as the lower one, and
    // rot has half: a length of 26 gives 18.2 to 26.
    auto beam = [](const char* colour, int emission, double life, double len, double rot) {
        char buf[1536];
        std::snprintf(buf, sizeof buf,
                      "<ps Tex=\"graph\\m3\\fx\\ray.png\" BlendMode=\"0\" Tx=\"0\" Ty=\"0\" nEmission=\"%d\" Lifetime=\"-1\" "
                      "ParticleLifeMin=\"%g\" ParticleLifeMax=\"%g\" Direction=\"0\" Spread=\"6.2831855\" BeamWidthMin=\"6\" "
                      "BeamWidthMax=\"10\" BeamLengthMin=\"%g\" BeamLengthMax=\"%g\" SpawnRadiusMin=\"6\" SpawnRadiusMax=\"10\" "
                      "BeamEndWidenMin=\"4\" BeamEndWidenMax=\"8\" BeamLScaleMin=\"0\" BeamLScaleMax=\"4\" BeamWScaleMin=\"0\" "
                      "BeamWScaleMax=\"2\" AppearingInterval=\"0.3\" StartRotVelMin=\"%g\" StartRotVelMax=\"%g\" RotAccelMin=\"0\" "
                      "RotAccelMax=\"0\" ColorVar=\"0.1\" AlphaVar=\"0.1\" %s />\n",
                      emission, life * 0.7, life, len * 0.7, len, rot * 0.5, rot, colour);
        return std::string(buf);
    };
    ok = WriteDemoText(out, "particles\\key.psb",
                       beam("ColorStartR=\"1\" ColorStartG=\"0.85\" ColorStartB=\"0.4\" ColorStartA=\"0.5\" ColorEndR=\"1\" "
                            "ColorEndG=\"0.7\" ColorEndB=\"0.2\" ColorEndA=\"0\"",
                            6, 1.6, 26, 0.6)) &&
         ok;
    ok = WriteDemoText(out, "particles\\bonus_appears.psb",
                       beam("ColorStartR=\"0.9\" ColorStartG=\"0.6\" ColorStartB=\"1\" ColorStartA=\"0.8\" ColorEndR=\"1\" "
                            "ColorEndG=\"1\" ColorEndB=\"1\" ColorEndA=\"0\"",
                            20, 0.8, 40, 1.5)) &&
         ok;
    return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------------------------------------

bool WriteTone(const std::string& out, const char* name, double seconds, const std::vector<double>& hz, double noise, double decay) {
    const int rate = 44100;
    const size_t n = size_t(seconds * rate);
    // Two samples for each moment, left and right interleaved.
    std::vector<int16_t> pcm(n * 2);
    uint32_t seed = 12345;
    // The noise seed is hashed from the file name, so each run makes the same sound for a name,
    // and renaming a sample changes its hiss.
    for (const char* p = name; *p; ++p) seed = seed * 31 + uint8_t(*p);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double s = 0;
        for (size_t k = 0; k < hz.size(); ++k) {
            // The tones enter one after another and ring on together. Three tones in 0.6 seconds
            // start at 0, 0.09 and 0.18. Each is divided by the number of tones, so their sum
            // stays within -1 to 1 before noise is added.
            const double onset = k * seconds / (hz.size() + 1) * 0.6;
            if (t >= onset) s += std::sin(2 * Pi * hz[k] * (t - onset)) * std::exp(-decay * (t - onset)) / hz.size();
        }
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits of the seed are scaled to between -1 and 1. The noise dies away one
        // and a half times as fast as the tones, which leaves it mostly at the start.
        s += noise * ((seed >> 8) / 8388608.0 - 1.0) * std::exp(-decay * 1.5 * t);
        // Ramps up over the first 2.5 milliseconds, as a sound that starts at full level would
        // click.
        const double attack = std::fmin(1.0, t * 400);
        // Tones and noise together can pass 1, so the sum is clamped before the cast, where it
        // could overflow 16 bits. The factor 0.6 then leaves headroom, with a peak of about 19660.
        const int16_t v = int16_t(std::lrint(std::fmax(-1.0, std::fmin(1.0, s * attack)) * 0.6 * 32767));
        pcm[i * 2] = pcm[i * 2 + 1] = v;
    }
    std::vector<uint8_t> ogg;
    // If the encoding fails, no file is written.
    if (!EncodeOggVorbis(pcm, 2, rate, 0.2f, ogg)) return false;
    return WriteDemoBytes(out, std::string("sound\\") + name, ogg);
}

bool MakeSamples(const std::string& out) {
    // decay is the rate per second of the exponential: item_drop's 25 over 0.15 seconds brings its
    // tone down to about 2 percent by the end. Close frequencies beat against each other, as the
    // 240 and 250 of zhuk_fly do ten times a second.
    struct Recipe {
        const char* name;
        double seconds;
        std::vector<double> hz;
        double noise, decay;
    };
    // Samples that the shared sound set does not already give.
    const Recipe recipes[] = {
        {"bonus_appears.ogg", 0.6, {660, 880, 1320}, 0.0, 5},
        {"bonus_m5.ogg", 0.5, {220, 180}, 0.6, 6},
        {"bonus_m6.ogg", 0.7, {110, 90}, 0.9, 5},
        {"bonus_m7.ogg", 0.8, {300, 150}, 0.7, 4},
        {"bonus_shuffle.ogg", 0.7, {523, 659, 784, 1046}, 0.1, 4},
        {"bonus_star.ogg", 0.6, {1046, 1318, 1568}, 0.0, 5},
        {"box_explosion.ogg", 0.5, {140, 90}, 0.8, 7},
        {"fog_disabled.ogg", 0.6, {400, 600}, 0.3, 5},
        {"break_ice.ogg", 0.4, {1800, 2400}, 0.6, 9},
        {"spawn_ice.ogg", 0.5, {1200, 1600, 2000}, 0.2, 6},
        {"item_drop.ogg", 0.15, {320}, 0.2, 25},
        {"key_moving.ogg", 0.3, {880, 990}, 0.2, 8},
        {"break_leaf.ogg", 0.35, {600}, 0.7, 10},
        {"bomb_explosion.ogg", 0.8, {80, 60}, 1.0, 4},
        {"stoned_clear.ogg", 0.4, {200, 300}, 0.7, 8},
        {"drop_figures.ogg", 0.3, {392, 330}, 0.1, 8},
        {"drop_figures2.ogg", 0.3, {440, 349}, 0.1, 8},
        {"lock_unlocked.ogg", 0.4, {1318, 1760}, 0.2, 8},
        {"click_timed.ogg", 0.1, {1500}, 0.1, 30},
        {"gold_to_shape.ogg", 0.6, {784, 988, 1175}, 0.0, 5},
        {"button_bomb_start.ogg", 0.4, {300, 450}, 0.3, 6},
        {"button_bomb_explode.ogg", 0.8, {90, 70}, 1.0, 4},
        {"button_bomb_frozen.ogg", 0.6, {1400, 1900}, 0.5, 6},
        {"ChainClear.ogg", 0.4, {1100, 1400, 900}, 0.3, 8},
        {"DirtyClear.ogg", 0.4, {250}, 0.8, 8},
        {"CannonShot.ogg", 0.6, {70}, 1.0, 6},
        {"CannonExplosion.ogg", 0.8, {60, 90}, 1.0, 4},
        {"FireAppears.ogg", 0.7, {200}, 0.8, 3},
        {"GroundClear.ogg", 0.5, {120, 160}, 0.9, 6},
        {"zhuk_fly.ogg", 0.6, {240, 250}, 0.2, 3},
    };
    bool ok = true;
    for (const Recipe& r : recipes) ok = WriteTone(out, r.name, r.seconds, r.hz, r.noise, r.decay) && ok;
    return ok;
}

}  // namespace

// The makers share no state and write different files, so one that fails doesn't hold back the
// rest. The line on stderr sums up after the messages of the single writes, and the caller gets
// false if anything is missing.
bool GenerateDemoMatch3(const std::string& outDir) {
    bool ok = MakeGems(outDir);
    ok = MakeChain(outDir) && ok;
    ok = MakeBarrels(outDir) && ok;
    ok = MakeStones(outDir) && ok;
    ok = MakeLeaves(outDir) && ok;
    ok = MakeCoins(outDir) && ok;
    ok = MakeKeyAndDrop(outDir) && ok;
    ok = MakeFragments(outDir) && ok;
    ok = MakeBoard(outDir) && ok;
    ok = MakeEffects(outDir) && ok;
    ok = MakeSamples(outDir) && ok;
    if (!ok) std::fprintf(stderr, "mkdemo: match-3 data incomplete\n");
    return ok;
}
