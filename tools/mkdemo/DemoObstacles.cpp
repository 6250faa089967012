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
    constexpr int W = 80, H = 92;
    CDemoImage img(W, H);
    const double cx = W / 2.0;
    // A soft shadow at the foot.
    PaintSoftBlob(img, cx + 4, H - 8, 20, 6, PaintRgb(0, 0, 0, 120));
    // The handle: a tapering wooden shaft, lit from the left.
    const std::vector<PaintPoint> shaft = {{cx - 8, H / 2.0}, {cx + 8, H / 2.0}, {cx + 5, H - 6.0}, {cx - 5, H - 6.0}};
    PaintPolygon(img, shaft, [&](double x, double y) {
        const double t = (x - (cx - 8)) / 16;
        const double grain = 0.85 + 0.15 * std::sin(y * 0.9 + std::sin(x * 0.7) * 2);
        return PaintShade(PaintRgb(150, 96, 48), (1.25 - 0.6 * t) * grain);
    });
    // Two iron bands round the handle.
    for (double by : {H / 2.0 + 12, H / 2.0 + 26}) PaintRect(img, cx - 8, by, cx + 8, by + 4, PaintRgb(70, 70, 78));
    // The cup: a dark iron bowl with a bright rim.
    const std::vector<PaintPoint> cup = {{cx - 20, H / 2.0 - 10}, {cx + 20, H / 2.0 - 10}, {cx + 11, H / 2.0 + 4},
                                         {cx - 11, H / 2.0 + 4}};
    PaintPolygon(img, cup, [&](double x, double) {
        const double t = (x - (cx - 20)) / 40;
        return PaintShade(PaintRgb(96, 92, 100), 1.3 - 0.7 * t);
    });
    PaintRect(img, cx - 21, H / 2.0 - 13, cx + 21, H / 2.0 - 9, PaintRgb(190, 180, 160));
    // Embers glowing in the cup, so a torch reads as lit even between its flame's particles.
    PaintSoftBlob(img, cx, H / 2.0 - 14, 18, 9, PaintRgb(255, 150, 40, 230));
    PaintEllipse(img, cx, H / 2.0 - 12, 13, 4, PaintRgb(255, 210, 90));
    return PaintOutlined(img, 2, PaintRgb(30, 18, 10, 200));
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
    PaintSoftBlob(img, 60, 62, 44, 40, PaintRgb(8, 6, 12, 210));
    return img;
}

}  // namespace

bool GenerateDemoObstacles(const std::string& out) {
    bool ok = PaintSave(Torch(), out, "graph\\m3\\fig_spec_TORCH.png");
    ok = PaintSave(WetTile(), out, "graph\\m3\\DisableFire.png") && ok;
    ok = PaintSave(LadybugShade(), out, "graph\\m3\\zhuk\\monster_dark_bg.png") && ok;
    return ok;
}
