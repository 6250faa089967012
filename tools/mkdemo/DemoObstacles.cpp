// DemoObstacles.cpp: the demo pictures of the match-3 obstacles: the torch, the wet tile that keeps fire
// out ("DisableFire.png") and the dark patch a ladybug sits on. Each reads at 64 x 64 beside the gems:
// the torch by its warm wood and iron cup, the wet tile by its cold blue and ripples, the patch as shade.
#include <cmath>
#include <string>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/DemoPaint.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

// The torch is drawn at 0.7 of its size, centred on the cell: its cup, where the flame burns, sits at the
// picture's centre so the flame rises out of it.
CDemoImage Torch() {
    constexpr int W = 96, H = 96;
    CDemoImage img(W, H);
    const double cx = W / 2.0, cupY = H / 2.0 - 6;
    // A soft shadow at the foot.
    PaintSoftBlob(img, cx + 4, H - 7, 24, 7, PaintRgb(0, 0, 0, 140));
    // The handle: a tapering wooden shaft, lit from the left.
    const std::vector<PaintPoint> shaft = {{cx - 11, cupY}, {cx + 11, cupY}, {cx + 7, H - 5.0}, {cx - 7, H - 5.0}};
    PaintPolygon(img, shaft, [&](double x, double y) {
        const double t = (x - (cx - 11)) / 22;
        const double grain = 0.85 + 0.15 * std::sin(y * 0.9 + std::sin(x * 0.7) * 2);
        return PaintShade(PaintRgb(165, 104, 50), (1.3 - 0.7 * t) * grain);
    });
    // Two iron bands round the handle.
    for (double by : {cupY + 16, cupY + 32}) PaintRect(img, cx - 11, by, cx + 11, by + 5, PaintRgb(80, 80, 90));
    // The cup: an iron bowl with a bright rim.
    const std::vector<PaintPoint> cup = {{cx - 28, cupY - 14}, {cx + 28, cupY - 14}, {cx + 14, cupY + 6}, {cx - 14, cupY + 6}};
    PaintPolygon(img, cup, [&](double x, double) {
        const double t = (x - (cx - 28)) / 56;
        return PaintShade(PaintRgb(110, 106, 116), 1.35 - 0.75 * t);
    });
    PaintRect(img, cx - 30, cupY - 18, cx + 30, cupY - 13, PaintRgb(205, 195, 170));
    // Embers glowing in the cup, so a torch reads as lit even between its flame's particles.
    PaintSoftBlob(img, cx, cupY - 20, 26, 13, PaintRgb(255, 150, 40, 235));
    PaintEllipse(img, cx, cupY - 17, 19, 5, PaintRgb(255, 215, 95));
    return PaintOutlined(img, 2, PaintRgb(30, 18, 10, 220));
}

// The tile of a cell that fire cannot enter: cold wet slate with ripples and a drop in the middle.
CDemoImage WetTile() {
    CDemoImage img(64, 64);
    PaintRect(img, 0, 0, 64, 64, [](double x, double y) {
        const double u = x / 32 - 1, v = y / 32 - 1;
        const double vignette = 1 - 0.3 * (u * u + v * v);
        const double ripple = 0.5 + 0.5 * std::sin(std::hypot(u, v) * 18);
        const double n = PaintNoise(x, y, 9, 41);
        return PaintShade(PaintRgb(38, 78, 128, 240), vignette * (0.8 + 0.25 * ripple * (1 - std::hypot(u, v) / 1.5)) * (0.9 + 0.2 * n));
    });
    // A frame of darker blue, so the cell reads as a tile of its own.
    PaintRect(img, 0, 0, 64, 3, PaintRgb(20, 44, 80));
    PaintRect(img, 0, 61, 64, 64, PaintRgb(20, 44, 80));
    PaintRect(img, 0, 0, 3, 64, PaintRgb(20, 44, 80));
    PaintRect(img, 61, 0, 64, 64, PaintRgb(20, 44, 80));
    // The drop: round below, pointed above, with a highlight.
    std::vector<PaintPoint> drop;
    for (int i = 0; i <= 40; ++i) {
        const double a = 3.14159265358979 * 2 * i / 40;
        const double r = 9;
        double px = 32 + r * std::sin(a), py = 38 - r * std::cos(a);
        if (std::cos(a) > 0.2) {  // the upper part narrows into the point
            const double k = (std::cos(a) - 0.2) / 0.8;
            px = 32 + (px - 32) * (1 - k);
            py = 38 - r - k * 12;
        }
        drop.push_back({px, py});
    }
    PaintPolygon(img, drop, PaintRgb(150, 210, 255, 230));
    PaintEllipse(img, 29, 38, 3, 4, PaintRgb(240, 250, 255, 220));
    return img;
}

// The shade under a ladybug, drawn 28 px up and left of the cell so that it centres on the cell.
CDemoImage LadybugShade() {
    CDemoImage img(120, 120);
    PaintSoftBlob(img, 60, 62, 40, 38, PaintRgb(6, 4, 10, 235));
    return img;
}

}  // namespace

bool GenerateDemoObstacles(const std::string& out) {
    bool ok = PaintSave(Torch(), out, "graph\\m3\\fig_spec_TORCH.png");
    ok = PaintSave(WetTile(), out, "graph\\m3\\DisableFire.png") && ok;
    ok = PaintSave(LadybugShade(), out, "graph\\m3\\zhuk\\monster_dark_bg.png") && ok;
    return ok;
}
