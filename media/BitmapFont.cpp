// BitmapFont.cpp: loading a glyph table and drawing text glyph by glyph.
#include "media/BitmapFont.h"

#include "media/Picture.h"
#include "runtime/Globals.h"

namespace {

// Loads a font from a binary table of glyph rectangles and a texture, then draws and measures
// 8-bit text with it. Load converts pixel rectangles to texture fractions once, so drawing only
// looks up glyphs and places quads. Render and GetStringWidth share GlyphFor and the same advance
// rules, and have to change together if measured and drawn text are to agree.
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Narrowing to float happens only here, so callers can add up positions in double along a whole
// line.
void SetVertex(hgeVertex& v, double x, double y, float u, float t, uint32_t colour) {
    v.x = float(x);
    v.y = float(y);
    v.z = 0.0f;
    v.col = colour;
    v.tx = u;
    v.ty = t;
}

}  // namespace

CBitmapFont::~CBitmapFont() { Free(); }

// Everything that can fail is done before Free, so a failed load leaves the font's earlier texture
// and glyphs in use. Each failure path gives back what was acquired up to that point.
bool CBitmapFont::Load(const char* glyphTable, const char* textureName) {
    uint32_t size = 0;
    void* table = g_hge->Resource_Load(glyphTable, &size);
    if (!table) return false;
    // An exact match guarantees that the loop below, 256 entries of 8 bytes, stays inside the
    // buffer.
    if (size != GlyphTableSize) {
        g_hge->Resource_Free(table);
        return false;
    }
    const HTEXTURE tex = g_hge->Texture_Load(textureName, 0, false);
    // false asks for the size of the stored texture, not of the source image, since texture
    // coordinates are fractions of the former. Both sizes are divisors later, hence the check for
    // positive values.
    const int texW = tex ? g_hge->Texture_GetWidth(tex, false) : 0;
    const int texH = tex ? g_hge->Texture_GetHeight(tex, false) : 0;
    if (!tex || texW <= 0 || texH <= 0) {
        if (tex) g_hge->Texture_Free(tex);
        g_hge->Resource_Free(table);
        return false;
    }
    Free();
    texture = tex;

    const auto* bytes = static_cast<const uint8_t*>(table);
    maxGlyphHeight = 0;
    for (int n = 0; n < GlyphCount; ++n) {
        // Code 65 ('A') is entry 32, at byte 256. With x 64 and w 16 in a texture 256 wide it gets
        // texLeft 0.25 and texRight 0.3125.
        const uint8_t* e = bytes + n * 8;
        const uint16_t x = ReadU16(e), y = ReadU16(e + 2), w = ReadU16(e + 4), h = ReadU16(e + 6);
        CGlyph& g = glyphs[n];
        if (w != 0 && h != 0) {
            g.flags = 1;
            g.width = w;
            g.height = h;
            g.texLeft = float(x) / float(texW);
            g.texRight = float(x + w) / float(texW);
            g.texTop = float(y) / float(texH);
            g.texBottom = float(y + h) / float(texH);
            if (h > maxGlyphHeight) maxGlyphHeight = h;
        } else {
            // Clears whatever an earlier load left in this slot, so the old glyph cannot show
            // through.
            g = CGlyph{};
        }
    }
    spaceAdvance = DefaultSpaceAdvance;
    g_hge->Resource_Free(table);
    return true;
}

// Zeroing the handle makes a second call, or the destructor after an explicit Free, harmless. The
// glyph data stays as it is.
void CBitmapFont::Free() {
    if (texture && g_hge) g_hge->Texture_Free(texture);
    texture = 0;
}

const CGlyph* CBitmapFont::GlyphFor(unsigned char code) const {
    if (code <= 32) return nullptr;
    // Codes 33 to 255 map to entries 0 to 222, always within the array.
    const CGlyph& g = glyphs[code - 33];
    return (g.flags & 1) ? &g : nullptr;
}

// Tracking follows every character, the last one included. For widths 10 and 8 at scale 1 with
// tracking -1, the pen moves 10, 9, 17, 16 from x, so text drawn from the returned pen continues
// with the right spacing.
double CBitmapFont::Render(double x, double y, const char* text, uint32_t colour, double scale,
                           int blend) const {
    double pen = x;
    if (!text) return pen;
    hgeQuad q;
    q.tex = texture;
    q.blend = blend == -1 ? BLEND_DEFAULT : blend;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (const CGlyph* g = GlyphFor(*p)) {
            const double a = scale * g->width * scaleX;
            const double b = scale * g->height * scaleY;
            SetVertex(q.v[0], pen, y, g->texLeft, g->texTop, colour);
            SetVertex(q.v[1], pen + a, y, g->texRight, g->texTop, colour);
            SetVertex(q.v[2], pen + a, y + b, g->texRight, g->texBottom, colour);
            SetVertex(q.v[3], pen, y + b, g->texLeft, g->texBottom, colour);
            g_hge->Gfx_RenderQuad(&q);
            pen += a;
        } else {
            pen += scale * spaceAdvance * scaleX;
        }
        pen += scale * tracking * scaleX;
    }
    return pen;
}

double CBitmapFont::RenderAlpha(double x, double y, const char* text, double alpha, double scale,
                                int blend) const {
    return Render(x, y, text, AlphaToColour(alpha), scale, blend);
}

double CBitmapFont::GetStringWidth(const char* text, double scale) const {
    // An empty string must leave here: with a count of 0 the tracking term below would be counted
    // backwards.
    if (!text || !*text) return 0.0;
    double width = 0.0;
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, ++count) {
        const CGlyph* g = GlyphFor(*p);
        width += g ? scale * g->width * scaleX : scale * spaceAdvance * scaleX;
    }
    // Tracking counts only between characters: widths 10 and 8 with tracking -1 give 17, where
    // Render's pen ends at 16.
    return width + (count - 1) * scale * tracking * scaleX;
}

// Uses the tallest glyph of the whole font, so the height is the same for every text.
double CBitmapFont::GetHeight(double scale) const { return maxGlyphHeight * scaleY * scale; }

void DrawRect(double x, double y, double w, double h, uint32_t colour) {
    hgeQuad q;
    q.tex = 0;
    q.blend = BLEND_DEFAULT;
    SetVertex(q.v[0], x, y, 0.0f, 0.0f, colour);
    SetVertex(q.v[1], x + w, y, 1.0f, 0.0f, colour);
    SetVertex(q.v[2], x + w, y + h, 1.0f, 1.0f, colour);
    SetVertex(q.v[3], x, y + h, 0.0f, 1.0f, colour);
    g_hge->Gfx_RenderQuad(&q);
}
