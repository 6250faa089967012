// DemoScenes.cpp: the demo data's animated scenes and their textures under "graph\scene_tex\".
//
// "graph\scenes\emblem.scn": one still quad, a glowing gold emblem with a blue gem.
// "graph\scenes\star.scn": 30 frames; a soft halo that breathes (an opacity key per frame) behind a gold
// star that turns once around.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"
#include "tools/mkdemo/SceneFile.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

uint8_t Byte(double v) { return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// Each pixel from shade(x, y) in 0..size, supersampled 4 x 4; shade gives straight-alpha r, g, b, a in 0..1.
template <class Shade>
CDemoImage Paint(int size, Shade shade) {
    CDemoImage img(size, size);
    constexpr int SS = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SS; ++sy)
                for (int sx = 0; sx < SS; ++sx) {
                    double c[4] = {0, 0, 0, 0};
                    shade(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS, c);
                    r += c[0] * c[3];
                    g += c[1] * c[3];
                    b += c[2] * c[3];
                    a += c[3];
                }
            const double n = SS * SS;
            DemoRgba& p = img.At(x, y);
            p.a = Byte(a / n);
            if (a > 0) {
                p.r = Byte(r / a);
                p.g = Byte(g / a);
                p.b = Byte(b / a);
            }
        }
    return img;
}

void Set(double* c, double r, double g, double b, double a) {
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// A gold ring with a bevel lit from the top left, a faceted blue gem inside and a warm halo outside.
CDemoImage Emblem() {
    const int size = 128;
    return Paint(size, [&](double x, double y, double* c) {
        const double cx = x - size / 2.0, cy = y - size / 2.0;
        const double d = std::sqrt(cx * cx + cy * cy) / (size / 2.0);  // 0 centre .. 1 edge
        const double light = (-cx - cy) / (std::sqrt(2.0) * (size / 2.0));  // +1 top left
        if (d < 0.42) {  // the gem: eight facets, each lit by its direction
            const double facet = std::floor((std::atan2(cy, cx) + Pi) / (Pi / 4.0));
            const double fa = facet * Pi / 4.0 - Pi + Pi / 8.0;
            const double lit = 0.55 + 0.35 * (-std::cos(fa) - std::sin(fa)) / std::sqrt(2.0);
            const double core = std::max(0.0, 1.0 - d / 0.42);
            Set(c, 0.15 * lit + 0.5 * core * core, 0.45 * lit + 0.45 * core * core, 0.95 * lit + 0.05 * core, 1.0);
            if (d < 0.12 && cx < 0 && cy < 0) Set(c, 0.95, 0.97, 1.0, 1.0);  // the gem's glint
        } else if (d < 0.47) {  // dark setting between gem and ring
            Set(c, 0.25, 0.15, 0.05, 1.0);
        } else if (d < 0.78) {  // the ring, bevelled: its normal tilts out on the outer half, in on the inner
            const double across = (d - 0.47) / 0.31 * 2.0 - 1.0;  // -1 inner .. +1 outer edge
            const double shade = 0.62 + 0.38 * light * across;
            Set(c, 1.0 * shade, 0.78 * shade, 0.25 * shade, 1.0);
            // Eight small studs round the ring.
            const double a = std::atan2(cy, cx), step = Pi / 4.0;
            const double nearest = std::round(a / step) * step;
            const double sx = std::cos(nearest) * 0.625 * size / 2.0, sy = std::sin(nearest) * 0.625 * size / 2.0;
            const double sd = std::hypot(cx - sx, cy - sy);
            if (sd < 5.0) {
                const double hl = std::max(0.0, 1.0 - std::hypot(cx - sx + 1.5, cy - sy + 1.5) / 4.0);
                Set(c, 0.85 + 0.15 * hl, 0.25 + 0.6 * hl, 0.15 + 0.6 * hl, 1.0);
            }
            if (std::fabs(across) > 0.85) Set(c, 0.35, 0.22, 0.06, 1.0);  // rims
        } else {  // the glow fades to nothing at the edge
            const double g = std::max(0.0, 1.0 - (d - 0.78) / 0.22);
            Set(c, 1.0, 0.85, 0.4, 0.7 * g * g);
        }
    });
}

// A five-pointed gold star: each of its ten half-arms is one flat facet lit from the top left.
CDemoImage Star() {
    const int size = 128;
    return Paint(size, [&](double x, double y, double* c) {
        const double cx = x - size / 2.0, cy = y - size / 2.0;
        const double r = std::sqrt(cx * cx + cy * cy);
        const double a = std::atan2(cy, cx) + Pi / 2.0;  // 0 at the top point
        const double arm = 2.0 * Pi / 5.0;
        double local = std::fmod(a + 100.0 * arm, arm);  // 0..arm from a point to the next
        const bool firstHalf = local < arm / 2.0;
        const double outer = 60.0, inner = 24.0;
        // The straight edge from the point (angle 0 of this arm) to the notch (half an arm on), in polar form.
        const double half = arm / 2.0, lt = firstHalf ? local : arm - local;
        const double px = outer, py = 0.0, nx = inner * std::cos(half), ny = inner * std::sin(half);
        const double ex = nx - px, ey = ny - py;
        const double dirx = std::cos(lt), diry = std::sin(lt);
        const double denom = dirx * ey - diry * ex;
        const double edge = denom != 0.0 ? (px * ey - py * ex) / denom : outer;
        if (r > edge) {
            const double g = std::max(0.0, 1.0 - (r - edge) / 6.0);
            Set(c, 1.0, 0.9, 0.5, 0.5 * g);
            return;
        }
        // The facet's direction: the arm's centre line, turned a little to the half's side.
        const double armAngle = a - local + (firstHalf ? 0.0 : arm) - Pi / 2.0;
        const double facetAngle = armAngle + (firstHalf ? 0.35 : -0.35);
        const double lit = 0.6 + 0.4 * (-std::cos(facetAngle) - std::sin(facetAngle)) / std::sqrt(2.0);
        const double centre = std::max(0.0, 1.0 - r / 20.0);
        Set(c, std::min(1.0, 1.0 * lit + 0.3 * centre), std::min(1.0, 0.75 * lit + 0.35 * centre),
            0.15 * lit + 0.3 * centre, 1.0);
        if (edge - r < 1.6) Set(c, 0.55, 0.3, 0.05, 1.0);  // a dark outline keeps it readable on light ground
    });
}

// A soft round halo, white at the centre shading to warm gold.
CDemoImage Halo() {
    const int size = 128;
    return Paint(size, [&](double x, double y, double* c) {
        const double d = std::hypot(x - size / 2.0, y - size / 2.0) / (size / 2.0);
        const double g = std::max(0.0, 1.0 - d);
        Set(c, 1.0, 0.75 + 0.25 * g, 0.3 + 0.6 * g * g, g * g);
    });
}

bool WriteScene(const std::string& outDir, const std::string& name, const SceneFile& scene) {
    return WriteDemoBytes(outDir, name, CSceneFileWriter::Write(scene));
}

}  // namespace

bool GenerateDemoScenes(const std::string& outDir) {
    bool ok = Emblem().SavePng(outDir, "graph\\scene_tex\\emblem.png");
    ok = Star().SavePng(outDir, "graph\\scene_tex\\star.png") && ok;
    ok = Halo().SavePng(outDir, "graph\\scene_tex\\star_halo.png") && ok;

    SceneFile emblem;
    emblem.materials = {{{1.0}, "emblem.png"}};
    emblem.meshes = {SceneQuad(128, 128)};
    emblem.tracks = {{{SceneIdentity()}, 0}};
    ok = WriteScene(outDir, "graph\\scenes\\emblem.scn", emblem) && ok;

    SceneFile star;
    star.frameCount = 30;
    SceneFileMaterial halo{{}, "star_halo.png"};
    SceneFileTrack haloTrack{{}, 0}, starTrack{{}, 1};
    for (int f = 0; f < 30; ++f) {
        const double phase = 2.0 * Pi * f / 30.0;
        halo.opacity.push_back(0.55 + 0.45 * std::sin(phase));
        haloTrack.matrices.push_back(SceneTransform(0, float(1.1 + 0.25 * std::sin(phase))));
        starTrack.matrices.push_back(SceneTransform(float(-phase), 1.0f));  // once round, clockwise
    }
    star.materials = {halo, {{1.0}, "star.png"}};
    star.meshes = {SceneQuad(160, 160, 0), SceneQuad(128, 128, 1)};
    star.tracks = {haloTrack, starTrack};
    ok = WriteScene(outDir, "graph\\scenes\\star.scn", star) && ok;
    if (!ok) std::fprintf(stderr, "mkdemo: the demo scenes could not be written\n");
    return ok;
}
