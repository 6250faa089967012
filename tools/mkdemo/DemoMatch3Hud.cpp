// DemoMatch3Hud.cpp: the match-3 level's HUD and dialog pictures, the bonus pictures and the level-complete
// dialog's opening scene. The bonus pieces' animated scenes, the BOOM label and the drop are DemoScenes.cpp's.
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

template <class Shade>
CDemoImage Paint(int w, int h, Shade shade) {
    return PaintSupersampled(w, h, shade);
}

void Set(double* c, double r, double g, double b, double a) { PaintSetRgba(c, r, g, b, a); }

// Distance from a rounded rectangle's edge: negative inside.
double RoundRect(double x, double y, double w, double h, double radius) {
    const double qx = std::fabs(x - w / 2) - (w / 2 - radius), qy = std::fabs(y - h / 2) - (h / 2 - radius);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// A wooden panel with a gold frame, lit from the top: the dialogs' and the HUD's ground.
CDemoImage Panel(int w, int h) {
    return Paint(w, h, [&](double x, double y, double* c) {
        const double d = RoundRect(x, y, w, h, 22);
        if (d > 0) {
            const double g = std::max(0.0, 1.0 - d / 6);
            Set(c, 0, 0, 0, 0.45 * g * g);  // soft shadow
            return;
        }
        const double light = 1.0 - 0.35 * y / h;
        if (d > -10) {  // the gold frame, bevelled
            const double across = (d + 10) / 10;  // 0 inner .. 1 outer
            const double bevel = 0.75 + 0.35 * std::cos(across * Pi) * (y < h / 2 ? 1 : -1);
            Set(c, 0.95 * bevel * light, 0.74 * bevel * light, 0.28 * bevel * light, 1);
            return;
        }
        // Wood grain: warm stripes bent by a slow wave.
        const double grain = 0.5 + 0.5 * std::sin((y + 6 * std::sin(x / 37.0)) / 5.0);
        const double k = (0.82 + 0.1 * grain) * light;
        Set(c, 0.42 * k, 0.25 * k, 0.13 * k, 0.97);
        if (d > -14) Set(c, 0.2, 0.11, 0.05, 1);  // the dark groove inside the frame
    });
}

// A raised button: a green gem-like bar with a glossy top half.
CDemoImage Button(int w, int h, double hue) {
    return Paint(w, h, [&](double x, double y, double* c) {
        const double d = RoundRect(x, y, w, h, h / 2.2);
        if (d > 0) return;
        const double t = y / h;
        const double base = 0.55 + 0.45 * (1 - t);
        double r = (0.2 + 0.5 * hue) * base, g = (0.65 - 0.35 * hue) * base, b = 0.2 * base;
        if (t < 0.45) {  // gloss
            const double gl = 0.35 * (1 - t / 0.45);
            r += gl;
            g += gl;
            b += gl;
        }
        if (d > -3) {
            r *= 0.5;
            g *= 0.5;
            b *= 0.5;
        }
        Set(c, std::min(r, 1.0), std::min(g, 1.0), std::min(b, 1.0), 1);
    });
}

// A soft light used as a button's glow.
CDemoImage Glow(int w, int h) {
    return Paint(w, h, [&](double x, double y, double* c) {
        const double d = RoundRect(x, y, w, h, h / 2.2);
        const double g = d > 0 ? std::max(0.0, 1 - d / 8) : 1.0;
        Set(c, 1, 0.95, 0.6, 0.35 * g);
    });
}

// The gauge: a bright amber bar with a glossy top; its frame is a dark groove.
CDemoImage Gauge(int w, int h, bool frame) {
    return Paint(w, h, [&](double x, double y, double* c) {
        const double d = RoundRect(x, y, w, h, h / 2);
        if (d > 0) return;
        if (frame) {
            Set(c, 0.12, 0.07, 0.03, d > -3 ? 1 : 0.85);
            return;
        }
        const double t = y / h;
        const double gl = t < 0.4 ? 0.3 * (1 - t / 0.4) : 0;
        Set(c, std::min(1.0, 0.98 + gl), std::min(1.0, 0.62 + gl), 0.12 + gl, 1);
    });
}

// A bonus picture: a round badge of the given colour with a symbol drawn by `mark` (true = symbol pixel).
template <class Mark>
CDemoImage Badge(Mark mark, double r0, double g0, double b0) {
    const int size = 64;
    return Paint(size, size, [&](double x, double y, double* c) {
        const double cx = x - 32, cy = y - 32, d = std::sqrt(cx * cx + cy * cy);
        if (d > 29) {
            const double g = std::max(0.0, 1 - (d - 29) / 3);
            Set(c, r0, g0, b0, 0.4 * g);
            return;
        }
        const double light = 0.7 + 0.3 * (-cx - cy) / (29 * std::sqrt(2.0));
        if (mark(cx, cy)) {
            Set(c, 1, 0.97, 0.85, 1);
            return;
        }
        double k = light * (d > 26 ? 0.6 : 1.0);
        const double shine = std::max(0.0, 1 - std::hypot(cx + 10, cy + 12) / 9);
        Set(c, std::min(1.0, r0 * k + shine), std::min(1.0, g0 * k + shine), std::min(1.0, b0 * k + shine), 1);
    });
}

bool StarMark(double x, double y, double outer, double inner) {
    const double r = std::hypot(x, y), a = std::atan2(y, x) + Pi / 2;
    const double arm = 2 * Pi / 5;
    double local = std::fmod(a + 100 * arm, arm);
    if (local > arm / 2) local = arm - local;
    const double edge = inner + (outer - inner) * (1 - local / (arm / 2));
    return r < edge;
}

bool WriteScene(const std::string& out, const std::string& name, const SceneFile& scene) {
    return WriteDemoBytes(out, name, CSceneFileWriter::Write(scene));
}

}  // namespace

bool GenerateDemoMatch3Hud(const std::string& out) {
    bool ok = true;
    // HUD and dialogs.
    ok = Panel(148, 560).SavePng(out, "graph\\m3hud\\hud_panel.png") && ok;
    ok = Panel(600, 460).SavePng(out, "graph\\m3hud\\dialog_panel.png") && ok;
    ok = Panel(420, 420).SavePng(out, "graph\\m3hud\\menu_panel.png") && ok;
    ok = Button(200, 56, 0).SavePng(out, "graph\\m3hud\\button.png") && ok;
    ok = Button(200, 56, 0.8).SavePng(out, "graph\\m3hud\\button_red.png") && ok;
    ok = Glow(200, 56).SavePng(out, "graph\\m3hud\\button_glow.png") && ok;
    ok = Button(124, 44, 0.3).SavePng(out, "graph\\m3hud\\button_small.png") && ok;
    ok = Glow(124, 44).SavePng(out, "graph\\m3hud\\button_small_glow.png") && ok;
    ok = Gauge(112, 22, false).SavePng(out, "graph\\m3hud\\gauge.png") && ok;
    ok = Gauge(120, 30, true).SavePng(out, "graph\\m3hud\\gauge_frame.png") && ok;
    // Bonus pictures: a star, rockets, dynamite, a big rocket and the dice.
    ok = Badge([](double x, double y) { return StarMark(x, y, 20, 8); }, 0.95, 0.7, 0.1).SavePng(out, "graph\\m3\\Bonus\\FIG_bonus_STAR_m4.png") && ok;
    ok = Badge([](double x, double y) { return (std::fabs(x + 8) < 4 || std::fabs(x - 8) < 4) && y > -18 && y < 14 - std::fabs(x) * 0; },
               0.85, 0.2, 0.15).SavePng(out, "graph\\m3\\Bonus\\FIG_bonus_ROCKETS_m5_text.png") && ok;
    ok = Badge([](double x, double y) { return (std::fabs(x) < 7 && y > -10 && y < 16) || (std::fabs(x - 4) < 2 && y < -10 && y > -20); },
               0.6, 0.15, 0.55).SavePng(out, "graph\\m3\\Bonus\\FIG_bonus_DYNAMITE_m6.png") && ok;
    ok = Badge([](double x, double y) { return std::fabs(x) < 7 + (y > 8 ? 6 : 0) && y > -20 + std::fabs(x) * 1.2 && y < 18; },
               0.15, 0.45, 0.9).SavePng(out, "graph\\m3\\Bonus\\FIG_bonus_BIG_ROCKET_m7_text.png") && ok;
    ok = Badge([](double x, double y) {
               const double pips[5][2] = {{-10, -10}, {10, -10}, {0, 0}, {-10, 10}, {10, 10}};
               for (const auto& p : pips) {
                   if (std::hypot(x - p[0], y - p[1]) < 4) return true;
               }
               return false;
           }, 0.25, 0.65, 0.3).SavePng(out, "graph\\m3\\Bonus\\FIG_bonus_DICE.png") && ok;
    // The opening scene's textures: the star badge and a halo.
    ok = Badge([](double x, double y) { return StarMark(x, y, 20, 8); }, 0.95, 0.7, 0.1).SavePng(out, "graph\\scene_tex\\m3_star.png") && ok;
    ok = Paint(96, 96, [](double x, double y, double* c) {
             const double d = std::hypot(x - 48, y - 48) / 48, g = std::max(0.0, 1 - d);
             Set(c, 1, 0.9, 0.5, g * g);
         }).SavePng(out, "graph\\scene_tex\\m3_halo.png") && ok;

    // The level-complete dialog's opening: a gold star that spins in and settles; 36 frames, not looping.
    SceneFile open;
    open.frameCount = 36;
    SceneFileMaterial halo{{}, "m3_halo.png"};
    SceneFileTrack haloTrack{{}, 0}, starTrack{{}, 1};
    for (int f = 0; f < 36; ++f) {
        const double t = f / 35.0;
        halo.opacity.push_back(std::min(1.0, 2 * t));
        haloTrack.matrices.push_back(SceneTransform(0, float(1 + 2.5 * t)));
        starTrack.matrices.push_back(SceneTransform(float((1 - t) * 2 * Pi), float(0.3 + 2.2 * t)));
    }
    open.materials = {halo, {{1.0}, "m3_star.png"}};
    open.meshes = {SceneQuad(96, 96, 0), SceneQuad(64, 64, 1)};
    open.tracks = {haloTrack, starTrack};
    ok = WriteScene(out, "graph\\m3hud\\complete_open.scn", open) && ok;
    if (!ok) std::fprintf(stderr, "mkdemo: the match-3 HUD pictures could not be written\n");
    return ok;
}
