// DemoWeather.cpp: the city's moving things and weather: the ship, the balloon and the plane; rain
// clouds, the rain veil, the rainbow; the sprites of rain, snow, leaves, clouds, fog, smoke, sparkles
// and sunbeams; the coin ghost and the spinning coin.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoCity.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

// Paints pictures in code and saves them as PNG files under the output folder. The Make functions
// each build and return one image and share no changing state; where scatter is wanted, a local
// generator with a fixed seed supplies it, so repeated runs place the shapes alike.
// GenerateDemoWeather calls them, paints a few small sprites itself, names the files and gathers
// the results into one flag. Painting order matters within a picture, since later shapes cover
// earlier ones.
const DemoRgba Ink = PaintRgb(44, 30, 24);
constexpr double Pi = 3.141592653589793;

// Facing right: the ship sails right first.
CDemoImage MakeShip() {
    CDemoImage art(170, 120);
    const DemoRgba hull = PaintRgb(120, 70, 44);
    PaintPolygon(art, {{8, 88}, {160, 84}, {146, 112}, {26, 112}}, [=](double, double y) {
        return PaintShade(hull, 1.15 - 0.4 * (y - 84) / 28);
    });
    PaintRect(art, 10, 86, 158, 92, PaintRgb(240, 220, 170));
    for (double x = 40; x < 140; x += 22) PaintEllipse(art, x, 99, 4, 4, PaintRgb(250, 230, 150));
    PaintLine(art, 70, 88, 70, 10, 4, PaintRgb(90, 60, 40));
    PaintLine(art, 118, 86, 118, 30, 3.5, PaintRgb(90, 60, 40));
    // Builds one sail about mast mx. The foot is shifted 4 to 6 pixels to the right, as if wind
    // filled it, and the shade falls from 1.05 at the left to 0.8 at mx + wd.
    auto sail = [&](double mx, double top, double bot, double wd) {
        PaintPolygon(art, {{mx - wd, top}, {mx + wd, top + 2}, {mx + wd + 6, bot}, {mx - wd + 4, bot}}, [=](double x, double) {
            return PaintShade(PaintRgb(250, 246, 232), 1.05 - 0.25 * (x - mx + wd) / (2 * wd));
        });
    };
    sail(70, 16, 46, 30);
    sail(70, 50, 80, 34);
    sail(118, 34, 78, 22);
    PaintPolygon(art, {{71, 4}, {96, 10}, {71, 16}}, PaintRgb(220, 70, 60));
    PaintPolygon(art, {{160, 84}, {169, 76}, {166, 86}}, hull);
    return PaintOutlined(art, 2, PaintFade(Ink, 0.85));
}

// Column x takes column Width() - 1 - x, so in the 170-wide ship column 0 gets column 169. A new
// image is needed: copying this way in place would read columns already overwritten.
CDemoImage Mirrored(const CDemoImage& src) {
    CDemoImage out(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) out.At(x, y) = src.At(src.Width() - 1 - x, y);
    return out;
}

// 114 wide: the balloon comes back in at x -114 once it has drifted off the city.
CDemoImage MakeBalloon() {
    CDemoImage art(114, 170);
    const DemoRgba stripes[3] = {PaintRgb(230, 70, 60), PaintRgb(250, 210, 80), PaintRgb(70, 140, 220)};
    PaintPolygon(art, [] {
        std::vector<PaintPoint> p;
        for (int i = 0; i <= 40; ++i) {
            // The angle runs from 0.85 to 2.15 pi. With y pointing down, that leads from the lower
            // left (about 12, 85) over the top (57, 4) to the lower right; the neck points then
            // follow right to left, so the outline never crosses itself.
            const double a = Pi * 0.85 + Pi * 1.3 * i / 40;
            p.push_back({57 + 50 * std::cos(a), 60 + 56 * std::sin(a)});
        }
        p.push_back({68, 118});
        p.push_back({46, 118});
        return p;
    }(), [&](double x, double y) {
        // Treats the envelope as a round body: asin turns the sideways offset into an angle, cut
        // into seven equal slices. The middle stripe is thus about 23 pixels wide and the outer
        // ones about 3. At x 57, u is 0, band is int(3.5) = 3 and the colour is stripes[0].
        const double u = (x - 57) / 52;
        // The clamp keeps asin inside its domain; beyond -1 to 1 it would give NaN, and converting
        // that to int is undefined.
        const int band = int((std::asin(std::clamp(u, -1.0, 1.0)) / Pi + 0.5) * 7);
        DemoRgba c = stripes[band % 3];
        return PaintShade(c, 1.2 - 0.45 * (u + 1) / 2 - 0.15 * (y / 118));
    });
    PaintEllipse(art, 40, 36, 10, 14, PaintRgb(255, 255, 255, 90));
    PaintLine(art, 47, 118, 48, 146, 1.5, Ink);
    PaintLine(art, 67, 118, 66, 146, 1.5, Ink);
    PaintRect(art, 44, 144, 70, 164, PaintRgb(170, 116, 66));
    PaintRect(art, 44, 144, 70, 148, PaintRgb(120, 80, 44));
    return PaintOutlined(art, 2, PaintFade(Ink, 0.85));
}

// 250 wide: the plane starts its flight at x -250.
CDemoImage MakePlane() {
    CDemoImage art(250, 110);
    const DemoRgba body = PaintRgb(230, 80, 60);
    PaintPolygon(art, {{20, 56}, {180, 44}, {226, 52}, {236, 60}, {222, 68}, {180, 74}, {20, 64}}, [=](double, double y) {
        return PaintShade(body, 1.2 - 0.45 * (y - 44) / 30);
    });
    PaintPolygon(art, {{10, 30}, {34, 30}, {44, 58}, {24, 60}}, PaintShade(body, 0.85));
    PaintRect(art, 110, 24, 190, 32, PaintRgb(250, 220, 90));
    PaintRect(art, 106, 80, 194, 88, PaintRgb(236, 200, 70));
    PaintLine(art, 130, 32, 130, 80, 2.5, Ink);
    PaintLine(art, 172, 32, 172, 80, 2.5, Ink);
    PaintEllipse(art, 190, 50, 12, 7, PaintRgb(140, 200, 240));
    PaintEllipse(art, 240, 60, 4, 26, PaintRgb(120, 110, 100, 200));
    PaintRect(art, 60, 52, 120, 56, PaintRgb(250, 240, 220));
    return PaintOutlined(art, 2, PaintFade(Ink, 0.85));
}

// A bank of grey rain cloud along the top of one third of the city.
CDemoImage MakeRainCloud(int seed) {
    CDemoImage img(1024, 256);
    uint32_t s = uint32_t(seed * 7919 + 13);
    auto rnd = [&s] {
        s = s * 1664525u + 1013904223u;
        // Takes bits 8 to 23, since the lowest bits of such a generator repeat in short cycles.
        // The result spans 0 to 1, both ends included.
        return ((s >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 36; ++i) {
        // Centres are spread evenly from -40 to 1064, then shifted by up to 20, so the bank does
        // not thin out at the sides. Drawing x, y and r in another order would change the clouds.
        const double x = -40 + 1104 * i / 35.0 + (rnd() - 0.5) * 40, y = 40 + rnd() * 90, r = 80 + rnd() * 70;
        PaintSoftBlob(img, x, y + 10, r * 1.3, r * 0.6, PaintRgb(60, 66, 80, 150));
        PaintSoftBlob(img, x - r * 0.2, y - 10, r, r * 0.5, PaintRgb(120, 126, 140, 130));
    }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 1024; ++x) {
            DemoRgba& c = img.At(x, y);
            // Below y 180 the alpha falls in a straight line, to half at y 218 and 1/76 at y 255,
            // so the bank thins out downward.
            if (y > 180) c.a = uint8_t(c.a * std::max(0.0, (256 - y) / 76.0));
        }
    return img;
}

// The rain veil over the screen, drawn at scale 2: soft slanted streaks on a grey tint.
CDemoImage MakeRainVeil() {
    CDemoImage img(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) img.At(x, y) = PaintRgb(90, 100, 120, 50);
    uint32_t s = 5;
    for (int i = 0; i < 500; ++i) {
        s = s * 1664525u + 1013904223u;
        // Starts may lie past the right edge: a streak from x 514 slants to 509 and still crosses
        // the last columns, which would otherwise get fewer streaks.
        const double x = (s >> 8) % 560, y = (s >> 3) % 540;
        PaintLine(img, x, y, x - 5, y + 16, 0.8, PaintRgb(220, 230, 245, 110));
    }
    return img;
}

CDemoImage MakeRainbow() {
    CDemoImage img(1024, 512);
    const DemoRgba bands[7] = {PaintRgb(240, 60, 60), PaintRgb(250, 150, 40), PaintRgb(250, 230, 70), PaintRgb(90, 200, 90),
                               PaintRgb(70, 150, 240), PaintRgb(90, 80, 210), PaintRgb(160, 80, 200)};
    const double cx = 512, cy = 520, r0 = 470, band = 14;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            // u counts bands inward from radius 470. At (512, 80) d is 440 and u about 2.14, so i
            // is 2, the yellow. The arc covers u from -0.5 to 7.5, or radii 477 down to 365; other
            // pixels stay untouched.
            const double u = (r0 - d) / band;
            if (u < -0.5 || u > 7.5) continue;
            // From u 6.5 on, the rounded index would be 7 or 8, beyond the table, so the clamp
            // holds it at the last colour.
            const int i = std::clamp(int(u + 0.5) - 0, 0, 6);
            const double edge = std::min(1.0, std::min(u + 0.5, 7.5 - u));
            // Full strength down to y 290, then a straight fall to 0 at y 470, so the arch's ends
            // dissolve above the bottom edge.
            const double feet = std::clamp((470 - y) / 180.0, 0.0, 1.0);
            img.At(x, y) = PaintFade(bands[i], 0.85 * edge * feet);
        }
    }
    return img;
}

// Scatters nine pairs of blobs. Their size follows the width alone: r is about 41 to 72 pixels in
// a 256-wide cloud and 10 to 18 in the 64-wide smoke, whatever the height.
CDemoImage MakeSoftCloud(int seed, int w, int h, DemoRgba c) {
    CDemoImage img(w, h);
    uint32_t s = uint32_t(seed * 31 + 7);
    auto rnd = [&s] {
        s = s * 1664525u + 1013904223u;
        return ((s >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 9; ++i) {
        const double x = w * (0.2 + 0.6 * rnd()), y = h * (0.45 + 0.2 * rnd()), r = w * (0.16 + 0.12 * rnd());
        // The darker blob goes first and lower, so it shows as a shaded underside beneath the
        // lighter one.
        PaintSoftBlob(img, x, y + r * 0.2, r * 1.1, r * 0.6, PaintShade(c, 0.82));
        PaintSoftBlob(img, x - r * 0.15, y - r * 0.1, r, r * 0.62, c);
    }
    return img;
}

CDemoImage MakeSnowflake() {
    CDemoImage img(32, 32);
    for (int i = 0; i < 6; ++i) {
        const double a = Pi / 3 * i;
        PaintLine(img, 16, 16, 16 + 13 * std::cos(a), 16 + 13 * std::sin(a), 2, PaintRgb(255, 255, 255));
        for (double sgn : {-1.0, 1.0})
            PaintLine(img, 16 + 8 * std::cos(a), 16 + 8 * std::sin(a), 16 + 8 * std::cos(a) + 4 * std::cos(a + sgn),
                      16 + 8 * std::sin(a) + 4 * std::sin(a + sgn), 1.4, PaintRgb(255, 255, 255));
    }
    PaintSoftBlob(img, 16, 16, 14, 14, PaintRgb(200, 230, 255, 120));
    return img;
}

CDemoImage MakeLeaf(DemoRgba c) {
    CDemoImage img(32, 32);
    std::vector<PaintPoint> leaf;
    // The upper edge runs left to right and the lower one back, which makes a single closed
    // outline. The sine is 0 at both ends, giving tips at x 4 and 28, and 1 at x 16, where the
    // leaf is 18 high.
    for (int i = 0; i <= 20; ++i) {
        const double t = Pi * i / 20;
        leaf.push_back({4 + 24 * i / 20.0, 16 - 9 * std::sin(t)});
    }
    for (int i = 20; i >= 0; --i) {
        const double t = Pi * i / 20;
        leaf.push_back({4 + 24 * i / 20.0, 16 + 9 * std::sin(t)});
    }
    PaintPolygon(img, leaf, [=](double x, double y) { return PaintShade(c, 1.15 - 0.3 * (x + y) / 56); });
    PaintLine(img, 2, 17, 28, 16, 1.2, PaintShade(c, 0.6));
    return img;
}

// A friendly little ghost with a gold coin in its arms.
CDemoImage MakeCoinGhost() {
    CDemoImage art(64, 76);
    std::vector<PaintPoint> body;
    for (int i = 0; i <= 24; ++i) {
        const double a = Pi + Pi * i / 24;
        body.push_back({32 + 22 * std::cos(a), 28 + 22 * std::sin(a)});
    }
    // The hem runs back from right to left; odd points drop from y 62 to 70, making four tips, and
    // closing the polygon draws the left side.
    for (int i = 0; i <= 8; ++i) body.push_back({54 - 44 * i / 8.0, 62.0 + ((i % 2) ? 8 : 0)});
    PaintPolygon(art, body, [](double x, double y) {
        return PaintMix(PaintRgb(252, 252, 255, 235), PaintRgb(190, 210, 240, 220), (x - 10 + y - 6) / 100);
    });
    PaintEllipse(art, 24, 26, 4, 5, Ink);
    PaintEllipse(art, 40, 26, 4, 5, Ink);
    PaintEllipse(art, 25, 24.5, 1.4, 1.4, PaintRgb(255, 255, 255));
    PaintEllipse(art, 41, 24.5, 1.4, 1.4, PaintRgb(255, 255, 255));
    PaintEllipse(art, 18, 33, 4, 2.5, PaintRgb(250, 150, 170, 180));
    PaintEllipse(art, 46, 33, 4, 2.5, PaintRgb(250, 150, 170, 180));
    PaintPolygon(art, {{27, 34}, {37, 34}, {32, 38}}, Ink);
    PaintEllipse(art, 32, 49, 12, 12, PaintRgb(170, 110, 20));
    PaintEllipse(art, 32, 49, 10, 10, [](double x, double y) {
        return PaintMix(PaintRgb(255, 236, 130), PaintRgb(220, 150, 30), (x - 22 + y - 39) / 40);
    });
    PaintText(&art, "$", 28, 54, 13, true, PaintRgb(170, 110, 20));
    PaintEllipse(art, 20, 48, 5, 4, PaintRgb(245, 248, 255));
    PaintEllipse(art, 44, 48, 5, 4, PaintRgb(245, 248, 255));
    return PaintOutlined(art, 1, PaintRgb(70, 80, 120, 200));
}

// Frame f of twelve of a coin turning about its vertical axis, 78 x 78.

// One frame of the calendar's turning gear; fourteen frames turn it by one tooth, so the loop is seamless.
CDemoImage MakeGear(int frame, bool winter) {
    CDemoImage art(128, 128);
    const int teeth = 12;
    const double turn = 2 * Pi / teeth * frame / 14.0;
    std::vector<PaintPoint> gear;
    // Four corners per tooth, 7.5 degrees apart: two on the outer radius 58, then two in the gap
    // at 46.
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = turn + 2 * Pi * i / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? 58 : 46;
        gear.push_back({64 + r * std::cos(a), 64 + r * std::sin(a)});
    }
    const DemoRgba metal = winter ? PaintRgb(190, 214, 236) : PaintRgb(214, 160, 60);
    PaintPolygon(art, gear, [=](double x, double y) { return PaintShade(metal, 1.2 - 0.45 * (x + y) / 256); });
    PaintEllipse(art, 64, 64, 30, 30, PaintShade(metal, 0.7));
    for (int i = 0; i < 4; ++i) {
        const double a = turn + Pi / 2 * i;
        PaintLine(art, 64, 64, 64 + 40 * std::cos(a), 64 + 40 * std::sin(a), 8, PaintShade(metal, 0.9));
    }
    PaintEllipse(art, 64, 64, 10, 10, PaintRgb(70, 50, 30));
    if (winter) {
        for (int i = 0; i < teeth; ++i) {
            // A tooth's top spans about 0.13 radians from its first corner, so adding 0.1 puts the
            // snow on it; including turn keeps it there as the gear moves.
            const double a = turn + 2 * Pi * i / teeth + 0.1;
            PaintEllipse(art, 64 + 56 * std::cos(a), 64 + 56 * std::sin(a), 4, 3, PaintRgb(255, 255, 255));
        }
    }
    return PaintOutlined(art, 1, Ink);
}

// The calendar's page for a season: its sign and its name.
CDemoImage MakeCalendarFace(int kind) {
    // kind indexes this table unchecked and must be 0 to 3: spring, summer, autumn, winter.
    static const char* const names[] = {"Spring", "Summer", "Autumn", "Winter"};
    CDemoImage img(256, 256);
    PaintRect(img, 8, 8, 248, 248, PaintRgb(120, 80, 40));
    PaintRect(img, 14, 14, 242, 242, PaintRgb(250, 242, 220));
    PaintRect(img, 14, 14, 242, 62, kind == 3 ? PaintRgb(70, 110, 180) : kind == 2 ? PaintRgb(200, 100, 40) : PaintRgb(80, 160, 80));
    // With a null image the call serves only to measure: a name 90 pixels wide would then start at
    // x 83 to be centred on 128.
    const int tw = PaintText(nullptr, names[kind], 0, 0, 30, true, Ink);
    PaintText(&img, names[kind], 128 - tw / 2.0, 50, 30, true, PaintRgb(255, 250, 230));
    if (kind == 0 || kind == 1) {
        for (int i = 0; i < 5; ++i) {
            const double a = 2 * Pi * i / 5;
            PaintEllipse(img, 128 + 30 * std::cos(a), 150 + 30 * std::sin(a), 24, 24, kind ? PaintRgb(250, 200, 60) : PaintRgb(250, 150, 190));
        }
        PaintEllipse(img, 128, 150, 18, 18, PaintRgb(250, 230, 90));
    } else if (kind == 2) {
        PaintImage(img, MakeLeaf(PaintRgb(230, 120, 40)), 58, 86, 4.4);
    } else {
        // The flake's near-white would hardly show on the cream page, so its colour is replaced
        // with blue while each pixel's alpha keeps the shape and soft edge.
        CDemoImage flake = MakeSnowflake();
        for (int y = 0; y < flake.Height(); ++y)
            for (int x = 0; x < flake.Width(); ++x) flake.At(x, y) = DemoRgba{90, 150, 220, flake.At(x, y).a};
        PaintImage(img, flake, 64, 86, 4.0);
    }
    return img;
}

// The flower bed's texture for a season.
CDemoImage MakeFlowerBed(int kind) {
    CDemoImage img(256, 128);
    const DemoRgba soil = kind == 3 ? PaintRgb(236, 242, 252) : PaintRgb(110, 76, 46);
    PaintRect(img, 0, 0, 256, 128, [=](double x, double y) { return PaintShade(soil, 0.9 + 0.2 * PaintNoise(x, y, 16, 61)); });
    const DemoRgba petals[4][2] = {{PaintRgb(250, 120, 160), PaintRgb(250, 230, 90)},
                                   {PaintRgb(240, 70, 60), PaintRgb(250, 250, 250)},
                                   {PaintRgb(240, 140, 40), PaintRgb(180, 60, 150)},
                                   {PaintRgb(210, 30, 40), PaintRgb(40, 110, 60)}};
    uint32_t seed = uint32_t(kind * 17 + 3);
    for (int i = 0; i < 70; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // x uses bits 8 to 15 of the state and y bits 18 to 24, so one step yields both without
        // shared bits.
        const double x = (seed >> 8) % 256, y = (seed >> 18) % 128;
        if (kind == 3) {
            PaintEllipse(img, x, y, 7, 4, petals[3][1]);
            PaintEllipse(img, x + 2, y - 2, 2.5, 2.5, petals[3][0]);
        } else {
            PaintEllipse(img, x, y + 4, 3, 6, PaintRgb(60, 140, 60));
            PaintEllipse(img, x, y, 6, 6, petals[kind][i % 2]);
            PaintEllipse(img, x, y, 2, 2, PaintRgb(250, 220, 80));
        }
    }
    // A round bed: the picture fades out toward an ellipse's edge.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            // u and v run from -1 to 1 across the picture, so d is 1 on the inscribed ellipse.
            // Alpha stays full up to d 5/6, about 91 percent of the way out, and reaches 0 at d 1,
            // which also clears the corners.
            const double u = (x + 0.5 - 128) / 128, v = (y + 0.5 - 64) / 64, d = u * u + v * v;
            DemoRgba& c = img.At(x, y);
            c.a = uint8_t(c.a * std::clamp((1 - d) * 6, 0.0, 1.0));
        }
    return img;
}

}  // namespace

// Each save stands to the left of && ok, so it runs even after an earlier failure; with the
// operands swapped, the first failure would skip the rest. A single false still makes the result
// false.
bool GenerateDemoWeather(const std::string& out) {
    bool ok = true;
    const CDemoImage ship = MakeShip();
    ok = PaintSave(ship, out, "graph\\city\\Ship.png") && ok;
    ok = PaintSave(Mirrored(ship), out, "graph\\city\\ShipLeft.png") && ok;
    ok = PaintSave(MakeBalloon(), out, "graph\\city\\Balloon.png") && ok;
    ok = PaintSave(MakePlane(), out, "graph\\city\\Plane.png") && ok;
    for (int i = 0; i < 3; ++i)
        ok = PaintSave(MakeRainCloud(i), out, "graph\\city\\weather\\rain_cloud_" + std::to_string(i + 1) + ".png") && ok;
    ok = PaintSave(MakeRainVeil(), out, "graph\\city\\weather\\rain_veil.png") && ok;
    ok = PaintSave(MakeRainbow(), out, "graph\\city\\weather\\rainbow.png") && ok;
    for (int i = 0; i < 4; ++i)
        ok = PaintSave(MakeSoftCloud(i, 256, 128, PaintRgb(255, 255, 255, 230)), out,
                       "graph\\city\\weather\\cloud_" + std::to_string(i + 1) + ".png") && ok;
    ok = PaintSave(MakeSoftCloud(9, 256, 128, PaintRgb(236, 240, 246, 110)), out, "graph\\city\\weather\\fog.png") && ok;
    ok = PaintSave(MakeSoftCloud(5, 64, 64, PaintRgb(200, 200, 206, 200)), out, "graph\\city\\weather\\smoke.png") && ok;
    {
        CDemoImage drop(8, 32);
        PaintPolygon(drop, {{4, 0}, {6, 24}, {4, 31}, {2, 24}}, [](double, double y) {
            return PaintRgb(200, 220, 255, int(60 + 160 * y / 32));
        });
        ok = PaintSave(drop, out, "graph\\city\\weather\\raindrop.png") && ok;
    }
    ok = PaintSave(MakeSnowflake(), out, "graph\\city\\weather\\snowflake.png") && ok;
    const DemoRgba leaves[3] = {PaintRgb(240, 140, 40), PaintRgb(200, 60, 40), PaintRgb(240, 200, 60)};
    for (int i = 0; i < 3; ++i) ok = PaintSave(MakeLeaf(leaves[i]), out, "graph\\city\\weather\\leaf_" + std::to_string(i + 1) + ".png") && ok;
    {
        CDemoImage sparkle(32, 32);
        PaintSoftBlob(sparkle, 16, 16, 15, 15, PaintRgb(255, 240, 180, 200));
        PaintPolygon(sparkle, {{16, 0}, {18, 14}, {32, 16}, {18, 18}, {16, 32}, {14, 18}, {0, 16}, {14, 14}}, PaintRgb(255, 255, 240));
        ok = PaintSave(sparkle, out, "graph\\city\\weather\\sparkle.png") && ok;
        // A beam's texture runs along it from the inner end (x 0) outward, soft across its width.
        CDemoImage beam(512, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 512; ++x) {
                // Three factors, each 0 to 1, scale the alpha: a curve across the width, a
                // straight fall along the length and a rise over the first twelfth, about 43
                // columns. Beside the middle line at x 256 this gives 127.
                const double u = std::fabs(y + 0.5 - 32) / 32, v = x / 512.0;
                beam.At(x, y) = PaintRgb(255, 246, 200, int(255 * (1 - u * u) * (1 - v) * std::min(1.0, v * 12)));
            }
        ok = PaintSave(beam, out, "graph\\city\\weather\\sunbeam.png") && ok;
    }
    ok = PaintSave(MakeCoinGhost(), out, "graph\\city\\coin_ghost.png") && ok;
    // File numbers start at 1 but frames at 0, so 001 holds the gear unturned.
    for (int f = 1; f <= 14; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "graph\\city\\anim\\calendar_gear_summer_%03d.png", f);
        ok = PaintSave(MakeGear(f - 1, false), out, name) && ok;
        std::snprintf(name, sizeof name, "graph\\city\\anim\\calendar_gear_winter_%03d.png", f);
        ok = PaintSave(MakeGear(f - 1, true), out, name) && ok;
    }
    // The scene textures get the summer set: index 1 for page and bed, and the gear without snow.
    ok = GenerateDemoCitySceneTextures(out, MakePlane(), MakeGear(0, false), MakeCalendarFace(1), MakeFlowerBed(1)) && ok;
    // Must keep the order of kind in MakeCalendarFace and MakeFlowerBed, or pictures would be
    // saved under another season's name.
    const char* const seasons[] = {"spring", "summer", "autumn", "winter"};
    for (int i = 0; i < 4; ++i) {
        ok = PaintSave(MakeCalendarFace(i), out, std::string("graph\\city\\anim\\city_calendar_") + seasons[i] + ".png") && ok;
        ok = PaintSave(MakeFlowerBed(i), out, std::string("graph\\city\\anim\\city_flowers_") + seasons[i] + ".png") && ok;
    }
    // The coin's twelve frames are the match-3 coin's own (DemoMatch3.cpp); the city's flying coins use them.
    return ok;
}
