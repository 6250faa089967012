// DemoHintWords.cpp: the words of the hints that stand beside a piece, painted as pictures.
//
// Such a hint's set has the piece's corner as its origin, so a hint left of or above the piece places its
// items at negative points; a text item there changes its alignment (right- or bottom-aligned, or drawn at
// the origin), so these hints carry their words as transparent strips the width of their panel's inner
// area, each line centred and wrapped the way the sets centre text. White, like the bitmap fonts, at the
// same pixel sizes.
#include <string>

#include "DemoImage.h"
#include "DemoPaint.h"
#include "MkDemo.h"

namespace {

enum class Face { Title, Body, Footer };

struct Words {
    const char* name;  // under graph\popup\hints\ ;
    const char* text;
    Face face;
    int width;         // the panel's inner width
};

// The strips of the wide hint panel (inner area 460 wide) and of the mahjong tile's small one (300).
const Words Strips[] = {
    {"title_hint", "Hint", Face::Title, 460},
    {"title_bonus", "Fire a bonus", Face::Title, 460},
    {"footer_go_on", "Click anywhere to go on", Face::Footer, 460},
    {"coins", "Collect every coin: make a row next to it.", Face::Body, 460},
    {"bonus", "Click a bonus twice, or swap it, to set it off.", Face::Body, 460},
    {"combo_4", "Four in a row make a star: it blasts its neighbours.", Face::Body, 460},
    {"combo_5", "Five in a row make rockets: a bigger blast.", Face::Body, 460},
    {"combo_6", "Six make dynamite: a blast and two flying stars.", Face::Body, 460},
    {"combo_7", "Seven make a big rocket: a blast and three rockets.", Face::Body, 460},
    {"combo_10", "Move a half coin next to its other half.", Face::Body, 460},
    {"combo_11", "Move the key next to the locked coin.", Face::Body, 460},
    {"combo_12", "Drop the water onto the empty coin.", Face::Body, 460},
    {"tile_held", "This tile is held", Face::Title, 300},
    {"tile_held_free", "Free one of its sides first.", Face::Footer, 300},
};

// Pixel size, bold, line height and strip height of each face: a title and a footer take one line, a body
// two.
struct FaceLook {
    int pixels;
    bool bold;
    int line, height;
};

FaceLook Look(Face face) {
    switch (face) {
    case Face::Title: return {26, true, 32, 34};
    case Face::Body: return {20, false, 26, 54};
    case Face::Footer: return {14, false, 18, 20};
    }
    return {20, false, 26, 54};
}

bool PaintStrip(const std::string& out, const Words& w) {
    const FaceLook look = Look(w.face);
    const DemoRgba white{255, 255, 255, 255};
    const double maxWidth = w.width - 16;
    // Count the lines first, so the block stands in the middle of its strip.
    CDemoImage scratch(w.width, look.height * 2);
    const double gap = look.line - look.pixels;
    const int lines = PaintTextBlock(scratch, w.text, w.width / 2.0, 0, maxWidth, look.pixels, look.bold, white, gap);
    if (lines < 1) return false;
    CDemoImage img(w.width, look.height);
    // The block from its first line's top to its last line's descenders (a fifth of the size).
    const double block = lines * look.line - gap + 0.2 * look.pixels;
    PaintTextBlock(img, w.text, w.width / 2.0, (look.height - block) / 2.0, maxWidth, look.pixels, look.bold, white, gap);
    return PaintSave(img, out, std::string("graph\\popup\\hints\\") + w.name + ".png");
}

}  // namespace

bool GenerateDemoHintWords(const std::string& out) {
    bool ok = true;
    for (const Words& w : Strips) ok = PaintStrip(out, w) && ok;
    return ok;
}
