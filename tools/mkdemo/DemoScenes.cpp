// DemoScenes.cpp: the demo data's animated scenes and their textures under "graph\scene_tex\".
//
// "graph\scenes\emblem.scn": one still quad, a glowing gold emblem with a blue gem.
// "graph\scenes\star.scn": 30 frames; a soft halo that breathes (an opacity key per frame) behind a gold
// star that turns once around.
// The match-3 scenes: the water drop ("graph\m3\drop_idle.scn"), the ladybug standing, walking and
// flying ("graph\m3\zhuk\fig_spec_BUG_anim_*.scn"), the four bonus pieces
// ("graph\m3\Bonus\bonus_m4_anim.scn" to "bonus_m7_anim.scn") and the BOOM burst
// ("graph\m3\Bonus\IFACE_bonuses_label_BOOM.scn"). Scene units are pixels at scale 1, y up.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/DemoPaint.h"
#include "tools/mkdemo/MkDemo.h"
#include "tools/mkdemo/SceneFile.h"

namespace {

constexpr double Pi = 3.14159265358979323846;


// Each pixel from shade(x, y) in 0..size, supersampled 4 x 4; shade gives straight-alpha r, g, b, a in 0..1.
template <class Shade>
CDemoImage Paint(int size, Shade shade) {
    return PaintSupersampled(size, size, shade, 4);
}

void Set(double* c, double r, double g, double b, double a) { PaintSetRgba(c, r, g, b, a); }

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


// A glassy blue drop, round below and pointed above, lit from the top left.
CDemoImage Drop() {
    const int size = 64;
    return Paint(size, [&](double x, double y, double* c) {
        const double cx = (x - 32.0) / 22.0, cy = (y - 40.0) / 22.0;  // the round part's centre
        const bool round = cx * cx + cy * cy < 1.0;
        // Above the round part the outline narrows in two straight lines to the tip at y = 4.
        const double half = (y - 4.0) / (40.0 - 4.0) * 22.0 * 0.72;
        const bool tip = y >= 4.0 && y < 40.0 && std::fabs(x - 32.0) < half;
        if (!round && !tip) return;
        const double light = std::max(0.0, 1.0 - std::hypot(cx + 0.35, cy + 0.35) / 1.2);
        const double rim = std::min(1.0, std::hypot(cx, cy));
        Set(c, 0.2 + 0.7 * light * light, 0.5 + 0.45 * light, 0.95, 0.55 + 0.4 * rim * rim);
        if (std::hypot(cx + 0.4, cy + 0.45) < 0.18) Set(c, 1, 1, 1, 1);  // the glint
    });
}

// A ladybug seen from above, head to the top: red shell with black spots and a centre line.
CDemoImage Ladybug() {
    const int size = 64;
    return Paint(size, [&](double x, double y, double* c) {
        const double hx = (x - 32.0) / 11.0, hy = (y - 13.0) / 8.0;
        if (hx * hx + hy * hy < 1.0) {  // the head, with two white eyes
            Set(c, 0.08, 0.08, 0.1, 1.0);
            if (std::hypot(std::fabs(x - 32.0) - 5.0, y - 10.0) < 2.2) Set(c, 1, 1, 1, 1);
            return;
        }
        const double bx = (x - 32.0) / 24.0, by = (y - 37.0) / 24.0;
        const double d = bx * bx + by * by;
        if (d >= 1.0) return;
        const double light = std::max(0.0, 1.0 - std::hypot(bx + 0.4, by + 0.4));
        Set(c, 0.75 + 0.25 * light, 0.08 + 0.5 * light * light, 0.06 + 0.4 * light * light, 1.0);
        const double spots[6][2] = {{-0.45, -0.35}, {0.45, -0.35}, {-0.55, 0.25}, {0.55, 0.25}, {-0.25, 0.65}, {0.25, 0.65}};
        for (const auto& sp : spots)
            if (std::hypot(bx - sp[0], by - sp[1]) < 0.17) Set(c, 0.05, 0.05, 0.06, 1.0);
        if (std::fabs(x - 32.0) < 0.8 || d > 0.92) Set(c, 0.1, 0.03, 0.03, 1.0);
    });
}

// A thin veined wing, pale and see-through.
CDemoImage Wing() {
    const int size = 64;
    return Paint(size, [&](double x, double y, double* c) {
        const double wx = (x - 32.0) / 14.0, wy = (y - 32.0) / 30.0;
        const double d = wx * wx + wy * wy;
        if (d >= 1.0) return;
        Set(c, 0.85, 0.92, 1.0, 0.35 + 0.3 * d);
        if (std::fabs(x - 32.0) < 0.7 || std::fabs(std::fmod(y + 200.0, 12.0) - 6.0) < 0.5) Set(c, 0.5, 0.55, 0.7, 0.7);
    });
}

// A shining orb of one colour, with a highlight and a dark rim.
CDemoImage Orb(double r, double g, double b) {
    const int size = 64;
    return Paint(size, [&](double x, double y, double* c) {
        const double cx = (x - 32.0) / 26.0, cy = (y - 32.0) / 26.0;
        const double d = std::hypot(cx, cy);
        if (d >= 1.0) return;
        const double light = std::max(0.0, 1.0 - std::hypot(cx + 0.35, cy + 0.4) / 1.1);
        const double shade = 0.45 + 0.55 * light;
        Set(c, std::min(1.0, r * shade + light * light * 0.6), std::min(1.0, g * shade + light * light * 0.6),
            std::min(1.0, b * shade + light * light * 0.6), 1.0);
        if (d > 0.9) Set(c, r * 0.3, g * 0.3, b * 0.3, 1.0);
        if (std::hypot(cx + 0.35, cy + 0.4) < 0.15) Set(c, 1, 1, 1, 1);
    });
}

// A thin golden ring with four gems, to turn around an orb.
CDemoImage Ring() {
    const int size = 64;
    return Paint(size, [&](double x, double y, double* c) {
        const double cx = x - 32.0, cy = y - 32.0;
        const double d = std::hypot(cx, cy);
        if (std::fabs(d - 28.0) < 2.0) Set(c, 1.0, 0.8, 0.3, 1.0);
        for (int k = 0; k < 4; ++k) {
            const double a = k * Pi / 2.0;
            if (std::hypot(cx - 28.0 * std::cos(a), cy - 28.0 * std::sin(a)) < 3.5) Set(c, 1.0, 1.0, 0.85, 1.0);
        }
    });
}

// A jagged orange burst with a white-hot middle.
CDemoImage Burst() {
    const int size = 128;
    return Paint(size, [&](double x, double y, double* c) {
        const double cx = x - 64.0, cy = y - 64.0;
        const double d = std::hypot(cx, cy), a = std::atan2(cy, cx);
        const double edge = 44.0 + 16.0 * std::fabs(std::sin(a * 6.0)) + 4.0 * std::sin(a * 17.0);
        if (d >= edge) return;
        const double t = d / edge;
        Set(c, 1.0, 0.95 - 0.6 * t, 0.7 - 0.7 * t, 1.0 - 0.3 * t * t);
    });
}

// A 30-frame loop of an orb under a halo that breathes, with a ring turning round it.
SceneFile BonusScene(const std::string& orb, double turns) {
    SceneFile s;
    s.frameCount = 30;
    SceneFileMaterial halo{{}, "star_halo.png"};
    SceneFileTrack haloTrack{{}, 0}, orbTrack{{}, 1}, ringTrack{{}, 2};
    for (int f = 0; f < 30; ++f) {
        const double phase = 2.0 * Pi * f / 30.0;
        halo.opacity.push_back(0.5 + 0.4 * std::sin(phase));
        haloTrack.matrices.push_back(SceneTransform(0, float(1.0 + 0.15 * std::sin(phase))));
        orbTrack.matrices.push_back(SceneTransform(0, float(1.0 + 0.04 * std::sin(2 * phase))));
        ringTrack.matrices.push_back(SceneTransform(float(-phase * turns), 1.0f));
    }
    s.materials = {halo, {{1.0}, orb}, {{1.0}, "ring.png"}};
    s.meshes = {SceneQuad(96, 96, 0), SceneQuad(56, 56, 1), SceneQuad(64, 64, 2)};
    s.tracks = {haloTrack, orbTrack, ringTrack};
    return s;
}

// The ladybug's body swaying by `sway` radians and stepping `step` pixels, with wings when flying.
SceneFile LadybugScene(int frames, double sway, double step, bool wings) {
    SceneFile s;
    s.frameCount = uint32_t(frames);
    SceneFileTrack body{{}, 0}, left{{}, 1}, right{{}, 1};
    for (int f = 0; f < frames; ++f) {
        const double phase = 2.0 * Pi * f / frames;
        body.matrices.push_back(
            SceneTransform(float(sway * std::sin(phase)), 1.0f, 0, float(step * std::sin(2 * phase))));
        // The wings hang from the shoulders back over the shell and beat out to the sides.
        const double flap = 0.6 + 0.3 * std::sin(phase * 4.0);
        left.matrices.push_back(SceneTransform(float(-flap), 1.0f, -4, 8));
        right.matrices.push_back(SceneTransform(float(flap), 1.0f, 4, 8));
    }
    s.materials = {{{1.0}, "ladybug.png"}, {{0.9}, "ladybug_wing.png"}};
    SceneFileMesh wing = SceneQuad(24, 48, 1);
    for (SceneFileVertex& v : wing.vertices) v.y -= 24;  // turns about its top edge
    s.meshes = {SceneQuad(64, 64, 0), wing};
    s.tracks = {body};
    if (wings) {
        s.tracks.push_back(left);
        s.tracks.push_back(right);
    }
    return s;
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

    ok = Drop().SavePng(outDir, "graph\\scene_tex\\drop.png") && ok;
    ok = Ladybug().SavePng(outDir, "graph\\scene_tex\\ladybug.png") && ok;
    ok = Wing().SavePng(outDir, "graph\\scene_tex\\ladybug_wing.png") && ok;
    ok = Orb(0.3, 0.55, 1.0).SavePng(outDir, "graph\\scene_tex\\orb_blue.png") && ok;
    ok = Orb(1.0, 0.3, 0.2).SavePng(outDir, "graph\\scene_tex\\orb_red.png") && ok;
    ok = Orb(0.7, 0.35, 1.0).SavePng(outDir, "graph\\scene_tex\\orb_violet.png") && ok;
    ok = Ring().SavePng(outDir, "graph\\scene_tex\\ring.png") && ok;
    ok = Burst().SavePng(outDir, "graph\\scene_tex\\burst.png") && ok;

    SceneFile drop;
    drop.frameCount = 30;
    SceneFileTrack dropTrack{{}, 0};
    for (int f = 0; f < 30; ++f) {
        const double phase = 2.0 * Pi * f / 30.0;
        SceneFileMatrix m = SceneTransform(0, 1.0f, 0, float(2.0 * std::sin(phase)));
        m[5] = float(1.0 + 0.05 * std::sin(phase + 0.5));  // a little squash as it bobs
        dropTrack.matrices.push_back(m);
    }
    drop.materials = {{{1.0}, "drop.png"}};
    drop.meshes = {SceneQuad(64, 64)};
    drop.tracks = {dropTrack};
    ok = WriteScene(outDir, "graph\\m3\\drop_idle.scn", drop) && ok;

    ok = WriteScene(outDir, "graph\\m3\\zhuk\\fig_spec_BUG_anim_idle_01.scn", LadybugScene(30, 0.05, 0.0, false)) && ok;
    ok = WriteScene(outDir, "graph\\m3\\zhuk\\fig_spec_BUG_anim_idle_02.scn", LadybugScene(30, 0.15, 0.0, false)) && ok;
    ok = WriteScene(outDir, "graph\\m3\\zhuk\\fig_spec_BUG_anim_go.scn", LadybugScene(20, 0.12, 2.0, false)) && ok;
    ok = WriteScene(outDir, "graph\\m3\\zhuk\\fig_spec_BUG_anim_fly.scn", LadybugScene(20, 0.05, 1.0, true)) && ok;

    SceneFile m4 = star;  // the star bonus: the demo star at piece size
    m4.meshes = {SceneQuad(96, 96, 0), SceneQuad(64, 64, 1)};
    ok = WriteScene(outDir, "graph\\m3\\Bonus\\bonus_m4_anim.scn", m4) && ok;
    ok = WriteScene(outDir, "graph\\m3\\Bonus\\bonus_m5_anim.scn", BonusScene("orb_blue.png", 1)) && ok;
    ok = WriteScene(outDir, "graph\\m3\\Bonus\\bonus_m6_anim.scn", BonusScene("orb_red.png", 2)) && ok;
    ok = WriteScene(outDir, "graph\\m3\\Bonus\\bonus_m7_anim.scn", BonusScene("orb_violet.png", -1)) && ok;

    SceneFile boom;  // 20 frames, played once: the burst swells and fades
    boom.frameCount = 20;
    SceneFileMaterial burst{{}, "burst.png"};
    SceneFileTrack burstTrack{{}, 0};
    for (int f = 0; f < 20; ++f) {
        const double t = f / 19.0;
        burst.opacity.push_back(1.0 - t * t);
        burstTrack.matrices.push_back(SceneTransform(float(-0.6 * t), float(0.3 + 1.1 * std::sqrt(t))));
    }
    boom.materials = {burst};
    boom.meshes = {SceneQuad(128, 128)};
    boom.tracks = {burstTrack};
    ok = WriteScene(outDir, "graph\\m3\\Bonus\\IFACE_bonuses_label_BOOM.scn", boom) && ok;
    if (!ok) std::fprintf(stderr, "mkdemo: the demo scenes could not be written\n");
    return ok;
}
