// DemoFonts.cpp: bitmap fonts rendered from DejaVu Sans through FreeType, and "fonts\fonts.xml".
//
// Each font is an atlas PNG (white glyphs, coverage in alpha, so text takes the vertex colour) and a
// 2048-byte glyph table: 256 entries of u16 x, y, width, height, entry n for character code n + 33.
// Each glyph cell is as wide as the glyph's advance and as tall as the font's line, with the glyph on
// the baseline, because the game draws every glyph from the pen at the line's top and advances by the
// cell's width. Codes 33 to 126 and the Latin-1 letters 161 to 255 are rendered.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

struct DemoFontDef {
    const char* name;      // the font's name in fonts.xml
    const char* fileBase;  // its files under "fonts\"
    const char* ttf;
    int pixels;
};

const DemoFontDef Fonts[] = {
    {"main", "main", QM_DEMO_FONT, 20},
    {"small", "small", QM_DEMO_FONT, 14},
    {"bold", "bold", QM_DEMO_FONT_BOLD, 26},
};

constexpr int AtlasWidth = 512;
constexpr int Padding = 1;

bool IsRendered(int code) { return (code >= 33 && code <= 126) || (code >= 161 && code <= 255); }

void PutU16(std::vector<uint8_t>& table, size_t at, int v) {
    table[at] = uint8_t(v & 0xFF);
    table[at + 1] = uint8_t((v >> 8) & 0xFF);
}

struct Cell {
    int code = 0, x = 0, y = 0, w = 0;
};

// Renders one font; writes its atlas and glyph table and returns its space advance in spaceAdvance.
bool MakeFont(FT_Library lib, const DemoFontDef& font, const std::string& out, int& spaceAdvance) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, font.ttf, 0, &face) != 0) {
        std::fprintf(stderr, "mkdemo: cannot open font %s\n", font.ttf);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(font.pixels));
    const int ascent = int((face->size->metrics.ascender + 63) >> 6);
    const int descent = int((-face->size->metrics.descender + 63) >> 6);
    const int lineHeight = ascent + descent;

    FT_Load_Char(face, ' ', FT_LOAD_DEFAULT);
    spaceAdvance = int((face->glyph->advance.x + 32) >> 6);

    // Lay the cells out in rows first, so the atlas has its final height before anything is drawn.
    std::vector<Cell> cells;
    int penX = Padding, penY = Padding;
    for (int code = 33; code < 256; ++code) {
        if (!IsRendered(code) || FT_Get_Char_Index(face, FT_ULong(code)) == 0) continue;
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_DEFAULT) != 0) continue;
        const int advance = int((face->glyph->advance.x + 32) >> 6);
        if (advance <= 0) continue;
        if (penX + advance + Padding > AtlasWidth) {
            penX = Padding;
            penY += lineHeight + Padding;
        }
        cells.push_back(Cell{code, penX, penY, advance});
        penX += advance + Padding;
    }
    CDemoImage atlas(AtlasWidth, penY + lineHeight + Padding);
    std::vector<uint8_t> table(2048, 0);

    for (const Cell& c : cells) {
        if (FT_Load_Char(face, FT_ULong(c.code), FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int left = face->glyph->bitmap_left;
        const int top = ascent - face->glyph->bitmap_top;
        for (int by = 0; by < int(bm.rows); ++by) {
            for (int bx = 0; bx < int(bm.width); ++bx) {
                const int cx = left + bx, cy = top + by;
                // Overhangs beyond the cell are cut, so no glyph bleeds into its neighbour.
                if (cx < 0 || cx >= c.w || cy < 0 || cy >= lineHeight) continue;
                const uint8_t cover = bm.buffer[by * bm.pitch + bx];
                if (cover) atlas.At(c.x + cx, c.y + cy) = DemoRgba{255, 255, 255, cover};
            }
        }
        const size_t at = size_t(c.code - 33) * 8;
        PutU16(table, at, c.x);
        PutU16(table, at + 2, c.y);
        PutU16(table, at + 4, c.w);
        PutU16(table, at + 6, lineHeight);
    }
    FT_Done_Face(face);

    const std::string base = std::string("fonts\\") + font.fileBase;
    return atlas.SavePng(out, base + ".png") && WriteDemoBytes(out, base + ".fnt", table);
}

}  // namespace

bool GenerateDemoFonts(const std::string& outDir) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        std::fprintf(stderr, "mkdemo: cannot start FreeType\n");
        return false;
    }
    bool ok = true;
    // Top-level elements without a root, as the game's font list is written.
    std::string xml;
    for (const DemoFontDef& font : Fonts) {
        int space = 0;
        if (!MakeFont(lib, font, outDir, space)) {
            ok = false;
            continue;
        }
        char line[200];
        std::snprintf(line, sizeof line, "<font name=\"%s\" fnt=\"%s.fnt\" tex=\"%s.png\" marginw=\"0\" spacew=\"%d\" />\n",
                      font.name, font.fileBase, font.fileBase, space);
        xml += line;
    }
    FT_Done_FreeType(lib);
    return WriteDemoText(outDir, "fonts\\fonts.xml", xml) && ok;
}
