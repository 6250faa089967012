#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/BitmapFont.h"
#include "platform/Files.h"
#include "runtime/Globals.h"
#include "support/RecordedDrawing.h"

namespace {

// Writes one table entry of 8 bytes: x, y, width and height, each as 16 bits with the low byte
// first. Entry 0 belongs to code 33, so 'A' (65) is entry 32 at byte 256. The code must lie
// between 33 and 288 to stay inside the 2048 bytes.
void PutGlyph(std::string& table, int code, int x, int y, int w, int h) {
    const size_t at = size_t(code - 33) * 8;
    const int v[4] = {x, y, w, h};
    for (int i = 0; i < 4; ++i) {
        table[at + size_t(i) * 2] = char(v[i] & 0xFF);
        table[at + size_t(i) * 2 + 1] = char(v[i] >> 8);
    }
}

// "A" 10 x 20, "B" 8 x 16, a Latin-1 "é" 9 x 20, and the never-drawn last entry 4 x 40.
std::string TestTable() {
    // Entries left at zero have no size and count as absent glyphs, as 'C' does below.
    std::string t(2048, '\0');
    PutGlyph(t, 'A', 0, 0, 10, 20);
    PutGlyph(t, 'B', 10, 0, 8, 16);
    PutGlyph(t, 0xE9, 20, 0, 9, 20);
    // Code 288 gives entry 255, the last of the table. No single byte reaches it, so it cannot be
    // drawn, but its height of 40 still counts.
    PutGlyph(t, 255 + 33, 30, 0, 4, 40);
    return t;
}

class BitmapFontTest : public ::testing::Test {
protected:
    BitmapFontTest() {
        drawing.AddFile("f.fnt", TestTable());
        drawing.AddImage("f.png", 100, 60);  // in a texture of 128 x 64
    }
    CRecordedDrawing drawing;
};

}  // namespace

TEST_F(BitmapFontTest, LoadNeedsExactly2048BytesAndTheTexture) {
    struct Case {
        const char* what;
        size_t tableSize;
        bool texture;
        bool loads;
    } cases[] = {{"valid", 2048, true, true}, {"2047 bytes", 2047, true, false}, {"2049 bytes", 2049, true, false},
                 {"missing texture", 2048, false, false}};
    for (const Case& c : cases) {
        std::string table = TestTable();
        table.resize(c.tableSize);
        drawing.AddFile("t.fnt", table);
        CBitmapFont font;
        EXPECT_EQ(font.Load("t.fnt", c.texture ? "f.png" : "none.png"), c.loads) << c.what;
        // A failed load ends with an advance of 32 and no texture, even when the table itself was
        // good and only the texture was missing.
        EXPECT_EQ(font.spaceAdvance, c.loads ? 12u : 32u) << c.what;
        EXPECT_EQ(font.texture != 0, c.loads) << c.what;
        // The table is freed either way (a leak shows under the leak checker of make test-asan).
    }
    EXPECT_FALSE(CBitmapFont().Load("missing.fnt", "f.png"));
}

TEST_F(BitmapFontTest, GlyphsAndHeight) {
    CBitmapFont font;
    ASSERT_TRUE(font.Load("f.fnt", "f.png"));
    const CGlyph& a = font.glyphs['A' - 33];  // entry 32
    EXPECT_EQ(a.flags & 1, 1);
    EXPECT_EQ(a.width, 10);
    EXPECT_FLOAT_EQ(a.texRight, 10.0f / 128.0f);  // the padded texture's size
    EXPECT_FLOAT_EQ(a.texBottom, 20.0f / 64.0f);
    EXPECT_EQ(font.glyphs['C' - 33].flags & 1, 0);
    // The tallest glyph of the whole table, the never-drawn last entry included.
    EXPECT_EQ(font.maxGlyphHeight, 40u);
    font.scaleY = 1.5;
    // Tallest glyph times both scales: 40 * 1.5 * 2.
    EXPECT_DOUBLE_EQ(font.GetHeight(2.0), 120.0);
}

TEST_F(BitmapFontTest, WidthsAndReturnedPen) {
    CBitmapFont font;
    ASSERT_TRUE(font.Load("f.fnt", "f.png"));
    // Tracking goes between characters and not after the last one: "A B" has two gaps of -1.
    // Tracking is scaled like the glyphs, so "AB" at 2 * 1.5 is 18 * 3 plus one gap of 3, 57 in
    // all.
    struct Case {
        std::string text;
        double scale, scaleX;
        int tracking;
        double width;
    } cases[] = {
        {"A B", 1, 1, -1, 10 + 12 + 8 - 2},
        {"", 1, 1, -1, 0},
        {"A", 1, 1, -1, 10},
        {"AC", 1, 1, 0, 10 + 12},                // an absent glyph advances by the space advance
        {std::string("A\x01\x1f", 3), 1, 1, 0, 10 + 12 + 12},  // and so do control characters
        {"\xE9", 1, 1, 0, 9},                    // bytes above 127 are codes, not negative numbers
        {"AB", 2, 1.5, 1, (10 + 8) * 3 + 3},
    };
    for (const Case& c : cases) {
        font.scaleX = c.scaleX;
        font.tracking = c.tracking;
        const double width = font.GetStringWidth(c.text.c_str(), c.scale);
        EXPECT_DOUBLE_EQ(width, c.width) << c.text;
        const double pen = font.Render(100, 0, c.text.c_str(), 0xFFFFFFFF, c.scale);
        // The returned pen, unlike the width, includes the tracking after the last character, so
        // that more text can follow on. "A B" from 100 ends at 100 + 28 - 1 = 127.
        const double after = c.text.empty() ? 0 : c.scale * c.tracking * c.scaleX;
        EXPECT_DOUBLE_EQ(pen, 100 + c.width + after) << c.text;
    }
    // No text leaves the pen where it was and has no width.
    EXPECT_DOUBLE_EQ(font.Render(5, 0, nullptr), 5.0);
    EXPECT_EQ(font.GetStringWidth(nullptr), 0.0);
}

TEST_F(BitmapFontTest, ALineOfTextIsOneQuadPerGlyph) {
    CBitmapFont font;
    ASSERT_TRUE(font.Load("f.fnt", "f.png"));
    font.scaleY = 2.0;
    drawing.ClearQuads();
    font.Render(50, 30, "A B\xE9", 0x80FF0000, 1.0);
    std::vector<RecordedQuad> quads = drawing.Quads();
    ASSERT_EQ(quads.size(), 3u);  // the space draws nothing
    // The tracking is still the -1 that the font starts with. The space moves the pen by 12 - 1,
    // so B starts at 70 and the last glyph at 77.
    const float lefts[3] = {50, 50 + 10 - 1 + 12 - 1, 50 + 10 - 1 + 12 - 1 + 8 - 1};
    const int glyphCodes[3] = {'A', 'B', 0xE9};
    for (int i = 0; i < 3; ++i) {
        const RecordedQuad& q = quads[size_t(i)];
        const CGlyph& g = font.glyphs[glyphCodes[i] - 33];
        EXPECT_FLOAT_EQ(q.v[0].x, lefts[i]) << i;
        EXPECT_FLOAT_EQ(q.v[1].x, lefts[i] + g.width) << i;
        // Glyphs hang from the given y: all tops are level whatever their height, and only the
        // bottoms differ. Just the vertical scale is set, so widths stay as they are in the table.
        EXPECT_FLOAT_EQ(q.v[0].y, 30) << i;
        EXPECT_FLOAT_EQ(q.v[2].y, 30 + 2.0f * g.height) << i;
        EXPECT_FLOAT_EQ(q.v[0].tx, g.texLeft);
        EXPECT_FLOAT_EQ(q.v[2].tx, g.texRight);
        EXPECT_FLOAT_EQ(q.v[2].ty, g.texBottom);
        EXPECT_EQ(q.tex, font.texture);
        EXPECT_EQ(q.blend, BLEND_DEFAULT);
        for (const hgeVertex& v : q.v) EXPECT_EQ(v.col, 0x80FF0000u);
    }
    drawing.ClearQuads();
    font.RenderAlpha(0, 0, "A", 0.5, 1.0, BLEND_COLORADD | BLEND_ALPHABLEND);
    quads = drawing.Quads();
    ASSERT_EQ(quads.size(), 1u);
    // The text is white and the factor sets only its alpha; 0.5 is rounded up to 0x80.
    EXPECT_EQ(quads[0].v[0].col, 0x80FFFFFFu);
    EXPECT_EQ(quads[0].blend, BLEND_COLORADD | BLEND_ALPHABLEND);
}

TEST_F(BitmapFontTest, FreeGivesTheTextureBack) {
    {
        CBitmapFont font;
        ASSERT_TRUE(font.Load("f.fnt", "f.png"));
        font.Free();
        EXPECT_EQ(font.texture, 0u);
        EXPECT_EQ(drawing.LiveTextures(), 0);
        font.Free();  // a second free has nothing left to free
        // A freed font can be loaded again. It is left loaded here so that the end of the block
        // tests the destructor.
        ASSERT_TRUE(font.Load("f.fnt", "f.png"));
        EXPECT_EQ(drawing.LiveTextures(), 1);
    }
    EXPECT_EQ(drawing.LiveTextures(), 0);  // the destructor frees what is left
}

TEST(BitmapFontDemo, DemoFontLaysOutALine) {
    // The generated demo font: every printable ASCII character has a glyph of the font's line height.
    std::vector<uint8_t> table, png;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QM_DEMO_DATA_DIR) + "/fonts/main.fnt", table));
    CRecordedDrawing drawing;
    drawing.AddFile("fonts\\main.fnt", std::string(table.begin(), table.end()));
    drawing.AddImage("fonts\\main.png", 512, 256);
    CBitmapFont font;
    ASSERT_TRUE(font.Load("fonts\\main.fnt", "fonts\\main.png"));
    for (int c = 33; c < 127; ++c) EXPECT_EQ(font.glyphs[c - 33].flags & 1, 1) << char(c);
    // Without tracking the pen and the measured width agree exactly, and no glyph may start before
    // the one ahead of it ends.
    font.tracking = 0;
    const char* line = "Quillmoor 3";
    const double pen = font.Render(0, 0, line);
    const std::vector<RecordedQuad> quads = drawing.Quads();
    // Eleven characters, one of them a space, which draws no quad.
    EXPECT_EQ(quads.size(), 10u);
    EXPECT_DOUBLE_EQ(pen, font.GetStringWidth(line));
    for (size_t i = 1; i < quads.size(); ++i) {
        EXPECT_FLOAT_EQ(quads[i].v[0].y, 0);
        EXPECT_FLOAT_EQ(quads[i].v[2].y, float(font.maxGlyphHeight));
        EXPECT_GE(quads[i].v[0].x, quads[i - 1].v[1].x);  // glyphs follow each other
    }
}
