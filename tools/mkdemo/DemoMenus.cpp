// DemoMenus.cpp: the pictures of the game screen's menus and dialogs: framed panels, buttons in their
// three looks (normal, glow, disabled), button titles, the name field and list rows, the game's logo,
// the city menu's bar, coin plate, progress bar and scroll arrows. All under "graph\i\menu\".
//
// A button's glow picture is drawn over the button at the glow level, so it is a light halo and a
// lightened face with soft alpha; the disabled look is the same button in grey.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoCity.h"

namespace {

// Ink, Gold and DeepGold are shared by the painters below, so changing one shifts the rims and
// outlines of panels, buttons, plates and arrows together.
const DemoRgba Ink = PaintRgb(44, 30, 24);
const DemoRgba Gold = PaintRgb(250, 214, 110);
const DemoRgba DeepGold = PaintRgb(190, 126, 40);
constexpr double Pi = 3.141592653589793;

// Gives the outline as 36 points, nine for each corner arc; the straight sides come from joining
// the end of one arc to the start of the next. The radius is cut to half the shorter side, so a
// strip 6 high asked for radius 4 gets 3, and a too large radius gives round ends rather than
// crossed arcs.
std::vector<PaintPoint> RoundRect(double x0, double y0, double x1, double y1, double r) {
    std::vector<PaintPoint> p;
    r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
    // The centres run top right, top left, bottom left, bottom right, the same way the angle turns
    // below. Another order would make the outline cross itself.
    const double cx[4] = {x1 - r, x0 + r, x0 + r, x1 - r}, cy[4] = {y0 + r, y0 + r, y1 - r, y1 - r};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= 8; ++i) {
            // With y growing downward, the negative angle moves from the right edge up to the top:
            // corner 0 goes from 0 to -90 degrees, corner 1 from -90 to -180, and so on.
            const double a = -Pi / 2 * c - Pi / 2 * i / 8.0;
            p.push_back({cx[c] + r * std::cos(a), cy[c] + r * std::sin(a)});
        }
    }
    return p;
}

std::string Name(const std::string& base) { return "graph\\i\\menu\\" + base + ".png"; }

// A wooden frame around parchment, with gold studs in the corners and a soft shadow.
CDemoImage MakePanel(int w, int h) {
    CDemoImage img(w, h);
    // The margin leaves room for the shadow, which is shifted 4 right and 8 down and so ends 6
    // pixels short of the right edge and 2 short of the bottom.
    const double m = 10;
    PaintPolygon(img, RoundRect(m + 4, m + 8, w - m + 4, h - m + 8, 26), PaintRgb(0, 0, 0, 70));
    // From here each layer covers the middle of the one before and leaves its rim: 3 pixels of
    // ink, 14 of wood, 3 of deep gold, then the parchment. The order of the calls is what makes
    // the frame.
    PaintPolygon(img, RoundRect(m, m, w - m, h - m, 24), Ink);
    PaintPolygon(img, RoundRect(m + 3, m + 3, w - m - 3, h - m - 3, 22), [=](double x, double y) {
        // The noise is sampled slowly along x and quickly along y, which draws it out into streaks
        // that run across the panel like grain.
        const double grain = 0.9 + 0.12 * PaintNoise(x * 0.2, y * 3, 20, 41);
        return PaintShade(PaintMix(PaintRgb(150, 96, 52), PaintRgb(96, 58, 30), y / h), grain);
    });
    const double in = m + 20;
    PaintPolygon(img, RoundRect(in - 3, in - 3, w - in + 3, h - in + 3, 14), DeepGold);
    PaintPolygon(img, RoundRect(in, in, w - in, h - in, 12), [=](double x, double y) {
        // u and v run from -1 to 1 over the whole picture, so the factor is 1.02 in the centre and
        // falls toward the corners.
        const double u = (x - w / 2.0) / (w / 2.0), v = (y - h / 2.0) / (h / 2.0);
        const double vignette = 1.02 - 0.14 * (u * u + v * v);
        return PaintShade(PaintRgb(246, 230, 190), vignette * (0.96 + 0.06 * PaintNoise(x, y, 40, 43)));
    });
    PaintPolygon(img, RoundRect(in, in, w - in, in + 6, 4), PaintRgb(120, 80, 40, 60));
    // The studs sit on the corners of the parchment and are drawn last, so they cover the joint
    // between gold rim and wood.
    for (double cx : {in, w - in}) {
        for (double cy : {in, h - in}) {
            PaintEllipse(img, cx, cy, 9, 9, Ink);
            PaintEllipse(img, cx, cy, 7.5, 7.5, [=](double x, double y) { return PaintMix(Gold, DeepGold, ((x - cx) + (y - cy)) / 15 + 0.5); });
        }
    }
    return img;
}

// Normal and Disabled share one drawing path in MakeButton and differ in colours; Glow leaves
// early with a picture of its own.
enum Look { Normal, Glow, Disabled };

// A rounded button with a glossy face; hue is the face colour of the normal look.
CDemoImage MakeButton(int w, int h, DemoRgba hue, Look look) {
    CDemoImage img(w, h);
    // The glow has the smaller margin so that its halo reaches 3 pixels past the button's own
    // edge. The radius is half the inner height, which makes the ends fully round: 27 for a normal
    // button 64 high.
    const double m = look == Glow ? 2 : 5, r = (h - 2 * m) / 2;
    if (look == Glow) {
        // Six faint shapes are stacked from the widest to the narrowest, each a pixel further in,
        // so the outermost pixel gets one layer and the middle all six. That gives the soft edge.
        for (int i = 6; i >= 1; --i)
            PaintPolygon(img, RoundRect(m + 6 - i, m + 6 - i, w - m - 6 + i, h - m - 6 + i, r), PaintRgb(255, 230, 140, 28));
        PaintPolygon(img, RoundRect(m + 6, m + 6, w - m - 6, h - m - 6, r - 4), [=](double, double y) {
            // On a button 64 high the face spans y 8 to 56, so its alpha falls from 74 at the top
            // to 26 at the bottom and the button beneath stays visible.
            return PaintRgb(255, 250, 210, int(80 - 60 * (y - m) / (h - 2 * m)));
        });
        return img;
    }
    // A disabled button ignores hue, so the grey pictures of buttons of the same size are alike.
    const DemoRgba face = look == Disabled ? PaintRgb(150, 150, 150) : hue;
    PaintPolygon(img, RoundRect(m + 1, m + 3, w - m + 1, h - m + 3, r), PaintRgb(0, 0, 0, 80));
    // Ink, rim and face are inset by 0, 2 and 5 pixels and their radii shrink by the same amounts,
    // which keeps the bands equally wide round the ends.
    PaintPolygon(img, RoundRect(m, m, w - m, h - m, r), Ink);
    PaintPolygon(img, RoundRect(m + 2, m + 2, w - m - 2, h - m - 2, r - 2), look == Disabled ? PaintRgb(170, 170, 170) : Gold);
    PaintPolygon(img, RoundRect(m + 5, m + 5, w - m - 5, h - m - 5, r - 5), [=](double, double y) {
        return PaintMix(PaintShade(face, 1.25), PaintShade(face, 0.7), (y - m) / (h - 2 * m));
    });
    // The gloss is a pill over the upper half: for a height of 64 it runs from y 12 to 32 with
    // radius 10.
    PaintPolygon(img, RoundRect(m + 10, m + 7, w - m - 10, h / 2.0, (h / 2.0 - m - 7) / 2),
                 PaintRgb(255, 255, 255, look == Disabled ? 40 : 80));
    return img;
}

// A round button with an arrow or a cross.
CDemoImage MakeRoundButton(int size, DemoRgba hue, Look look, int symbol) {
    // Equal width and height make the radius half the inner side, so the rounded rectangle closes
    // into a circle.
    CDemoImage img = MakeButton(size, size, hue, look);
    // The glow carries no symbol, since it is laid over a button that already shows one.
    if (look == Glow) return img;
    const double c = size / 2.0, s = size * 0.22;
    const DemoRgba mark = look == Disabled ? PaintRgb(220, 220, 220) : PaintRgb(255, 250, 230);
    std::vector<PaintPoint> tri;
    // The numbers follow the order of arrows[] in GenerateDemoMenus, whose fifth entry, \"close\",
    // falls to the default. Reorder both together.
    switch (symbol) {
    case 0: tri = {{c + s * 0.7, c - s}, {c + s * 0.7, c + s}, {c - s, c}}; break;  // left
    case 1: tri = {{c - s * 0.7, c - s}, {c - s * 0.7, c + s}, {c + s, c}}; break;  // right
    case 2: tri = {{c - s, c + s * 0.7}, {c + s, c + s * 0.7}, {c, c - s}}; break;  // up
    case 3: tri = {{c - s, c - s * 0.7}, {c + s, c - s * 0.7}, {c, c + s}}; break;  // down
    default:
        PaintLine(img, c - s, c - s, c + s, c + s, size * 0.12, mark);
        PaintLine(img, c - s, c + s, c + s, c - s, size * 0.12, mark);
        // The cross is made of lines and leaves tri empty, so it returns before the shadow and
        // fill that need a triangle.
        return img;
    }
    std::vector<PaintPoint> shadow = tri;
    for (PaintPoint& p : shadow) p.y += 1.5;
    PaintPolygon(img, shadow, PaintFade(Ink, 0.6));
    PaintPolygon(img, tri, mark);
    return img;
}

// A button title: cream text with a dark shadow, centred in the button's size.
CDemoImage MakeTitle(int w, int h, const char* text, int pixels) {
    CDemoImage img(w, h);
    // With a null image the call serves only to measure: the width it returns is needed before the
    // left edge can be set.
    const int tw = PaintText(nullptr, text, 0, 0, pixels, true, Ink);
    // Text wider than the picture makes x negative and starts left of the edge, so a longer title
    // needs a smaller size.
    const double x = (w - tw) / 2.0, base = h / 2.0 + pixels * 0.36;
    PaintText(&img, text, x + 1.5, base + 2, pixels, true, PaintRgb(30, 20, 10, 170));
    PaintText(&img, text, x, base, pixels, true, PaintRgb(255, 248, 226));
    return img;
}

CDemoImage MakeField(int w, int h) {
    CDemoImage img(w, h);
    PaintPolygon(img, RoundRect(1, 1, w - 1, h - 1, 10), PaintRgb(120, 84, 50));
    // The blend goes from dark at y = 3 to light at y = 15, a shade under the top edge that makes
    // the field look sunken.
    PaintPolygon(img, RoundRect(3, 3, w - 3, h - 3, 8), [=](double, double y) {
        return PaintMix(PaintRgb(214, 196, 160), PaintRgb(252, 244, 222), (y - 3) / 12);
    });
    return img;
}

CDemoImage MakeLogo() {
    CDemoImage img(520, 150);
    const char* title = "Quillmoor";
    const int tw = PaintText(nullptr, title, 0, 0, 76, true, Ink);
    // The title is moved 30 pixels left of centre to make room for the disc that follows it.
    const double x = (520 - tw) / 2.0 - 30;
    // The outline is the title drawn at all 29 whole-pixel offsets within a radius of 3; the face
    // then goes on top.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (dx * dx + dy * dy <= 9) PaintText(&img, title, x + dx, 96 + dy, 76, true, PaintRgb(70, 36, 16));
    // The face is drawn on a picture of its own to serve as a mask: its alpha tells where the
    // letters are, and the gradient is blended through it.
    CDemoImage face(520, 150);
    PaintText(&face, title, x, 96, 76, true, PaintRgb(255, 255, 255));
    for (int y = 0; y < 150; ++y)
        for (int xx = 0; xx < 520; ++xx) {
            DemoRgba c = face.At(xx, y);
            if (!c.a) continue;
            const DemoRgba g = PaintMix(PaintRgb(255, 240, 160), PaintRgb(220, 140, 40), (y - 30) / 70.0);
            // Scaling by the mask's alpha keeps the letters' smooth edges; a half covered pixel
            // gets half the colour.
            img.Blend(xx, y, PaintFade(g, c.a / 255.0));
        }
    PaintEllipse(img, x + tw + 44, 64, 34, 34, Ink);
    PaintEllipse(img, x + tw + 44, 64, 30, 30, [=](double px, double py) {
        return PaintMix(PaintRgb(130, 200, 250), PaintRgb(40, 100, 180), ((px - x - tw - 44) + (py - 64)) / 60 + 0.5);
    });
    const int nw = PaintText(nullptr, "3", 0, 0, 44, true, Ink);
    PaintText(&img, "3", x + tw + 44 - nw / 2.0, 80, 44, true, PaintRgb(255, 255, 255));
    PaintTextBlock(img, "Rebuild the town, one puzzle at a time", 260, 108, 500, 20, false, PaintRgb(90, 56, 30), 2);
    return img;
}

// The city menu's bar across the bottom of the screen: a carved shelf under the building strip.
CDemoImage MakeCityBar() {
    CDemoImage img(1024, 128);
    PaintPolygon(img, {{0, 24}, {1024, 24}, {1024, 128}, {0, 128}}, [](double x, double y) {
        const double grain = 0.9 + 0.12 * PaintNoise(x * 0.15, y * 3, 24, 51);
        return PaintShade(PaintMix(PaintRgb(150, 98, 54), PaintRgb(80, 48, 24), (y - 24) / 104), grain);
    });
    // The gold band and the ink line are drawn after the wood to cover its upper edge at y = 24.
    // The rows above 18 are left unpainted.
    PaintRect(img, 0, 20, 1024, 28, DeepGold);
    PaintRect(img, 0, 18, 1024, 20, Ink);
    // The strip's window, where the building icons sit (x 232 to 732 on screen).
    PaintPolygon(img, RoundRect(214, 34, 750, 124, 12), Ink);
    // Darker at the top than at the bottom, the reverse of the wood around it, so the window looks
    // recessed.
    PaintPolygon(img, RoundRect(217, 37, 747, 121, 10), [](double, double y) {
        return PaintMix(PaintRgb(60, 40, 24), PaintRgb(110, 76, 44), (y - 37) / 84);
    });
    return img;
}

CDemoImage MakeCoinPlate() {
    CDemoImage img(190, 60);
    PaintPolygon(img, RoundRect(2, 2, 188, 56, 26), Ink);
    PaintPolygon(img, RoundRect(4, 4, 186, 54, 24), [](double, double y) {
        return PaintMix(PaintRgb(140, 92, 50), PaintRgb(90, 56, 28), y / 56);
    });
    PaintPolygon(img, RoundRect(56, 12, 178, 46, 14), PaintRgb(60, 40, 24));
    PaintEllipse(img, 30, 29, 21, 21, PaintRgb(140, 90, 10));
    PaintEllipse(img, 30, 29, 19, 19, [](double x, double y) {
        // 11 and 10 are the left and top of the coin's bounding square (30 - 19, 29 - 19). Move
        // them along with the centre, or the light shifts on the coin.
        return PaintMix(PaintRgb(255, 240, 140), PaintRgb(214, 140, 30), ((x - 11) + (y - 10)) / 40);
    });
    PaintEllipse(img, 30, 29, 13, 13, PaintRgb(240, 190, 70));
    return img;
}

// The two pictures belong together: the fill, 468 by 20, is smaller than the frame's inner well of
// 490 by 26, so a dark border can show around it.
CDemoImage MakeProgress(bool frame) {
    if (frame) {
        CDemoImage img(500, 40);
        PaintPolygon(img, RoundRect(2, 4, 498, 36, 14), Ink);
        PaintPolygon(img, RoundRect(5, 7, 495, 33, 12), PaintRgb(60, 40, 26));
        return img;
    }
    // The fill, clipped from the left as the town grows.
    CDemoImage img(468, 20);
    PaintPolygon(img, RoundRect(0, 0, 468, 20, 10), [](double x, double y) {
        DemoRgba c = PaintMix(PaintRgb(150, 230, 110), PaintRgb(40, 140, 50), y / 20);
        // Lines of equal x + y are diagonals, so this lightens slanting stripes, 8 pixels out of
        // every 24 along a row.
        if (std::fmod(x + y, 24.0) < 8) c = PaintShade(c, 1.12);
        return c;
    });
    return img;
}

CDemoImage MakeStar() {
    CDemoImage img(32, 32);
    std::vector<PaintPoint> star;
    for (int i = 0; i < 10; ++i) {
        const double a = -Pi / 2 + Pi * i / 5, r = (i % 2) ? 6.5 : 15;
        // The centre is at y 17, not 16, because a five-pointed star reaches 15 up but only about
        // 12 down; it then spans about 2 to 29.
        star.push_back({16 + r * std::cos(a), 17 + r * std::sin(a)});
    }
    CDemoImage art(32, 32);
    PaintPolygon(art, star, [](double x, double y) { return PaintMix(PaintRgb(255, 244, 150), DeepGold, (x + y) / 40); });
    return PaintOutlined(art, 1, Ink);
}

// The city's big scroll arrows at the screen's edges.
CDemoImage MakeCityArrow(bool left, bool glow) {
    CDemoImage img(64, 96);
    // One list of points serves both arrows: s mirrors x and o moves it back into the picture, so
    // the tip lies at x 10 on the left arrow and 54 on the right.
    const double s = left ? 1 : -1, o = left ? 0 : 64;
    std::vector<PaintPoint> arrow = {{o + s * 10, 48}, {o + s * 52, 10}, {o + s * 52, 30}, {o + s * 40, 48}, {o + s * 52, 66}, {o + s * 52, 86}};
    // The glow ignores the arrow's shape and is symmetrical, so one picture fits both sides.
    if (glow) {
        PaintSoftBlob(img, 32, 48, 32, 48, PaintRgb(255, 236, 150, 160));
        return img;
    }
    // The arrow is painted alone first because PaintOutlined works from a finished picture and
    // returns the outlined one.
    CDemoImage art(64, 96);
    PaintPolygon(art, arrow, [](double, double y) { return PaintMix(PaintRgb(255, 246, 200), PaintRgb(220, 160, 60), y / 96); });
    return PaintOutlined(art, 2, PaintFade(Ink, 0.9));
}

// The buy menu's price plate: green when the coins suffice, red when they do not.
CDemoImage MakePricePlate(bool affordable) {
    CDemoImage img(200, 60);
    const DemoRgba face = affordable ? PaintRgb(80, 160, 80) : PaintRgb(180, 70, 60);
    PaintPolygon(img, RoundRect(2, 4, 198, 58, 24), PaintRgb(0, 0, 0, 70));
    PaintPolygon(img, RoundRect(2, 2, 198, 56, 24), Ink);
    PaintPolygon(img, RoundRect(5, 5, 195, 53, 21), [=](double, double y) {
        return PaintMix(PaintShade(face, 1.25), PaintShade(face, 0.7), y / 56);
    });
    PaintEllipse(img, 32, 29, 19, 19, PaintRgb(140, 90, 10));
    PaintEllipse(img, 32, 29, 17, 17, [](double x, double y) {
        // Same scheme as the coin plate's coin, 2 pixels smaller in radius: 15 and 12 are again
        // its left and top.
        return PaintMix(PaintRgb(255, 240, 140), PaintRgb(214, 140, 30), ((x - 15) + (y - 12)) / 36);
    });
    PaintEllipse(img, 32, 29, 11, 11, PaintRgb(240, 190, 70));
    return img;
}

}  // namespace

// Each save stands to the left of && ok, so it runs even after an earlier failure; one failed
// picture makes the result false but does not hold back the rest.
bool GenerateDemoMenus(const std::string& out) {
    bool ok = true;
    ok = PaintSave(MakePanel(420, 540), out, Name("panel_logo")) && ok;
    ok = PaintSave(MakePanel(560, 360), out, Name("panel_dialog")) && ok;
    ok = PaintSave(MakePanel(460, 240), out, Name("panel_small")) && ok;
    ok = PaintSave(MakePanel(520, 580), out, Name("panel_list")) && ok;
    const struct {
        const char* name;
        int w, h;
        DemoRgba hue;
    } buttons[] = {{"button", 260, 64, PaintRgb(70, 150, 90)}, {"button_small", 170, 54, PaintRgb(70, 130, 180)},
                   {"button_red", 170, 54, PaintRgb(190, 70, 60)}, {"name_slot", 320, 46, PaintRgb(150, 110, 70)}};
    for (const auto& b : buttons) {
        ok = PaintSave(MakeButton(b.w, b.h, b.hue, Normal), out, Name(b.name)) && ok;
        ok = PaintSave(MakeButton(b.w, b.h, b.hue, Glow), out, Name(std::string(b.name) + "_glow")) && ok;
        ok = PaintSave(MakeButton(b.w, b.h, b.hue, Disabled), out, Name(std::string(b.name) + "_d")) && ok;
    }
    const char* arrows[] = {"arrow_left", "arrow_right", "arrow_up", "arrow_down", "close"};
    for (int i = 0; i < 5; ++i) {
        const int size = i == 4 ? 44 : 56;
        const DemoRgba hue = i == 4 ? PaintRgb(190, 70, 60) : PaintRgb(200, 140, 60);
        ok = PaintSave(MakeRoundButton(size, hue, Normal, i), out, Name(arrows[i])) && ok;
        ok = PaintSave(MakeRoundButton(size, hue, Glow, i), out, Name(std::string(arrows[i]) + "_glow")) && ok;
        ok = PaintSave(MakeRoundButton(size, hue, Disabled, i), out, Name(std::string(arrows[i]) + "_d")) && ok;
    }
    const struct {
        const char* name;
        const char* text;
    } titles[] = {{"play", "Play"}, {"city", "To the Town"}, {"options", "Options"}, {"help", "Help"}, {"exit", "Exit"},
                  {"player", "Change Player"}, {"yes", "Yes"}, {"no", "No"}, {"ok", "OK"}, {"buy", "Buy"},
                  {"back", "Menu"}, {"choose", "Choose"}, {"new", "New Player"}, {"delete", "Delete"},
                  {"cancel", "Cancel"}, {"close", "Close"}};
    for (const auto& t : titles) {
        // The two title sizes equal those of \"button\" and \"button_small\", so a title can be
        // laid over its button without an offset. The prefix also keeps the title \"close\" from
        // overwriting the round button of that name.
        ok = PaintSave(MakeTitle(260, 64, t.text, 26), out, Name(std::string("title_") + t.name)) && ok;
        ok = PaintSave(MakeTitle(170, 54, t.text, 20), out, Name(std::string("title_small_") + t.name)) && ok;
    }
    ok = PaintSave(MakeField(360, 50), out, Name("name_field")) && ok;
    ok = PaintSave(MakeLogo(), out, Name("logo")) && ok;
    ok = PaintSave(MakeCityBar(), out, Name("city_bar")) && ok;
    ok = PaintSave(MakeCoinPlate(), out, Name("coin_plate")) && ok;
    ok = PaintSave(MakeProgress(true), out, Name("progress_frame")) && ok;
    ok = PaintSave(MakeProgress(false), out, Name("progress_bar")) && ok;
    ok = PaintSave(MakeStar(), out, Name("progress_mark")) && ok;
    ok = PaintSave(MakePanel(600, 420), out, Name("panel_buy")) && ok;
    ok = PaintSave(MakePanel(560, 300), out, Name("panel_award")) && ok;
    ok = PaintSave(MakePanel(800, 660), out, Name("panel_achievements")) && ok;
    ok = PaintSave(MakePricePlate(true), out, Name("price_ok")) && ok;
    ok = PaintSave(MakePricePlate(false), out, Name("price_no")) && ok;
    ok = PaintSave(MakeCityArrow(true, false), out, Name("city_arrow_left")) && ok;
    ok = PaintSave(MakeCityArrow(false, false), out, Name("city_arrow_right")) && ok;
    ok = PaintSave(MakeCityArrow(true, true), out, Name("city_arrow_glow")) && ok;
    return ok;
}
