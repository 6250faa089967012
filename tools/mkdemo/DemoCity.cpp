// DemoCity.cpp: the demo city of the five seasons and its picture-set files.
//
// Each season is one 3072 x 768 painting in layers (sky of its season and hour, distant mountains,
// wooded hills, the far bank, the river the ship sails on, the near bank with its street, paths,
// lamps and trees), cut into six power-of-two pieces (three 1024 x 512 above, three 1024 x 256 below),
// so no texture needs padding and no transparent texel bleeds into a seam. "graph\city\%d.xml" places
// the pieces, then the weather, the ship, the balloon, the thirty buildings (plot and built look each)
// in back-to-front order, the plane and the coin ghosts. "graph\city\sunlight.xml" holds the screen-wide
// weather. Effect items name descriptions under "graph\city\effects\" (DemoCityEffects.cpp).
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoCity.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

// The kind steers more than the crown shape: TreeSnowy picks firs or snow-tipped bare trees,
// TreeAutumn also recolours hills, far bank and bushes, and TreeBare leaves the flowers out.
// TreeGreen has no test of its own and takes the default branch wherever the kind is checked.
enum TreeKind { TreeBare, TreeBlossom, TreeGreen, TreeAutumn, TreeSnowy };

// The entries of Looks fill this struct by position, so a new or moved field needs the same change
// in all five of them.
struct SeasonLook {
    // Sky colours at the top, at 60 percent of the way down to RiverTop, and at RiverTop.
    // skyHorizon doubles as the haze colour that mountains, hills, far bank and river are mixed
    // toward.
    DemoRgba skyTop, skyMid, skyHorizon;
    // Centre and radius in pixels of the whole city painting, not of one piece. sunX also decides
    // where the glint lies on the river.
    double sunX, sunY, sunR;
    DemoRgba sun;
    // Marks a night look: PaintSky adds stars and spots on the disc, and PaintTrees lights the
    // street lamps.
    bool moon;
    DemoRgba cloud;
    DemoRgba mountain, hill, hillTrees;
    // Separate from snow, because seasons 0, 1 and 3 have white peaks above a town without snow.
    bool mountainSnow;
    DemoRgba water, waterDeep;
    DemoRgba grassFar, grassNear;
    DemoRgba street;
    TreeKind trees;
    // The roles change with the tree kind: on round crowns these are the lit side, the shaded side
    // and the dots, on a snowy fir leafLight is the needles and leafAccent the snow, and on bare
    // trees leafLight tints the buds.
    DemoRgba leafLight, leafDark, leafAccent;
    // Covers hills, far roofs, ground and street with snow, adds ice to the river and replaces the
    // foreground bushes with drifts.
    bool snow;
    DemoRgba flowerA, flowerB;
    // Strength of the mist over the river, turned into an alpha of mist * 200: 0.55 gives 110, and
    // 0 paints none.
    double mist;
};

// 0: the first morning, grey and still bare; 1: a spring morning; 2: a summer noon; 3: an autumn
// afternoon; 4: a winter dusk with snow.
const SeasonLook Looks[CitySeasons] = {
    {PaintRgb(150, 164, 184), PaintRgb(196, 198, 200), PaintRgb(232, 214, 190), 2500, 300, 46, PaintRgb(255, 236, 200), false,
     PaintRgb(226, 226, 228), PaintRgb(150, 158, 172), PaintRgb(124, 138, 120), PaintRgb(96, 112, 96), true,
     PaintRgb(150, 164, 176), PaintRgb(70, 86, 104), PaintRgb(150, 156, 110), PaintRgb(110, 124, 80),
     PaintRgb(168, 156, 140), TreeBare, PaintRgb(150, 160, 96), PaintRgb(110, 100, 80), PaintRgb(170, 170, 110), false,
     PaintRgb(230, 220, 140), PaintRgb(220, 200, 220), 0.55},
    {PaintRgb(96, 160, 226), PaintRgb(160, 206, 240), PaintRgb(250, 228, 214), 600, 170, 48, PaintRgb(255, 246, 200), false,
     PaintRgb(255, 255, 255), PaintRgb(136, 160, 196), PaintRgb(110, 168, 110), PaintRgb(72, 136, 84), true,
     PaintRgb(120, 180, 220), PaintRgb(48, 104, 160), PaintRgb(150, 206, 100), PaintRgb(92, 168, 64),
     PaintRgb(196, 180, 156), TreeBlossom, PaintRgb(252, 200, 220), PaintRgb(228, 140, 176), PaintRgb(120, 190, 90), false,
     PaintRgb(250, 230, 80), PaintRgb(250, 130, 170), 0.1},
    {PaintRgb(40, 110, 210), PaintRgb(100, 170, 240), PaintRgb(210, 234, 250), 1500, 90, 52, PaintRgb(255, 252, 220), false,
     PaintRgb(255, 255, 255), PaintRgb(120, 150, 190), PaintRgb(84, 150, 84), PaintRgb(50, 116, 56), false,
     PaintRgb(90, 160, 220), PaintRgb(26, 84, 150), PaintRgb(120, 190, 70), PaintRgb(64, 148, 44),
     PaintRgb(200, 184, 160), TreeGreen, PaintRgb(110, 180, 70), PaintRgb(40, 110, 40), PaintRgb(150, 200, 80), false,
     PaintRgb(250, 90, 80), PaintRgb(250, 220, 70), 0.0},
    {PaintRgb(90, 110, 170), PaintRgb(220, 160, 120), PaintRgb(252, 206, 130), 2300, 250, 56, PaintRgb(255, 200, 110), false,
     PaintRgb(250, 210, 180), PaintRgb(150, 130, 150), PaintRgb(170, 130, 80), PaintRgb(130, 90, 50), true,
     PaintRgb(170, 150, 150), PaintRgb(70, 70, 110), PaintRgb(200, 170, 90), PaintRgb(160, 120, 56),
     PaintRgb(190, 164, 140), TreeAutumn, PaintRgb(250, 170, 50), PaintRgb(200, 80, 40), PaintRgb(240, 210, 70), false,
     PaintRgb(240, 130, 40), PaintRgb(180, 60, 50), 0.2},
    {PaintRgb(34, 40, 96), PaintRgb(110, 90, 150), PaintRgb(250, 170, 150), 2700, 120, 30, PaintRgb(246, 246, 255), true,
     PaintRgb(190, 170, 200), PaintRgb(120, 120, 170), PaintRgb(170, 180, 210), PaintRgb(110, 120, 150), true,
     PaintRgb(110, 110, 150), PaintRgb(40, 50, 90), PaintRgb(210, 220, 240), PaintRgb(236, 242, 252),
     PaintRgb(180, 176, 190), TreeSnowy, PaintRgb(60, 110, 90), PaintRgb(30, 70, 60), PaintRgb(250, 252, 255), true,
     PaintRgb(250, 252, 255), PaintRgb(220, 60, 60), 0.15},
};

// Sums waves of about 2030, 760 and 300 pixels, weighted by a, b and c, and adds the absolute
// value of a shorter sine, whose sharp zeros cut V-shaped notches into the crest. Callers subtract
// the result from a y, so a larger value means a higher ridge. The same arguments give the same
// line, which lets other code find a crest again.
double Ridge(double x, double a, double b, double c, double phase) {
    return a * std::sin(x * 0.0031 + phase) + b * std::sin(x * 0.0083 + phase * 2.1) + c * std::sin(x * 0.021 + phase * 0.7) +
           c * 0.6 * std::fabs(std::sin(x * 0.043 + phase));
}

// A small linear congruential generator whose fixed seeds make the painting repeatable. Every draw
// moves the state, so adding or removing one shifts whatever is painted later from the same
// generator.
struct Rng {
    uint32_t s;
    double Next() {
        // The unsigned product wraps modulo 2^32, which is the intended modulus of the sequence.
        s = s * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat quickly in such a generator, and scales the next
        // sixteen to 0..1. Both ends can occur, so Range(a, b) can return b itself.
        return ((s >> 8) & 0xFFFF) / 65535.0;
    }
    double Range(double a, double b) { return a + (b - a) * Next(); }
};

// Fills whole rows by direct pixel writes, so it has to run first. Rows below RiverTop get sky
// too, and PaintLandscape covers them with the river later.
void PaintSky(CDemoImage& img, const SeasonLook& k) {
    for (int y = 0; y < RiverBottom + 4; ++y) {
        const double t = y / double(RiverTop);
        // Two gradients joined at t = 0.6: there the first has fully reached skyMid and the second
        // starts from it, so no step shows.
        const DemoRgba row = t < 0.6 ? PaintMix(k.skyTop, k.skyMid, t / 0.6) : PaintMix(k.skyMid, k.skyHorizon, (t - 0.6) / 0.4);
        for (int x = 0; x < CityWidth; ++x) img.At(x, y) = row;
    }
    // The seed does not depend on the season, so the four daytime looks share one cloud layout. In
    // the moon look the stars use up draws first, which moves its clouds.
    Rng rng{7};
    if (k.moon) {
        for (int i = 0; i < 260; ++i) {
            const double x = rng.Range(0, CityWidth), y = rng.Range(0, 260), r = rng.Range(0.6, 1.6);
            // Stars fade toward the horizon: alpha is 250 at y = 0 and falls to 120 at y = 260.
            PaintEllipse(img, x, y, r, r, PaintRgb(255, 255, 240, int(120 + 130 * (1 - y / 260))));
        }
    }
    // The wide faint glow goes down first, then the tighter one, then the solid disc, so the disc
    // keeps its clean edge on top.
    PaintSoftBlob(img, k.sunX, k.sunY, k.sunR * 6, k.sunR * 5, PaintFade(k.sun, 0.45));
    PaintSoftBlob(img, k.sunX, k.sunY, k.sunR * 2.2, k.sunR * 2.2, PaintFade(k.sun, 0.7));
    PaintEllipse(img, k.sunX, k.sunY, k.sunR, k.sunR, k.sun);
    if (k.moon) {
        const double r = k.sunR;
        // The offsets and radii are fractions of the disc's radius, chosen small enough that the
        // spots stay inside it at any size.
        PaintEllipse(img, k.sunX - r * 0.3, k.sunY - r * 0.25, r * 0.22, r * 0.2, PaintRgb(200, 200, 220, 150));
        PaintEllipse(img, k.sunX + r * 0.35, k.sunY + r * 0.2, r * 0.3, r * 0.26, PaintRgb(200, 200, 220, 130));
        PaintEllipse(img, k.sunX - r * 0.1, k.sunY + r * 0.45, r * 0.15, r * 0.13, PaintRgb(200, 200, 220, 140));
    }
    // Painted clouds far away; the weather's own clouds drift in front of them.
    for (int i = 0; i < 16; ++i) {
        const double cx = rng.Range(0, CityWidth), cy = rng.Range(70, 260), s = rng.Range(0.6, 1.3);
        // Six overlapping blobs spread from -85 * s to +85 * s around cx with a slight wave in
        // height; the extra blob after the loop raises the middle.
        for (int j = 0; j < 6; ++j) {
            PaintSoftBlob(img, cx + (j - 2.5) * 34 * s, cy + std::sin(j * 1.7) * 8 * s, 60 * s, 30 * s,
                          PaintFade(k.cloud, 0.5));
        }
        PaintSoftBlob(img, cx, cy - 12 * s, 70 * s, 34 * s, PaintFade(k.cloud, 0.55));
    }
}

// Paints one tree standing on y = base, with size as its rough height. The generator is the
// caller's and is advanced by a number of draws that depends on the tree kind, so the kind also
// influences the sizes of the trees that follow.
void PaintTree(CDemoImage& img, const SeasonLook& k, double x, double base, double size, Rng& rng) {
    const DemoRgba trunk = PaintRgb(96, 66, 44);
    const DemoRgba ink = PaintRgb(40, 34, 30, 200);
    // The draw happens only for TreeSnowy. About 70 percent of those trees become firs, and the
    // rest fall through to the bare tree with snow on its twigs.
    if (k.trees == TreeSnowy && rng.Next() < 0.7) {
        // A fir with snow on each tier.
        PaintRect(img, x - size * 0.06, base - size * 0.25, x + size * 0.06, base, trunk);
        // Tiers go from the lowest and widest upward, each covering the tip of the one below. For
        // size 100 the first is 50 wide to either side and spans 15 to 55 above the base, while
        // the last is 26 wide and spans 75 to 119, so a fir ends up taller than its size.
        for (int t = 0; t < 3; ++t) {
            const double w = size * (0.5 - t * 0.12), top = base - size * (0.55 + t * 0.32), bot = base - size * (0.15 + t * 0.3);
            PaintPolygon(img, {{x - w - 1.5, bot + 1.5}, {x, top - 2}, {x + w + 1.5, bot + 1.5}}, ink);
            PaintPolygon(img, {{x - w, bot}, {x, top}, {x + w, bot}}, [=](double px, double) {
                // Brightness runs from 1.1 at the left edge of the tier to 0.7 at the right,
                // matching light from the left.
                return PaintShade(k.leafLight, 1.1 - 0.4 * (px - x + w) / (2 * w));
            });
            PaintPolygon(img, {{x - w * 0.55, top + (bot - top) * 0.55}, {x, top}, {x + w * 0.7, top + (bot - top) * 0.6},
                               {x + w * 0.2, top + (bot - top) * 0.5}},
                         k.leafAccent);
            PaintPolygon(img, {{x - w, bot}, {x - w * 0.5, bot - 4}, {x, bot - 1}, {x + w * 0.6, bot - 4}, {x + w, bot},
                               {x, bot + 2}},
                         k.leafAccent);
        }
        return;
    }
    const double h = size;
    PaintPolygon(img, {{x - h * 0.07, base}, {x + h * 0.07, base}, {x + h * 0.04, base - h * 0.5}, {x - h * 0.04, base - h * 0.5}},
                 trunk);
    if (k.trees == TreeBare || k.trees == TreeSnowy) {
        for (int i = 0; i < 5; ++i) {
            // Since y grows downward, -1.5708 points straight up. The five branches fan out in
            // steps of 0.45 radians, up to 0.9 to either side.
            const double a = -1.5708 + (i - 2) * 0.45;
            const double len = h * rng.Range(0.3, 0.45);
            // The trunk ends at 0.5 * h. The middle branch starts at 0.52 * h and rises at least
            // to 0.82 * h, so it carries the trunk on, and the last two, starting at 0.58 and 0.64
            // * h, grow out of it. Starting heights and angles therefore belong together.
            const double sx = x, sy = base - h * (0.4 + 0.06 * i);
            PaintLine(img, sx, sy, sx + len * std::cos(a), sy + len * std::sin(a), 3.5 - i * 0.3, trunk);
            if (k.trees == TreeSnowy) PaintEllipse(img, sx + len * 0.8 * std::cos(a), sy + len * 0.8 * std::sin(a) - 2, 4, 2,
                                                   k.leafAccent);
            else if (rng.Next() < 0.7) PaintSoftBlob(img, sx + len * std::cos(a), sy + len * std::sin(a), 10, 8,
                                                     PaintFade(k.leafLight, 0.8));
        }
        return;
    }
    // A round crown of overlapping clumps, light from the upper left.
    const double cy = base - h * 0.68, r = h * 0.34;
    const double offs[5][3] = {{0, 0, 1.0}, {-0.55, 0.25, 0.72}, {0.55, 0.22, 0.75}, {-0.2, -0.45, 0.7}, {0.3, -0.35, 0.68}};
    // The ink for the whole crown is laid before any fill, 2 pixels larger than each clump. The
    // fills then cover the ink between the clumps and leave an outline only around the crown as a
    // whole; one joined loop would draw lines through its middle.
    for (const auto& o : offs)
        PaintEllipse(img, x + o[0] * r, cy + o[1] * r, r * o[2] + 2, r * o[2] * 0.92 + 2, ink);
    for (const auto& o : offs) {
        const double ox = x + o[0] * r, oy = cy + o[1] * r, rr = r * o[2];
        PaintEllipse(img, ox, oy, rr, rr * 0.92, [=](double px, double py) {
            // d is 0 at the centre of the clump, negative toward the upper left and positive
            // toward the lower right, so the mix moves from leafLight to leafDark along that
            // diagonal.
            const double d = ((px - ox) + (py - oy)) / (2 * rr);
            return PaintMix(k.leafLight, k.leafDark, 0.35 + d);
        });
    }
    for (int i = 0; i < 7; ++i) {
        const double a = rng.Range(0, 6.283), d = rng.Range(0.2, 0.85) * r;
        PaintEllipse(img, x + d * std::cos(a), cy + d * std::sin(a), 2.5, 2.5, k.leafAccent);
    }
}

// Paints from the distance forward, and later layers hide the ragged lower ends of earlier ones.
// It expects the sky to be in place, and it leaves the ground ready for PaintStreet and
// PaintTrees.
void PaintLandscape(CDemoImage& img, const SeasonLook& k, int season) {
    Rng rng{uint32_t(101 + season)};
    // Distant mountains, hazed toward the horizon colour, with snow above a line.
    std::vector<PaintPoint> far;
    // The outline starts and ends 8 pixels outside the picture so that its side edges are not
    // seen, and it closes at RiverTop + 10, which the river covers. The ridge arguments must match
    // those used for farTop and farLight below.
    for (int x = -8; x <= CityWidth + 8; x += 8) far.push_back({double(x), 330 - Ridge(x, 55, 35, 14, 1.3)});
    far.push_back({CityWidth + 8.0, RiverTop + 10.0});
    far.push_back({-8, RiverTop + 10.0});
    // Slopes that rise to the right face the light, the others fall into shade; only the long swells
    // decide it, so the small creases do not streak the slopes.
    std::vector<double> farTop(CityWidth), farLight(CityWidth);
    for (int x = 0; x < CityWidth; ++x) {
        farTop[size_t(x)] = 330 - Ridge(x + 0.5, 55, 35, 14, 1.3);
        // Difference over 12 pixels centred on the same x + 0.5 as farTop. Passing 0 for c removes
        // the short waves and the notches. A slope of 0.4 or more gives the full 0.14 of extra
        // light, and -0.4 or less the full shade.
        const double slope = (Ridge(x + 6.5, 55, 35, 0, 1.3) - Ridge(x - 5.5, 55, 35, 0, 1.3)) / 12;
        farLight[size_t(x)] = 0.14 * std::clamp(slope * 2.5, -1.0, 1.0);
    }
    PaintPolygon(img, far, [&](double x, double y) {
        // Haze thickens downward: 15 percent of the horizon colour at y = 250 and 65 percent at y
        // = 450.
        DemoRgba c = PaintMix(k.mountain, k.skyHorizon, 0.15 + 0.5 * (y - 250) / 200);
        // The polygon reaches past both sides of the picture, so the column is clamped before it
        // indexes the two tables.
        const size_t col = size_t(std::clamp(int(x), 0, CityWidth - 1));
        // The slope light is strongest at the crest and decays downward; 70 pixels below it about
        // 37 percent is left.
        c = PaintShade(c, 1.0 + farLight[col] * std::exp(-(y - farTop[col]) / 70));
        // The noise is sampled along x only, so the snow line wavers from column to column but
        // stays one clean edge. A quarter of the slope's colour remains, which keeps its light and
        // shade visible under the snow.
        if (k.mountainSnow && y < 300 + 12 * PaintNoise(x, 0, 60, 5)) c = PaintMix(PaintRgb(250, 250, 255), c, 0.25);
        return c;
    });
    // Wooded hills.
    std::vector<PaintPoint> hills;
    for (int x = -8; x <= CityWidth + 8; x += 8) hills.push_back({double(x), 402 - Ridge(x, 26, 18, 6, 4.1)});
    hills.push_back({CityWidth + 8.0, RiverTop + 10.0});
    hills.push_back({-8, RiverTop + 10.0});
    PaintPolygon(img, hills, [&](double x, double y) {
        // Haze thins downward here, from 28 percent at y = 360 to 8 percent at y = 450, which
        // brings the foot of the hills closer to the viewer.
        DemoRgba c = PaintMix(k.hill, k.skyHorizon, 0.28 - 0.2 * (y - 360) / 90);
        if (k.snow) c = PaintMix(c, PaintRgb(230, 236, 250), 0.55);
        return PaintShade(c, 0.96 + 0.08 * PaintNoise(x, y, 24, 9));
    });
    for (int x = 0; x < CityWidth; x += 11) {
        // Repeats the ridge formula of the hill outline so that the trees sit on its crest; change
        // both together.
        const double top = 402 - Ridge(x, 26, 18, 6, 4.1);
        const double r = rng.Range(6, 11);
        DemoRgba c = PaintMix(k.hillTrees, k.skyHorizon, 0.25);
        if (k.trees == TreeAutumn && rng.Next() < 0.5) c = PaintMix(k.leafLight, k.skyHorizon, 0.35);
        PaintEllipse(img, x + rng.Range(-3, 3), top + r * 0.4, r, r * 1.1, c);
    }
    // The far bank: a row of trees and a few distant roofs.
    for (int x = 0; x < CityWidth; x += 9) {
        const double r = rng.Range(7, 13);
        DemoRgba c = PaintMix(k.leafDark, k.skyHorizon, 0.35);
        if (k.trees == TreeBlossom && rng.Next() < 0.3) c = PaintMix(k.leafLight, k.skyHorizon, 0.3);
        if (k.trees == TreeAutumn && rng.Next() < 0.6) c = PaintMix(rng.Next() < 0.5 ? k.leafLight : k.leafDark, k.skyHorizon, 0.3);
        if (k.snow) c = PaintMix(PaintRgb(70, 90, 110), k.skyHorizon, 0.3);
        // The crowns hang up to about 4 pixels below RiverTop. The bank strip and the river
        // painted afterwards cut them off in a straight line.
        PaintEllipse(img, x, RiverTop - r * 0.7, r * 0.8, r, c);
    }
    for (int i = 0; i < 14; ++i) {
        const double x = rng.Range(40, CityWidth - 40), w = rng.Range(18, 30), y = RiverTop - 2;
        const DemoRgba wall = PaintMix(PaintRgb(230, 220, 200), k.skyHorizon, 0.35);
        const DemoRgba roof = PaintMix(PaintRgb(170, 80, 60), k.skyHorizon, 0.4);
        PaintRect(img, x, y - w * 0.6, x + w, y, wall);
        PaintPolygon(img, {{x - 3, y - w * 0.6}, {x + w / 2, y - w * 1.1}, {x + w + 3, y - w * 0.6}},
                     k.snow ? PaintRgb(240, 244, 252) : roof);
    }
    // Covers the feet of the far trees and houses, so it has to come after them.
    PaintRect(img, 0, RiverTop - 3, CityWidth, RiverTop + 2, PaintMix(k.grassFar, k.skyHorizon, 0.4));
    // The river.
    for (int y = RiverTop + 2; y < RiverBottom + 6; ++y) {
        const double t = (y - RiverTop) / double(RiverBottom - RiverTop);
        const DemoRgba row = PaintMix(PaintMix(k.water, k.skyHorizon, 0.35), k.waterDeep, t);
        for (int x = 0; x < CityWidth; ++x) {
            double f = 1.0;
            // Squeezing x and stretching y makes the noise patches twelve times as long as they
            // are high, which reads as flat ripples.
            const double n = PaintNoise(x * 0.25, y * 3.0, 30, 17);
            if (n > 0.68) f = 1.18;
            else if (n < 0.3) f = 0.93;
            const double sd = std::fabs(x - k.sunX);
            DemoRgba c = PaintShade(row, f);
            // The glint appears only on the brighter ripples within 120 pixels of sunX: 60 percent
            // sun colour right below the sun, 30 percent at a distance of 60, none at 120.
            if (sd < 120 && n > 0.55) c = PaintMix(c, k.sun, 0.6 * (1 - sd / 120));
            img.At(x, y) = c;
        }
    }
    if (k.snow) {
        for (int i = 0; i < 40; ++i) {
            const double x = rng.Range(0, CityWidth);
            // Ice lies along one bank or the other. The quay is painted next and covers the lower
            // half of the floes on the near side.
            PaintEllipse(img, x, rng.Next() < 0.5 ? RiverTop + 5 : RiverBottom - 2, rng.Range(12, 40), rng.Range(2, 4),
                         PaintRgb(236, 244, 252, 230));
        }
    }
    // The near bank: a stone quay on its mortar, then the ground of the town.
    PaintRect(img, 0, RiverBottom - 2, CityWidth, RiverBottom + 12, PaintRgb(96, 90, 84));
    // Stones are 21 wide on a step of 22, so one pixel of the mortar painted before shows between
    // neighbours. The darker two rows at the foot give the quay its lower edge.
    for (int x = 0; x < CityWidth; x += 22) {
        const DemoRgba st = PaintShade(PaintRgb(176, 168, 156), 0.92 + 0.1 * rng.Next());
        PaintRect(img, x, RiverBottom - 2, x + 21, RiverBottom + 10, st);
        PaintRect(img, x, RiverBottom + 10, x + 21, RiverBottom + 12, PaintRgb(110, 104, 96));
    }
    PaintRect(img, 0, RiverBottom + 12, CityWidth, CityHeight, [&](double x, double y) {
        const double t = (y - RiverBottom) / double(CityHeight - RiverBottom);
        DemoRgba c = PaintMix(k.grassFar, k.grassNear, t);
        const double n = PaintNoise(x, y * 1.6, 46, 23);
        c = PaintShade(c, 0.9 + 0.2 * n);
        // Snowy ground is pale already, so this adds bluish hollows where the noise is below 0.4.
        // At n = 0.3 the mix is 0.15, and from n = 0.2 down it stays at 0.3.
        if (k.snow) c = PaintMix(c, PaintRgb(190, 200, 236), 0.3 * std::clamp((0.4 - n) * 5, 0.0, 1.0));
        return c;
    });
}

// Paths from each door to the street.
void PaintStreet(CDemoImage& img, const SeasonLook& k) {
    const DemoRgba edge = PaintShade(k.street, 0.7);
    for (int n = 1; n <= CityBuildings; ++n) {
        const CityBuildingSite& s = CityBuilding(n);
        const double x = s.centreX;
        // A site whose ground line lies above the street belongs to the back row, and its path
        // runs down to the street; the others have a path starting at the street's lower edge.
        // PaintTrees splits the rows by the same test.
        const bool back = s.baseY < StreetTop;
        const double y0 = back ? s.baseY - 8 : StreetBottom - 2, y1 = back ? StreetTop + 2 : s.baseY + 4;
        // Each path overlaps the street by 2 pixels and is painted before it, so the street's own
        // edge covers the joint. The lower end is wider in both rows, as if nearer to the viewer.
        PaintPolygon(img, {{x - 12, y0}, {x + 12, y0}, {x + 16, y1}, {x - 16, y1}}, edge);
        PaintPolygon(img, {{x - 10, y0}, {x + 10, y0}, {x + 14, y1}, {x - 14, y1}}, PaintShade(k.street, 1.05));
    }
    PaintRect(img, 0, StreetTop - 3, CityWidth, StreetBottom + 3, edge);
    PaintRect(img, 0, StreetTop, CityWidth, StreetBottom, [&](double x, double y) {
        const int row = int((y - StreetTop) / 9);
        // Odd rows are shifted by half a 16-pixel stone so that the joints alternate. At x = 20,
        // 12 pixels below StreetTop, row is 1, cx is 12 and cy is 3, which is inside a stone and
        // not in a joint.
        const double cx = std::fmod(x + (row % 2) * 8, 16.0), cy = std::fmod(y - StreetTop, 9.0);
        double f = 1.0 - 0.06 * row;
        if (cx < 1.6 || cy < 1.4) f *= 0.78;
        else f *= 1.0 + 0.1 * std::sin(x * 0.7 + y);
        DemoRgba c = PaintShade(k.street, f);
        // Snow is mixed in after the joints are shaded, so it softens stones and joints alike.
        if (k.snow && PaintNoise(x, y * 3, 40, 31) > 0.45) c = PaintMix(c, PaintRgb(246, 248, 255), 0.85);
        return c;
    });
}

// Runs last of the four painters, so its trees, lamps and bushes stand in front of the street and
// paths. They are part of the landscape picture, and the building items placed by SeasonXml come
// after it and cover them where they overlap.
void PaintTrees(CDemoImage& img, const SeasonLook& k, int season) {
    Rng rng{uint32_t(977 + season)};
    // Behind the back row, between its sites.
    std::vector<int> back, front;
    for (int n = 1; n <= CityBuildings; ++n) (CityBuilding(n).baseY < StreetTop ? back : front).push_back(CityBuilding(n).centreX);
    // Sorting by x makes neighbours in the list neighbours on the ground, which the midpoints
    // below depend on.
    std::sort(back.begin(), back.end());
    std::sort(front.begin(), front.end());
    // Writing i + 1 < size() keeps the loop from running on an empty row, where size() - 1 would
    // wrap around to a huge number.
    for (size_t i = 0; i + 1 < back.size(); ++i) {
        const double x = (back[i] + back[i + 1]) / 2.0;
        PaintTree(img, k, x - 18, 552, rng.Range(70, 96), rng);
        // The second tree of a gap stands 8 pixels lower and is painted later, so it appears in
        // front of the first.
        PaintTree(img, k, x + 20, 560, rng.Range(60, 84), rng);
    }
    PaintTree(img, k, 20, 556, 80, rng);
    for (size_t i = 0; i + 1 < front.size(); ++i) {
        const double x = (front[i] + front[i + 1]) / 2.0;
        PaintTree(img, k, x, 662, rng.Range(64, 90), rng);
    }
    // Street lamps on the street's upper edge.
    // Street lamps on its lower edge, in the gaps of the front row.
    for (int x = 130; x < CityWidth; x += 400) {
        const double b = StreetBottom + 2;
        PaintLine(img, x, b, x, b - 58, 3, PaintRgb(50, 50, 60));
        PaintRect(img, x - 6, b - 70, x + 6, b - 58, PaintRgb(50, 50, 60));
        const DemoRgba glass = k.moon ? PaintRgb(255, 220, 120) : PaintRgb(230, 236, 220);
        PaintRect(img, x - 4, b - 68, x + 4, b - 60, glass);
        // The glow is centred on the lantern, which spans 58 to 70 above the foot, and goes over
        // it so that the glass shines too.
        if (k.moon) PaintSoftBlob(img, x, b - 64, 40, 34, PaintRgb(255, 210, 110, 110));
    }
    // The foreground: bushes and flowers along the bottom edge; in winter, drifts of snow.
    for (double x = 0; x < CityWidth;) {
        const double r = rng.Range(14, 30), bx = x + r * 0.6, by = CityHeight - rng.Range(0, 16);
        // x moves on before the snow branch, because that branch leaves the round with continue
        // and would otherwise loop forever. The step is at least 14 * 0.9 pixels, so the loop
        // ends.
        x += r * rng.Range(0.9, 1.7);
        if (k.snow) {
            PaintEllipse(img, bx, by, r * 1.8, r * 0.55, [=](double px, double py) {
                return PaintMix(PaintRgb(252, 253, 255), PaintRgb(196, 208, 236), ((px - bx) * 0.3 + (py - by + r * 0.5)) / r);
            });
            continue;
        }
        DemoRgba c = PaintShade(k.leafDark, rng.Range(0.75, 0.95));
        if (k.trees == TreeAutumn && rng.Next() < 0.5) c = PaintShade(k.leafLight, 0.8);
        PaintEllipse(img, bx, by, r + 2, r * 0.75 + 2, PaintRgb(30, 40, 30, 150));
        PaintEllipse(img, bx, by, r, r * 0.75, [=](double px, double py) {
            return PaintShade(c, 1.15 - 0.3 * ((px - bx) + (py - by)) / (2 * r));
        });
        if (k.trees != TreeBare) {
            for (int i = 0; i < 3; ++i)
                PaintEllipse(img, bx + rng.Range(-r, r) * 0.7, by - rng.Range(0, r * 0.6), 3, 3, i % 2 ? k.flowerA : k.flowerB);
        }
        // Tufts of grass between the bushes.
        for (int i = 0; i < 3; ++i) {
            const double gx = bx + r + rng.Range(0, r), gy = CityHeight - rng.Range(14, 40);
            for (int b = -1; b <= 1; ++b) PaintLine(img, gx, gy, gx + b * 4, gy - 9, 1.6, PaintShade(k.grassNear, 0.7));
        }
    }
    // The mist goes on last, so it also veils whatever already reaches into the band around
    // RiverTop.
    if (k.mist > 0) {
        for (int x = 0; x < CityWidth; x += 90)
            PaintSoftBlob(img, x + rng.Range(0, 60), RiverTop + rng.Range(-10, 40), 160, 34, PaintRgb(240, 240, 244, int(k.mist * 200)));
    }
}

// The one place that forms these names: MakeSeasonPictures saves under them and SeasonXml refers
// to them, so the two cannot drift apart.
std::string PieceName(int season, bool top, int column) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "graph\\city\\season%d\\%s_%d.png", season, top ? "top" : "bottom", column);
    return buf;
}

// The four painters must run in this order, since each paints over the results of those before it.
bool MakeSeasonPictures(const std::string& out, int season) {
    const SeasonLook& k = Looks[season];
    CDemoImage city(CityWidth, CityHeight);
    PaintSky(city, k);
    PaintLandscape(city, k, season);
    PaintStreet(city, k);
    PaintTrees(city, k, season);
    bool ok = true;
    for (int c = 0; c < 3; ++c) {
        // The save stands to the left of && so that it runs even after an earlier failure; the
        // remaining pieces still get written and ok keeps the bad news.
        ok = PaintSave(PaintCrop(city, c * 1024, 0, 1024, 512), out, PieceName(season, true, c)) && ok;
        ok = PaintSave(PaintCrop(city, c * 1024, 512, 1024, 256), out, PieceName(season, false, c)) && ok;
    }
    return ok;
}

// The leading space lets attributes be chained directly behind one another or behind the element
// name.
std::string Attr(const char* name, int v) { return std::string(" ") + name + "=\"" + std::to_string(v) + "\""; }

// An id of 0 means the item gets no id attribute, as the landscape pieces do. The extra text is
// inserted as it is and has to begin with a space, and the file name is not escaped for XML.
std::string TextureLine(int id, const std::string& file, int x, int y, const std::string& extra = "") {
    std::string s = "    <Texture";
    if (id) s += Attr("id", id);
    s += " fname=\"" + file + "\"" + Attr("x", x) + Attr("y", y) + extra + " />\n";
    return s;
}

// kind becomes the element name, here Ps or Psb; file is relative to the effects folder.
std::string EffectLine(const char* kind, int id, const char* file, int x, int y, const std::string& extra = "") {
    return std::string("    <") + kind + Attr("id", id) + " fname=\"graph\\city\\effects\\" + file + "\"" + Attr("x", x) +
           Attr("y", y) + extra + " />\n";
}

std::string SceneLine(int id, const char* file, int x, int y) {
    return std::string("    <Scn") + Attr("id", id) + " fname=\"graph\\city\\anim\\" + file + "\"" + Attr("x", x) +
           Attr("y", y) + " />\n";
}

// Where the coin ghosts hover, over the roofs across the whole city.
const int CoinGhosts[10][2] = {{260, 330}, {610, 300}, {980, 360}, {1260, 290}, {1600, 340},
                               {1980, 300}, {2240, 350}, {2480, 300}, {2820, 340}, {3000, 290}};

// Returns the text of one season's item list. The order of the lines matters, because an item
// listed later is drawn over the earlier ones.
std::string SeasonXml(int season) {
    const bool winter = season == 4;
    std::string xml = "<?xml version=\"1.0\" ?>\n";
    xml += "<!-- The city in season " + std::to_string(season) +
           ": the painted landscape, then the weather, the ship and the balloon, the buildings from back\n"
           "     to front (each with its plot, 5xx, and its built look, 3xx), the plane and the coin ghosts. -->\n";
    xml += "<ElementsList fadein=\"0.5\" fadeout=\"0.5\">\n";
    for (int c = 0; c < 3; ++c) {
        xml += TextureLine(0, PieceName(season, true, c), c * 1024, 0);
        xml += TextureLine(0, PieceName(season, false, c), c * 1024, 512);
    }
    xml += TextureLine(750, "graph\\city\\weather\\rainbow.png", 1065, 0);
    for (int i = 0; i < 3; ++i)
        xml += TextureLine(401 + i, "graph\\city\\weather\\rain_cloud_" + std::to_string(i + 1) + ".png", i * 1024, 0);
    xml += EffectLine("Ps", 700, "cloud_generator.psi", 500, 300);
    for (int i = 0; i < 8; ++i) {
        // Eight clouds share four descriptions, so i = 0 and i = 4 both use cloud_1.psi but start
        // 1536 pixels apart. Their ids run from 701 to 708.
        const std::string f = "cloud_" + std::to_string(i % 4 + 1) + ".psi";
        // Each cloud crosses the city on a slow loop that starts and ends off its edges; the wind
        // (a faster rate set by the city) only speeds it up.
        xml += EffectLine("Ps", 701 + i, f.c_str(), 190 + i * 384, 90 + (i % 3) * 50,
                          Attr("period_x", 360 + 40 * (i % 3)) + Attr("min_x", -300) + Attr("max_x", CityWidth + 300));
    }
    xml += TextureLine(150, "graph\\city\\Balloon.png", 1100, 150);
    xml += TextureLine(140, "graph\\city\\Ship.png", 1200, 394);
    for (int i = 0; i < 3; ++i) xml += EffectLine("Ps", 720 + i, "fog.psi", 512 + i * 1024, 500);
    // Buildings in drawing order: the back row first, then by their ground line and from left to right.
    std::vector<int> order;
    for (int n = 1; n <= CityBuildings; ++n) order.push_back(n);
    // A larger baseY means nearer to the viewer, so such a building comes later and covers those
    // behind it.
    std::sort(order.begin(), order.end(), [](int a, int b) {
        const CityBuildingSite& p = CityBuilding(a);
        const CityBuildingSite& q = CityBuilding(b);
        return p.baseY != q.baseY ? p.baseY < q.baseY : p.centreX < q.centreX;
    });
    for (int n : order) {
        const CityBuildingSite& s = CityBuilding(n);
        // Turns the site's bottom centre into the top left corner of its picture, which has
        // padding around the building. Plot and built look use the same corner, so exchanging one
        // for the other does not shift the building.
        const int x = s.centreX - s.width / 2 - SitePadX, y = s.baseY - s.height - SitePadTop;
        xml += TextureLine(PlotItemId(n), PlotPictureName(n, winter), x, y);
        xml += TextureLine(BuiltItemId(n), BuiltPictureName(n, winter), x, y);
        // Written directly after its building, so the smoke is over that building but under those
        // listed later. The scenes below follow the same rule.
        if (n == 29) xml += EffectLine("Ps", 713, "boiler_smoke.psi", s.centreX + s.width / 2 - 30, s.baseY - s.height);
        // The animated scenes stand on their buildings' sites.
        if (n == 1) xml += SceneLine(10, "calendar.scn", s.centreX, s.baseY - s.height / 2);
        if (n == 24) {
            xml += SceneLine(240, "plane_takeoff.scn", s.centreX, s.baseY - 40);
            xml += SceneLine(241, "plane_landing.scn", s.centreX, s.baseY - 40);
        }
        if (n == 25) xml += SceneLine(170, "flower_bed.scn", s.centreX, s.baseY + 30);
    }
    // Starts 250 pixels to the left of the city's left edge, at x = 0.
    xml += TextureLine(242, "graph\\city\\Plane.png", -250, 400);
    // The summer flyers wander in front of the town.
    if (season == 2) {
        for (int i = 0; i < 4; ++i) {
            char name[32];
            // The two descriptions alternate, so the four flyers use 1, 2, 1, 2.
            std::snprintf(name, sizeof name, "butterfly_%d.scn", i % 2 + 1);
            xml += SceneLine(740 + i, name, 400 + i * 700, 400);
        }
    }
    for (int i = 0; i < 10; ++i) xml += EffectLine("Ps", 600 + i, "coin_ghost.psi", CoinGhosts[i][0], CoinGhosts[i][1]);
    xml += "</ElementsList>\n";
    return xml;
}

// One list serves all seasons, so rain, snow and leaves are all placed here whatever the season.
// Their emitters sit 20 pixels above the top edge.
std::string SunlightXml() {
    std::string xml = "<?xml version=\"1.0\" ?>\n";
    xml += "<!-- The weather over the whole screen, in front of the city: the rain veil starts hidden. -->\n";
    xml += "<ElementsList fadein=\"0.5\" fadeout=\"0.5\">\n";
    xml += TextureLine(709, "graph\\city\\weather\\rain_veil.png", 0, 0, " alpha=\"0\" scale=\"2\"");
    xml += EffectLine("Ps", 710, "rain.psi", 512, -20);
    xml += EffectLine("Ps", 714, "snow.psi", 512, -20);
    xml += EffectLine("Ps", 730, "leaves.psi", 512, -20);
    xml += EffectLine("Psb", 740, "sunlight.psb", 760, -40);
    xml += "</ElementsList>\n";
    return xml;
}

}  // namespace

// The city is most of the demo's pixels, so its pictures are painted and compressed on a few threads;
// each task writes files of its own. The weather goes first on this thread: its first picture also sets
// up the PNG writer before any worker needs it.
bool GenerateDemoCity(const std::string& outDir) {
    // Atomic because several threads may clear it. After this line it only ever goes from true to
    // false, so one failed task is enough to make the result false.
    std::atomic<bool> ok{GenerateDemoWeather(outDir)};
    std::vector<std::function<bool()>> tasks;
    for (int s = 0; s < CitySeasons; ++s) {
        // s is captured by value because the loop changes it before the task runs. outDir can be
        // held by reference, since the workers are joined before this function returns.
        tasks.push_back([&outDir, s] {
            const bool pictures = MakeSeasonPictures(outDir, s);
            // The text is written even when a picture failed, because the write stands to the left
            // of &&.
            return WriteDemoText(outDir, "graph\\city\\" + std::to_string(s) + ".xml", SeasonXml(s)) && pictures;
        });
    }
    for (int n = 1; n <= CityBuildings; ++n) tasks.push_back([&outDir, n] { return GenerateDemoBuilding(outDir, n); });
    tasks.push_back([&outDir] { return GenerateDemoMenus(outDir); });
    tasks.push_back([&outDir] { return GenerateDemoCityEffects(outDir); });
    tasks.push_back([&outDir] { return GenerateDemoCityScenes(outDir); });
    tasks.push_back([&outDir] {
        return WriteDemoText(outDir, "graph\\city\\sunlight.xml", SunlightXml()) && GenerateDemoBuildingList(outDir);
    });
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread. The task list is read
        // without a lock, so it must be complete before the first worker starts.
        for (size_t i = next++; i < tasks.size(); i = next++) {
            // Tasks report failure through their return value; an exception leaving one on a
            // worker thread would end the program.
            if (!tasks[i]()) ok = false;
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, and the clamp turns that into
    // 1.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> workers;
    // Starts at 1 because this thread does its share through the call to work() below. With a
    // count of 1 no thread is created.
    for (unsigned i = 1; i < count; ++i) workers.emplace_back(work);
    work();
    // Joining is required before the return: the workers use tasks, next and ok on this stack
    // frame, and ok is final only once they have ended.
    for (std::thread& t : workers) t.join();
    return ok;
}
