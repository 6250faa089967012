// DemoFtd.cpp: the find-the-difference levels: three painted scenes (a garden, a street, a room) whose
// right picture lacks, recolours or moves some objects, the patches that make the left picture, a coin
// spot each, the layout file "ftd\layouts.xml" and the HUD's own pictures (bars, frame, hint flask).
//
// Each scene is a list of objects painted over a ground. A difference is one object as the left picture
// shows it and as the right one does (absent, another colour, another place). The right picture is the
// background; a difference's patch is the left picture's rectangle round both forms of its object, so
// laid over the background it gives the left picture there. The rectangles of a scene must not meet.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/DemoPaint.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// Both pictures, the scratch canvases and the frame take their size from these two, and the scene
// builders place objects in plain pixels within 500 x 560, with y growing downwards. Changing them
// alone leaves those positions where they were.
constexpr int SceneW = 500, SceneH = 560;
// Where the HUD puts the left picture (dialogs\ftd.xml, item 100).
constexpr int PictureX = 6, PictureY = 62;

using Painter = std::function<void(CDemoImage&)>;

// A painter runs twice, once on a blank canvas in Bounds and once on its own picture in
// WriteScene, so it must draw the same thing each time and touch only the image it is given. One
// of the two may be null but not both: the box would then stay inverted and the crop would be
// asked for a width of 0 - 500 = -500.
struct Difference {
    Painter left;   // null: absent on the left
    Painter right;  // null: absent on the right
};

// Unlike a difference's painters, these are called without a null test, so both must be set;
// calling an empty std::function throws.
struct CoinSpot {
    Painter closed;  // in both pictures until found
    Painter open;    // shown once found
};

// The level number names the output folder and goes into the layout's level attribute, so it must
// be unique among the scenes. The order of the differences and coin spots sets the numbers in
// their file names.
struct Scene {
    int level = 0;
    Painter ground;  // sky, ground and every object the two pictures share
    std::vector<Difference> differences;
    std::vector<CoinSpot> coinSpots;
};

DemoRgba Rgb(int r, int g, int b) { return PaintRgb(r, g, b); }
const DemoRgba Outline = PaintRgb(40, 28, 20);

// ---------------------------------------------------------------- objects

void Tree(CDemoImage& img, double x, double base, double s, DemoRgba crown) {
    // Most standing objects take x as their centre line and base as the y they stand on, so parts
    // are placed at base minus a height. Here s scales every offset: with s = 1.2 and base 400 the
    // trunk runs from y 292 to 400. The dark crown goes down first and the lighter clumps cover
    // parts of it, which leaves the shadow showing round them.
    PaintRect(img, x - 9 * s, base - 90 * s, x + 9 * s, base, Rgb(110, 72, 40));
    PaintEllipse(img, x, base - 130 * s, 58 * s, 62 * s, PaintShade(crown, 0.7));
    PaintEllipse(img, x - 22 * s, base - 140 * s, 38 * s, 40 * s, crown);
    PaintEllipse(img, x + 24 * s, base - 128 * s, 36 * s, 38 * s, PaintShade(crown, 0.9));
    PaintEllipse(img, x + 2 * s, base - 162 * s, 34 * s, 30 * s, PaintShade(crown, 1.12));
}

void Apple(CDemoImage& img, double x, double y, DemoRgba colour) {
    // The dark disc is wider than the coloured one, which is also shifted one pixel up and left,
    // so a thicker dark rim remains at the lower right as shading.
    PaintEllipse(img, x, y, 9, 9, PaintShade(colour, 0.7));
    PaintEllipse(img, x - 1, y - 1, 7.5, 7.5, colour);
    PaintEllipse(img, x - 3, y - 4, 2.5, 2, Rgb(255, 240, 230));
    PaintLine(img, x, y - 9, x + 2, y - 14, 2, Rgb(90, 60, 30));
}

void Flower(CDemoImage& img, double x, double base, double h, DemoRgba petals) {
    PaintLine(img, x, base, x, base - h, 3, Rgb(50, 120, 40));
    PaintEllipse(img, x + 7, base - h * 0.45, 7, 3.5, Rgb(70, 150, 50));
    const double cy = base - h;
    // Six petals sit 60 degrees apart on a circle of radius 8. Neighbouring centres are therefore
    // 8 apart while each petal is 13 across, so they overlap into a closed ring. The yellow middle
    // has to come after them to cover their inner ends.
    for (int k = 0; k < 6; ++k) {
        const double a = k * Pi / 3;
        PaintEllipse(img, x + 8 * std::cos(a), cy + 8 * std::sin(a), 6.5, 6.5, petals);
    }
    PaintEllipse(img, x, cy, 5, 5, Rgb(250, 210, 60));
}

void Cat(CDemoImage& img, double x, double base, DemoRgba fur) {
    // The body's centre is 24 above base and its vertical radius is 24, so it just touches the
    // ground line. The eyes and nose must follow the head, which would otherwise paint over them.
    PaintEllipse(img, x, base - 24, 22, 24, fur);                      // body
    PaintEllipse(img, x + 2, base - 56, 16, 15, fur);                  // head
    PaintPolygon(img, {{x - 12, base - 64}, {x - 10, base - 80}, {x - 2, base - 68}}, fur);
    PaintPolygon(img, {{x + 6, base - 68}, {x + 14, base - 80}, {x + 16, base - 63}}, fur);
    PaintLine(img, x + 20, base - 8, x + 38, base - 30, 6, fur);     // tail
    PaintEllipse(img, x - 4, base - 58, 2.5, 3, Rgb(30, 30, 20));
    PaintEllipse(img, x + 8, base - 58, 2.5, 3, Rgb(30, 30, 20));
    PaintEllipse(img, x + 2, base - 52, 2, 1.5, Rgb(230, 120, 130));
}

void Birdhouse(CDemoImage& img, double x, double base, DemoRgba wall) {
    PaintRect(img, x - 3, base - 90, x + 3, base, Rgb(100, 70, 40));
    PaintRect(img, x - 20, base - 132, x + 20, base - 90, wall);
    // The roof's lower edge lies 2 pixels below the top of the box, so no gap opens between the
    // two shapes.
    PaintPolygon(img, {{x - 26, base - 130}, {x, base - 152}, {x + 26, base - 130}}, Rgb(160, 50, 40));
    PaintEllipse(img, x, base - 114, 7, 7, Rgb(40, 25, 15));
}

void Butterfly(CDemoImage& img, double x, double y, DemoRgba wings) {
    PaintEllipse(img, x - 10, y - 6, 10, 8, wings);
    PaintEllipse(img, x + 10, y - 6, 10, 8, wings);
    PaintEllipse(img, x - 8, y + 7, 7, 6, PaintShade(wings, 0.8));
    PaintEllipse(img, x + 8, y + 7, 7, 6, PaintShade(wings, 0.8));
    PaintEllipse(img, x, y, 2.5, 11, Rgb(40, 30, 30));
}

void Bird(CDemoImage& img, double x, double y) {
    PaintLine(img, x - 14, y - 6, x, y, 3, Rgb(40, 40, 60));
    PaintLine(img, x, y, x + 14, y - 6, 3, Rgb(40, 40, 60));
}

void Cloud(CDemoImage& img, double x, double y, double s) {
    const DemoRgba white = Rgb(250, 252, 255);
    // Every offset scales with s, so a cloud reaches from 44 * s left to 42 * s right of x, and
    // from 34 * s above to 18 * s below y. Keep these extents in mind when placing one, because
    // its box must stay clear of the other differences.
    PaintEllipse(img, x, y, 42 * s, 18 * s, white);
    PaintEllipse(img, x - 22 * s, y - 8 * s, 22 * s, 16 * s, white);
    PaintEllipse(img, x + 16 * s, y - 14 * s, 24 * s, 20 * s, white);
}

void Sun(CDemoImage& img, double x, double y) {
    // Twelve rays at steps of 30 degrees, each running from radius 30 to radius 44, outside the
    // disc of radius 26.
    for (int k = 0; k < 12; ++k) {
        const double a = k * Pi / 6;
        PaintLine(img, x + 30 * std::cos(a), y + 30 * std::sin(a), x + 44 * std::cos(a), y + 44 * std::sin(a), 4,
                  Rgb(255, 210, 70));
    }
    PaintEllipse(img, x, y, 26, 26, Rgb(255, 200, 50));
    PaintEllipse(img, x - 5, y - 5, 18, 18, Rgb(255, 230, 110));
}

void WateringCan(CDemoImage& img, double x, double base, DemoRgba colour) {
    PaintRect(img, x - 18, base - 34, x + 18, base, colour);
    PaintPolygon(img, {{x + 16, base - 26}, {x + 44, base - 46}, {x + 48, base - 40}, {x + 18, base - 12}}, colour);
    PaintLine(img, x - 14, base - 40, x + 10, base - 40, 4, PaintShade(colour, 0.7));
    PaintRect(img, x - 18, base - 6, x + 18, base, PaintShade(colour, 0.7));
}

void Bench(CDemoImage& img, double x, double base, DemoRgba wood) {
    PaintRect(img, x - 50, base - 30, x + 50, base - 22, wood);
    PaintRect(img, x - 50, base - 52, x + 50, base - 44, wood);
    PaintRect(img, x - 50, base - 64, x + 50, base - 56, wood);
    // The legs start at the top edge of the seat and are painted after it, so they show in front
    // of the plank.
    for (double lx : {x - 42, x + 38}) PaintRect(img, lx, base - 30, lx + 5, base, Rgb(60, 50, 45));
}

void Duck(CDemoImage& img, double x, double y, DemoRgba body) {
    PaintEllipse(img, x, y, 20, 11, body);
    PaintEllipse(img, x + 15, y - 14, 9, 9, body);
    PaintPolygon(img, {{x + 22, y - 16}, {x + 33, y - 13}, {x + 22, y - 10}}, Rgb(240, 150, 40));
    PaintEllipse(img, x + 17, y - 16, 1.8, 1.8, Rgb(20, 20, 20));
}

void Pot(CDemoImage& img, double x, double base, DemoRgba clay) {
    PaintPolygon(img, {{x - 20, base - 34}, {x + 20, base - 34}, {x + 14, base}, {x - 14, base}}, clay);
    PaintRect(img, x - 23, base - 40, x + 23, base - 32, PaintShade(clay, 0.85));
    // The comparison counts as 1 for the middle leaf, which puts its centre at base - 58 while the
    // outer two stay at base - 52.
    for (int k = -1; k <= 1; ++k) PaintEllipse(img, x + 12 * k, base - 52 - 6 * (k == 0), 10, 14, Rgb(60, 140, 60));
}

void Chest(CDemoImage& img, double x, double base, bool open) {
    const DemoRgba wood = Rgb(140, 84, 40), band = Rgb(200, 160, 60);
    PaintRect(img, x - 24, base - 26, x + 24, base, wood);
    PaintRect(img, x - 24, base - 26, x + 24, base - 22, band);
    // Only the lid and what lies inside depend on the state; the box and its band are the same in
    // both, so the open picture lines up with the closed one when both are painted at the same x
    // and base. The open lid reaches base - 52 instead of base - 40, and the glow adds to the
    // painted area, so the two forms need boxes of their own.
    if (open) {
        PaintPolygon(img, {{x - 24, base - 26}, {x + 24, base - 26}, {x + 20, base - 52}, {x - 20, base - 52}},
                     PaintShade(wood, 0.7));
        for (int k = 0; k < 5; ++k) PaintEllipse(img, x - 14 + 7 * k, base - 28 - (k % 2) * 4, 6, 5, Rgb(255, 205, 60));
        PaintSoftBlob(img, x, base - 34, 40, 26, PaintRgb(255, 240, 150, 160));
    } else {
        PaintPolygon(img, {{x - 24, base - 26}, {x + 24, base - 26}, {x + 22, base - 40}, {x - 22, base - 40}}, wood);
    }
    // The clasp comes last because it spans the seam at base - 26 and must lie over both the box
    // and the lid.
    PaintRect(img, x - 4, base - 30, x + 4, base - 18, band);
}

void Mushroom(CDemoImage& img, double x, double base, bool open) {
    PaintRect(img, x - 6, base - 20, x + 6, base, Rgb(240, 230, 210));
    PaintEllipse(img, x, base - 22, 18, 12, Rgb(210, 40, 40));
    for (int k = -1; k <= 1; ++k) PaintEllipse(img, x + 8 * k, base - 26, 2.5, 2.5, Rgb(255, 255, 255));
    // The mushroom itself does not change when opened; coins and a glow are added above the cap,
    // the middle coin 4 pixels higher than its neighbours.
    if (open) {
        for (int k = 0; k < 3; ++k) PaintEllipse(img, x - 8 + 8 * k, base - 40 - 4 * (k % 2), 6, 5, Rgb(255, 205, 60));
        PaintSoftBlob(img, x, base - 36, 30, 22, PaintRgb(255, 240, 150, 170));
    }
}

void House(CDemoImage& img, double x0, double base, double w, double h, DemoRgba wall, DemoRgba roof) {
    // Here x0 is the left wall, not the centre. The eaves stick out 10 pixels on each side and the
    // ridge rises 0.45 of the width above the wall. For a house at 10 with width 150, height 200
    // and base 380, the wall starts at y 180, the ridge is at 112.5 and the eaves run from x 0 to
    // 170.
    PaintRect(img, x0, base - h, x0 + w, base, wall);
    PaintPolygon(img, {{x0 - 10, base - h}, {x0 + w / 2, base - h - w * 0.45}, {x0 + w + 10, base - h}}, roof);
}

void Window(CDemoImage& img, double x, double y, DemoRgba glass) {
    // The position is the top left corner of the glass, and the frame extends 3 pixels beyond it,
    // so the whole window covers 36 x 44 pixels. The cross bars go over the glass in the frame's
    // colour.
    PaintRect(img, x - 3, y - 3, x + 33, y + 41, Rgb(245, 240, 230));
    PaintRect(img, x, y, x + 30, y + 38, glass);
    PaintLine(img, x + 15, y, x + 15, y + 38, 3, Rgb(245, 240, 230));
    PaintLine(img, x, y + 19, x + 30, y + 19, 3, Rgb(245, 240, 230));
}

void Door(CDemoImage& img, double x, double base, DemoRgba colour) {
    PaintRect(img, x, base - 64, x + 34, base, colour);
    PaintEllipse(img, x + 27, base - 32, 3, 3, Rgb(230, 200, 80));
}

void Car(CDemoImage& img, double x, double base, DemoRgba body) {
    PaintPolygon(img, {{x - 50, base - 14}, {x - 48, base - 36}, {x - 26, base - 38}, {x - 14, base - 58},
                       {x + 24, base - 58}, {x + 38, base - 38}, {x + 52, base - 34}, {x + 52, base - 14}},
                 body);
    PaintPolygon(img, {{x - 10, base - 54}, {x + 6, base - 54}, {x + 6, base - 40}, {x - 20, base - 40}},
                 Rgb(180, 220, 240));
    PaintPolygon(img, {{x + 10, base - 54}, {x + 22, base - 54}, {x + 32, base - 40}, {x + 10, base - 40}},
                 Rgb(180, 220, 240));
    // The wheels have their centres 12 above base and a radius of 12, so they stand on the ground
    // line, while the body ends at base - 14. They are painted after the body to show in front of
    // it.
    for (double wx : {x - 28, x + 30}) {
        PaintEllipse(img, wx, base - 12, 12, 12, Rgb(30, 30, 34));
        PaintEllipse(img, wx, base - 12, 5, 5, Rgb(170, 170, 180));
    }
}

void Lamp(CDemoImage& img, double x, double base, DemoRgba light) {
    PaintRect(img, x - 3, base - 140, x + 3, base, Rgb(50, 55, 60));
    PaintRect(img, x - 12, base - 164, x + 12, base - 140, Rgb(50, 55, 60));
    PaintRect(img, x - 9, base - 160, x + 9, base - 144, light);
}

void Balloon(CDemoImage& img, double x, double y, DemoRgba colour) {
    PaintLine(img, x, y + 22, x + 4, y + 62, 1.5, Rgb(80, 80, 80));
    PaintEllipse(img, x, y, 17, 22, colour);
    PaintEllipse(img, x - 6, y - 8, 4, 6, PaintShade(colour, 1.4));
}

void Mailbox(CDemoImage& img, double x, double base, DemoRgba colour) {
    PaintRect(img, x - 3, base - 50, x + 3, base, Rgb(90, 70, 50));
    PaintRect(img, x - 18, base - 74, x + 18, base - 50, colour);
    PaintEllipse(img, x, base - 74, 18, 8, colour);
    PaintRect(img, x + 14, base - 88, x + 17, base - 66, Rgb(220, 40, 40));
}

void Sign(CDemoImage& img, double x, double y, const char* text, DemoRgba board) {
    // The board is a fixed 86 x 26 and the text is not measured, so a longer word than the present
    // one needs a wider board.
    PaintRect(img, x, y, x + 86, y + 26, board);
    PaintText(&img, text, x + 8, y + 19, 15, true, Rgb(255, 250, 235));
}

void Clock(CDemoImage& img, double x, double y) {
    PaintEllipse(img, x, y, 26, 26, Rgb(120, 80, 40));
    PaintEllipse(img, x, y, 21, 21, Rgb(250, 245, 230));
    for (int k = 0; k < 12; ++k) {
        const double a = k * Pi / 6;
        PaintEllipse(img, x + 17 * std::cos(a), y + 17 * std::sin(a), 1.6, 1.6, Rgb(60, 50, 40));
    }
    PaintLine(img, x, y, x, y - 14, 2.5, Rgb(40, 30, 20));
    PaintLine(img, x, y, x + 10, y + 4, 2.5, Rgb(40, 30, 20));
}

void Painting(CDemoImage& img, double x, double y, DemoRgba sky) {
    // The position is the top left corner. The sky is inset by 6 pixels on each side, and what
    // remains uncovered of the first rectangle is the gilt frame.
    PaintRect(img, x, y, x + 80, y + 60, Rgb(190, 150, 60));
    PaintRect(img, x + 6, y + 6, x + 74, y + 54, sky);
    PaintPolygon(img, {{x + 6, y + 54}, {x + 30, y + 24}, {x + 48, y + 40}, {x + 60, y + 30}, {x + 74, y + 54}},
                 Rgb(80, 130, 70));
}

void TableLamp(CDemoImage& img, double x, double base, DemoRgba shade) {
    PaintRect(img, x - 14, base - 6, x + 14, base, Rgb(80, 60, 50));
    PaintRect(img, x - 3, base - 50, x + 3, base - 6, Rgb(80, 60, 50));
    PaintPolygon(img, {{x - 14, base - 80}, {x + 14, base - 80}, {x + 26, base - 48}, {x - 26, base - 48}}, shade);
}

void Book(CDemoImage& img, double x, double base, DemoRgba cover) {
    PaintRect(img, x, base - 40, x + 12, base, cover);
    PaintRect(img, x + 2, base - 34, x + 10, base - 30, Rgb(240, 220, 150));
}

void Cup(CDemoImage& img, double x, double base, DemoRgba colour) {
    PaintPolygon(img, {{x - 10, base - 20}, {x + 10, base - 20}, {x + 8, base}, {x - 8, base}}, colour);
    PaintLine(img, x + 10, base - 16, x + 15, base - 10, 3, colour);
    PaintLine(img, x + 15, base - 10, x + 9, base - 4, 3, colour);
}

void Ball(CDemoImage& img, double x, double y, DemoRgba colour) {
    PaintEllipse(img, x, y, 18, 18, colour);
    PaintLine(img, x - 18, y, x + 18, y, 3, Rgb(250, 250, 250));
    PaintEllipse(img, x - 6, y - 7, 4, 3, PaintShade(colour, 1.4));
}

// ---------------------------------------------------------------- the scenes

Scene Garden() {
    Scene s;
    s.level = 1;
    // WriteScene runs the ground once for each picture, so it must give identical pixels both
    // times. Anything that varied would appear as an extra difference outside the patches, or as a
    // visible edge around them.
    s.ground = [](CDemoImage& img) {
        PaintRect(img, 0, 0, SceneW, 300, [](double, double y) { return PaintMix(Rgb(120, 180, 240), Rgb(200, 230, 250), y / 300); });
        PaintEllipse(img, 120, 320, 220, 80, Rgb(120, 170, 90));
        PaintEllipse(img, 400, 330, 200, 70, Rgb(105, 160, 80));
        PaintRect(img, 0, 300, SceneW, SceneH, [](double x, double y) {
            return PaintShade(Rgb(110, 180, 80), 0.9 + 0.15 * PaintNoise(x, y, 30, 11));
        });
        Cloud(img, 110, 70, 1.0);
        // The fence
        for (int k = 0; k < 13; ++k) {
            // The thirteenth picket starts at 10 + 40 * 12 = 490 and ends at 510, beyond the
            // scene's width of 500, so the fence runs out of the picture instead of stopping short
            // of its edge.
            const double fx = 10 + 40 * k;
            PaintPolygon(img, {{fx, 340}, {fx, 290}, {fx + 10, 280}, {fx + 20, 290}, {fx + 20, 340}}, Rgb(240, 235, 220));
        }
        // The two rails follow the pickets and so lie across them.
        PaintRect(img, 0, 300, SceneW, 308, Rgb(220, 210, 195));
        PaintRect(img, 0, 322, SceneW, 330, Rgb(220, 210, 195));
        Tree(img, 90, 400, 1.2, Rgb(70, 150, 60));
        // The pond
        PaintEllipse(img, 350, 470, 110, 38, Rgb(70, 130, 190));
        PaintEllipse(img, 340, 465, 90, 28, Rgb(100, 160, 215));
        // The flower bed
        PaintEllipse(img, 110, 520, 100, 26, Rgb(120, 80, 50));
        Flower(img, 60, 520, 34, Rgb(240, 80, 120));
        Flower(img, 150, 522, 36, Rgb(250, 240, 250));
        Bench(img, 270, 380, Rgb(150, 95, 50));
    };
    // Differences in the order a player meets them, each in its own part of the picture.
    s.differences = {
        {[](CDemoImage& i) { Sun(i, 420, 70); }, nullptr},                                      // the sun
        {[](CDemoImage& i) { Cloud(i, 280, 120, 0.8); }, [](CDemoImage& i) { Cloud(i, 280, 60, 0.8); }},  // a cloud moved
        {[](CDemoImage& i) { Apple(i, 60, 228, Rgb(220, 30, 30)); }, nullptr},                  // an apple
        {[](CDemoImage& i) { Apple(i, 128, 262, Rgb(220, 30, 30)); }, [](CDemoImage& i) { Apple(i, 128, 262, Rgb(240, 200, 40)); }},
        {[](CDemoImage& i) { Birdhouse(i, 440, 400, Rgb(80, 140, 220)); }, [](CDemoImage& i) { Birdhouse(i, 440, 400, Rgb(240, 200, 60)); }},
        {[](CDemoImage& i) { Cat(i, 230, 372, Rgb(240, 140, 50)); }, nullptr},                  // the cat on the bench
        {[](CDemoImage& i) { Duck(i, 330, 462, Rgb(250, 250, 250)); }, [](CDemoImage& i) { Duck(i, 380, 462, Rgb(250, 250, 250)); }},
        {[](CDemoImage& i) { Flower(i, 105, 518, 52, Rgb(150, 80, 230)); }, nullptr},          // a tall flower
        {[](CDemoImage& i) { WateringCan(i, 200, 545, Rgb(60, 150, 200)); }, [](CDemoImage& i) { WateringCan(i, 200, 545, Rgb(220, 60, 60)); }},
        {[](CDemoImage& i) { Butterfly(i, 460, 500, Rgb(250, 160, 30)); }, nullptr},
        {[](CDemoImage& i) { Bird(i, 160, 34); Bird(i, 190, 50); }, [](CDemoImage& i) { Bird(i, 160, 34); }},
    };
    // Both forms use the same position, so the opened mushroom falls exactly on the closed one.
    // The same holds for the chests in the other two scenes.
    s.coinSpots = {{[](CDemoImage& i) { Mushroom(i, 40, 430, false); }, [](CDemoImage& i) { Mushroom(i, 40, 430, true); }}};
    return s;
}

Scene Street() {
    Scene s;
    s.level = 2;
    s.ground = [](CDemoImage& img) {
        // The weight runs from 1 at the top to 0 at y 380, the reverse of the garden's sky, so the
        // two colours are given in the opposite order: the warm one belongs to the horizon.
        PaintRect(img, 0, 0, SceneW, 380, [](double, double y) { return PaintMix(Rgb(250, 200, 150), Rgb(170, 200, 240), 1 - y / 380); });
        // Eaves of neighbouring houses just touch: the first ends at 10 + 150 + 10 = 170, where
        // the second begins with 180 - 10, and the second ends at 330, where the third begins.
        House(img, 10, 380, 150, 200, Rgb(230, 200, 160), Rgb(150, 60, 50));
        House(img, 180, 380, 140, 240, Rgb(200, 220, 230), Rgb(70, 90, 130));
        House(img, 340, 380, 150, 190, Rgb(235, 215, 120), Rgb(120, 70, 50));
        // Pavement and road
        PaintRect(img, 0, 380, SceneW, 420, Rgb(190, 185, 180));
        PaintRect(img, 0, 420, SceneW, SceneH, Rgb(90, 92, 98));
        for (int k = 0; k < 6; ++k) PaintRect(img, 20 + 90 * k, 486, 70 + 90 * k, 494, Rgb(240, 240, 230));
        // These are only the windows both pictures share. The places at (200, 250) and (430, 240),
        // and the middle house's door at 230, are left bare here because the differences paint
        // them; adding them to the ground would make the missing window reappear on the right.
        Window(img, 30, 230, Rgb(120, 170, 210));
        Window(img, 105, 230, Rgb(120, 170, 210));
        Window(img, 200, 180, Rgb(120, 170, 210));
        Window(img, 270, 250, Rgb(120, 170, 210));
        Window(img, 360, 240, Rgb(120, 170, 210));
        Door(img, 400, 380, Rgb(90, 60, 40));
        Door(img, 60, 380, Rgb(60, 110, 60));
        Lamp(img, 330, 420, Rgb(255, 240, 160));
    };
    s.differences = {
        {[](CDemoImage& i) { Window(i, 200, 250, Rgb(120, 170, 210)); }, nullptr},                   // a window
        {[](CDemoImage& i) { Door(i, 230, 380, Rgb(180, 40, 40)); }, [](CDemoImage& i) { Door(i, 230, 380, Rgb(40, 80, 180)); }},
        {[](CDemoImage& i) { Window(i, 430, 240, Rgb(250, 220, 120)); }, [](CDemoImage& i) { Window(i, 430, 240, Rgb(120, 170, 210)); }},
        {[](CDemoImage& i) { Car(i, 110, 478, Rgb(210, 50, 50)); }, [](CDemoImage& i) { Car(i, 110, 478, Rgb(60, 160, 80)); }},
        {[](CDemoImage& i) { Car(i, 380, 548, Rgb(240, 200, 40)); }, nullptr},                       // a car gone
        {[](CDemoImage& i) { Balloon(i, 300, 60, Rgb(230, 60, 150)); }, nullptr},
        {[](CDemoImage& i) { Bird(i, 90, 40); }, [](CDemoImage& i) { Bird(i, 150, 60); }},
        {[](CDemoImage& i) { Mailbox(i, 175, 410, Rgb(60, 90, 200)); }, nullptr},
        {[](CDemoImage& i) { Sign(i, 375, 198, "BAKERY", Rgb(140, 60, 40)); }, [](CDemoImage& i) { Sign(i, 375, 198, "BAKERY", Rgb(40, 110, 60)); }},
        {[](CDemoImage& i) { Cat(i, 470, 410, Rgb(60, 60, 60)); }, nullptr},
        {[](CDemoImage& i) { Pot(i, 120, 380, Rgb(200, 110, 70)); }, nullptr},
    };
    s.coinSpots = {{[](CDemoImage& i) { Chest(i, 300, 414, false); }, [](CDemoImage& i) { Chest(i, 300, 414, true); }}};
    return s;
}

Scene Room() {
    Scene s;
    s.level = 3;
    s.ground = [](CDemoImage& img) {
        // Striped wallpaper, a wooden floor and a rug.
        PaintRect(img, 0, 0, SceneW, 390, [](double x, double) {
            // Dividing whole pixels by 25 gives the stripe's number, and its parity picks the
            // colour: x 0 to 24 is stripe 0 and takes the darker tone, x 25 to 49 is stripe 1 and
            // takes the lighter one.
            return (int(x) / 25) % 2 ? Rgb(236, 214, 186) : Rgb(226, 200, 170);
        });
        PaintRect(img, 0, 390, SceneW, SceneH, [](double x, double y) {
            // Boards are 34 pixels high and alternate in brightness: y 390 to 423 keeps the full
            // shade and y 424 to 457 gets 0.92 of it.
            const double plank = (int(y - 390) / 34) % 2 ? 0.92 : 1.0;
            return PaintShade(Rgb(170, 110, 60), plank * (0.92 + 0.12 * PaintNoise(x, y, 40, 5)));
        });
        // The skirting board straddles the seam at y 390, so it has to be painted after both the
        // wall and the floor.
        PaintRect(img, 0, 384, SceneW, 394, Rgb(120, 80, 45));
        PaintEllipse(img, 250, 490, 170, 48, Rgb(150, 50, 60));
        PaintEllipse(img, 250, 490, 140, 36, Rgb(190, 80, 80));
        // The window with its curtains, the shelf, the table and the sofa.
        PaintRect(img, 300, 60, 460, 220, Rgb(250, 250, 245));
        PaintRect(img, 308, 68, 452, 212, Rgb(150, 200, 240));
        PaintLine(img, 380, 68, 380, 212, 5, Rgb(250, 250, 245));
        PaintRect(img, 286, 50, 314, 240, Rgb(90, 120, 170));
        PaintRect(img, 446, 50, 474, 240, Rgb(90, 120, 170));
        // The sill's top edge, y 224, is the base of the pot in the differences, just as the table
        // top at y 330 carries the lamp and the cup. Moving either one means moving those objects
        // too.
        PaintRect(img, 292, 224, 468, 232, Rgb(200, 170, 130));
        PaintRect(img, 20, 150, 180, 160, Rgb(120, 80, 45));
        // Books are 12 wide, and these three leave x 56 to 86 free. The two books of a difference
        // stand in that gap, at 58 to 70 and 72 to 84, so they cover no shared book.
        Book(img, 30, 150, Rgb(60, 90, 160));
        Book(img, 44, 150, Rgb(170, 60, 50));
        Book(img, 86, 150, Rgb(200, 170, 60));
        PaintRect(img, 340, 330, 480, 342, Rgb(120, 80, 45));
        for (double lx : {348.0, 466.0}) PaintRect(img, lx, 342, lx + 6, 420, Rgb(100, 66, 38));
        PaintRect(img, 20, 300, 230, 400, Rgb(90, 140, 110));
        PaintRect(img, 10, 280, 40, 410, Rgb(70, 120, 90));
        PaintRect(img, 210, 280, 240, 410, Rgb(70, 120, 90));
        PaintRect(img, 30, 250, 220, 310, Rgb(80, 130, 100));
    };
    s.differences = {
        {[](CDemoImage& i) { Clock(i, 220, 70); }, nullptr},
        {[](CDemoImage& i) { Painting(i, 60, 40, Rgb(150, 200, 240)); }, [](CDemoImage& i) { Painting(i, 60, 40, Rgb(250, 170, 110)); }},
        {[](CDemoImage& i) { Book(i, 58, 150, Rgb(60, 150, 80)); Book(i, 72, 150, Rgb(140, 60, 150)); }, [](CDemoImage& i) { Book(i, 58, 150, Rgb(60, 150, 80)); }},
        {[](CDemoImage& i) { Pot(i, 330, 224, Rgb(200, 110, 70)); }, nullptr},
        {[](CDemoImage& i) { TableLamp(i, 370, 330, Rgb(250, 210, 90)); }, [](CDemoImage& i) { TableLamp(i, 370, 330, Rgb(120, 190, 230)); }},
        {[](CDemoImage& i) { Cup(i, 420, 330, Rgb(240, 240, 245)); }, [](CDemoImage& i) { Cup(i, 455, 330, Rgb(240, 240, 245)); }},
        {[](CDemoImage& i) { Cat(i, 150, 500, Rgb(90, 90, 95)); }, nullptr},
        {[](CDemoImage& i) { Ball(i, 300, 520, Rgb(220, 60, 60)); }, [](CDemoImage& i) { Ball(i, 300, 520, Rgb(60, 120, 220)); }},
        {[](CDemoImage& i) { Balloon(i, 120, 196, Rgb(240, 200, 40)); }, nullptr},
        {[](CDemoImage& i) { Butterfly(i, 400, 110, Rgb(240, 120, 200)); }, nullptr},
    };
    s.coinSpots = {{[](CDemoImage& i) { Chest(i, 420, 445, false); }, [](CDemoImage& i) { Chest(i, 420, 445, true); }}};
    return s;
}

// ---------------------------------------------------------------- writing a level

struct Box {
    // The right and bottom sides are exclusive. The default is inverted on purpose, with the near
    // sides at the far corner and the far sides at 0: it counts as empty, and adding a real box to
    // it yields exactly that box.
    int x0 = SceneW, y0 = SceneH, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    // Grows to the smallest box holding both. An empty default changes nothing, which lets
    // WriteScene add the bounds of an absent form without a test.
    void Add(const Box& b) {
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    // The comparisons are strict, so boxes that merely share an edge do not meet: for x 10 to 20
    // and 20 to 30 the test 20 < 20 fails.
    bool Meets(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
};

// The painted part of one object, with a margin for its soft edges.
Box Bounds(const Painter& paint) {
    Box b;
    // An absent form returns the neutral empty box.
    if (!paint) return b;
    // The object is painted alone on a blank canvas, because on the scene its pixels could not be
    // told from the ground. This relies on a new image being fully transparent.
    CDemoImage img(SceneW, SceneH);
    paint(img);
    // Each pixel with any alpha at all counts, so the faint outer part of a glow widens the box
    // too.
    for (int y = 0; y < SceneH; ++y)
        for (int x = 0; x < SceneW; ++x)
            if (img.At(x, y).a) b.Add({x, y, x + 1, y + 1});
    // Leaving here keeps the empty box at its neutral values; the margin below would shift them.
    if (b.Empty()) return b;
    // The clamp keeps the crop inside the picture. The cat at x 470 in the street has a tail
    // reaching towards 508, so its box stops at 500 instead of 503.
    return {std::max(0, b.x0 - 3), std::max(0, b.y0 - 3), std::min(SceneW, b.x1 + 3), std::min(SceneH, b.y1 + 3)};
}

bool WriteScene(const std::string& out, const Scene& s, std::string& layouts) {
    // The two pictures start from the same ground and then part only where differences and coin
    // spots are painted. Right becomes the background file, while left is never saved whole and
    // serves as the source of the patches.
    CDemoImage left(SceneW, SceneH), right(SceneW, SceneH);
    s.ground(left);
    s.ground(right);
    std::vector<Box> boxes;
    for (const Difference& d : s.differences) {
        Box b = Bounds(d.left);
        // The union covers both forms, so one patch can show the left form and hide the right one.
        // For the garden's moved cloud it spans from the upper place at y 60 to the lower one at y
        // 120, including the sky between them.
        b.Add(Bounds(d.right));
        boxes.push_back(b);
        if (d.left) d.left(left);
        if (d.right) d.right(right);
    }
    std::vector<Box> coinBoxes;
    for (const CoinSpot& c : s.coinSpots) {
        coinBoxes.push_back(Bounds(c.closed));
        c.closed(left);  // the right picture is the background: the spot's patch shows it in both
    }
    bool ok = true;
    // Patches are cut from the finished left picture, so if two boxes met, one patch would carry a
    // piece of the other's difference. Coin spots are tested along with the differences, by the
    // box of their closed form.
    std::vector<Box> all = boxes;
    all.insert(all.end(), coinBoxes.begin(), coinBoxes.end());
    for (size_t a = 0; a < all.size(); ++a)
        for (size_t b = a + 1; b < all.size(); ++b)
            if (all[a].Meets(all[b])) {
                // The numbers printed are indices into the joined list and start at 0, so 0 is
                // diff01.png, and in the garden, with its 11 differences, 11 is the coin spot. An
                // overlap does not stop the loop: all clashing pairs are reported and the files
                // are still written, but the result is false.
                std::fprintf(stderr, "mkdemo: find-the-difference scene %d: differences %zu and %zu overlap\n", s.level, a, b);
                ok = false;
            }
    const std::string folder = "ftd\\" + std::to_string(s.level) + "\\";
    // The save stands before ok in this and the later lines so that it runs even after an earlier
    // failure; the other way round, && would skip it.
    ok = PaintSave(right, out, folder + "back.png") && ok;
    layouts += "<layout level=\"" + std::to_string(s.level) + "\" back=\"back.png\">\n";
    char line[256];
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        char name[48];
        std::snprintf(name, sizeof name, "diff%02zu.png", i + 1);
        // This must come after the loops above, since the crop takes whatever left holds at this
        // point. The ground around the object comes along, which is what covers a right form lying
        // elsewhere in the box.
        ok = PaintSave(PaintCrop(left, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0), out, folder + name) && ok;
        // The layout wants positions on the HUD, so the picture's offset is added to the box's
        // corner: a box starting at (55, 107) is written as xh 61 and yh 169.
        std::snprintf(line, sizeof line, "    <picture hidden=\"%s\" xh=\"%d\" yh=\"%d\" />\n", name, b.x0 + PictureX,
                      b.y0 + PictureY);
        layouts += line;
    }
    for (size_t i = 0; i < coinBoxes.size(); ++i) {
        const Box& b = coinBoxes[i];
        char closed[48], open[48];
        std::snprintf(closed, sizeof closed, "coin%02zu.png", i + 1);
        std::snprintf(open, sizeof open, "coin%02zu_open.png", i + 1);
        ok = PaintSave(PaintCrop(left, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0), out, folder + closed) && ok;
        // The open form is painted on a blank canvas, not cropped from left, so its patch has no
        // ground in it and stays transparent around the object.
        CDemoImage found(SceneW, SceneH);
        s.coinSpots[i].open(found);
        Box ob = Bounds(s.coinSpots[i].open);
        ok = PaintSave(PaintCrop(found, ob.x0, ob.y0, ob.x1 - ob.x0, ob.y1 - ob.y0), out, folder + open) && ok;
        // A coin entry carries two positions, xh and yh for the closed patch and x and y for the
        // open one, because their boxes differ in size and corner.
        std::snprintf(line, sizeof line,
                      "    <picture coin=\"1\" hidden=\"%s\" xh=\"%d\" yh=\"%d\" open=\"%s\" x=\"%d\" y=\"%d\" />\n", closed,
                      b.x0 + PictureX, b.y0 + PictureY, open, ob.x0 + PictureX, ob.y0 + PictureY);
        layouts += line;
    }
    layouts += "</layout>\n";
    return ok;
}

// ---------------------------------------------------------------- the HUD's pictures

// A dark wooden bar with a gold edge on the side facing the pictures.
CDemoImage Bar(int w, int h, bool goldBelow) {
    CDemoImage img(w, h);
    PaintRect(img, 0, 0, w, h, [&](double x, double y) {
        // The sine repeats about every 25 pixels down the bar, and the inner sine bends the lines
        // by up to 5 pixels along x. The result is scaled to 0 to 1, so the shade stays between
        // 0.85 and 1.
        const double grain = 0.5 + 0.5 * std::sin((y + 5 * std::sin(x / 41.0)) / 4.0);
        return PaintShade(Rgb(86, 52, 30), 0.85 + 0.15 * grain);
    });
    // The edge is 5 pixels high: for the top bar of height 56 it covers y 51 to 56, for the bottom
    // bar y 0 to 5.
    const double edge = goldBelow ? h - 5 : 0;
    PaintRect(img, 0, edge, w, edge + 5, Rgb(222, 176, 70));
    return img;
}

// The gold frame round a picture of SceneW x SceneH, 6 pixels wide.
CDemoImage Frame() {
    CDemoImage img(SceneW + 12, SceneH + 12);
    // Three nested rectangles leave a bright band of 2 pixels and a darker one of 4. The middle is
    // filled, not cut out, so the frame belongs beneath its picture.
    PaintRect(img, 0, 0, SceneW + 12, SceneH + 12, Rgb(222, 176, 70));
    PaintRect(img, 2, 2, SceneW + 10, SceneH + 10, Rgb(150, 105, 40));
    PaintRect(img, 6, 6, SceneW + 6, SceneH + 6, Rgb(30, 20, 12));
    return img;
}

// The hint flask, 104 x 102, its round body centred on (52, 53) with a radius of 44.
CDemoImage Flask(bool liquid, bool glow) {
    CDemoImage img(104, 102);
    // One call makes one layer, and glow wins over liquid if both are set. The layers share their
    // size and centre, so they line up when drawn at the same position.
    if (glow) {
        PaintSoftBlob(img, 52, 53, 52, 50, PaintRgb(255, 250, 170, 200));
        return img;
    }
    if (liquid) {
        // The liquid spans y 53 - 41 = 12 to 53 + 41 = 94, and the weight (y - 12) / 82 runs from
        // 0 to 1 over exactly that height.
        PaintEllipse(img, 52, 53, 41, 41, [](double, double y) { return PaintMix(Rgb(150, 240, 90), Rgb(60, 150, 40), (y - 12) / 82); });
        return img;
    }
    PaintEllipse(img, 52, 53, 44, 44, PaintRgb(220, 240, 255, 40));
    // The rim needs its own canvas: clearing the middle of the disc directly in img would also
    // wipe out the faint glass painted just before.
    CDemoImage ring(104, 102);
    PaintEllipse(ring, 52, 53, 45, 45, PaintRgb(235, 245, 255, 230));
    // Pixels whose centre lies within 41 of the middle are reset to empty, which leaves a ring
    // from 41 to 45. The inner radius equals that of the liquid, so the liquid fills the glass up
    // to the rim.
    for (int y = 0; y < 102; ++y)
        for (int x = 0; x < 104; ++x)
            if (std::hypot(x + 0.5 - 52, y + 0.5 - 53) < 41) ring.At(x, y) = DemoRgba{};
    PaintImage(img, ring, 0, 0);
    PaintEllipse(img, 36, 34, 8, 12, PaintRgb(255, 255, 255, 120));
    PaintText(&img, "?", 42, 66, 30, true, PaintRgb(255, 255, 255, 220));
    return img;
}

}  // namespace

bool GenerateDemoFtd(const std::string& out) {
    std::string layouts =
        "<?xml version=\"1.0\" ?>\n<!-- The find-the-difference layouts, one per Hog row of the level table, made by "
        "mkdemo. -->\n";
    // Each call appends its own layout element to the same string, so the order of the calls is
    // the order in the file.
    bool ok = WriteScene(out, Garden(), layouts);
    ok = WriteScene(out, Street(), layouts) && ok;
    ok = WriteScene(out, Room(), layouts) && ok;
    // The layout file can only be written once all three scenes have added their part. It is
    // written even if one of them failed, and the failure still reaches the caller through ok.
    ok = WriteDemoText(out, "ftd\\layouts.xml", layouts) && ok;
    // The bar's height of 56 and the frame's 6 pixels add up to PictureY, 62, so a change to one
    // of them concerns the others.
    ok = PaintSave(Bar(1024, 56, true), out, "graph\\hog\\top_bar.png") && ok;
    ok = PaintSave(Bar(1024, 146, false), out, "graph\\hog\\bottom_bar.png") && ok;
    ok = PaintSave(Frame(), out, "graph\\hog\\frame.png") && ok;
    ok = PaintSave(Flask(true, false), out, "graph\\hog\\gauge.png") && ok;
    ok = PaintSave(Flask(false, false), out, "graph\\hog\\flask.png") && ok;
    ok = PaintSave(Flask(false, true), out, "graph\\hog\\flask_glow.png") && ok;
    // Nothing is painted on this image, so it is saved just as it was constructed.
    ok = PaintSave(CDemoImage(4, 4), out, "graph\\hog\\blank.png") && ok;
    return ok;
}
