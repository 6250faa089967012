// DemoGhosts.cpp: the three walking ghosts' frames (a lady with a pink bow, a scientist with round
// glasses, a businessman in a bowler hat), their glow, and their click sounds.
//
// Every row of each kind's frame list (city/GhostKinds.h) gets its picture: the animations are drawn
// from the frame's place in its sequence (a wave, a look around, a blink, a stretch, a yawn, a jump, a
// shrug, a slow breath), and the 120 rotation frames turn the ghost once about its upright axis. The
// full-size frames are drawn so the ghost's middle lands on the dialog style's centre (110, 110 from the
// item's corner) and the rotation frames are half size, as the city shows them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "city/GhostKinds.h"
#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/DemoPaint.h"
#include "tools/mkdemo/MkDemo.h"
#include "tools/mkdemo/OggEncoder.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
const DemoRgba Ink = PaintRgb(40, 34, 52);

// How one frame poses the ghost.
struct Pose {
    double bob = 0;             // vertical offset, pixels of the full-size frame
    double squashX = 1, squashY = 1;
    double tilt = 0;            // radians
    double turn = 0;            // about the upright axis: 0 front, pi/2 its right side, pi its back
    double armL = 0.5, armR = 0.5;  // raised from hanging (0) to straight up (pi)
    double lookX = 0, lookY = 0;
    double eyesOpen = 1;        // 0 closed
    int mouth = 0;              // 0 smile, 1 open smile, 2 round "o", 3 frown, 4 wide yawn
    double glowCheeks = 0.6;
    double shade = 1;           // darker when upset
};

Pose PoseFor(const std::string& seq, double t, int number) {
    Pose p;
    const double w = std::sin(2 * Pi * t);
    if (seq == "hello") {
        p.armR = 2.3 + 0.5 * std::sin(6 * Pi * t);
        p.mouth = 1;
        p.bob = -3 * std::sin(Pi * t);
    } else if (seq == "idle_01") {
        p.lookX = 4 * w;
        p.tilt = 0.08 * w;
    } else if (seq == "idle_02") {
        p.eyesOpen = std::fabs(t - 0.5) < 0.12 ? 0 : 1;
        p.bob = -5 * std::fabs(std::sin(2 * Pi * t));
    } else if (seq == "idle_03") {
        p.tilt = 0.25 * w;
        p.armL = 0.9 + 0.4 * w;
        p.armR = 0.9 - 0.4 * w;
        p.mouth = 1;
    } else if (seq == "idle_04") {
        p.squashY = 1 + 0.1 * w;
        p.squashX = 1 - 0.06 * w;
        p.armL = p.armR = 1.2 + 0.8 * std::max(0.0, w);
    } else if (seq == "idle_05") {
        const double yawn = std::sin(Pi * t);
        p.mouth = yawn > 0.4 ? 4 : 0;
        p.eyesOpen = 1 - yawn;
        p.armL = 0.4 + 1.6 * yawn;
        p.squashY = 1 + 0.06 * yawn;
    } else if (seq == "main_idle") {
        p.bob = 3 * w;
        p.squashY = 1 + 0.02 * w;
    } else if (seq == "click") {
        const double k = std::sin(Pi * t);
        p.squashX = 1 + 0.15 * k;
        p.squashY = 1 - 0.12 * k;
        p.mouth = 2;
        p.armL = p.armR = 1.5 * k + 0.3;
    } else if (seq == "joy") {
        p.bob = -14 * std::fabs(std::sin(2 * Pi * t));
        p.armL = p.armR = 2.6;
        p.mouth = 1;
    } else if (seq == "upset") {
        p.bob = 4 * std::sin(Pi * t);
        p.armL = p.armR = 0.1;
        p.mouth = 3;
        p.tilt = -0.06 * std::sin(Pi * t);
        p.shade = 0.9;
        p.eyesOpen = 0.6;
    } else if (seq == "rotation") {
        p.turn = 2 * Pi * number / ghostkinds::RotationSteps;
        p.bob = 0;
    }
    return p;
}

struct Look {
    DemoRgba body, bodyShade;
};

Look LookOf(int kind) {
    switch (kind) {
    case 0: return {PaintRgb(255, 248, 255, 240), PaintRgb(214, 196, 238, 230)};
    case 1: return {PaintRgb(246, 255, 250, 240), PaintRgb(180, 226, 210, 230)};
    default: return {PaintRgb(248, 252, 255, 240), PaintRgb(184, 206, 240, 230)};
    }
}

// Paints one ghost into img with its middle at (cx, cy); s is the scale (1 full size, 0.5 the city's).
void PaintGhost(CDemoImage& img, int kind, const Pose& pose, double cx, double cy, double s) {
    const double bodyW = 34 * s * pose.squashX, bodyH = 44 * s * pose.squashY;
    cy += pose.bob * s;
    const double ct = std::cos(pose.tilt), st = std::sin(pose.tilt);
    auto P = [&](double x, double y) -> PaintPoint { return {cx + x * ct - y * st, cy + x * st + y * ct}; };
    const Look look = LookOf(kind);
    const double facing = std::cos(pose.turn), side = std::sin(pose.turn);
    const bool front = facing > -0.15;

    // Body: a dome over a skirt with three soft scallops.
    std::vector<PaintPoint> body;
    for (int i = 0; i <= 28; ++i) {
        const double a = Pi + Pi * i / 28;
        body.push_back(P(bodyW * std::cos(a), -bodyH * 0.25 + bodyW * 1.05 * std::sin(a)));
    }
    for (int i = 0; i <= 36; ++i) {
        const double u = static_cast<double>(i) / 36;
        const double x = bodyW - 2 * bodyW * u;
        const double y = bodyH * 0.75 + 6 * s * std::fabs(std::sin(3 * Pi * u));
        body.push_back(P(x, y));
    }
    const DemoRgba bodyC = PaintShade(look.body, pose.shade), shadeC = PaintShade(look.bodyShade, pose.shade);
    PaintPolygon(img, body, [&](double x, double y) {
        const double light = ((x - cx) * (0.5 + 0.5 * side) + (y - cy)) / (bodyW + bodyH) + 0.45;
        return PaintMix(bodyC, shadeC, std::clamp(light, 0.0, 1.0));
    });

    // Arms: little rounded nubs that rise from the sides.
    auto arm = [&](double sideSign, double raise) {
        if (std::fabs(side) > 0.85 && sideSign * side < 0) return;  // hidden behind the body
        const double ax = sideSign * bodyW * 0.92 * (0.35 + 0.65 * std::fabs(facing)), ay = bodyH * 0.1;
        const double dir = Pi / 2 - sideSign * raise;
        const double len = 16 * s;
        const double hx = ax + sideSign * std::fabs(std::cos(dir)) * len, hy = ay + std::sin(dir) * len;
        PaintLine(img, P(ax, ay).x, P(ax, ay).y, P(hx, hy).x, P(hx, hy).y, 9 * s, shadeC);
        const PaintPoint h = P(hx, hy);
        PaintEllipse(img, h.x, h.y, 6 * s, 6 * s, bodyC);
    };
    arm(-1, pose.armL);
    arm(1, pose.armR);

    if (front) {
        // The face slides toward the side it turns to and narrows.
        const double fx = side * bodyW * 0.55, narrow = 0.45 + 0.55 * std::fabs(facing);
        const double eyeY = -bodyH * 0.28 + pose.lookY * s;
        for (int e = -1; e <= 1; e += 2) {
            const double ex = fx + e * 11 * s * narrow + pose.lookX * s;
            const PaintPoint c = P(ex, eyeY);
            if (pose.eyesOpen > 0.2) {
                PaintEllipse(img, c.x, c.y, 4.5 * s * narrow, 6 * s * pose.eyesOpen, Ink);
                PaintEllipse(img, c.x + 1.3 * s, c.y - 2 * s, 1.6 * s, 1.6 * s, PaintRgb(255, 255, 255));
            } else {
                PaintLine(img, c.x - 4 * s, c.y, c.x + 4 * s, c.y, 1.8 * s, Ink);
            }
            if (kind == 0) PaintLine(img, c.x + e * 4 * s, c.y - 5 * s, c.x + e * 7 * s, c.y - 8 * s, 1.4 * s, Ink);
            const PaintPoint cheek = P(ex + e * 4 * s, eyeY + 10 * s);
            PaintEllipse(img, cheek.x, cheek.y, 4.5 * s * narrow, 2.8 * s, PaintRgb(250, 140, 170, int(190 * pose.glowCheeks)));
        }
        // Scientist's round glasses.
        if (kind == 1) {
            for (int e = -1; e <= 1; e += 2) {
                const PaintPoint c = P(fx + e * 11 * s * narrow + pose.lookX * s, eyeY);
                for (int k = 0; k < 24; ++k) {
                    const double a0 = 2 * Pi * k / 24, a1 = 2 * Pi * (k + 1) / 24;
                    PaintLine(img, c.x + 9 * s * narrow * std::cos(a0), c.y + 9 * s * std::sin(a0),
                              c.x + 9 * s * narrow * std::cos(a1), c.y + 9 * s * std::sin(a1), 1.8 * s,
                              PaintRgb(70, 90, 120));
                }
            }
            const PaintPoint l = P(fx - 2 * s * narrow, eyeY), r = P(fx + 2 * s * narrow, eyeY);
            PaintLine(img, l.x, l.y, r.x, r.y, 1.8 * s, PaintRgb(70, 90, 120));
        }
        const PaintPoint m = P(fx + pose.lookX * 0.5 * s, -bodyH * 0.05);
        switch (pose.mouth) {
        case 1:
            PaintPolygon(img, {{m.x - 7 * s, m.y}, {m.x + 7 * s, m.y}, {m.x + 4 * s, m.y + 6 * s}, {m.x - 4 * s, m.y + 6 * s}},
                         PaintRgb(170, 60, 80));
            break;
        case 2: PaintEllipse(img, m.x, m.y + 2 * s, 4 * s, 5 * s, PaintRgb(150, 50, 70)); break;
        case 3:
            PaintLine(img, m.x - 6 * s, m.y + 4 * s, m.x, m.y + 1 * s, 2 * s, Ink);
            PaintLine(img, m.x, m.y + 1 * s, m.x + 6 * s, m.y + 4 * s, 2 * s, Ink);
            break;
        case 4: PaintEllipse(img, m.x, m.y + 3 * s, 6 * s, 8 * s, PaintRgb(150, 50, 70)); break;
        default:
            PaintLine(img, m.x - 6 * s, m.y, m.x, m.y + 3.5 * s, 2 * s, Ink);
            PaintLine(img, m.x, m.y + 3.5 * s, m.x + 6 * s, m.y, 2 * s, Ink);
            break;
        }
        // The businessman's red tie.
        if (kind == 2) {
            const PaintPoint t = P(fx, bodyH * 0.12);
            PaintPolygon(img, {{t.x - 4 * s, t.y}, {t.x + 4 * s, t.y}, {t.x + 2.5 * s, t.y + 5 * s},
                               {t.x + 5 * s, t.y + 20 * s}, {t.x, t.y + 26 * s}, {t.x - 5 * s, t.y + 20 * s},
                               {t.x - 2.5 * s, t.y + 5 * s}},
                         PaintRgb(200, 40, 50));
        }
    }
    // Headwear, seen from every side.
    const double top = -bodyH * 0.25 - bodyW * 1.05;
    if (kind == 0) {
        const PaintPoint b = P(bodyW * 0.45 * (facing >= 0 ? 1 : -1) * (0.3 + 0.7 * std::fabs(facing)) + side * 8 * s,
                               top + 10 * s);
        PaintPolygon(img, {{b.x, b.y}, {b.x - 13 * s, b.y - 8 * s}, {b.x - 13 * s, b.y + 8 * s}}, PaintRgb(240, 90, 150));
        PaintPolygon(img, {{b.x, b.y}, {b.x + 13 * s, b.y - 8 * s}, {b.x + 13 * s, b.y + 8 * s}}, PaintRgb(240, 90, 150));
        PaintEllipse(img, b.x, b.y, 4 * s, 4 * s, PaintRgb(200, 50, 110));
    } else if (kind == 1) {
        for (int k = -2; k <= 2; ++k) {
            const PaintPoint h = P(k * 5 * s, top + 3 * s);
            PaintEllipse(img, h.x, h.y - 3 * s, 5 * s, 6 * s, PaintRgb(235, 235, 240));
        }
    } else {
        const PaintPoint h = P(0, top + 4 * s);
        PaintEllipse(img, h.x, h.y + 2 * s, 24 * s, 5 * s, PaintRgb(40, 40, 50));
        PaintEllipse(img, h.x, h.y - 8 * s, 15 * s, 13 * s, PaintRgb(55, 55, 68));
        PaintRect(img, h.x - 15 * s, h.y - 2 * s, h.x + 15 * s, h.y + 1 * s, PaintRgb(150, 40, 50));
    }
}

// A soft warm halo behind a ghost in a dialog, 217 pixels across (drawn at twice its size).
CDemoImage MakeGlow() {
    CDemoImage img(217, 217);
    PaintSoftBlob(img, 108.5, 108.5, 106, 106, PaintRgb(255, 240, 200, 150));
    PaintSoftBlob(img, 108.5, 108.5, 60, 60, PaintRgb(255, 252, 235, 140));
    return img;
}

// The scenes' speech bubble: dark wood with a gold rim (the fonts' letters are light), a tail toward the
// ghost at its left.
CDemoImage MakeBubble() {
    const int w = 600, h = 170;
    CDemoImage img(w, h);
    auto rounded = [&](double inset) {
        std::vector<PaintPoint> p;
        const double r = 26 - inset;
        const double corners[4][2] = {{w - 27.0, 27.0}, {w - 27.0, h - 27.0}, {27.0, h - 27.0}, {27.0, 27.0}};
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i <= 8; ++i) {
                const double a = -Pi / 2 + Pi / 2 * c + Pi / 2 * i / 8;
                p.push_back({corners[c][0] + r * std::cos(a), corners[c][1] + r * std::sin(a)});
            }
            // The tail leaves the left side near the bottom.
            if (c == 2) {
                p.push_back({1.0 + inset, h - 48.0});
                p.push_back({0.0 + inset * 0.5, h - 70.0});
            }
        }
        return p;
    };
    PaintPolygon(img, rounded(0), PaintRgb(214, 168, 80, 240));
    PaintPolygon(img, rounded(3), [h](double x, double y) {
        const double grain = 0.94 + 0.08 * PaintNoise(x * 0.2, y * 2, 18, 41);
        return PaintShade(PaintMix(PaintRgb(96, 62, 36, 236), PaintRgb(52, 32, 20, 236), y / h), grain);
    });
    PaintRect(img, 30, 6, w - 30, 8, PaintRgb(255, 230, 170, 60));
    return img;
}

bool GenerateFrames(const std::string& out, int kind) {
    const ghostkinds::CKind& k = ghostkinds::Kind(kind);
    bool ok = true;
    // Sequence lengths for the progress through each one.
    ghostkinds::ForEachFrame(kind, [&](int, const ghostkinds::CFrameRow& row) {
        int first = 0, last = 0;
        for (const ghostkinds::CSequence& s : k.sequences) {
            if (s.name && row.sequence == s.name) first = s.first, last = s.last;
        }
        const double t = last > first ? double(row.number - first) / (last - first + 1) : 0;
        const Pose pose = PoseFor(row.sequence, t, row.number);
        const bool rotation = row.sequence == "rotation";
        // The ghost's middle sits at the dialog centre (110, 110 from the item corner), halved for the city,
        // as far as the picture allows: each frame is a power-of-two square (128, or 64 for the rotation
        // frames), so a thousand frames stay light in texture memory.
        const int size = rotation ? 64 : 128;
        const double centre = rotation ? 55 : 110;
        const double cx = std::clamp(centre - row.offsetX, 0.4 * size, 0.6 * size);
        const double cy = std::clamp(centre - row.offsetY, 0.49 * size, 0.63 * size);
        CDemoImage img(size, size);
        PaintGhost(img, kind, pose, cx, cy, rotation ? 0.5 : 1.0);
        ok = PaintSave(PaintOutlined(img, 1, PaintRgb(60, 70, 110, 160)), out, ghostkinds::FramePath(kind, row.file)) && ok;
    });
    return ok;
}

// ---------------------------------------------------------------- sounds

constexpr int Rate = 44100;

bool WriteMono(const std::string& out, const char* name, const std::vector<double>& v) {
    double peak = 0;
    for (double x : v) peak = std::fmax(peak, std::fabs(x));
    const double scale = peak > 0 ? 0.6 * 32767.0 / peak : 0.0;
    std::vector<int16_t> pcm(v.size() * 2);
    for (size_t i = 0; i < v.size(); ++i) pcm[i * 2] = pcm[i * 2 + 1] = static_cast<int16_t>(std::lrint(v[i] * scale));
    std::vector<uint8_t> ogg;
    return EncodeOggVorbis(pcm, 2, Rate, 0.3f, ogg) && WriteDemoBytes(out, std::string("sound\\") + name, ogg);
}

// A ghostly "boo-hoo": a gliding tone with vibrato, bright or deep by voice.
std::vector<double> GhostVoice(double seconds, double fromHz, double toHz, double vibrato) {
    std::vector<double> v(static_cast<size_t>(seconds * Rate));
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / v.size();
        const double hz = fromHz + (toHz - fromHz) * t + vibrato * std::sin(2 * Pi * 6 * t * seconds);
        phase += 2 * Pi * hz / Rate;
        const double env = std::sin(Pi * t) * std::min(1.0, t * 20);
        v[i] = env * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
    }
    return v;
}

// A firework: a rising whistle, a crack and crackling sparks.
std::vector<double> Firework(double whistleHz, unsigned seed) {
    std::vector<double> v(static_cast<size_t>(1.6 * Rate));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    double phase = 0, lp = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / Rate;
        if (t < 0.45) {
            phase += 2 * Pi * (whistleHz + 1400 * t) / Rate;
            v[i] += 0.25 * std::sin(Pi * t / 0.45) * std::sin(phase);
        } else {
            const double d = t - 0.45;
            lp += 0.3 * (u(rng) - lp);
            v[i] += lp * std::exp(-d * 6) * 1.2;
            if (u(rng) > 0.997) v[i] += u(rng) * std::exp(-d * 2);
        }
    }
    return v;
}

std::vector<double> Wind(double seconds, unsigned seed) {
    std::vector<double> v(static_cast<size_t>(seconds * Rate));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    double a = 0, b = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / v.size();
        const double k = 0.01 + 0.03 * std::sin(Pi * t);
        a += k * (u(rng) - a);
        b += k * (a - b);
        v[i] = std::sin(Pi * t) * b;
    }
    return v;
}

}  // namespace

bool GenerateDemoGhosts(const std::string& out) {
    bool ok = true;
    for (int kind = 0; kind < ghostkinds::KindCount; ++kind) ok = GenerateFrames(out, kind) && ok;
    ok = PaintSave(MakeGlow(), out, "Ghosts\\GHOST_back_glow.png") && ok;
    ok = PaintSave(MakeBubble(), out, "graph\\scenary\\bubble.png") && ok;
    ok = WriteMono(out, "city_click_big_ghost_female.ogg", GhostVoice(0.5, 880, 1200, 30)) && ok;
    ok = WriteMono(out, "city_click_big_ghost_scientist.ogg", GhostVoice(0.55, 420, 300, 20)) && ok;
    ok = WriteMono(out, "city_click_big_ghost_businessman.ogg", GhostVoice(0.5, 300, 380, 12)) && ok;
    ok = WriteMono(out, "city_click_small_ghost_female.ogg", GhostVoice(0.22, 1100, 1400, 40)) && ok;
    ok = WriteMono(out, "city_click_small_ghost_male.ogg", GhostVoice(0.22, 420, 520, 25)) && ok;
    ok = WriteMono(out, "city_firework_1.ogg", Firework(700, 1)) && ok;
    ok = WriteMono(out, "city_firework_2.ogg", Firework(900, 2)) && ok;
    ok = WriteMono(out, "city_firework_3.ogg", Firework(550, 3)) && ok;
    ok = WriteMono(out, "GhostWind.ogg", Wind(1.4, 9)) && ok;
    return ok;
}
