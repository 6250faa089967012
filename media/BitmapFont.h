// BitmapFont.h: text drawn glyph by glyph from one texture (CBitmapFont), and DrawRect.
//
// A font is one texture holding the glyphs and a 2048-byte glyph table: 256 entries of four little-endian
// u16 (x, y, width, height in pixels), entry n for character code n + 33. Text is 8-bit bytes read as
// unsigned codes. Fonts are created and owned by the resource cache.
#pragma once

#include <cstdint>

#include "engine/hge.h"

struct CGlyph {
    float texLeft = 0, texTop = 0, texRight = 0, texBottom = 0;
    uint16_t flags = 0;  // bit 0: present
    uint16_t width = 0, height = 0;
};

class CBitmapFont {
public:
    static constexpr int GlyphCount = 256;
    static constexpr uint32_t GlyphTableSize = 2048;
    static constexpr uint32_t DefaultSpaceAdvance = 12;  // what a successful load sets

    CBitmapFont() = default;
    ~CBitmapFont();
    CBitmapFont(const CBitmapFont&) = delete;
    CBitmapFont& operator=(const CBitmapFont&) = delete;

    double scaleX = 1.0, scaleY = 1.0;  // the screen scale
    HTEXTURE texture = 0;               // owned by the font
    uint32_t spaceAdvance = 32;         // a space, a control character or a missing glyph
    int32_t tracking = -1;              // added after every character
    uint32_t maxGlyphHeight = 0;
    CGlyph glyphs[GlyphCount];

    // Glyph table and texture by resource name; false (and nothing kept) on failure.
    bool Load(const char* glyphTable, const char* textureName);
    void Free();

    // Returns the pen after the text (one tracking step past the width). blend -1: the default.
    double Render(double x, double y, const char* text, uint32_t colour = 0xFFFFFFFF, double scale = 1.0,
                  int blend = -1) const;
    double RenderAlpha(double x, double y, const char* text, double alpha = 1.0, double scale = 1.0,
                       int blend = -1) const;
    double GetStringWidth(const char* text, double scale = 1.0) const;
    double GetHeight(double scale = 1.0) const;

private:
    // The glyph of a character code, or null when it has none (codes 0 to 32, absent glyphs).
    const CGlyph* GlyphFor(unsigned char code) const;
};

// One untextured quad in one colour, alpha blended, z 0.
void DrawRect(double x, double y, double w, double h, uint32_t colour);
