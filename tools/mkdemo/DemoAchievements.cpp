// DemoAchievements.cpp: the achievements' pictures: fifteen medallions, each with a symbol and a colour of
// its own, their names and descriptions in dark ink for the parchment of the pop-up and the dialog, the
// empty socket and the "new" glow of the achievements dialog, the headers, and the match-3 level's own
// pop-up (its plate, its header, its four medallions and their descriptions).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoCity.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

constexpr double Pi = 3.141592653589793;
const DemoRgba Ink = PaintRgb(44, 30, 24);
const DemoRgba Gold = PaintRgb(250, 214, 110);
const DemoRgba DeepGold = PaintRgb(170, 110, 34);
const DemoRgba Cream = PaintRgb(255, 248, 226);

// What sets one achievement apart: Medallion paints with face, Caption writes name and text, and
// Label writes the name alone.
struct AchievementLook {
    const char* name;
    const char* text;
    DemoRgba face;
};

// Entry i - 1 belongs to achievement i, and the same number picks the symbol in Medallion and the
// digits in the file names. Achievement 4 is Looks[3], whose 300 coins are the "300" drawn by case
// 4, so a reordered row must take its symbol along.
const AchievementLook Looks[15] = {
    {"First Stone", "The calendar stands in the town.", PaintRgb(90, 150, 200)},
    {"Town Restored", "All thirty buildings stand again.", PaintRgb(200, 80, 70)},
    {"Halfway Home", "Fifteen buildings are built.", PaintRgb(110, 170, 90)},
    {"Coin Keeper", "300 coins collected in the levels.", PaintRgb(200, 150, 60)},
    {"Treasure Hunter", "1000 coins collected in the levels.", PaintRgb(150, 90, 170)},
    {"Seasoned Player", "More than 27 levels played.", PaintRgb(60, 140, 140)},
    {"Great Shot", "A cannon fired on the board.", PaintRgb(120, 120, 130)},
    {"Tile Master", "Five mahjong pyramids cleared.", PaintRgb(60, 120, 80)},
    {"Gentle Hand", "A ladybug level won, no ladybug scared.", PaintRgb(120, 180, 120)},
    {"Wisdom", "The help pages were read.", PaintRgb(70, 90, 170)},
    {"Window Shopper", "A store page opened from the help.", PaintRgb(210, 120, 150)},
    {"Ladybug Friend", "A second ladybug level won gently.", PaintRgb(180, 200, 90)},
    {"Pure Skill", "A level won without any bonus.", PaintRgb(90, 110, 130)},
    {"Against the Clock", "A level won in timed mode.", PaintRgb(200, 110, 50)},
    {"Every Move Counts", "A level won with limited moves.", PaintRgb(100, 100, 190)},
};

// Returns points * 2 corners, alternating between the outer and inner radius and Pi / points
// apart. The first lies at -Pi / 2, straight up, because y grows downwards. Five points give ten
// corners 36 degrees apart, the even ones being the tips; turn rotates the whole star.
std::vector<PaintPoint> Star(double cx, double cy, double outer, double inner, int points, double turn = 0) {
    std::vector<PaintPoint> p;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -Pi / 2 + turn + Pi * i / points;
        const double r = i % 2 ? inner : outer;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

void House(CDemoImage& img, double cx, double cy, double s, DemoRgba wall, DemoRgba roof) {
    PaintRect(img, cx - 0.5 * s, cy - 0.1 * s, cx + 0.5 * s, cy + 0.55 * s, wall);
    PaintPolygon(img, {{cx - 0.68 * s, cy - 0.08 * s}, {cx, cy - 0.62 * s}, {cx + 0.68 * s, cy - 0.08 * s}}, roof);
    PaintRect(img, cx - 0.14 * s, cy + 0.18 * s, cx + 0.14 * s, cy + 0.55 * s, PaintShade(roof, 0.7));
}

void Coin(CDemoImage& img, double cx, double cy, double r) {
    PaintEllipse(img, cx, cy, r, r, DeepGold);
    // The mixing weight grows along the diagonal, from about 0.1 at the upper left of the disc to
    // about 0.7 at the lower right, which makes the flat coin look lit from the upper left.
    PaintEllipse(img, cx, cy, r * 0.86, r * 0.86, [=](double x, double y) { return PaintMix(Gold, DeepGold, ((x - cx) + (y - cy)) / (4 * r) + 0.4); });
    PaintEllipse(img, cx, cy, r * 0.55, r * 0.55, PaintShade(Gold, 0.92));
}

// Painted from back to front: the body covers the lower part of the head, which reaches down to
// 0.2 s above cy while the body begins at 0.4 s above it. The wing line and the four spots then go
// on top of the body.
void Ladybug(CDemoImage& img, double cx, double cy, double s) {
    PaintEllipse(img, cx, cy - 0.42 * s, 0.26 * s, 0.22 * s, Ink);
    PaintEllipse(img, cx, cy + 0.05 * s, 0.5 * s, 0.45 * s, PaintRgb(215, 40, 30));
    PaintLine(img, cx, cy - 0.38 * s, cx, cy + 0.5 * s, 0.05 * s, Ink);
    for (const double dx : {-0.24, 0.24})
        for (const double dy : {-0.1, 0.2}) PaintEllipse(img, cx + dx * s, cy + dy * s, 0.09 * s, 0.09 * s, Ink);
}

void Text(CDemoImage& img, const char* text, double cx, double baseline, int pixels, DemoRgba colour) {
    // With a null image PaintText draws nothing and gives the width, which is then used to centre
    // the real drawing. Both calls must have the same size and weight, or the text would sit off
    // centre.
    const int w = PaintText(nullptr, text, 0, 0, pixels, true, colour);
    PaintText(&img, text, cx - w / 2.0, baseline, pixels, true, colour);
}

// Medallion i (1 to 15) at size px: a gold rim, a face of the achievement's colour and its symbol.
CDemoImage Medallion(int i, int px) {
    CDemoImage img(px, px);
    // c is the middle, r the rim's radius and s the unit the symbols are measured in. At 110
    // pixels they are 55, 50.6 and 46.2, so a symbol point up to 0.77 s from the middle stays
    // within the coloured face of 0.77 r.
    const double c = px / 2.0, r = px * 0.46, s = px * 0.42;
    // i must lie between 1 and 15, as the table is read without a check.
    const DemoRgba face = Looks[i - 1].face;
    // The shadow goes first so that the discs cover all of it but a sliver at the lower right. Its
    // bottom just touches the picture's edge: at 110 pixels, 55 + 4.4 + 50.6 = 110, so a larger
    // offset would be cut off.
    PaintEllipse(img, c + px * 0.02, c + px * 0.04, r, r, PaintRgb(0, 0, 0, 80));
    PaintEllipse(img, c, c, r, r, Ink);
    PaintEllipse(img, c, c, r * 0.95, r * 0.95, [=](double x, double y) { return PaintMix(Gold, DeepGold, ((x - c) + (y - c)) / (4 * r) + 0.5); });
    // This dark disc is slightly larger than the face painted next, which leaves a thin line
    // between gold rim and face.
    PaintEllipse(img, c, c, r * 0.8, r * 0.8, Ink);
    // A vertical blend: the weight is about 0.12 at the top of the face and 0.88 at its foot,
    // between a lighter and a darker shade of the achievement's own colour.
    PaintEllipse(img, c, c, r * 0.77, r * 0.77, [=](double, double y) { return PaintMix(PaintShade(face, 1.3), PaintShade(face, 0.75), (y - c + r) / (2 * r)); });
    const DemoRgba light = Cream;
    switch (i) {
    case 1: House(img, c, c + 0.05 * s, s * 0.9, light, PaintRgb(170, 60, 40)); break;
    case 2:  // a row of houses under a crown
        House(img, c - 0.42 * s, c + 0.25 * s, s * 0.45, light, PaintRgb(170, 60, 40));
        House(img, c, c + 0.18 * s, s * 0.55, light, PaintRgb(60, 90, 160));
        House(img, c + 0.42 * s, c + 0.25 * s, s * 0.45, light, PaintRgb(170, 60, 40));
        PaintPolygon(img, {{c - 0.4 * s, c - 0.35 * s}, {c - 0.4 * s, c - 0.7 * s}, {c - 0.2 * s, c - 0.5 * s}, {c, c - 0.78 * s},
                           {c + 0.2 * s, c - 0.5 * s}, {c + 0.4 * s, c - 0.7 * s}, {c + 0.4 * s, c - 0.35 * s}}, Gold);
        break;
    case 3:  // a house half built: one side in scaffold lines
        House(img, c, c, s * 0.9, light, PaintRgb(170, 60, 40));
        // Hides the right half of the house under a shade of the face. The roof ends 0.68 * 0.9 =
        // 0.61 s from the middle and the patch reaches 0.7 s, so nothing of that half shows beside
        // it.
        PaintRect(img, c, c - 0.6 * s, c + 0.7 * s, c + 0.6 * s, PaintShade(face, 0.9));
        // Three poles come out, at 0.1, 0.32 and 0.54 s from the middle; the next would stand at
        // 0.76 and fails the test.
        for (double x = c + 0.1 * s; x < c + 0.7 * s; x += 0.22 * s) PaintLine(img, x, c - 0.5 * s, x, c + 0.5 * s, 0.05 * s, PaintRgb(120, 80, 40));
        PaintLine(img, c, c, c + 0.65 * s, c, 0.05 * s, PaintRgb(120, 80, 40));
        break;
    case 4:
        Coin(img, c - 0.25 * s, c - 0.2 * s, 0.4 * s);
        Coin(img, c + 0.25 * s, c + 0.15 * s, 0.4 * s);
        // The text size follows the picture and is cut to a whole number: 22 at 110 pixels, 25 at
        // 128. Case 4 is drawn at both sizes.
        Text(img, "300", c, c + 0.8 * s, int(px * 0.2), light);
        break;
    case 5:
        Coin(img, c, c - 0.12 * s, 0.55 * s);
        Text(img, "1000", c, c + 0.82 * s, int(px * 0.18), light);
        break;
    case 6: PaintPolygon(img, Star(c, c, 0.72 * s, 0.3 * s, 5), Gold); Text(img, "27+", c, c + 0.2 * s, int(px * 0.15), Ink); break;
    case 7:  // a cannon and its ball
        PaintPolygon(img, {{c - 0.7 * s, c + 0.05 * s}, {c + 0.35 * s, c - 0.3 * s}, {c + 0.45 * s, c}, {c - 0.6 * s, c + 0.35 * s}}, PaintRgb(50, 50, 60));
        PaintEllipse(img, c - 0.35 * s, c + 0.4 * s, 0.25 * s, 0.25 * s, PaintRgb(120, 70, 30));
        PaintEllipse(img, c + 0.6 * s, c - 0.5 * s, 0.16 * s, 0.16 * s, Ink);
        PaintPolygon(img, Star(c + 0.5 * s, c - 0.18 * s, 0.22 * s, 0.09 * s, 6), Gold);
        break;
    case 8:  // a mahjong tile with its number
        PaintRect(img, c - 0.42 * s, c - 0.58 * s, c + 0.5 * s, c + 0.62 * s, PaintRgb(120, 90, 50));
        // The same rectangle again, moved 0.08 s up and left, so the darker one below shows as the
        // tile's thickness.
        PaintRect(img, c - 0.5 * s, c - 0.66 * s, c + 0.42 * s, c + 0.54 * s, PaintRgb(250, 244, 226));
        // Centred on the tile's face, which runs from -0.5 to 0.42 s, so its middle lies at -0.04
        // s and not at c.
        Text(img, "5", c - 0.04 * s, c + 0.3 * s, int(px * 0.36), PaintRgb(30, 110, 60));
        break;
    case 9: Ladybug(img, c, c + 0.05 * s, s * 1.25); break;
    case 10:  // an open book
        PaintPolygon(img, {{c, c - 0.3 * s}, {c - 0.75 * s, c - 0.45 * s}, {c - 0.75 * s, c + 0.45 * s}, {c, c + 0.6 * s}}, light);
        PaintPolygon(img, {{c, c - 0.3 * s}, {c + 0.75 * s, c - 0.45 * s}, {c + 0.75 * s, c + 0.45 * s}, {c, c + 0.6 * s}}, PaintShade(light, 0.9));
        for (int k = 0; k < 3; ++k) {
            const double y = c - 0.15 * s + k * 0.22 * s;
            // The lines of writing slope down towards the spine on both pages, as the pages
            // themselves do.
            PaintLine(img, c - 0.6 * s, y - 0.05 * s, c - 0.12 * s, y + 0.05 * s, 0.05 * s, PaintShade(face, 0.6));
            PaintLine(img, c + 0.12 * s, y + 0.05 * s, c + 0.6 * s, y - 0.05 * s, 0.05 * s, PaintShade(face, 0.6));
        }
        break;
    case 11:  // a shop awning over a window
        PaintRect(img, c - 0.55 * s, c - 0.15 * s, c + 0.55 * s, c + 0.6 * s, light);
        // Five stripes of 0.26 s fill the awning from -0.65 to 0.65 s. The even ones are red, so
        // both ends are red.
        for (int k = 0; k < 5; ++k) {
            const double x0 = c - 0.65 * s + k * 0.26 * s;
            PaintPolygon(img, {{x0, c - 0.55 * s}, {x0 + 0.26 * s, c - 0.55 * s}, {x0 + 0.26 * s, c - 0.1 * s}, {x0, c - 0.1 * s}},
                         k % 2 ? light : PaintRgb(200, 50, 60));
        }
        PaintRect(img, c - 0.35 * s, c + 0.05 * s, c + 0.35 * s, c + 0.45 * s, PaintRgb(110, 160, 210));
        break;
    case 12:
        Ladybug(img, c - 0.35 * s, c + 0.15 * s, s * 0.8);
        Ladybug(img, c + 0.38 * s, c - 0.2 * s, s * 0.8);
        break;
    case 13:  // a plain gem, no bonus spark
        // The whole gem in its middle tone; the two facets that follow cover its upper right with
        // a light tone and its lower left with a dark one.
        PaintPolygon(img, {{c, c - 0.65 * s}, {c + 0.6 * s, c - 0.1 * s}, {c, c + 0.65 * s}, {c - 0.6 * s, c - 0.1 * s}}, PaintRgb(90, 200, 230));
        PaintPolygon(img, {{c, c - 0.65 * s}, {c + 0.6 * s, c - 0.1 * s}, {c, c - 0.1 * s}}, PaintRgb(200, 245, 255));
        PaintPolygon(img, {{c - 0.6 * s, c - 0.1 * s}, {c, c - 0.1 * s}, {c, c + 0.65 * s}}, PaintRgb(40, 130, 170));
        break;
    case 14:  // an hourglass
        PaintRect(img, c - 0.5 * s, c - 0.7 * s, c + 0.5 * s, c - 0.58 * s, PaintRgb(120, 70, 30));
        PaintRect(img, c - 0.5 * s, c + 0.58 * s, c + 0.5 * s, c + 0.7 * s, PaintRgb(120, 70, 30));
        PaintPolygon(img, {{c - 0.4 * s, c - 0.58 * s}, {c + 0.4 * s, c - 0.58 * s}, {c + 0.06 * s, c}, {c + 0.4 * s, c + 0.58 * s},
                           {c - 0.4 * s, c + 0.58 * s}, {c - 0.06 * s, c}}, light);
        PaintPolygon(img, {{c - 0.3 * s, c + 0.58 * s}, {c + 0.3 * s, c + 0.58 * s}, {c, c + 0.25 * s}}, Gold);
        break;
    default:  // 15: footsteps counted
        for (int k = 0; k < 3; ++k) {
            // The middle print, k = 1, is set 0.25 s above the centre line and the outer two as
            // far below it, so the three read as steps.
            const double x = c - 0.45 * s + k * 0.45 * s, y = c + (k % 2 ? -0.25 : 0.25) * s;
            PaintEllipse(img, x, y, 0.16 * s, 0.26 * s, light);
            PaintEllipse(img, x, y - 0.36 * s, 0.1 * s, 0.09 * s, light);
        }
        break;
    }
    return img;
}

// The achievement's name (bold) over its description, dark ink, centred in w x h.
CDemoImage Caption(int i, int w, int h, int namePx, int textPx) {
    CDemoImage img(w, h);
    // The second value of the position is the baseline, so a name of 22 pixels stands on y 26 and
    // the description block starts at y 34. The block is given w - 8, which leaves 4 pixels free
    // on each side.
    Text(img, Looks[i - 1].name, w / 2.0, namePx + 4, namePx, Ink);
    PaintTextBlock(img, Looks[i - 1].text, w / 2.0, namePx + 12, w - 8, textPx, false, PaintRgb(70, 48, 30), 2);
    return img;
}

// The name alone, centred, for the dialog's grid.
CDemoImage Label(int i, int w, int h) {
    CDemoImage img(w, h);
    const int px = 15;
    const int tw = PaintText(nullptr, Looks[i - 1].name, 0, 0, px, true, Ink);
    // In the 140 wide picture a name up to 136 pixels goes on one line, set about the middle of
    // the height by lowering the baseline 0.36 of the letter size. A wider one is handed to the
    // block painter from the top edge down.
    if (tw <= w - 4) {
        PaintText(&img, Looks[i - 1].name, (w - tw) / 2.0, h / 2.0 + px * 0.36, px, true, Ink);
    } else {
        PaintTextBlock(img, Looks[i - 1].name, w / 2.0, 0, w - 4, px, true, Ink, 0);
    }
    return img;
}

CDemoImage Header(int w, int h, const char* text, int px) {
    CDemoImage img(w, h);
    const int tw = PaintText(nullptr, text, 0, 0, px, true, Ink);
    const double x = (w - tw) / 2.0, base = h / 2.0 + px * 0.36;
    // The pale copy goes first, a little to the lower right, so the dark letters on top seem
    // pressed into the plate. The baseline of the 28 pixel header is 44 / 2 + 10.08, about y 32.
    PaintText(&img, text, x + 1, base + 1.5, px, true, PaintRgb(255, 240, 200, 200));
    PaintText(&img, text, x, base, px, true, PaintRgb(120, 40, 20));
    return img;
}

// The socket an achievement not yet earned leaves: a dim engraved ring with a question mark.
CDemoImage Socket(int px) {
    CDemoImage img(px, px);
    // The same radius share as in Medallion, so a socket and a medallion of equal size cover the
    // same circle.
    const double c = px / 2.0, r = px * 0.46;
    PaintEllipse(img, c, c, r, r, PaintRgb(120, 90, 60, 150));
    PaintEllipse(img, c, c, r * 0.9, r * 0.9, PaintRgb(214, 194, 150));
    PaintEllipse(img, c, c, r * 0.75, r * 0.75, PaintRgb(196, 174, 132));
    Text(img, "?", c, c + px * 0.14, int(px * 0.38), PaintRgb(150, 120, 84));
    return img;
}

// The "new" highlight: a gold halo around the medallion with a ribbon at its foot. It is drawn over the
// medallion, so the halo is a ring that leaves the medallion's face clear.
CDemoImage NewGlow(int px) {
    CDemoImage img(px, px);
    const double c = px / 2.0;
    // Ten nearly transparent discs, whose radii at 130 pixels run from 59 to 64.4. Where all
    // overlap the gold is strongest, and towards the edge fewer of them lie on each other, so the
    // halo fades outwards.
    for (int k = 10; k >= 1; --k) PaintEllipse(img, c, c, px * 0.5 - k * 0.6, px * 0.5 - k * 0.6, PaintRgb(255, 220, 90, 22));
    const double face = px * 0.37;
    // Resets the pixels whose centres lie within 0.37 px of the middle, 48.1 at 130 pixels. This
    // has to come before the ribbon: the ribbon starts 39 pixels below the middle, so part of it
    // would be wiped out.
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x)
            if ((x + 0.5 - c) * (x + 0.5 - c) + (y + 0.5 - c) * (y + 0.5 - c) < face * face) img.At(x, y) = DemoRgba{};
    PaintPolygon(img, {{c - px * 0.3, px * 0.8}, {c + px * 0.3, px * 0.8}, {c + px * 0.26, px * 0.97}, {c - px * 0.26, px * 0.97}}, PaintRgb(200, 40, 40));
    Text(img, "NEW", c, px * 0.93, int(px * 0.13), Cream);
    return img;
}

// The match-3 level's pop-up plate at the foot of the screen.
CDemoImage LevelPlate(int w, int h) {
    CDemoImage img(w, h);
    // The shadow goes first and the plate stops 4 pixels short on the right and 3 at the bottom,
    // so a strip of it stays visible. Each further rectangle is 3 pixels smaller on every side and
    // leaves a frame of the one before.
    PaintRect(img, 3, 5, w - 1, h, PaintRgb(0, 0, 0, 70));
    PaintRect(img, 0, 0, w - 4, h - 3, Ink);
    PaintRect(img, 3, 3, w - 7, h - 6, DeepGold);
    PaintRect(img, 6, 6, w - 10, h - 9, [=](double x, double y) {
        return PaintShade(PaintRgb(246, 230, 190), 0.97 + 0.05 * PaintNoise(x, y, 30, 77));
    });
    return img;
}

// The base may carry a subfolder, as "Get\\wisdom" does below.
std::string AchievementPicture(const char* base) { return std::string("graph\\Achievements\\") + base + ".png"; }

}  // namespace

// Each save stands to the left of && ok, so it runs even when an earlier one has failed. One bad
// picture does not keep the others from being written, and the result is true if all were saved.
bool GenerateDemoAchievements(const std::string& out) {
    bool ok = true;
    char name[64];
    for (int i = 1; i <= 15; ++i) {
        // Two digits with a leading zero: achievement 4 becomes badge_04, caption_04 and label_04.
        std::snprintf(name, sizeof name, "badge_%02d", i);
        ok = PaintSave(Medallion(i, 110), out, AchievementPicture(name)) && ok;
        std::snprintf(name, sizeof name, "caption_%02d", i);
        ok = PaintSave(Caption(i, 330, 90, 22, 17), out, AchievementPicture(name)) && ok;
        std::snprintf(name, sizeof name, "label_%02d", i);
        ok = PaintSave(Label(i, 140, 40), out, AchievementPicture(name)) && ok;
    }
    ok = PaintSave(Socket(110), out, AchievementPicture("socket")) && ok;
    ok = PaintSave(NewGlow(130), out, AchievementPicture("new")) && ok;
    ok = PaintSave(Header(420, 44, "Achievement earned!", 28), out, AchievementPicture("header_award")) && ok;
    ok = PaintSave(Header(420, 44, "Achievements", 30), out, AchievementPicture("header_list")) && ok;

    // The match-3 level's pop-up: medallions drawn at half size, a one-line description beside them.
    const struct {
        int id;
        const char* picture;
        const char* descr;
    } level[] = {{4, "300Coins", "d_300coins"}, {5, "1000Coins", "d_1000coins"}, {7, "GreatShot", "d_use_cannon"}, {10, "wisdom", "d_help"}};
    for (const auto& l : level) {
        // The joined string is a temporary, which lives until the end of the whole statement; its
        // c_str() is therefore still valid inside AchievementPicture.
        ok = PaintSave(Medallion(l.id, 128), out, AchievementPicture((std::string("Get\\") + l.picture).c_str())) && ok;
        ok = PaintSave(Caption(l.id, 330, 70, 20, 15), out, AchievementPicture(l.descr)) && ok;
    }
    ok = PaintSave(LevelPlate(440, 112), out, "graph\\i\\iFace_ach_bg.png") && ok;
    ok = PaintSave(Header(240, 26, "Achievement earned!", 18), out, "graph\\i\\iFace_ach_header.png") && ok;
    return ok;
}
