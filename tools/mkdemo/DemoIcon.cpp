// DemoIcon.cpp: the window icon, "icon\101.png" (HGE_ICON names it 101): a gold medallion on a blue
// ground with a white quill, lit from the top left, drawn with 4 x 4 supersampling.
#include <cmath>
#include <string>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

struct Shade {
    double r, g, b, a;
};

// The icon's colour at a point of a 64 x 64 square.
Shade IconAt(double x, double y) {
    const double cx = x - 32, cy = y - 32;
    const double r = std::sqrt(cx * cx + cy * cy);
    if (r > 31) return {0, 0, 0, 0};
    // Light from the top left across the medallion.
    const double light = 0.5 - (cx + cy) / 90.0;
    if (r > 27) return {150 + 100 * light, 104 + 90 * light, 30 + 60 * light, 1};  // gold rim
    if (r > 25.5) return {60, 36, 14, 1};                                          // dark inner edge
    Shade c{30 + 40 * light, 48 + 50 * light, 92 + 70 * light, 1};                 // blue ground
    // The quill: a leaf shape along the diagonal from the bottom left to the top right.
    const double u = (cx - cy) / std::sqrt(2.0);   // along the quill, -18 .. 18
    const double v = (cx + cy) / std::sqrt(2.0);   // across it
    const double half = 6.5 * std::sin((u + 18) / 36 * 3.14159265) * (u < 18 && u > -18);
    if (std::fabs(v) < half) {
        const double vein = std::fabs(v) < 0.8 ? 0.75 : 1.0;
        const double t = 0.8 + 0.2 * (v / (half + 1e-9));
        c = {245 * t * vein, 240 * t * vein, 225 * t * vein, 1};
    } else if (u <= -18 && u > -25 && std::fabs(v) < 1.2) {
        c = {70, 44, 20, 1};  // the nib
    }
    return c;
}

}  // namespace

bool GenerateDemoIcon(const std::string& outDir) {
    constexpr int N = 64, SS = 4;
    CDemoImage img(N, N);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SS; ++sy)
                for (int sx = 0; sx < SS; ++sx) {
                    const Shade s = IconAt(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS);
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            if (a == 0) continue;
            auto byte = [](double v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v + 0.5)); };
            img.At(x, y) = DemoRgba{byte(r / a), byte(g / a), byte(b / a), byte(255.0 * a / (SS * SS))};
        }
    }
    return img.SavePng(outDir, "icon\\101.png");
}
