// DemoPaint.cpp: scanline polygons, blobs, image copies and FreeType text for the demo pictures.
#include "tools/mkdemo/DemoPaint.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// Each pixel row is sampled at this many evenly spaced heights, so vertical coverage moves in
// quarters while horizontal coverage is exact.
constexpr int SubRows = 4;

// Clamping comes before the added half, so rounding to nearest cannot wrap: 255 becomes 255.5 and
// truncates back to 255, and negative values give 0.
uint8_t ToByte(double v) { return uint8_t(std::clamp(v, 0.0, 255.0) + 0.5); }

// The same lattice point and seed always give the same value, so pictures are reproducible. The
// arithmetic is unsigned throughout, which makes overflow and negative coordinates wrap in a
// defined way. Dividing the low 24 bits by their maximum includes both 0 and 1.
double Hash01(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// Blends the hashes of the four lattice points around (x, y), first along x and then along y.
// Floor, rather than a plain cast, keeps the fractions in 0..1 for negative coordinates as well.
double ValueNoise(double x, double y, uint32_t seed) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    // The curve is flat at 0 and 1, so neighbouring lattice cells join without visible creases. A
    // fraction of 0.25, for example, becomes 0.0625 * 2.5 = 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const double a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const double c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// The two demo faces, opened on first use and closed at exit so the leak checker stays quiet.
struct FontFaces {
    FT_Library lib = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
    // Set on the first attempt whether it succeeds or not, so a failed font is not reopened for
    // every string; later calls just return the null face.
    bool tried = false;
    ~FontFaces() {
        // Faces go before the library that owns them, because FT_Done_FreeType destroys the
        // remaining faces and would leave these pointers dangling.
        for (FT_Face f : faces) {
            if (f) FT_Done_Face(f);
        }
        if (lib) FT_Done_FreeType(lib);
    }
    // Has no locking of its own: PaintText calls it with g_faceLock held, which protects both the
    // first opening and the later use of the face.
    FT_Face Get(bool bold) {
        if (!tried) {
            tried = true;
            if (FT_Init_FreeType(&lib) != 0) {
                lib = nullptr;
                return nullptr;
            }
            // The two faces fail independently, so a missing bold font still leaves the regular
            // one usable.
            if (FT_New_Face(lib, QM_DEMO_FONT, 0, &faces[0]) != 0) faces[0] = nullptr;
            if (FT_New_Face(lib, QM_DEMO_FONT_BOLD, 0, &faces[1]) != 0) faces[1] = nullptr;
        }
        return faces[bold ? 1 : 0];
    }
};

FontFaces g_faces;
// FreeType faces serve one caller at a time; the city paints on several threads.
std::mutex g_faceLock;

}  // namespace

// The casts keep only the low eight bits, so 256 would become 0; callers have to stay within
// 0..255.
DemoRgba PaintRgb(int r, int g, int b, int a) { return DemoRgba{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)}; }

// Mixes all four straight-alpha channels separately, with t = 0 giving a and t = 1 giving b. From
// 200 to 100 at t = 0.25 a channel becomes 175.
DemoRgba PaintMix(DemoRgba a, DemoRgba b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto m = [t](uint8_t u, uint8_t v) { return ToByte(u + (v - u) * t); };
    return DemoRgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

DemoRgba PaintFade(DemoRgba c, double f) {
    c.a = ToByte(c.a * f);
    return c;
}

DemoRgba PaintShade(DemoRgba c, double f) {
    if (f <= 1) return DemoRgba{ToByte(c.r * f), ToByte(c.g * f), ToByte(c.b * f), c.a};
    // Above 1 each channel moves towards white by the excess instead of being multiplied, so
    // bright colours do not clip one channel at a time. At f = 1.3 a channel of 165 gains 0.3 of
    // the remaining 90 and becomes 192; from f = 2 on the result is white.
    const double t = std::min(f - 1, 1.0);
    return DemoRgba{ToByte(c.r + (255 - c.r) * t), ToByte(c.g + (255 - c.g) * t), ToByte(c.b + (255 - c.b) * t),
                    c.a};
}

double PaintNoise(double x, double y, double period, uint32_t seed) {
    // The weights add up to 1, which keeps the sum in 0..1. The finer octave has its own seed so
    // that it does not repeat the lattice values of the coarse one.
    return 0.65 * ValueNoise(x / period, y / period, seed) + 0.35 * ValueNoise(x * 2.7 / period, y * 2.7 / period, seed + 7);
}

void PaintPolygon(CDemoImage& img, const std::vector<PaintPoint>& poly, const PaintShader& shader) {
    if (poly.size() < 3) return;
    double minX = poly[0].x, maxX = poly[0].x, minY = poly[0].y, maxY = poly[0].y;
    for (const PaintPoint& p : poly) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // x1 is exclusive and y1 inclusive, as the loops below expect. Clipping both to the image here
    // means a polygon wholly outside it leaves at the next test.
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(img.Width(), int(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(img.Height() - 1, int(std::ceil(maxY)));
    if (x0 >= x1 || y0 > y1) return;
    // Holds the covered fraction of each pixel in the current row, starting at column x0.
    std::vector<float> cover(size_t(x1 - x0) + 1);
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < SubRows; ++s) {
            // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel's height.
            const double sy = y + (s + 0.5) / SubRows;
            xs.clear();
            for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                const PaintPoint& a = poly[i];
                const PaintPoint& b = poly[j];
                // The half-open comparison counts a vertex lying exactly on the sample line once
                // for the two edges that pass through it, so crossings stay paired. It also
                // rejects horizontal edges, so the division never meets a zero height.
                if ((a.y > sy) != (b.y > sy)) xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings taken in pairs are the inside spans, which is the even-odd rule:
            // where a polygon overlaps itself twice, a hole appears.
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                const double xa = std::clamp(xs[k], double(x0), double(x1));
                const double xb = std::clamp(xs[k + 1], double(x0), double(x1));
                if (xb <= xa) continue;
                any = true;
                const int ia = int(xa), ib = int(xb);
                constexpr float w = 1.0f / SubRows;
                if (ia == ib) {
                    cover[size_t(ia - x0)] += float(xb - xa) * w;
                    continue;
                }
                // The end pixels get their partial widths and those between get the full sub-row
                // weight. A span from 2.25 to 5.5 adds 0.75 / 4 to pixel 2, 1 / 4 to pixels 3 and
                // 4, and 0.5 / 4 to pixel 5.
                cover[size_t(ia - x0)] += float(ia + 1 - xa) * w;
                for (int i = ia + 1; i < ib; ++i) cover[size_t(i - x0)] += w;
                // A span clamped to the right limit ends at ib == x1, which is past the last drawn
                // column and has no width left to add.
                if (ib < x1) cover[size_t(ib - x0)] += float(xb - ib) * w;
            }
        }
        if (!any) continue;
        for (int x = x0; x < x1; ++x) {
            const float c = std::min(cover[size_t(x - x0)], 1.0f);
            if (c < 0.002f) continue;
            // The shader runs once per covered pixel, at its centre; coverage only scales the
            // alpha, so edges are smoothed but detail inside the shader is not.
            img.Blend(x, y, PaintFade(shader(x + 0.5, y + 0.5), c));
        }
    }
}

void PaintPolygon(CDemoImage& img, const std::vector<PaintPoint>& poly, DemoRgba colour) {
    PaintPolygon(img, poly, [colour](double, double) { return colour; });
}

// Edges need not fall on whole pixels: x from 0 to 3 fills columns 0, 1 and 2 completely, while
// starting at 0.5 gives column 0 half its alpha.
void PaintRect(CDemoImage& img, double x0, double y0, double x1, double y1, const PaintShader& shader) {
    PaintPolygon(img, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, shader);
}

void PaintRect(CDemoImage& img, double x0, double y0, double x1, double y1, DemoRgba colour) {
    PaintPolygon(img, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colour);
}

void PaintEllipse(CDemoImage& img, double cx, double cy, double rx, double ry, const PaintShader& shader) {
    // The number of sides grows with the radii so that large ellipses stay round: radii 19 and 5
    // give 36 sides, and small ones get at least 20.
    const int n = std::max(20, int((rx + ry) * 1.5));
    std::vector<PaintPoint> poly;
    poly.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        poly.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    PaintPolygon(img, poly, shader);
}

void PaintEllipse(CDemoImage& img, double cx, double cy, double rx, double ry, DemoRgba colour) {
    PaintEllipse(img, cx, cy, rx, ry, [colour](double, double) { return colour; });
}

void PaintLine(CDemoImage& img, double x0, double y0, double x1, double y1, double width, DemoRgba colour) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    // The unit normal scaled to half the width, so the stroke lies evenly on both sides of the
    // line. The zero-length test above protects this division.
    const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    PaintPolygon(img, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, colour);
}

void PaintSoftBlob(CDemoImage& img, double cx, double cy, double rx, double ry, DemoRgba colour) {
    const int x0 = std::max(0, int(cx - rx)), x1 = std::min(img.Width() - 1, int(cx + rx) + 1);
    const int y0 = std::max(0, int(cy - ry)), y1 = std::min(img.Height() - 1, int(cy + ry) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry, d = u * u + v * v;
            if (d >= 1) continue;
            // Squaring makes the fade reach zero with no visible rim. Halfway out d is 0.25 and f
            // is 0.5625, so an alpha of 140 drops to 79.
            const double f = (1 - d) * (1 - d);
            img.Blend(x, y, PaintFade(colour, f));
        }
    }
}

CDemoImage PaintCrop(const CDemoImage& src, int x, int y, int w, int h) {
    CDemoImage out(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int sx = x + i, sy = y + j;
            // The requested part may reach beyond the source; those pixels keep the value a new
            // CDemoImage starts with.
            if (sx >= 0 && sy >= 0 && sx < src.Width() && sy < src.Height()) out.At(i, j) = src.At(sx, sy);
        }
    }
    return out;
}

void PaintImage(CDemoImage& dst, const CDemoImage& src, double x, double y, double s, double alpha) {
    // Exact comparison is intended: only an unscaled, fully weighted copy at whole coordinates can
    // skip the filter. PaintOutlined takes this path through the default arguments.
    if (s == 1.0 && alpha == 1.0 && x == std::floor(x) && y == std::floor(y)) {
        // Texel for pixel: no filtering needed.
        for (int j = 0; j < src.Height(); ++j) {
            for (int i = 0; i < src.Width(); ++i) {
                const DemoRgba& c = src.At(i, j);
                if (c.a) dst.Blend(int(x) + i, int(y) + j, c);
            }
        }
        return;
    }
    const int x0 = std::max(0, int(std::floor(x))), y0 = std::max(0, int(std::floor(y)));
    const int x1 = std::min(dst.Width(), int(std::ceil(x + src.Width() * s)));
    const int y1 = std::min(dst.Height(), int(std::ceil(y + src.Height() * s)));
    for (int dy = y0; dy < y1; ++dy) {
        for (int dx = x0; dx < x1; ++dx) {
            // Bilinear over premultiplied texels, so transparent neighbours do not darken the edges.
            const double u = (dx + 0.5 - x) / s - 0.5, v = (dy + 0.5 - y) / s - 0.5;
            // The sample position was shifted by half a texel because texel centres lie at halves.
            // At s = 2 and x = 0, destination pixel 0 gives u = -0.25, so iu is -1 and fu is 0.75.
            const int iu = int(std::floor(u)), iv = int(std::floor(v));
            const double fu = u - iu, fv = v - iv;
            double r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < 4; ++k) {
                const int sx = iu + (k & 1), sy = iv + (k >> 1);
                // Texels outside the source count as transparent and their weight is not shared
                // out, so the borders of a scaled picture fade softly.
                if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
                const double wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
                const DemoRgba& c = src.At(sx, sy);
                const double ca = c.a / 255.0 * wgt;
                r += c.r * ca;
                g += c.g * ca;
                b += c.b * ca;
                a += ca;
            }
            if (a <= 0.001) continue;
            // Dividing by the summed alpha returns to the straight-alpha colour that Blend is
            // given here; the test above keeps that divisor away from zero.
            dst.Blend(dx, dy, DemoRgba{ToByte(r / a), ToByte(g / a), ToByte(b / a), ToByte(a * alpha * 255.0)});
        }
    }
}

CDemoImage PaintGreyed(const CDemoImage& src, double brightness) {
    CDemoImage out(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y) {
        for (int x = 0; x < src.Width(); ++x) {
            const DemoRgba& c = src.At(x, y);
            const uint8_t l = ToByte((0.3 * c.r + 0.59 * c.g + 0.11 * c.b) * brightness);
            // The slightly raised blue gives the grey a cool tint: 200 becomes 210 in blue, and
            // values near white are capped at 255.
            out.At(x, y) = DemoRgba{l, l, ToByte(l * 1.05), c.a};
        }
    }
    return out;
}

// Spreads the alpha of the source outwards by taking the strongest value within a disc, then draws
// the source on top. The result keeps the source's size, so a shape touching the border has no
// room for its outline there and needs a margin of at least 'width'.
CDemoImage PaintOutlined(const CDemoImage& src, int width, DemoRgba colour) {
    CDemoImage out(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y) {
        for (int x = 0; x < src.Width(); ++x) {
            int best = 0;
            for (int j = -width; j <= width && best < 255; ++j) {
                for (int i = -width; i <= width; ++i) {
                    // Keeps the neighbourhood round, so corners do not grow square: with width 2
                    // the offset (1, 1) counts but (2, 1) does not.
                    if (i * i + j * j > width * width) continue;
                    const int sx = x + i, sy = y + j;
                    if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
                    best = std::max(best, int(src.At(sx, sy).a));
                }
            }
            // Scaling by the strongest alpha found carries the source's soft edges over to the
            // outline.
            if (best) out.At(x, y) = PaintFade(colour, best / 255.0);
        }
    }
    PaintImage(out, src, 0, 0);
    return out;
}

// Takes the picture by value, so the colour spreading works on a copy and the caller's image stays
// as it was.
bool PaintSave(CDemoImage img, const std::string& outDir, const std::string& resourceName) {
    const int w = img.Width(), h = img.Height();
    std::vector<uint8_t> known(size_t(w) * size_t(h));
    std::vector<size_t> frontier;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) known[size_t(y) * size_t(w) + size_t(x)] = img.At(x, y).a > 0;
    }
    // A few rings outward are enough for bilinear filtering at any scale the game draws.
    for (int pass = 0; pass < 4; ++pass) {
        frontier.clear();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (known[size_t(y) * size_t(w) + size_t(x)]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int j = -1; j <= 1; ++j) {
                    for (int i = -1; i <= 1; ++i) {
                        const int sx = x + i, sy = y + j;
                        // Only texels known before this pass contribute. Colours found during the
                        // pass wait in the frontier, otherwise they would smear along the scan
                        // direction instead of growing one ring at a time.
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h || !known[size_t(sy) * size_t(w) + size_t(sx)]) continue;
                        const DemoRgba& c = img.At(sx, sy);
                        r += c.r;
                        g += c.g;
                        b += c.b;
                        ++n;
                    }
                }
                if (!n) continue;
                // Alpha stays 0, so the picture looks the same when drawn unfiltered.
                img.At(x, y) = DemoRgba{uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), 0};
                frontier.push_back(size_t(y) * size_t(w) + size_t(x));
            }
        }
        // Nothing new was reached: either every texel has a colour or the picture is wholly
        // transparent.
        if (frontier.empty()) break;
        for (size_t at : frontier) known[at] = 1;
    }
    return img.SavePng(outDir, resourceName);
}

int PaintText(CDemoImage* img, const char* text, double x, double baseline, int pixels, bool bold, DemoRgba colour) {
    // Held for the whole call, since the pixel size and the glyph slot belong to the shared face
    // and another thread would overwrite them between loading and blending. The mutex is not
    // recursive, so PaintTextBlock must not hold it when calling here.
    const std::lock_guard<std::mutex> hold(g_faceLock);
    FT_Face face = g_faces.Get(bold);
    if (!face) {
        std::fprintf(stderr, "mkdemo: cannot open the demo font\n");
        return -1;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    double pen = x;
    for (const char* p = text; *p; ++p) {
        // Each byte is looked up as its own character code, so multi-byte encodings are not
        // decoded; the unsigned cast stops bytes from 128 up turning into huge codes. Measuring
        // skips the rendering. A character that fails to load takes no space.
        if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(*p)), img ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        if (img) {
            const FT_Bitmap& bm = g->bitmap;
            // Glyphs snap to whole pixels while the pen keeps its fraction, so rounding errors do
            // not build up along the line. bitmap_top counts upwards from the baseline and is
            // therefore subtracted.
            const int left = int(std::lround(pen)) + g->bitmap_left, top = int(std::lround(baseline)) - g->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row) {
                for (unsigned col = 0; col < bm.width; ++col) {
                    const uint8_t cov = bm.buffer[size_t(row) * size_t(bm.pitch < 0 ? -bm.pitch : bm.pitch) + col];
                    if (cov) img->Blend(left + int(col), top + int(row), PaintFade(colour, cov / 255.0));
                }
            }
        }
        // FreeType gives advances in 64ths of a pixel, so 640 moves the pen by 10.
        pen += g->advance.x / 64.0;
    }
    return int(std::lround(pen - x));
}

int PaintTextBlock(CDemoImage& img, const std::string& text, double cx, double top, double maxWidth, int pixels,
                   bool bold, DemoRgba colour, double lineGap) {
    std::vector<std::string> lines;
    std::string line, word;
    // Adds the pending word to the current line, or starts a new line with it when the joined text
    // measures too wide. Empty words are ignored, so repeated spaces collapse into one.
    auto flushWord = [&] {
        if (word.empty()) return;
        const std::string trial = line.empty() ? word : line + " " + word;
        // A word wider than maxWidth still gets a line of its own and overruns it; words are not
        // split, and the check for an empty line avoids storing a blank one first.
        if (!line.empty() && PaintText(nullptr, trial.c_str(), 0, 0, pixels, bold, colour) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = trial;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') flushWord();
        else word += c;
    }
    // The last word has no space after it to trigger the flush, and the last line has no successor
    // to store it.
    flushWord();
    if (!line.empty()) lines.push_back(line);
    // Baselines start one text size below the top: with top 10, pixels 20 and lineGap 4 they fall
    // at 30, 54 and so on.
    double base = top + pixels;
    for (const std::string& l : lines) {
        const int w = PaintText(nullptr, l.c_str(), 0, 0, pixels, bold, colour);
        PaintText(&img, l.c_str(), cx - w / 2.0, base, pixels, bold, colour);
        base += pixels + lineGap;
    }
    return int(lines.size());
}
