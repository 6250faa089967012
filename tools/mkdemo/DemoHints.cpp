// DemoHints.cpp: the pictures the tutorial hints point with. The first level's intro hint rings the two
// gems of the one swap the first move allows, with an up-and-down arrow on the ring between them.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

uint8_t Byte(double v) { return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

double RoundRect(double x, double y, double x1, double y1, double x2, double y2, double r) {
    const double cx = std::clamp(x, x1 + r, x2 - r), cy = std::clamp(y, y1 + r, y2 - r);
    return std::hypot(x - cx, y - cy) - r;
}

// Distance to a double arrow along x = ax from y1 to y2: a shaft and two heads.
double Arrow(double x, double y, double ax, double y1, double y2) {
    double d = std::fmax(std::fabs(x - ax) - 3.5, std::fmax(y1 + 10 - y, y - (y2 - 10)));
    for (int end = 0; end < 2; ++end) {
        const double tip = end ? y2 : y1, dir = end ? -1 : 1;  // dir: from the tip into the shaft
        const double along = (y - tip) * dir;                   // 0 at the tip, 16 at the head's base
        const double half = along * 0.75;
        const double head = std::fmax(std::fabs(x - ax) - half, std::fmax(-along, along - 16));
        d = std::fmin(d, head);
    }
    return d;
}

}  // namespace

bool GenerateDemoHints(const std::string& out) {
    // Two cells of 64 x 64 stacked, with 12 px of frame and glow round them; the arrow sits on the right side
    // of the ring and stays clear of the next column's gems.
    constexpr int FrameW = 88, FrameH = 152, W = FrameW + 12, H = FrameH;
    CDemoImage img(W, H);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const double x = px + (sx + 0.5) / 3, y = py + (sy + 0.5) / 3;
                    const double ring = std::fabs(RoundRect(x, y, 8, 8, FrameW - 8, FrameH - 8, 12)) - 2.5;
                    const double arrow = Arrow(x, y, FrameW - 2, 30, FrameH - 30);
                    double cr = 0, cg = 0, cb = 0, ca = 0;
                    if (ring < 0 || arrow < 0) {
                        // Light gold from above, deeper below, a dark edge for the arrow.
                        const double shade = 1.0 - 0.35 * (y / H);
                        cr = 1.0 * shade + 0.0;
                        cg = 0.86 * shade;
                        cb = 0.35 * shade;
                        ca = 1;
                        if (arrow < 0 && arrow > -1.3) cr *= 0.45, cg *= 0.35, cb *= 0.2;
                    } else {
                        // The soft glow round the ring, fading over 7 px.
                        const double glow = std::fmax(0.0, 1.0 - std::fmin(ring, std::fmax(arrow, 0.0) + 3) / 7.0);
                        cr = 1.0, cg = 0.95, cb = 0.6, ca = 0.55 * glow * glow;
                    }
                    r += cr * ca, g += cg * ca, b += cb * ca, a += ca;
                }
            DemoRgba& p = img.At(px, py);
            p.a = Byte(a / 9);
            if (a > 0) p.r = Byte(r / a), p.g = Byte(g / a), p.b = Byte(b / a);
        }
    return img.SavePng(out, "graph\\popup\\hint_swap_marker.png");
}
