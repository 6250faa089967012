// DemoBuildings.cpp: the thirty buildings of the demo city: their built looks and plots (each in a
// summer and a winter version), their strip icons, buy-menu pictures, the strip marks and
// "scenary\buildings.xml".
//
// Each building is drawn as a front elevation with a shaded side face, lit from the upper left, and
// given a dark outline so it reads against every season's ground. Winter versions carry snow on roofs
// and warm light in the windows, because the winter city is shown at dusk.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoCity.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

// Sites: back row on the river bank (base 568), front row below the street (base 676); building 1, the
// calendar, stands where the city menu's calendar click falls (1831..1980 x 443..586). No price is above
// 180: near the end the city menu asks a player holding more than 179 coins to buy before playing on.
const CityBuildingSite Sites[CityBuildings] = {
    {1, "Calendar", "The town calendar keeps the days and the seasons. Everything starts here.", 1905, 586, 149, 143, 10, {0, 0}},
    {2, "Living House", "A cosy cottage for the first townsfolk.", 300, 568, 130, 130, 20, {1, 0}},
    {3, "Nubium Workshop", "Where the cloud makers build their machines.", 200, 676, 150, 140, 30, {2, 0}},
    {4, "Aqueduct", "Fresh water for the whole town, carried on stone arches.", 100, 568, 190, 120, 40, {2, 0}},
    {5, "Nubium", "The cloud tower: soft white clouds drift over the town.", 500, 568, 110, 230, 50, {3, 0}},
    {6, "Imberium", "The rain tower waters the gardens.", 700, 568, 120, 210, 60, {5, 0}},
    {7, "Umbrella Pavilion", "Shelter from the rain, and rain for the town.", 600, 676, 160, 150, 70, {6, 0}},
    {8, "Academy", "Scholars study the weather under its dome.", 900, 568, 180, 190, 75, {4, 0}},
    {9, "Iridium", "The prism tower paints rainbows after the rain.", 1100, 568, 110, 250, 80, {7, 0}},
    {10, "Ventum", "The windmill brings the wind that moves the clouds.", 1000, 676, 150, 240, 100, {5, 0}},
    {11, "Bakery", "Warm bread every morning.", 800, 676, 140, 140, 90, {13, 0}},
    {12, "Market Hall", "Traders come from far away to sell their goods.", 1500, 568, 180, 140, 95, {11, 0}},
    {13, "Town House", "A tall house for a growing town.", 400, 676, 130, 170, 85, {2, 0}},
    {14, "Harbour", "A pier and a warehouse: the ship can sail the river.", 2740, 568, 190, 150, 110, {4, 0}},
    {15, "Balloon Field", "A hot-air balloon floats above the roofs.", 1200, 676, 150, 110, 55, {3, 0}},
    {16, "Chapel", "A quiet chapel with a bell in its spire.", 1300, 568, 140, 250, 120, {12, 0}},
    {17, "Florium", "A glass house full of flowers.", 1400, 676, 170, 130, 125, {9, 0}},
    {18, "Fructorium", "The orchard barn, full of apples and pears.", 1600, 676, 160, 140, 130, {17, 0}},
    {19, "Nebulum", "The fog tower breathes soft morning mist.", 1700, 568, 110, 220, 140, {6, 0}},
    {20, "Weather Station", "The observatory watches the sky.", 2110, 568, 150, 180, 150, {10, 19}},
    {21, "Airport", "A hangar and a runway beside the river.", 2320, 568, 200, 120, 155, {20, 0}},
    {22, "Control Tower", "Guides the plane safely home.", 2530, 568, 90, 230, 160, {21, 0}},
    {23, "Lighthouse", "Its light guides the ships at night.", 2960, 568, 90, 270, 165, {14, 0}},
    {24, "Plane", "The town's own plane takes off from here.", 2200, 676, 190, 100, 170, {22, 0}},
    {25, "Town Square", "A fountain square where the town meets.", 1800, 676, 180, 110, 170, {16, 0}},
    {26, "Melinium", "The honey house of the town's bees.", 2000, 676, 140, 130, 175, {18, 0}},
    {27, "Frigium", "The ice house keeps the cold for winter.", 2400, 676, 150, 140, 175, {20, 0}},
    {28, "Water Mill", "Its wheel turns with the river.", 2600, 676, 160, 170, 180, {14, 0}},
    {29, "Boiler House", "Keeps the whole town warm.", 2800, 676, 150, 230, 180, {27, 0}},
    {30, "Nixium", "The snow tower: winter comes to the town.", 3000, 676, 120, 260, 180, {29, 25}},
};

// Besides thin details such as pointers and ropes, this is the colour MakeBuildingPicture fades
// for the outline around each building.
const DemoRgba Ink = PaintRgb(44, 30, 24);
const DemoRgba Plaster = PaintRgb(238, 224, 192);
const DemoRgba Cream = PaintRgb(246, 238, 214);
const DemoRgba Brick = PaintRgb(184, 96, 66);
const DemoRgba Stone = PaintRgb(196, 188, 170);
const DemoRgba DarkStone = PaintRgb(140, 134, 124);
const DemoRgba Wood = PaintRgb(156, 104, 62);
const DemoRgba DarkWood = PaintRgb(104, 66, 40);
const DemoRgba RoofRed = PaintRgb(190, 66, 50);
const DemoRgba RoofBlue = PaintRgb(72, 100, 160);
const DemoRgba RoofGreen = PaintRgb(64, 132, 96);
const DemoRgba Slate = PaintRgb(96, 102, 120);
const DemoRgba Copper = PaintRgb(92, 170, 150);
const DemoRgba Gold = PaintRgb(246, 200, 80);
const DemoRgba Snow = PaintRgb(248, 252, 255);
const DemoRgba SnowShade = PaintRgb(200, 216, 236);

// The frame of a building inside its picture.
struct Frame {
    // L, R, T and B are the edges in picture pixels without the padding, cx is the middle, and w
    // and h are the site's own size. Buildings are measured from these edges, so a changed site
    // size moves the parts with it. Several details reach past the edges into the padding.
    double L, R, T, B, cx, w, h;
};

// The surface patterns known to WallShader; Plain leaves the shading alone.
enum Texture { Plain, Bricks, Planks, Blocks };

// The drawing kit shared by DrawBuilt and DrawPlot. It owns no picture: img and soft are
// references, so both images must outlive it. MakeBuildingPicture fills it as an aggregate, by
// position, so the order of the fields matters.
struct Painter {
    CDemoImage& img;
    bool winter;
    // Mist, steam and glows go on a layer of their own above the outline, which would darken their edges.
    CDemoImage& soft;
    // Whether to paint what the city's scenes show on this site (the calendar page, the parked plane):
    // the strip icons and buy-menu cards need it, the city pictures leave it to the scenes.
    bool sceneLook = true;

    void Soft(double cx, double cy, double rx, double ry, DemoRgba c) { PaintSoftBlob(soft, cx, cy, rx, ry, c); }

    // Front face lit from the left, with its surface pattern.
    static PaintShader WallShader(double x0, double y0, double x1, DemoRgba c, Texture tex) {
        // The shader captures by value because it is used after WallShader has returned and its
        // arguments are gone.
        return [=](double x, double y) {
            // Brightness falls from 1.10 at the left edge to 0.88 at the right one. The max keeps
            // a wall narrower than one pixel from dividing by zero.
            double f = 1.10 - 0.22 * (x - x0) / std::max(1.0, x1 - x0);
            if (tex == Bricks) {
                // Rows are 7 pixels high and bricks 14 wide, with odd rows moved by half a brick.
                // In row 0 the upright joints fall 0 and 14 pixels from the left edge; in row 1
                // the point at 7 gives (7 + 7) mod 14 = 0, so its joints lie between them.
                const int row = int((y - y0) / 7);
                const double bx = std::fmod(x - x0 + (row % 2) * 7, 14.0);
                if (std::fmod(y - y0, 7.0) < 1.2 || bx < 1.2) f *= 0.82;
            } else if (tex == Planks) {
                if (std::fmod(x - x0, 11.0) < 1.3) f *= 0.78;
            } else if (tex == Blocks) {
                // The same bond as for bricks, with courses 11 high and stones 20 wide, shifted by
                // 10.
                const int row = int((y - y0) / 11);
                const double bx = std::fmod(x - x0 + (row % 2) * 10, 20.0);
                if (std::fmod(y - y0, 11.0) < 1.3 || bx < 1.3) f *= 0.8;
            }
            return PaintShade(c, f);
        };
    }
    void Wall(double x0, double y0, double x1, double y1, DemoRgba c, Texture tex = Plain) {
        PaintRect(img, x0, y0, x1, y1, WallShader(x0, y0, x1, c, tex));
    }
    // The right-hand face, going back and up by depth d.
    void Side(double x1, double y0, double y1, double d, DemoRgba c) {
        // A slanted four-sided face: its far edge lies d to the right and d / 2 higher. A depth of
        // 14 moves it 14 across and 7 up. The shade of 0.66 is darker than any part of a plain
        // front wall.
        PaintPolygon(img, {{x1, y0}, {x1 + d, y0 - d * 0.5}, {x1 + d, y1 - d * 0.5}, {x1, y1}}, PaintShade(c, 0.66));
    }
    void Box(double x0, double y0, double x1, double y1, double d, DemoRgba c, Texture tex = Plain) {
        // The side goes first, so the front wall covers the seam they share.
        Side(x1, y0, y1, d, c);
        Wall(x0, y0, x1, y1, c, tex);
    }
    // A roof face with tile rows.
    void RoofFace(const std::vector<PaintPoint>& poly, DemoRgba c, double top, double lightX0, double lightX1) {
        PaintPolygon(img, poly, [=](double x, double y) {
            // lightX0 and lightX1 say where the light starts and ends, from 1.12 down to 0.82.
            // They are separate from the polygon so that a slope can be shaded over a span other
            // than its own width.
            double f = 1.12 - 0.3 * (x - lightX0) / std::max(1.0, lightX1 - lightX0);
            if (std::fmod(y - top, 8.0) < 1.6) f *= 0.8;
            return PaintShade(c, f);
        });
    }
    // Gable-ended roof over x0..x1, with its far slope going back by d.
    void Gable(double x0, double x1, double eave, double ridge, double oh, double d, DemoRgba c) {
        const double cx = (x0 + x1) / 2;
        // The far slope comes first in a darker tone, then the front triangle over it. The other
        // order would let the far slope's edge cut into the front.
        RoofFace({{cx, ridge}, {x1 + oh, eave}, {x1 + oh + d, eave - d * 0.5}, {cx + d, ridge - d * 0.5}},
                 PaintShade(c, 0.7), ridge, cx, x1 + d);
        RoofFace({{x0 - oh, eave}, {cx, ridge}, {x1 + oh, eave}}, c, ridge, x0, x1);
        PaintLine(img, x0 - oh, eave, x1 + oh, eave, 2.5, PaintShade(c, 0.55));
        if (winter) {
            // Snow covers the top 45 percent of the roof. With the ridge at y 40 and the eave at
            // 100 it ends at 40 + 60 * 0.45 = 67, and lx and rx are the points where the roof's
            // two edges cross that height.
            const double t = 0.45;
            const double ly = ridge + (eave - ridge) * t;
            const double lx = cx - (cx - x0 + oh) * t, rx = cx + (x1 + oh - cx) * t;
            std::vector<PaintPoint> cap = {{cx, ridge - 3}, {rx + 2, ly}};
            // The lower edge runs from right to left, since the outline has just come down the
            // right side; the other way round it would cross itself. Odd points hang 5 pixels down
            // and even ones 1, which makes four drips.
            for (int i = 8; i >= 0; --i) {
                const double x = lx + (rx - lx) * i / 8.0;
                cap.push_back({x, ly + ((i % 2) ? 5 : 1)});
            }
            cap.push_back({lx - 2, ly});
            PaintPolygon(img, cap, [=](double x, double) { return PaintMix(Snow, SnowShade, (x - lx) / (rx - lx)); });
            // The matching strip on the far slope, in the shaded snow colour. It follows the same
            // offset of d across and d / 2 up as the slope below it.
            PaintPolygon(img, {{cx, ridge - 3}, {cx + d, ridge - d * 0.5 - 3}, {rx + d + 2, ly - d * 0.5}, {rx + 2, ly}},
                         SnowShade);
        }
    }
    // A hipped roof seen from the eave side.
    void Hip(double x0, double x1, double eave, double top, double oh, double inset, DemoRgba c) {
        // The ridge is shorter than the eaves: inset draws each end in, while oh lets the eaves
        // stand out beyond the wall.
        RoofFace({{x0 - oh, eave}, {x1 + oh, eave}, {x1 - inset, top}, {x0 + inset, top}}, c, top, x0, x1);
        PaintLine(img, x0 - oh, eave, x1 + oh, eave, 2.5, PaintShade(c, 0.55));
        if (winter) {
            const double y = top + (eave - top) * 0.35;
            // k is how far down the roof the snow line lies, 0.35 here, and it places the ends of
            // that line on the sloping edges. With an inset of 22 and an overhang of 6 the left
            // end is x0 + 22 - 28 * 0.35 = x0 + 12.2. The eave must lie below the top, as k
            // divides by the difference.
            const double a = (x1 - inset - (x0 + inset)), k = (y - top) / (eave - top);
            const double lx = x0 + inset - (inset + oh) * k, rx = x1 - inset + (inset + oh) * k;
            std::vector<PaintPoint> cap = {{x0 + inset, top - 3}, {x1 - inset, top - 3}, {rx, y}};
            for (int i = 10; i >= 0; --i) cap.push_back({lx + (rx - lx) * i / 10.0, y + ((i % 2) ? 5 : 1)});
            (void)a;
            PaintPolygon(img, cap, [=](double x, double) { return PaintMix(Snow, SnowShade, (x - lx) / (rx - lx)); });
        }
    }
    // A pointed cone or spire, rounded by its shading.
    void Cone(double cx, double r, double eave, double tip, DemoRgba c) {
        PaintPolygon(img, {{cx - r, eave}, {cx, tip}, {cx + r, eave}}, [=](double x, double y) {
            // One strong fall of light, from 1.2 to 0.65 across the width, makes the flat triangle
            // look round.
            double f = 1.2 - 0.55 * (x - (cx - r)) / (2 * r);
            if (std::fmod(y - tip, 9.0) < 1.5) f *= 0.85;
            return PaintShade(c, f);
        });
        if (winter) {
            // The sides are straight, so 30 percent of the way down from the tip the cone has 30
            // percent of its radius. The snow is one pixel wider there, so no roof colour shows at
            // its edge.
            const double y = tip + (eave - tip) * 0.3, rr = r * 0.3;
            PaintPolygon(img, {{cx, tip - 2}, {cx + rr + 1, y}, {cx, y + 4}, {cx - rr - 1, y}}, Snow);
        }
    }
    // A half dome sitting on baseY.
    void Dome(double cx, double r, double ry, double baseY, DemoRgba c) {
        std::vector<PaintPoint> poly;
        // Thirty-three points along the upper half of an ellipse, from the right end over the top
        // to the left. The sine is subtracted because y grows downwards, and the straight base
        // comes from closing the polygon.
        for (int i = 0; i <= 32; ++i) {
            const double a = 3.141592653589793 * i / 32;
            poly.push_back({cx + r * std::cos(a), baseY - ry * std::sin(a)});
        }
        PaintPolygon(img, poly, [=](double x, double y) {
            // u runs from -1 to 1 across the dome and v from 0 at the base to 1 at the top, so
            // light and ribs scale with any dome.
            const double u = (x - cx) / r, v = (baseY - y) / ry;
            double f = 1.25 - 0.45 * (u + 1) / 2 - 0.1 * (1 - v);
            // u * 3 + 3 goes from 0 to 6 and passes a half six times, which gives six thin upright
            // ribs.
            if (std::fabs(std::fmod(u * 3 + 3, 1.0) - 0.5) < 0.04) f *= 0.85;
            return PaintShade(c, f);
        });
        PaintEllipse(img, cx - r * 0.35, baseY - ry * 0.65, r * 0.18, ry * 0.12, PaintFade(PaintRgb(255, 255, 255), 0.45));
        if (winter) {
            std::vector<PaintPoint> cap;
            // The outer edge of the snow, a little outside the dome. Points 0 to 3 and 29 to 32
            // are left out, so both feet of the dome stay bare.
            for (int i = 4; i <= 28; ++i) {
                const double a = 3.141592653589793 * i / 32;
                cap.push_back({cx + r * std::cos(a) * 1.02, baseY - ry * std::sin(a) - 2});
            }
            // Back along a smaller arc, in the opposite direction so that the outline closes
            // without crossing. Each index divisible by 3 is set 3 pixels higher, which makes the
            // lower edge uneven.
            for (int i = 28; i >= 4; --i) {
                const double a = 3.141592653589793 * i / 32;
                cap.push_back({cx + r * 0.8 * std::cos(a), baseY - ry * 0.72 * std::sin(a) - ((i % 3) ? 0 : 3)});
            }
            PaintPolygon(img, cap, Snow);
        }
    }
    // A flat roof edge with snow in winter.
    void FlatTop(double x0, double x1, double y, DemoRgba c) {
        // The roof edge rises 5 pixels above y and stands out 3 to each side, so it covers the top
        // of whatever it is drawn on.
        PaintRect(img, x0 - 3, y - 5, x1 + 3, y, PaintShade(c, 0.8));
        if (winter) {
            PaintRect(img, x0 - 3, y - 10, x1 + 3, y - 4, Snow);
            // Small blobs 13 pixels apart break the straight lower edge of the snow.
            for (double x = x0 + 4; x < x1; x += 13) PaintEllipse(img, x, y - 4, 3, 4, Snow);
        }
    }
    void Crenels(double x0, double x1, double y, double size, DemoRgba c) {
        for (double x = x0; x + size <= x1 + 0.5; x += size * 2) {
            Wall(x, y - size, x + size, y, c, Blocks);
            if (winter) PaintRect(img, x, y - size - 3, x + size, y - size + 1, Snow);
        }
    }
    // A window: light frame, glass with a reflection by day, warm light in the winter dusk.
    void Window(double x, double y, double w, double h, bool arched = false) {
        std::vector<PaintPoint> shape;
        // Refills the one shared shape for a given margin. It is called twice, with 2.2 for the
        // frame and with 0 for the glass, and each polygon is painted before the next call clears
        // the points.
        auto outline = [&](double grow) {
            shape.clear();
            shape.push_back({x - grow, y + h + grow});
            shape.push_back({x + w + grow, y + h + grow});
            if (arched) {
                // The arch is a half circle as wide as the window, centred w / 2 below y, so its
                // crown still touches y. A 14 wide window spends its top 7 pixels on the arch; h
                // must be larger than that for upright sides to remain.
                for (int i = 0; i <= 12; ++i) {
                    const double a = 3.141592653589793 * i / 12;
                    shape.push_back({x + w / 2 + (w / 2 + grow) * std::cos(a), y + w / 2 - (w / 2 + grow) * std::sin(a)});
                }
            } else {
                shape.push_back({x + w + grow, y - grow});
                shape.push_back({x - grow, y - grow});
            }
        };
        outline(2.2);
        PaintPolygon(img, shape, Cream);
        outline(0);
        if (winter) {
            // The glow goes on the soft layer, which is laid over the outlined art later, so its
            // light also falls on the wall around the frame.
            Soft(x + w / 2, y + h / 2, w * 1.6, h * 1.3, PaintRgb(255, 200, 90, 90));
            PaintPolygon(img, shape, [=](double, double yy) {
                return PaintMix(PaintRgb(255, 236, 150), PaintRgb(240, 150, 50), (yy - y) / h);
            });
        } else {
            PaintPolygon(img, shape, [=](double xx, double yy) {
                const double t = (yy - y) / h;
                DemoRgba c = PaintMix(PaintRgb(120, 170, 210), PaintRgb(40, 64, 104), t);
                // A slanting bright band, the reflection. In a window 20 wide it covers 0.6 to 5.4
                // at the top and moves 0.6 to the right with each pixel down.
                if (std::fabs((xx - x) - (yy - y) * 0.6 - w * 0.15) < w * 0.12) c = PaintShade(c, 1.35);
                return c;
            });
        }
        // In an arched window the upright bar starts lower, so it does not poke out above the
        // curve.
        PaintLine(img, x + w / 2, y + (arched ? w * 0.2 : 0), x + w / 2, y + h, 1.6, Cream);
        // Low windows get no crossbar: the 10 pixel ones of the market hall and the harbour would
        // be crowded by it.
        if (h > 14) PaintLine(img, x, y + h * 0.55, x + w, y + h * 0.55, 1.6, Cream);
        PaintRect(img, x - 3, y + h + 1, x + w + 3, y + h + 4, PaintShade(Stone, 0.9));
    }
    void Windows(double x0, double x1, double y0, double y1, int cols, int rows, double w, double h, bool arched = false) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // The area is divided into equal cells and each window sits in the middle of its
                // own. Two columns between 0 and 100 have their centres at 25 and 75, so the outer
                // margins are half the gap between centres.
                const double cx = x0 + (x1 - x0) * (c + 0.5) / cols;
                const double cy = y0 + (y1 - y0) * (r + 0.5) / rows;
                Window(cx - w / 2, cy - h / 2, w, h, arched);
            }
        }
    }
    void Door(double cx, double base, double w, double h, DemoRgba c = Wood) {
        std::vector<PaintPoint> poly = {{cx - w / 2, base}, {cx + w / 2, base}};
        // The base corners are already in the list, left then right, so the arch has to continue
        // from right to left. Its radius is w / 2 and its crown lies h above the base.
        for (int i = 0; i <= 12; ++i) {
            const double a = 3.141592653589793 * i / 12;
            poly.push_back({cx + w / 2 * std::cos(a), base - h + w / 2 - w / 2 * std::sin(a)});
        }
        PaintPolygon(img, poly, [=](double x, double) {
            // x - cx + w / 2 is the distance from the door's left edge, used both for the fall of
            // light and for the 6 pixel boards.
            double f = 1.05 - 0.2 * (x - cx + w / 2) / w;
            if (std::fmod(x - cx + w / 2, 6.0) < 1) f *= 0.8;
            return PaintShade(c, f);
        });
        PaintEllipse(img, cx + w * 0.28, base - h * 0.42, 1.6, 1.6, Gold);
        // The doorstep, 4 pixels wider than the door on each side and painted last so that it
        // covers the door's foot.
        PaintRect(img, cx - w / 2 - 4, base - 3, cx + w / 2 + 4, base, DarkStone);
    }
    void Chimney(double x, double top, double bottom, double w) {
        Box(x, top, x + w, bottom, 4, Brick, Bricks);
        // A cap 2 pixels wider than the shaft on both sides; in winter the snow sits on it and
        // overlaps it by a pixel.
        PaintRect(img, x - 2, top - 4, x + w + 2, top, DarkStone);
        if (winter) PaintRect(img, x - 2, top - 8, x + w + 2, top - 3, Snow);
    }
    void Flag(double x, double top, DemoRgba c) {
        PaintLine(img, x, top, x, top + 30, 2, DarkWood);
        PaintPolygon(img, {{x + 1, top}, {x + 22, top + 5}, {x + 1, top + 11}}, c);
    }
};

std::string Padded(int n) {
    // Gives 7 as "07", so file names sort in building order. The names in the XML and those of the
    // saved pictures both come from here and therefore agree.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Draws building n into its frame.
void DrawBuilt(Painter& p, int n, const Frame& f) {
    const double L = f.L, R = f.R, T = f.T, B = f.B, cx = f.cx, w = f.w, h = f.h;
    CDemoImage& img = p.img;
    // Each case paints from back to front in p.img, so later calls hide earlier ones, and sends
    // mist and glows to p.soft. A number without a case leaves both layers empty.
    switch (n) {
    case 1: {  // calendar pavilion: a stone arch holding a great calendar disc
        p.Box(L + 12, B - 70, R - 12, B, 8, Stone, Blocks);
        p.Door(cx, B, 30, 44, DarkWood);
        p.Cone(cx, 22, T + 6, T - 18, RoofRed);
        // The slab the calendar scene's page and gear hang on.
        p.Wall(cx - 56, T + 2, cx + 56, T + 104, DarkStone, Blocks);
        // The city picture stops at the bare slab, because the calendar scene brings the page.
        // With sceneLook the dial and its hands are painted too.
        if (!p.sceneLook) break;
        PaintEllipse(img, cx, T + 52, 52, 52, PaintShade(Gold, 0.7));
        PaintEllipse(img, cx, T + 52, 46, 46, [=](double x, double y) {
            return PaintShade(Cream, 1.05 - 0.15 * ((x - cx) + (y - T - 52)) / 60);
        });
        // Twelve dots, 30 degrees apart on a circle of 36. Those whose index divides by 3 are red,
        // which marks the quarters.
        for (int i = 0; i < 12; ++i) {
            const double a = 6.283185307179586 * i / 12;
            PaintEllipse(img, cx + 36 * std::cos(a), T + 52 + 36 * std::sin(a), 4, 4,
                         i % 3 == 0 ? RoofRed : PaintRgb(80, 90, 130));
        }
        PaintLine(img, cx, T + 52, cx + 20, T + 36, 3, Ink);
        PaintLine(img, cx, T + 52, cx - 4, T + 24, 2.5, Ink);
        PaintEllipse(img, cx, T + 52, 5, 5, Gold);
        break;
    }
    case 2:  // cottage
        // The wall ends 18 short of R so that the side face, 14 deep, still fits within the frame.
        // Other buildings drawn with Box leave such a margin on the right for the same purpose.
        p.Box(L + 8, B - 72, R - 18, B, 14, Plaster, Planks);
        p.Gable(L + 8, R - 18, B - 72, T + 6, 8, 14, RoofRed);
        // After the gable, so the chimney stands in front of the roof; its shaft ends at T + 52,
        // on the roof face.
        p.Chimney(R - 48, T + 24, T + 52, 10);
        p.Windows(L + 12, R - 22, B - 64, B - 36, 2, 1, 18, 20);
        p.Door(cx - 5, B, 22, 32);
        break;
    case 3:  // workshop with a cloud funnel
        p.Box(L + 6, B - 80, R - 14, B, 12, Brick, Bricks);
        p.Hip(L + 6, R - 14, B - 80, B - 112, 6, 22, Slate);
        p.Box(R - 52, T + 4, R - 32, B - 100, 5, DarkStone, Blocks);
        p.Soft(R - 40, T + 2, 22, 12, PaintRgb(255, 255, 255, 200));
        p.Soft(R - 26, T - 6, 16, 10, PaintRgb(255, 255, 255, 170));
        p.Windows(L + 10, R - 18, B - 70, B - 40, 3, 1, 18, 22, true);
        p.Door(L + 30, B, 24, 34, DarkWood);
        break;
    case 4: {  // aqueduct: arches on pillars with the water channel on top
        // top is the line where the arches' masonry begins and spring the height where they start
        // to curve. With h = 120 that is B - 86 and B - 40.
        const double top = B - h + 34, spring = B - 40;
        // Five pillars at the quarter points, both ends included; on a site 190 wide they stand
        // 47.5 apart.
        for (int i = 0; i <= 4; ++i) {
            const double x = L + i * w / 4;
            p.Wall(x - 8, top, x + 8, B, Stone, Blocks);
        }
        for (int i = 0; i < 4; ++i) {
            const double x0 = L + i * w / 4 + 8, x1 = L + (i + 1) * w / 4 - 8, mx = (x0 + x1) / 2, rx = (x1 - x0) / 2;
            // The stone above one opening: up the right side, across, down the left, then back
            // along the arch from left to right. The crown stops at top + 8, so 8 pixels of stone
            // are left over each opening.
            std::vector<PaintPoint> span = {{x1, spring}, {x1, top}, {x0, top}, {x0, spring}};
            for (int k = 0; k <= 16; ++k) {
                const double a = 3.141592653589793 * k / 16;
                span.push_back({mx - rx * std::cos(a), spring - (spring - top - 8) * std::sin(a)});
            }
            // The shader is spread over the whole aqueduct and not over one arch, so the light
            // falls off once from L to R and the courses line up from arch to arch.
            PaintPolygon(img, span, Painter::WallShader(L, top, R, Stone, Blocks));
        }
        // The channel is painted after pillars and arches and reaches 4 pixels below their top,
        // which hides the joints.
        p.Wall(L - 4, B - h + 20, R + 4, top + 4, PaintShade(Stone, 1.05), Blocks);
        PaintRect(img, L - 4, B - h + 16, R + 4, B - h + 22, PaintRgb(90, 160, 220));
        if (p.winter) PaintRect(img, L - 4, B - h + 12, R + 4, B - h + 18, Snow);
        break;
    }
    case 5: {  // cloud tower: a slim tower with a white cloud bowl
        p.Box(cx - 22, T + 80, cx + 22, B, 10, Cream, Blocks);
        p.Windows(cx - 22, cx + 22, T + 100, B - 40, 1, 3, 14, 22, true);
        p.Door(cx, B, 22, 32);
        PaintPolygon(img, {{cx - 48, T + 56}, {cx + 48, T + 56}, {cx + 26, T + 84}, {cx - 26, T + 84}},
                     [=](double x, double) { return PaintShade(RoofBlue, 1.15 - 0.3 * (x - cx + 48) / 96); });
        // Three overlapping clouds on the soft layer. They are laid over the finished bowl, so its
        // rim disappears into them.
        p.Soft(cx - 18, T + 40, 34, 26, PaintRgb(255, 255, 255, 240));
        p.Soft(cx + 18, T + 34, 36, 28, PaintRgb(255, 255, 255, 240));
        p.Soft(cx, T + 22, 34, 26, PaintRgb(255, 255, 255, 250));
        break;
    }
    case 6: {  // rain tower: a water tank on a stone tower
        p.Box(cx - 24, T + 90, cx + 24, B, 10, Stone, Blocks);
        p.Windows(cx - 24, cx + 24, T + 110, B - 40, 1, 2, 14, 24);
        p.Door(cx, B, 22, 30);
        p.Box(cx - 44, T + 30, cx + 40, T + 90, 10, RoofBlue, Planks);
        // Iron hoops every 16 pixels, at T + 40, 56, 72 and 88.
        for (double y = T + 40; y < T + 90; y += 16) PaintRect(img, cx - 44, y, cx + 40, y + 3, DarkStone);
        p.Cone(cx, 50, T + 32, T + 2, Slate);
        for (int i = 0; i < 3; ++i)
            PaintEllipse(img, cx - 30 + i * 28, T + 96 + i * 4, 3, 6, PaintRgb(110, 170, 240));
        break;
    }
    case 7: {  // umbrella pavilion: a round roof like an open umbrella on posts
        for (double x : {L + 22, cx, R - 22}) p.Wall(x - 4, B - 70, x + 4, B, Wood, Planks);
        PaintRect(img, L + 10, B - 30, R - 10, B - 26, DarkWood);
        std::vector<PaintPoint> top;
        for (int i = 0; i <= 40; ++i) {
            const double a = 3.141592653589793 * i / 40;
            top.push_back({cx + (w / 2) * std::cos(a), B - 72 - 60 * std::sin(a)});
        }
        for (int i = 8; i >= 0; --i) {
            const double x = cx - w / 2 + w * i / 8.0;
            top.push_back({x, B - 72 + ((i % 2) ? 0 : 10)});
        }
        const DemoRgba stripes[2] = {RoofRed, Cream};
        PaintPolygon(img, top, [=](double x, double y) {
            // Eight gores of w / 8, 20 pixels on this site, in alternating colours. The index is
            // counted from the canopy's left end, so the leftmost is red.
            const int k = int((x - cx + w / 2) / (w / 8));
            DemoRgba c = stripes[k % 2];
            return PaintShade(c, 1.1 - 0.3 * (x - L) / w - 0.1 * (B - 72 - y) / 60);
        });
        if (p.winter) {
            std::vector<PaintPoint> cap;
            // Snow as on Dome: out along a slightly raised arc, leaving the ends bare, and back
            // along a flatter one in the opposite direction.
            for (int i = 6; i <= 34; ++i) {
                const double a = 3.141592653589793 * i / 40;
                cap.push_back({cx + (w / 2) * std::cos(a), B - 74 - 60 * std::sin(a)});
            }
            for (int i = 34; i >= 6; --i) {
                const double a = 3.141592653589793 * i / 40;
                cap.push_back({cx + (w / 2) * 0.86 * std::cos(a), B - 66 - 48 * std::sin(a) - (i % 4 ? 0 : 3)});
            }
            PaintPolygon(img, cap, Snow);
        }
        PaintLine(img, cx, B - 132, cx, B - 150, 3, DarkWood);
        PaintEllipse(img, cx, B - 151, 4, 4, Gold);
        break;
    }
    case 8:  // academy: columns, pediment and a green dome
        p.Box(L + 6, B - 96, R - 14, B, 12, Cream, Blocks);
        for (int i = 0; i < 5; ++i) {
            // Five columns, the first 18 from L and the last 26 from R, because the front wall
            // ends 14 before R. At a width of 180 they stand 34 apart.
            const double x = L + 18 + i * (w - 44) / 4;
            p.Wall(x - 6, B - 88, x + 6, B - 6, PaintShade(Cream, 1.1));
        }
        p.Door(cx - 4, B, 26, 44, DarkWood);
        PaintPolygon(img, {{L, B - 96}, {R - 8, B - 96}, {cx - 4, B - 124}}, PaintShade(Cream, 0.92));
        PaintLine(img, L, B - 96, R - 8, B - 96, 3, DarkStone);
        // The drum is painted over the pediment's tip, and the dome's base at B - 148 lies 2
        // pixels below the drum's top, so no gap opens between them.
        p.Wall(cx - 38, B - 150, cx + 30, B - 118, Cream, Blocks);
        p.Dome(cx - 4, 40, 40, B - 148, Copper);
        PaintLine(img, cx - 4, T + 4, cx - 4, T + 20, 3, Gold);
        break;
    case 9: {  // prism tower: a glass point that splits the light
        p.Box(cx - 26, T + 110, cx + 26, B, 10, PaintRgb(210, 214, 236), Blocks);
        p.Windows(cx - 26, cx + 26, T + 130, B - 44, 1, 2, 16, 24, true);
        p.Door(cx, B, 22, 30);
        PaintPolygon(img, {{cx - 34, T + 112}, {cx, T + 6}, {cx + 34, T + 112}}, [=](double x, double y) {
            const double t = (x - cx + 34) / 68;
            const DemoRgba bands[6] = {PaintRgb(240, 90, 90), PaintRgb(250, 170, 60), PaintRgb(250, 230, 90),
                                       PaintRgb(110, 210, 110), PaintRgb(90, 150, 240), PaintRgb(160, 110, 220)};
            // t runs from 0 to 1 across the prism's foot and picks one of six colours; the middle,
            // 0.5, gives band 3. The clamp is needed because t = 1 would give 6, one past the end,
            // and a point left of the foot a negative index.
            DemoRgba c = bands[std::clamp(int(t * 6), 0, 5)];
            // The white share falls from 0.35 at T to about 0.05 at the foot, so the point looks
            // brightest.
            c = PaintMix(c, PaintRgb(255, 255, 255), 0.35 - 0.3 * (y - T) / 110);
            return c;
        });
        p.Soft(cx, T + 20, 26, 26, PaintRgb(255, 255, 255, 160));
        break;
    }
    case 10: {  // windmill: a tapered tower with four sails
        // The tower narrows from 68 pixels at the base to 44 under the cap, so it is a polygon
        // with its own shader; Wall paints upright rectangles.
        PaintPolygon(img, {{cx - 34, B}, {cx + 34, B}, {cx + 22, T + 90}, {cx - 22, T + 90}},
                     [=](double x, double y) {
                         double fl = 1.12 - 0.3 * (x - cx + 34) / 68;
                         if (std::fmod(y, 12.0) < 1.4) fl *= 0.85;
                         return PaintShade(Cream, fl);
                     });
        p.Cone(cx, 30, T + 92, T + 56, RoofRed);
        p.Door(cx, B, 22, 34, DarkWood);
        p.Window(cx - 8, T + 120, 16, 20, true);
        const double hx = cx, hy = T + 80;
        // Four sails a quarter turn apart. The start of 0.5 radian tilts the cross, so it does not
        // stand exactly upright.
        for (int i = 0; i < 4; ++i) {
            const double a = 0.5 + 1.5707963 * i;
            const double ex = hx + 74 * std::cos(a), ey = hy + 74 * std::sin(a);
            // The direction at right angles to the spar. The cloth lies along one side of it,
            // starting 16 from the hub, and widens from 12 there to 16 at the tip.
            const double nx = -std::sin(a), ny = std::cos(a);
            PaintLine(img, hx, hy, ex, ey, 3, DarkWood);
            PaintPolygon(img, {{hx + 16 * std::cos(a), hy + 16 * std::sin(a)}, {ex, ey},
                               {ex + 16 * nx, ey + 16 * ny}, {hx + 16 * std::cos(a) + 12 * nx, hy + 16 * std::sin(a) + 12 * ny}},
                         [=](double x, double y) {
                             double fl = 1.0;
                             if (std::fmod(x + y, 8.0) < 1.2) fl = 0.75;
                             return PaintShade(Cream, fl);
                         });
        }
        // The hub is painted after the loop, so it covers the four inner ends of the spars.
        PaintEllipse(img, hx, hy, 6, 6, DarkWood);
        break;
    }
    case 11:  // bakery with a pretzel sign
        p.Box(L + 8, B - 86, R - 16, B, 12, PaintRgb(240, 206, 160), Planks);
        p.Gable(L + 8, R - 16, B - 86, T + 10, 8, 12, PaintRgb(170, 90, 50));
        p.Chimney(L + 24, T + 30, T + 60, 12);
        p.Soft(L + 30, T + 14, 14, 10, PaintRgb(240, 240, 240, 150));
        p.Window(L + 16, B - 64, 40, 30);
        p.Door(R - 42, B, 24, 36);
        PaintEllipse(img, cx, B - 100, 11, 9, PaintRgb(200, 140, 60));
        PaintEllipse(img, cx, B - 100, 6, 4, PaintRgb(240, 206, 160));
        PaintRect(img, L + 10, B - 80, R - 18, B - 74, PaintRgb(220, 80, 70));
        break;
    case 12:  // market hall: an arcade under a long roof
        p.Box(L + 4, B - 86, R - 14, B, 10, PaintRgb(226, 196, 150), Blocks);
        // Four stalls: a round top and a rectangle of the same dark colour make one arched
        // opening, and the crate with its fruit is painted into it. On a site 180 wide the stalls
        // stand about 43 apart.
        for (int i = 0; i < 4; ++i) {
            const double x = L + 22 + i * (w - 52) / 3;
            PaintEllipse(img, x, B - 44, 14, 16, PaintRgb(70, 56, 48));
            PaintRect(img, x - 14, B - 44, x + 14, B, PaintRgb(70, 56, 48));
            PaintRect(img, x - 10, B - 18, x + 10, B - 8, PaintRgb(230, 170, 60));
            PaintEllipse(img, x - 4, B - 20, 4, 4, PaintRgb(220, 70, 60));
            PaintEllipse(img, x + 5, B - 20, 4, 4, PaintRgb(120, 190, 80));
        }
        p.Windows(L + 6, R - 16, B - 82, B - 66, 5, 1, 14, 10);
        p.Hip(L + 4, R - 14, B - 86, T + 20, 8, 20, RoofRed);
        // The pole begins 14 above T, outside the frame, and depends on the space SitePadTop adds
        // to the picture.
        p.Flag(cx, T - 14, PaintRgb(70, 120, 200));
        break;
    case 13:  // town house: three storeys
        p.Box(L + 10, B - 130, R - 18, B, 12, PaintRgb(200, 150, 170), Plain);
        p.Gable(L + 10, R - 18, B - 130, T + 4, 6, 12, RoofBlue);
        p.Windows(L + 10, R - 18, B - 124, B - 44, 2, 3, 16, 20);
        p.Door(cx - 4, B, 22, 34);
        p.Chimney(R - 44, T + 20, T + 44, 9);
        break;
    case 14:  // harbour: warehouse, pier and a crane
        p.Box(L + 4, B - 80, L + 110, B, 10, Brick, Bricks);
        p.Gable(L + 4, L + 110, B - 80, B - 118, 6, 10, Slate);
        PaintRect(img, L + 38, B - 54, L + 76, B, PaintRgb(90, 60, 40));
        p.Windows(L + 4, L + 110, B - 74, B - 58, 3, 1, 12, 10);
        PaintRect(img, L + 110, B - 18, R, B - 10, Wood);
        // The piles end 6 below the base line, in the bottom padding, as if they stood in the
        // water.
        for (double x = L + 120; x < R; x += 18) PaintRect(img, x, B - 12, x + 4, B + 6, DarkWood);
        // The crane, from mast to jib to rope to crate. Each part starts where the one before
        // ends, so moving the mast means moving the rest.
        PaintLine(img, R - 30, B - 18, R - 30, T + 10, 5, PaintRgb(200, 120, 40));
        PaintLine(img, R - 30, T + 12, R - 80, T + 20, 4, PaintRgb(200, 120, 40));
        PaintLine(img, R - 76, T + 20, R - 76, T + 60, 1.5, Ink);
        PaintRect(img, R - 86, T + 60, R - 66, T + 74, Wood);
        break;
    case 15:  // balloon field: a launch platform with a basket and a sack pile
        p.Wall(L + 10, B - 26, R - 10, B - 14, Wood, Planks);
        for (double x = L + 16; x < R - 10; x += 30) PaintRect(img, x, B - 14, x + 5, B, DarkWood);
        PaintPolygon(img, {{cx - 20, B - 58}, {cx + 20, B - 58}, {cx + 16, B - 28}, {cx - 16, B - 28}},
                     [](double x, double y) {
                         return PaintShade(Wood, (std::fmod(x + y, 6.0) < 1.5) ? 0.8 : 1.05);
                     });
        // The two ropes spread upwards from the basket's rim and end at B - 100. No balloon is
        // painted in this picture.
        PaintLine(img, cx - 20, B - 58, cx - 30, B - 100, 1.5, Ink);
        PaintLine(img, cx + 20, B - 58, cx + 30, B - 100, 1.5, Ink);
        PaintEllipse(img, L + 28, B - 34, 12, 9, PaintRgb(200, 180, 130));
        PaintEllipse(img, R - 26, B - 34, 12, 9, PaintRgb(200, 180, 130));
        p.Flag(R - 20, T + 20, RoofRed);
        break;
    case 16:  // chapel with a spire
        p.Box(L + 8, B - 100, R - 48, B, 12, Cream, Blocks);
        p.Gable(L + 8, R - 48, B - 100, B - 140, 6, 12, Slate);
        // The tower starts 6 pixels inside the nave's right end and is painted after it, so it
        // hides both the wall's side face and the end of the roof.
        p.Box(R - 54, B - 170, R - 18, B, 8, Cream, Blocks);
        p.Cone(R - 36, 22, B - 168, T + 6, Slate);
        PaintLine(img, R - 36, T + 8, R - 36, T - 12, 2.5, Gold);
        PaintLine(img, R - 43, T - 4, R - 29, T - 4, 2.5, Gold);
        p.Window(R - 44, B - 160, 16, 24, true);
        p.Windows(L + 8, R - 48, B - 90, B - 46, 2, 1, 14, 34, true);
        p.Door(R - 36, B, 22, 38, DarkWood);
        PaintEllipse(img, (L + R - 40) / 2, B - 120, 8, 8, PaintRgb(160, 120, 200));
        break;
    case 17:  // glass house full of flowers
        PaintPolygon(img, {{L + 6, B}, {R - 10, B}, {R - 10, B - 64}, {cx - 2, T + 6}, {L + 6, B - 64}},
                     [=](double x, double y) {
                         DemoRgba c = PaintMix(PaintRgb(190, 236, 240), PaintRgb(110, 170, 190), (y - T) / h);
                         // Glazing bars every 20 pixels across and 22 down replace the glass
                         // colour, and do not shade it, so they stay equally light over the whole
                         // front.
                         if (std::fmod(x - L, 20.0) < 2 || std::fmod(y - T, 22.0) < 2) c = PaintRgb(240, 244, 240);
                         return c;
                     });
        for (int i = 0; i < 9; ++i) {
            const double x = L + 18 + i * (w - 36) / 8;
            const DemoRgba cols[3] = {PaintRgb(240, 90, 120), PaintRgb(250, 210, 70), PaintRgb(180, 110, 230)};
            // i % 3 sets both the height and the colour: stems reach 22, 28 or 34 above the base,
            // and each height has its own flower colour.
            PaintLine(img, x, B - 4, x, B - 22 - (i % 3) * 6, 2, PaintRgb(60, 140, 60));
            PaintEllipse(img, x, B - 24 - (i % 3) * 6, 6, 6, cols[i % 3]);
        }
        PaintRect(img, L + 4, B - 6, R - 8, B, DarkStone);
        // A thin chevron along both roof edges. Its inner tip lies 12 below the outer one, so the
        // snow is thickest at the ridge and runs out to nothing at the eaves.
        if (p.winter) PaintPolygon(img, {{L + 2, B - 64}, {cx - 2, T + 2}, {R - 6, B - 64}, {cx - 2, T + 14}}, Snow);
        break;
    case 18:  // orchard barn
        p.Box(L + 8, B - 84, R - 18, B, 12, PaintRgb(176, 60, 48), Planks);
        p.Gable(L + 8, R - 18, B - 84, T + 10, 8, 12, Slate);
        PaintRect(img, cx - 28, B - 60, cx + 18, B, PaintRgb(120, 40, 30));
        PaintLine(img, cx - 28, B - 60, cx + 18, B, 3, Cream);
        PaintLine(img, cx + 18, B - 60, cx - 28, B, 3, Cream);
        p.Window(cx - 14, T + 44, 18, 18);
        for (int i = 0; i < 3; ++i) {
            PaintRect(img, R - 20 + i * 0, B - 16 - i * 0, R - 4, B, Wood);
            PaintEllipse(img, R - 16, B - 18, 4, 4, PaintRgb(220, 60, 50));
            PaintEllipse(img, R - 8, B - 19, 4, 4, PaintRgb(150, 200, 70));
        }
        break;
    case 19: {  // fog tower: a round tower breathing mist
        p.Wall(cx - 26, T + 60, cx + 26, B, PaintRgb(170, 190, 200), Blocks);
        p.Windows(cx - 26, cx + 26, T + 80, B - 44, 1, 3, 14, 20, true);
        p.Door(cx, B, 22, 30);
        // The dome's base lies 2 pixels below the top of the wall, so the two overlap without a
        // gap.
        p.Dome(cx, 34, 30, T + 62, PaintRgb(120, 140, 170));
        p.Soft(cx - 28, T + 30, 30, 18, PaintRgb(230, 240, 250, 170));
        p.Soft(cx + 22, T + 20, 34, 20, PaintRgb(230, 240, 250, 150));
        break;
    }
    case 20:  // observatory: a dome with a telescope slot
        p.Box(L + 14, B - 90, R - 22, B, 12, Cream, Blocks);
        p.Windows(L + 14, R - 22, B - 82, B - 46, 3, 1, 16, 22, true);
        p.Door(cx - 4, B, 22, 34);
        p.Dome(cx - 4, 48, 52, B - 90, PaintRgb(140, 150, 170));
        PaintPolygon(img, {{cx - 10, B - 140}, {cx + 2, B - 140}, {cx + 2, B - 96}, {cx - 10, B - 96}}, Ink);
        // The telescope is drawn after the dark slot, so it appears to stick out of the opening
        // towards the upper right.
        PaintLine(img, cx - 4, B - 132, cx + 34, B - 164, 8, PaintRgb(200, 160, 70));
        p.Flag(L + 18, T + 10, RoofRed);
        break;
    case 21:  // airport hangar
        p.Side(R - 12, B - 80, B, 12, PaintRgb(170, 176, 186));
        {
            std::vector<PaintPoint> arc;
            // The curved front, from the right end over the top to the left. The two base corners
            // follow in the order left, right, which closes the outline without crossing it.
            for (int i = 0; i <= 30; ++i) {
                const double a = 3.141592653589793 * i / 30;
                arc.push_back({cx - 6 + (w / 2 - 6) * std::cos(a), B - 40 - 70 * std::sin(a)});
            }
            arc.push_back({L, B});
            arc.push_back({R - 12, B});
            // Moves the two base corners to the front of the list. The polygon is closed, so its
            // shape stays the same and only its starting point changes.
            std::rotate(arc.begin(), arc.end() - 2, arc.end());
            PaintPolygon(img, arc, [=](double x, double y) {
                double fl = 1.12 - 0.3 * (x - L) / w;
                if (std::fmod(x - L, 12.0) < 1.4) fl *= 0.85;
                (void)y;
                return PaintShade(PaintRgb(180, 186, 196), fl);
            });
        }
        PaintRect(img, cx - 50, B - 60, cx + 38, B, PaintRgb(60, 64, 72));
        for (double x = cx - 50; x < cx + 38; x += 11) PaintLine(img, x, B - 60, x, B, 1, PaintRgb(90, 94, 104));
        PaintRect(img, L + 6, B - 6, R - 6, B, PaintRgb(250, 200, 60));
        if (p.winter) {
            std::vector<PaintPoint> cap;
            // Points 6 to 24 of 30, the upper part of the curve. The way back uses a smaller
            // radius and height, which gives the snow its thickness.
            for (int i = 6; i <= 24; ++i) {
                const double a = 3.141592653589793 * i / 30;
                cap.push_back({cx - 6 + (w / 2 - 6) * std::cos(a), B - 42 - 70 * std::sin(a)});
            }
            for (int i = 24; i >= 6; --i) {
                const double a = 3.141592653589793 * i / 30;
                cap.push_back({cx - 6 + (w / 2 - 12) * std::cos(a), B - 34 - 62 * std::sin(a)});
            }
            PaintPolygon(img, cap, Snow);
        }
        break;
    case 22:  // control tower: a slim shaft with a glass cab
        p.Box(cx - 14, T + 60, cx + 14, B, 8, PaintRgb(220, 220, 226), Blocks);
        p.Door(cx, B, 18, 28);
        p.Wall(cx - 40, T + 34, cx + 36, T + 60, PaintRgb(90, 150, 200));
        // The bars are painted before the flat roof, whose edge then covers their upper ends.
        for (double x = cx - 36; x < cx + 36; x += 14) PaintLine(img, x, T + 34, x, T + 60, 2, Cream);
        p.FlatTop(cx - 40, cx + 36, T + 34, PaintRgb(220, 220, 226));
        PaintLine(img, cx, T + 26, cx, T + 2, 2, Ink);
        PaintEllipse(img, cx, T + 2, 4, 4, PaintRgb(240, 60, 50));
        break;
    case 23: {  // lighthouse: striped tower, lamp room and glow
        PaintPolygon(img, {{cx - 30, B}, {cx + 30, B}, {cx + 18, T + 70}, {cx - 18, T + 70}}, [=](double x, double y) {
            // Bands of 34 pixels counted upwards from the base: at B - 10 the index is 0, cream,
            // and at B - 40 it is 1, red. Counting from the base keeps the lowest band full height
            // whatever the tower's size.
            const DemoRgba c = (int((B - y) / 34) % 2) ? RoofRed : Cream;
            return PaintShade(c, 1.15 - 0.35 * (x - cx + 30) / 60);
        });
        p.Door(cx, B, 18, 28, DarkWood);
        p.Window(cx - 6, B - 110, 12, 16, true);
        p.Window(cx - 6, B - 180, 12, 16, true);
        PaintRect(img, cx - 26, T + 64, cx + 26, T + 72, DarkStone);
        PaintRect(img, cx - 16, T + 36, cx + 16, T + 64, PaintRgb(255, 230, 140));
        p.Soft(cx, T + 50, 40, 30, PaintRgb(255, 240, 160, 150));
        PaintLine(img, cx - 4, T + 36, cx - 4, T + 64, 2, Ink);
        PaintLine(img, cx + 6, T + 36, cx + 6, T + 64, 2, Ink);
        p.Cone(cx, 22, T + 38, T + 12, RoofRed);
        break;
    }
    case 24: {  // plane stand: a runway with a windsock and, on the icon, the parked biplane
        PaintRect(img, L, B - 8, R, B, PaintRgb(110, 110, 118));
        // Runway markings 14 long with gaps of 16, from a step of 30.
        for (double x = L + 10; x < R; x += 30) PaintRect(img, x, B - 5, x + 14, B - 3, PaintRgb(250, 240, 200));
        PaintLine(img, L + 8, B - 8, L + 8, T + 10, 2.5, PaintRgb(90, 90, 100));
        PaintPolygon(img, {{L + 9, T + 10}, {L + 40, T + 15}, {L + 38, T + 23}, {L + 9, T + 24}}, [=](double x, double) {
            return (int((x - L) / 8) % 2) ? Cream : PaintRgb(240, 110, 40);
        });
        // Runway and windsock stay in the city picture; the plane itself is left to the scene.
        if (!p.sceneLook) break;
        // The fuselage's reference line. Body, wings, struts and propeller hang on y, while the
        // wheels stand at B - 14 above the runway, so changing y alone stretches the undercarriage
        // legs.
        const double y = B - 40;
        PaintPolygon(img, {{L + 26, y}, {R - 40, y - 8}, {R - 20, y - 2}, {R - 40, y + 10}, {L + 26, y + 8}},
                     [=](double, double yy) { return PaintShade(PaintRgb(230, 80, 60), 1.15 - 0.3 * (yy - y + 8) / 18); });
        PaintPolygon(img, {{L + 20, y - 20}, {L + 34, y - 20}, {L + 40, y}, {L + 26, y}}, PaintRgb(200, 60, 50));
        PaintRect(img, cx - 40, y - 24, cx + 20, y - 18, PaintRgb(250, 220, 90));
        PaintRect(img, cx - 44, y + 8, cx + 24, y + 14, PaintRgb(240, 200, 70));
        PaintLine(img, cx - 30, y - 18, cx - 30, y + 8, 2, Ink);
        PaintLine(img, cx + 10, y - 18, cx + 10, y + 8, 2, Ink);
        PaintEllipse(img, R - 18, y + 1, 3, 14, PaintRgb(90, 80, 70));
        PaintEllipse(img, cx - 10, B - 14, 7, 7, Ink);
        PaintEllipse(img, cx + 16, B - 14, 7, 7, Ink);
        PaintLine(img, cx - 10, y + 12, cx - 10, B - 14, 2, Ink);
        PaintLine(img, cx + 16, y + 12, cx + 16, B - 14, 2, Ink);
        break;
    }
    case 25: {  // town square with a fountain
        PaintEllipse(img, cx, B - 14, w / 2, 16, PaintRgb(210, 196, 170));
        PaintEllipse(img, cx, B - 16, w / 2 - 20, 10, PaintRgb(190, 176, 150));
        p.Wall(cx - 40, B - 40, cx + 40, B - 16, Stone, Blocks);
        PaintEllipse(img, cx, B - 40, 40, 8, PaintRgb(90, 160, 220));
        p.Wall(cx - 6, B - 76, cx + 6, B - 40, Stone);
        PaintEllipse(img, cx, B - 76, 18, 5, Stone);
        // One jet to each side, mirrored by s.
        for (int s : {-1, 1}) {
            for (int i = 0; i < 8; ++i) {
                const double t = i / 7.0;
                // Eight drops along a thrown arc: 30 t sideways, a sine that lifts the drop and a
                // square term that pulls it down. At t = 3/7 it is about 12 above its start at B -
                // 82; at t = 1 it has fallen 38, to B - 44, close to the water at B - 40.
                PaintEllipse(img, cx + s * 30 * t, B - 82 - 20 * std::sin(t * 3.14159) + 38 * t * t, 2.5, 2.5,
                             PaintRgb(170, 220, 255, 220));
            }
        }
        for (double x : {L + 14, R - 14}) {
            PaintLine(img, x, B - 10, x, B - 70, 3, Ink);
            // The lamps are lit in warm yellow in winter, in keeping with the windows there, and
            // pale in summer.
            PaintEllipse(img, x, B - 74, 7, 7, p.winter ? PaintRgb(255, 220, 120) : PaintRgb(240, 240, 220));
        }
        break;
    }
    case 26:  // honey house with beehives
        p.Box(L + 10, B - 74, R - 40, B, 10, PaintRgb(240, 196, 90), Planks);
        p.Gable(L + 10, R - 40, B - 74, T + 14, 6, 10, PaintRgb(150, 90, 40));
        p.Window(L + 22, B - 60, 20, 18);
        p.Door(R - 62, B, 18, 30);
        for (int i = 0; i < 2; ++i) {
            const double hx = R - 24, hy = B - 8 - i * 0;
            (void)i;
            // A hive made of four flat discs 7 pixels apart, each 2 narrower than the one below:
            // 13, 11, 9 and 7.
            for (int k = 0; k < 4; ++k)
                PaintEllipse(img, hx, hy - 6 - k * 7, 13 - k * 2, 5, PaintShade(PaintRgb(230, 180, 70), 1.05 - k * 0.06));
        }
        PaintEllipse(img, R - 8, T + 40, 3, 2, Ink);
        PaintEllipse(img, R - 14, T + 30, 3, 2, Ink);
        break;
    case 27: {  // ice house: a snowy dome with blue ice blocks
        p.Dome(cx - 6, w / 2 - 10, h - 20, B, PaintRgb(200, 228, 246));
        for (int r = 0; r < 4; ++r) {
            const double y = B - 20 - r * 28;
            // The joint lines get shorter towards the top. The cosine of 0, 0.35, 0.7 and 1.05
            // gives 1, 0.94, 0.76 and 0.50 of the half width, which follows the dome's curve
            // roughly.
            PaintLine(img, cx - 6 - (w / 2 - 12) * std::cos(0.35 * r), y, cx - 6 + (w / 2 - 12) * std::cos(0.35 * r), y, 1.5,
                      PaintRgb(150, 190, 220));
        }
        p.Wall(cx - 24, B - 40, cx + 14, B, PaintRgb(180, 214, 240), Blocks);
        PaintEllipse(img, cx - 5, B - 20, 12, 20, PaintRgb(40, 70, 110));
        // With the ellipse above it this makes an arched entrance: the rectangle squares off the
        // lower half, from the ellipse's middle down to the base.
        PaintRect(img, cx - 17, B - 20, cx + 7, B, PaintRgb(40, 70, 110));
        p.Soft(cx + 30, B - 90, 20, 20, PaintRgb(255, 255, 255, 140));
        break;
    }
    case 28: {  // water mill with its wheel
        p.Box(L + 8, B - 100, R - 56, B, 10, Stone, Blocks);
        p.Gable(L + 8, R - 56, B - 100, T + 16, 6, 10, RoofRed);
        p.Windows(L + 8, R - 56, B - 90, B - 50, 2, 1, 14, 20);
        p.Door(L + 30, B, 20, 30);
        // The wheel's centre is 36 from R and its radius is 44, so it passes the frame by 8 pixels
        // and needs the side padding.
        const double wx = R - 36, wy = B - 48;
        PaintEllipse(img, wx, wy, 44, 44, DarkWood);
        // A smaller disc in a lighter colour turns the dark one into a rim 8 pixels wide. The
        // spokes are 42 long and so end inside that rim.
        PaintEllipse(img, wx, wy, 36, 36, PaintRgb(120, 150, 160));
        for (int i = 0; i < 8; ++i) {
            const double a = 0.785398 * i;
            PaintLine(img, wx, wy, wx + 42 * std::cos(a), wy + 42 * std::sin(a), 4, Wood);
        }
        PaintEllipse(img, wx, wy, 7, 7, DarkWood);
        PaintEllipse(img, wx, B - 4, 40, 6, PaintRgb(110, 170, 220, 200));
        break;
    }
    case 29:  // boiler house: brick hall, tall chimney
        p.Box(L + 6, B - 96, R - 50, B, 10, Brick, Bricks);
        p.Hip(L + 6, R - 50, B - 96, B - 124, 6, 18, Slate);
        p.Windows(L + 6, R - 50, B - 88, B - 44, 2, 1, 22, 28, true);
        p.Door(cx - 22, B, 22, 30, DarkWood);
        // The chimney tapers from 32 pixels at the base to 20 at the top, hence a polygon with
        // brick rows of its own in place of Wall.
        PaintPolygon(img, {{R - 46, B}, {R - 14, B}, {R - 20, T + 10}, {R - 40, T + 10}}, [=](double x, double y) {
            double fl = 1.12 - 0.3 * (x - R + 46) / 32;
            if (std::fmod(y, 7.0) < 1.2) fl *= 0.85;
            return PaintShade(Brick, fl);
        });
        PaintRect(img, R - 44, T + 4, R - 16, T + 12, DarkStone);
        PaintRect(img, R - 42, T + 40, R - 18, T + 46, PaintShade(Cream, 0.9));
        if (p.winter) PaintRect(img, R - 44, T, R - 16, T + 5, Snow);
        break;
    case 30: {  // snow tower: a crystal star on a pale blue tower
        p.Box(cx - 26, T + 90, cx + 26, B, 10, PaintRgb(214, 230, 250), Blocks);
        p.Windows(cx - 26, cx + 26, T + 110, B - 44, 1, 3, 14, 20, true);
        p.Door(cx, B, 22, 32);
        p.Cone(cx, 34, T + 92, T + 60, RoofBlue);
        const double sx = cx, sy = T + 34;
        for (int i = 0; i < 6; ++i) {
            // Six arms 60 degrees apart. The offset of 30 degrees makes one arm point straight up
            // and one straight down.
            const double a = 1.0471976 * i + 0.5235988;
            PaintLine(img, sx, sy, sx + 30 * std::cos(a), sy + 30 * std::sin(a), 4, PaintRgb(170, 220, 255));
            // The two twigs leave the arm at 18 of its 30 pixels and turn 0.8 radian to either
            // side, 9 long.
            PaintLine(img, sx + 18 * std::cos(a), sy + 18 * std::sin(a), sx + 18 * std::cos(a) + 9 * std::cos(a + 0.8),
                      sy + 18 * std::sin(a) + 9 * std::sin(a + 0.8), 2.5, PaintRgb(170, 220, 255));
            PaintLine(img, sx + 18 * std::cos(a), sy + 18 * std::sin(a), sx + 18 * std::cos(a) + 9 * std::cos(a - 0.8),
                      sy + 18 * std::sin(a) + 9 * std::sin(a - 0.8), 2.5, PaintRgb(170, 220, 255));
        }
        p.Soft(sx, sy, 34, 34, PaintRgb(255, 255, 255, 150));
        break;
    }
    default:
        break;
    }
}

// The unbuilt look: a fenced plot with foundation stones, scaffolding and the site's number.
void DrawPlot(Painter& p, int n, const Frame& f) {
    CDemoImage& img = p.img;
    const double L = f.L, R = f.R, B = f.B, cx = f.cx, w = f.w;
    // The scaffold is 55 percent as high as the building will be, and at most 100: a site 143 high
    // gets about 79, one 250 high gets 100.
    const double sh = std::min(100.0, f.h * 0.55);
    PaintEllipse(img, cx, B - 6, w / 2 + 6, 14, p.winter ? PaintRgb(236, 242, 250) : PaintRgb(150, 112, 74));
    PaintEllipse(img, cx, B - 8, w / 2 - 6, 9, p.winter ? PaintRgb(214, 226, 240) : PaintRgb(128, 94, 62));
    for (double x = L + 6; x < R - 12; x += 16) p.Wall(x, B - 16, x + 14, B - 6, DarkStone, Plain);
    // Scaffolding of poles and planks.
    const double x0 = L + 14, x1 = R - 14;
    // Four poles at thirds of the width. The extra 0.5 in the test keeps the last one when
    // repeated adding lands slightly beyond x1.
    for (double x = x0; x <= x1 + 0.5; x += (x1 - x0) / 3) PaintLine(img, x, B - 8, x, B - 8 - sh, 3, Wood);
    // Two platforms, at half and at full height. The extra pixel in the condition guards the
    // second against rounding.
    for (double y = B - 8 - sh * 0.5; y > B - 8 - sh - 1; y -= sh * 0.5) {
        PaintRect(img, x0 - 6, y - 3, x1 + 6, y + 2, PaintShade(Wood, 1.15));
        if (p.winter) PaintRect(img, x0 - 6, y - 6, x1 + 6, y - 2, PaintRgb(248, 252, 255));
    }
    // The two braces climb from opposite sides: the left one to the lower platform, the right one
    // from there to the upper.
    PaintLine(img, x0, B - 8, x0 + (x1 - x0) / 3, B - 8 - sh * 0.5, 2, DarkWood);
    PaintLine(img, x1, B - 8 - sh * 0.5, x1 - (x1 - x0) / 3, B - 8 - sh, 2, DarkWood);
    // Bricks and planks waiting.
    for (int i = 0; i < 3; ++i) p.Wall(L + 4 + i * 9, B - 22 - (i % 2) * 5, L + 12 + i * 9, B - 16, Brick, Plain);
    PaintRect(img, R - 40, B - 20, R - 4, B - 15, PaintShade(Wood, 1.2));
    // The site's sign.
    PaintLine(img, cx, B - 6, cx, B - 40, 3, DarkWood);
    PaintRect(img, cx - 16, B - 56, cx + 16, B - 36, PaintRgb(240, 222, 170));
    PaintRect(img, cx - 16, B - 56, cx + 16, B - 53, PaintRgb(196, 150, 90));
    const std::string num = std::to_string(n);
    // The number is measured first with a null image, then centred on the board. Size and weight
    // must be the same in both calls.
    const int tw = PaintText(nullptr, num.c_str(), 0, 0, 14, true, Ink);
    PaintText(&img, num.c_str(), cx - tw / 2.0, B - 40, 14, true, Ink);
}

// Builds one picture of a site in three layers: ground shadow, outlined art, soft glows. The
// defaults suit the city pictures; sceneLook is set to true for the source of the icons and the
// card.
CDemoImage MakeBuildingPicture(int n, bool winter, bool built, bool sceneLook = false) {
    const CityBuildingSite& s = CityBuilding(n);
    // The padding is added around the site's size, so roofs, flags and glows that pass the frame
    // are not cut off.
    CDemoImage img(s.width + 2 * SitePadX, s.height + SitePadTop + SitePadBottom);
    Frame f;
    f.L = SitePadX;
    f.R = SitePadX + s.width;
    f.B = SitePadTop + s.height;
    f.T = SitePadTop;
    f.cx = (f.L + f.R) / 2;
    f.w = s.width;
    f.h = s.height;
    // The shadow goes straight onto the final picture, before the art, so it lies under the
    // building and gets no outline.
    PaintSoftBlob(img, f.cx + 8, f.B - 2, s.width * 0.62, 12, PaintRgb(20, 30, 20, 110));
    // Both layers have the size of the final picture, so they are laid on it at 0, 0 without any
    // offset.
    CDemoImage art(img.Width(), img.Height()), soft(img.Width(), img.Height());
    Painter p{art, winter, soft, sceneLook};
    if (built) DrawBuilt(p, n, f);
    else DrawPlot(p, n, f);
    // The outline is made from the art alone and the soft layer follows on top. Mist painted into
    // the art would be given a dark edge as well.
    PaintImage(img, PaintOutlined(art, 2, PaintFade(Ink, 0.85)), 0, 0);
    PaintImage(img, soft, 0, 0);
    return img;
}

// A strip icon: the building on a rounded tile, 108 x 84 with the tile at x 20..106.
CDemoImage MakeIcon(const CDemoImage& built, bool on) {
    CDemoImage icon(108, 84);
    const DemoRgba rim = on ? PaintRgb(250, 214, 110) : PaintRgb(120, 110, 100);
    std::vector<PaintPoint> tile;
    for (int i = 0; i < 32; ++i) {
        const double a = 6.283185307179586 * i / 32;
        // The tile is one circle of 32 points pulled apart into four corners: each run of 8 points
        // uses its own corner centre. y grows downwards, so 0 to 7 is the lower right, then lower
        // left, upper left and upper right. With radius 10 the tile covers x 20 to 106 and y 0 to
        // 80.
        const double cx = (i < 8 || i >= 24) ? 96 : 30, cy = (i < 16) ? 70 : 10;
        tile.push_back({cx + 10 * std::cos(a), cy + 10 * std::sin(a)});
    }
    PaintPolygon(icon, tile, rim);
    // Shrinks the same points towards the tile's middle, 63, 40, so the first polygon remains as a
    // rim. The half width goes from 43 to 40.4 and the half height from 40 to 36.
    for (PaintPoint& pt : tile) {
        pt.x = 63 + (pt.x - 63) * 0.94;
        pt.y = 40 + (pt.y - 40) * 0.9;
    }
    PaintPolygon(icon, tile, [on](double, double y) {
        return on ? PaintMix(PaintRgb(160, 210, 240), PaintRgb(90, 150, 90), y / 80)
                  : PaintMix(PaintRgb(110, 110, 120), PaintRgb(70, 70, 76), y / 80);
    });
    // The smaller ratio wins, so the whole building fits in 78 x 70 without distortion. A picture
    // of 156 x 280 gives min(0.5, 0.25) = 0.25 and becomes 39 x 70.
    const double s = std::min(78.0 / built.Width(), 70.0 / built.Height());
    const CDemoImage shown = on ? built : PaintGreyed(built, 0.75);
    // Centred on x 63 and standing on y 76, whatever its height, so all icons share one ground
    // line within the tile.
    PaintImage(icon, shown, 63 - built.Width() * s / 2, 76 - built.Height() * s, s);
    return icon;
}

// The buy menu's large picture: the building on a framed parchment card.
CDemoImage MakeCard(const CDemoImage& built) {
    CDemoImage card(256, 200);
    PaintRect(card, 0, 0, 256, 200, PaintRgb(120, 78, 40));
    PaintRect(card, 5, 5, 251, 195, [](double x, double y) {
        // The parchment darkens towards the lower right, and a little noise keeps it from looking
        // flat.
        return PaintShade(PaintRgb(244, 226, 180), 1.0 - 0.12 * (x / 256 + y / 200) + 0.05 * PaintNoise(x, y, 30, 3));
    });
    PaintEllipse(card, 128, 176, 100, 14, PaintRgb(130, 170, 100));
    // Fitted as in MakeIcon, into 220 x 176. A picture of 440 x 220 is halved and lands at x 18, y
    // 78, with its foot at 188.
    const double s = std::min(220.0 / built.Width(), 176.0 / built.Height());
    PaintImage(card, built, 128 - built.Width() * s / 2, 188 - built.Height() * s, s);
    return card;
}

CDemoImage MakeHeader(const char* name) {
    CDemoImage img(320, 48);
    const int tw = PaintText(nullptr, name, 0, 0, 28, true, Ink);
    // Gold letters with a dark rim read on the parchment and on the city alike.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            // The limit of 5 drops the four corners of the 5 x 5 offsets, so 21 dark copies form a
            // rounded rim 2 pixels wide. The gold copy has to come last, or the rim would cover
            // it.
            if (dx * dx + dy * dy <= 5) PaintText(&img, name, 160 - tw / 2.0 + dx, 34 + dy, 28, true, PaintRgb(80, 44, 16));
        }
    }
    PaintText(&img, name, 160 - tw / 2.0, 34, 28, true, PaintRgb(252, 224, 130));
    return img;
}

CDemoImage MakeDescr(const char* text) {
    CDemoImage img(320, 110);
    PaintTextBlock(img, text, 160, 6, 300, 18, false, PaintRgb(64, 40, 20), 5);
    return img;
}

bool MakeMarks(const std::string& out) {
    CDemoImage ok(32, 32);
    PaintEllipse(ok, 16, 16, 15, 15, PaintRgb(30, 80, 30));
    PaintEllipse(ok, 16, 16, 13, 13, [](double x, double y) {
        return PaintMix(PaintRgb(140, 230, 110), PaintRgb(40, 150, 50), (x + y) / 40);
    });
    // The two strokes of the tick overlap around x 13 to 14, y 23, so no notch shows at the
    // corner.
    PaintLine(ok, 8, 16, 14, 23, 4, PaintRgb(255, 255, 255));
    PaintLine(ok, 13, 23, 25, 9, 4, PaintRgb(255, 255, 255));
    CDemoImage lock(40, 44);
    PaintEllipse(lock, 20, 16, 12, 13, PaintRgb(60, 50, 40));
    PaintEllipse(lock, 20, 16, 7, 8, PaintRgb(0, 0, 0, 0));
    CDemoImage hole(40, 44);
    lock = PaintCrop(lock, 0, 0, 40, 44);
    for (int y = 0; y < 44; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Distance from the middle of the shackle in units of the hole's radii, taken at the
            // pixel's centre. Pixels below 1 are reset, which leaves the shackle as a ring.
            const double u = (x + 0.5 - 20) / 7.5, v = (y + 0.5 - 16) / 8.5;
            if (u * u + v * v < 1) lock.At(x, y) = DemoRgba{};
        }
    }
    // The lock's body must follow the clearing: the hole reaches down to y 24.5 and the body
    // starts at 18, so in the other order its top would be eaten away.
    PaintRect(lock, 4, 18, 36, 42, PaintRgb(60, 44, 20));
    PaintRect(lock, 6, 20, 34, 40, [](double x, double y) {
        return PaintMix(PaintRgb(250, 214, 110), PaintRgb(180, 120, 40), (x + y) / 60);
    });
    PaintEllipse(lock, 20, 28, 4, 4, PaintRgb(60, 40, 20));
    PaintRect(lock, 18, 28, 22, 36, PaintRgb(60, 40, 20));
    // The && stops at the first failure, so the lock is saved once the tick has been saved.
    return PaintSave(ok, out, "graph\\i\\iFace_blng_ok.png") && PaintSave(lock, out, "graph\\i\\iFace_blng_lock.png");
}

// Ghost way points on the street and the squares, in city coordinates.
const int GhostPoints[][2] = {{220, 610}, {640, 612}, {1040, 606}, {1460, 612}, {1800, 608},
                              {2230, 610}, {2640, 606}, {2980, 612}};

std::string BuildingsXml() {
    // Puts the text together as plain strings: the ghosts' points, then one Building element per
    // site. Names go into the attributes as they are, so a name in the table must be free of
    // double quotes, ampersands and less-than signs.
    std::string xml = "<?xml version=\"1.0\" ?>\n";
    xml += "<!-- The thirty buildings of the demo city. x and y are the middle of each building in city\n"
           "     coordinates; entry_x and entry_y its door, where the ghosts call. The Items are the city\n"
           "     set's pictures: type 0 the building, type 1 its plot until it is built. -->\n";
    xml += "<GhostItems>\n";
    for (const auto& gp : GhostPoints) xml += "    <Item x=\"" + std::to_string(gp[0]) + "\" y=\"" + std::to_string(gp[1]) + "\" />\n";
    xml += "</GhostItems>\n<Buildings>\n";
    for (int n = 1; n <= CityBuildings; ++n) {
        const CityBuildingSite& s = CityBuilding(n);
        const std::string k = Padded(n);
        char line[1024];
        // x is the building's middle, while y is its base less half the height in whole numbers:
        // building 2 gets 568 - 65 = 503 and building 1 gets 586 - 71 = 515. The entry point is
        // the middle of the base. A line beyond the buffer's 1024 bytes would be cut short.
        std::snprintf(line, sizeof line,
                      "    <Building num=\"%d\" price=\"%d\" change_status=\"0\" need_buy_if_can=\"%d\" x=\"%d\" y=\"%d\"\n"
                      "              entry_x=\"%d\" entry_y=\"%d\" name=\"%s\"\n"
                      "              descr=\"descr_%s.png\" header=\"header_%s.png\" icon=\"icon_%s.png\"\n"
                      "              icon_on=\"icon_on_%s.png\" icon_off=\"icon_off_%s.png\">\n",
                      n, s.price, 0, s.centreX, s.baseY - s.height / 2, s.centreX, s.baseY, s.name,
                      k.c_str(), k.c_str(), k.c_str(), k.c_str(), k.c_str());
        xml += line;
        // The needs sit in a fixed array in which 0 means none. {10, 19} writes two Need elements,
        // {1, 0} writes one and {0, 0} none.
        for (int need : s.needs) {
            if (need) xml += "        <Need num=\"" + std::to_string(need) + "\" />\n";
        }
        xml += "        <Item id=\"" + std::to_string(BuiltItemId(n)) + "\" type=\"0\" />\n";
        xml += "        <Item id=\"" + std::to_string(PlotItemId(n)) + "\" type=\"1\" />\n";
        // The calendar scene belongs to building 1 and shows once it is built.
        if (n == 1) xml += "        <Item id=\"10\" type=\"0\" />\n";
        xml += "    </Building>\n";
    }
    xml += "</Buildings>\n";
    return xml;
}

}  // namespace

// Numbers outside the table are drawn to its ends, so 0 gives the first building and a number past
// the last gives the last. Row num - 1 is returned without comparing its own number, so the table
// has to stay in order.
const CityBuildingSite& CityBuilding(int num) { return Sites[std::clamp(num, 1, CityBuildings) - 1]; }

// Building 7 gives "graph\\city\\buildings\\b07.png" in summer and "winter_b07.png" in the same
// folder in winter.
std::string BuiltPictureName(int num, bool winter) {
    return std::string("graph\\city\\buildings\\") + (winter ? "winter_" : "") + "b" + Padded(num) + ".png";
}

std::string PlotPictureName(int num, bool winter) {
    return std::string("graph\\city\\buildings\\") + (winter ? "winter_" : "") + "plot" + Padded(num) + ".png";
}

// Writes nine pictures for one building: two built looks, two plots, two strip icons, the card,
// the header and the description. Each save is called before && ok, so a failure does not stop the
// later ones but still makes the result false.
bool GenerateDemoBuilding(const std::string& outDir, int n) {
    const CityBuildingSite& s = CityBuilding(n);
    bool ok = PaintSave(MakeBuildingPicture(n, false, true), outDir, BuiltPictureName(n, false));
    // A second summer drawing that includes what the scenes would show. It is not saved itself;
    // the icons and the card are made from it. Only buildings 1 and 24 come out different from the
    // city picture.
    const CDemoImage built = MakeBuildingPicture(n, false, true, true);
    ok = PaintSave(MakeBuildingPicture(n, true, true), outDir, BuiltPictureName(n, true)) && ok;
    ok = PaintSave(MakeBuildingPicture(n, false, false), outDir, PlotPictureName(n, false)) && ok;
    ok = PaintSave(MakeBuildingPicture(n, true, false), outDir, PlotPictureName(n, true)) && ok;
    const std::string k = Padded(n);
    ok = PaintSave(MakeIcon(built, true), outDir, "graph\\Buildings\\icon_on_" + k + ".png") && ok;
    ok = PaintSave(MakeIcon(built, false), outDir, "graph\\Buildings\\icon_off_" + k + ".png") && ok;
    ok = PaintSave(MakeCard(built), outDir, "graph\\Buildings\\icon_" + k + ".png") && ok;
    ok = PaintSave(MakeHeader(s.name), outDir, "graph\\Buildings\\header_" + k + ".png") && ok;
    ok = PaintSave(MakeDescr(s.descr), outDir, "graph\\Buildings\\descr_" + k + ".png") && ok;
    return ok;
}

bool GenerateDemoBuildingList(const std::string& outDir) {
    const bool ok = MakeMarks(outDir);
    // The list is written even if the marks failed, since the call stands to the left of && ok;
    // the result is true when both worked.
    return WriteDemoText(outDir, "scenary\\buildings.xml", BuildingsXml()) && ok;
}
