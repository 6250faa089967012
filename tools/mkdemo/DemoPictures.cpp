// DemoPictures.cpp: the demo data's pictures: the cursor, the two side patterns and a texture pack.
//
// Shapes are drawn with 4 x 4 supersampling so their edges are smooth; every picture has straight alpha.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

struct Point {
    double x, y;
};

bool InsidePolygon(const std::vector<Point>& poly, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

double DistanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

double DistanceToOutline(const std::vector<Point>& poly, Point p) {
    double best = 1e9;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        best = std::fmin(best, DistanceToSegment(p, poly[j], poly[i]));
    }
    return best;
}

// A filled polygon with a dark outline of the given width; fill(y) gives the fill colour by height.
template <class Fill>
void DrawOutlinedPolygon(CDemoImage& img, const std::vector<Point>& poly, double outline, DemoRgba edge, Fill fill) {
    constexpr int SS = 4;
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            double r = 0, g = 0, b = 0, cover = 0;
            for (int sy = 0; sy < SS; ++sy) {
                for (int sx = 0; sx < SS; ++sx) {
                    const Point p{x + (sx + 0.5) / SS, y + (sy + 0.5) / SS};
                    if (!InsidePolygon(poly, p.x, p.y)) continue;
                    const DemoRgba c = DistanceToOutline(poly, p) < outline ? edge : fill(p.y);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    cover += 1;
                }
            }
            if (cover == 0) continue;
            img.At(x, y) = DemoRgba{uint8_t(r / cover), uint8_t(g / cover), uint8_t(b / cover),
                                    uint8_t(255.0 * cover / (SS * SS) + 0.5)};
        }
    }
}

DemoRgba Mix(DemoRgba a, DemoRgba b, double t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    auto m = [t](uint8_t u, uint8_t v) { return uint8_t(u + (v - u) * t + 0.5); };
    return DemoRgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

const DemoRgba Ink{40, 24, 12, 255};
const DemoRgba Gold{250, 214, 110, 255};
const DemoRgba DeepGold{196, 132, 40, 255};

// 42 x 55 with the arrow's tip at (8, 0), the hot spot the screen frame uses.
bool MakeCursor(const std::string& out) {
    CDemoImage img(42, 55);
    const std::vector<Point> arrow = {{8, 0}, {8.5, 0}, {38, 33}, {25.5, 34}, {33, 50}, {26, 53.5},
                                      {18.5, 37.5}, {8, 46}};
    DrawOutlinedPolygon(img, arrow, 1.8, Ink, [](double y) { return Mix(Gold, DeepGold, y / 55.0); });
    return img.SavePng(out, "graph\\cursor.png");
}

// The patterns are stretched to the screen's height; their sizes are powers of two so the texture needs
// no padding, whose transparent texels would otherwise bleed into the strips' edges.
constexpr int PatternHeight = 1024;

// Pattern 1: the border strip next to the logical screen, a carved wooden frame with a gold inlay.
bool MakeSidePattern1(const std::string& out) {
    const int w = 32, h = PatternHeight;
    CDemoImage img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double shade = 0.75 + 0.25 * std::sin(x * 0.35);
            DemoRgba c{uint8_t(92 * shade), uint8_t(58 * shade), uint8_t(30 * shade), 255};
            if (x >= 13 && x <= 18) c = Mix(DeepGold, Gold, 0.5 + 0.5 * std::sin(y * 0.05));
            if (x == 0 || x == w - 1) c = Ink;
            img.At(x, y) = c;
        }
    }
    return img.SavePng(out, "graph\\iface\\IFACE_side_pattern_01.png");
}

// Pattern 2: tiled outward from pattern 1; a diamond lattice whose period is the picture's width, so the
// tiles meet without a seam.
bool MakeSidePattern2(const std::string& out) {
    const int w = 64, h = PatternHeight;
    CDemoImage img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double u = std::fabs(std::fmod(x + 0.5, 64.0) - 32.0);
            const double v = std::fabs(std::fmod(y + 0.5, 64.0) - 32.0);
            const double d = (u + v) / 32.0;  // 0 at a diamond's centre, 1 at its edge
            DemoRgba c = Mix(DemoRgba{38, 52, 86, 255}, DemoRgba{18, 24, 44, 255}, d);
            if (std::fabs(d - 1.0) < 0.06) c = Mix(DeepGold, Gold, 0.5);
            if (d < 0.18) c = Gold;
            img.At(x, y) = c;
        }
    }
    return img.SavePng(out, "graph\\iface\\IFACE_side_pattern_02.png");
}

// A 300 x 200 image of gems and a button cut into named regions by its texture-pack file.
struct Region {
    const char* name;
    int x, y, w, h;
};

const Region PackRegions[] = {
    {"demo\\gem_red", 0, 0, 60, 60},     {"demo\\gem_green", 60, 0, 60, 60}, {"demo\\gem_blue", 120, 0, 60, 60},
    {"demo\\gem_yellow", 180, 0, 60, 60}, {"demo\\button", 0, 100, 300, 100},
};

void DrawGem(CDemoImage& img, const Region& r, DemoRgba light, DemoRgba dark) {
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, rad = r.w / 2.0 - 4;
    std::vector<Point> hex;
    for (int i = 0; i < 6; ++i) {
        const double a = 3.14159265358979 / 3.0 * i + 3.14159265358979 / 6.0;
        hex.push_back({cx + rad * std::cos(a) - r.x, cy + rad * std::sin(a) - r.y});
    }
    CDemoImage cell(r.w, r.h);
    DrawOutlinedPolygon(cell, hex, 2.0, Ink, [&](double y) { return Mix(light, dark, y / r.h); });
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) img.At(r.x + x, r.y + y) = cell.At(x, y);
    }
}

void DrawButton(CDemoImage& img, const Region& r) {
    const std::vector<Point> box = {{6, 6}, {double(r.w - 6), 6}, {double(r.w - 6), double(r.h - 6)}, {6, double(r.h - 6)}};
    CDemoImage cell(r.w, r.h);
    DrawOutlinedPolygon(cell, box, 3.0, Ink, [&](double y) {
        return Mix(DemoRgba{120, 180, 90, 255}, DemoRgba{40, 90, 40, 255}, y / r.h);
    });
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) img.At(r.x + x, r.y + y) = cell.At(x, y);
    }
}

bool MakeTexturePack(const std::string& out) {
    CDemoImage img(300, 200);
    DrawGem(img, PackRegions[0], DemoRgba{255, 120, 110, 255}, DemoRgba{150, 20, 20, 255});
    DrawGem(img, PackRegions[1], DemoRgba{140, 240, 120, 255}, DemoRgba{20, 110, 30, 255});
    DrawGem(img, PackRegions[2], DemoRgba{130, 170, 255, 255}, DemoRgba{20, 40, 150, 255});
    DrawGem(img, PackRegions[3], DemoRgba{255, 240, 130, 255}, DemoRgba{170, 120, 10, 255});
    DrawButton(img, PackRegions[4]);
    if (!img.SavePng(out, "graph\\demo\\demo_pack.png")) return false;

    std::string xml = "<texpack file=\"graph\\demo\\demo_pack.png\">\n";
    for (const Region& r : PackRegions) {
        char line[160];
        std::snprintf(line, sizeof line, "  <texture name=\"%s\" x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\"/>\n", r.name, r.x,
                      r.y, r.w, r.h);
        xml += line;
    }
    xml += "</texpack>\n";
    return WriteDemoText(out, "graph\\demo\\demo_pack.xml", xml);
}

}  // namespace

bool GenerateDemoPictures(const std::string& outDir) {
    bool ok = MakeCursor(outDir);
    ok = MakeSidePattern1(outDir) && ok;
    ok = MakeSidePattern2(outDir) && ok;
    ok = MakeTexturePack(outDir) && ok;
    return ok;
}
