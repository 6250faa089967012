// DemoGameScreen.cpp: what the game screen adds to the menus' art: dark plates that carry the bitmap
// fonts' light letters on the parchment dialogs (a text band and the name field), and the city's own
// sounds: two ambient scenes (birdsong; distant bells and wind), the cloud generator's puff and the
// plane's engine.
//
// Sounds are synthesised like the other demo sounds and encoded as 44100 Hz stereo Ogg Vorbis.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/DemoPaint.h"
#include "tools/mkdemo/MkDemo.h"
#include "tools/mkdemo/OggEncoder.h"

namespace {

constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;

struct Stereo {
    explicit Stereo(double seconds) : frames(static_cast<size_t>(seconds * Rate)), l(frames), r(frames) {}
    size_t frames;
    std::vector<double> l, r;
    void Add(size_t i, double v, double pan) {
        if (i >= frames) return;
        l[i] += v * std::cos((pan + 1) * Pi / 4);
        r[i] += v * std::sin((pan + 1) * Pi / 4);
    }
};

// A bird's chirp: a quick upward then downward sweep with a soft attack.
void Chirp(Stereo& s, double at, double baseHz, double length, double pan, double gain) {
    const size_t start = static_cast<size_t>(at * Rate), n = static_cast<size_t>(length * Rate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double hz = baseHz * (1 + 0.35 * std::sin(Pi * t) + 0.08 * std::sin(2 * Pi * 28 * t * length));
        phase += 2 * Pi * hz / Rate;
        const double env = std::sin(Pi * t) * std::sin(Pi * t);
        s.Add(start + i, gain * env * std::sin(phase), pan);
    }
}

// A bell: a few inharmonic partials with long decays.
void Bell(Stereo& s, double at, double hz, double pan, double gain) {
    const double partials[][2] = {{1.0, 1.0}, {2.76, 0.5}, {5.4, 0.25}, {8.93, 0.12}};
    const size_t start = static_cast<size_t>(at * Rate);
    for (size_t i = 0; start + i < s.frames; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double v = 0;
        for (const auto& p : partials) v += p[1] * std::exp(-t * (1.2 + p[0] * 0.6)) * std::sin(2 * Pi * hz * p[0] * t);
        s.Add(start + i, gain * v * std::min(1.0, t * 400), pan);
    }
}

// Filtered noise with a slow swell: wind, a puff of steam.
void Wind(Stereo& s, double at, double length, double cutoff, double gain, unsigned seed, double pan) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    const size_t start = static_cast<size_t>(at * Rate), n = static_cast<size_t>(length * Rate);
    const double k = 1 - std::exp(-2 * Pi * cutoff / Rate);
    double a = 0, b = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        a += k * (u(rng) - a);
        b += k * (a - b);
        s.Add(start + i, gain * std::sin(Pi * t) * b, pan);
    }
}

bool Write(const std::string& out, const char* name, const Stereo& s) {
    double peak = 0;
    for (size_t i = 0; i < s.frames; ++i) peak = std::fmax(peak, std::fmax(std::fabs(s.l[i]), std::fabs(s.r[i])));
    const double scale = peak > 0 ? 0.6 * 32767.0 / peak : 0.0;
    std::vector<int16_t> pcm(s.frames * 2);
    for (size_t i = 0; i < s.frames; ++i) {
        pcm[i * 2] = static_cast<int16_t>(std::lrint(s.l[i] * scale));
        pcm[i * 2 + 1] = static_cast<int16_t>(std::lrint(s.r[i] * scale));
    }
    std::vector<uint8_t> ogg;
    return EncodeOggVorbis(pcm, 2, Rate, 0.3f, ogg) && WriteDemoBytes(out, name, ogg);
}

// A rounded plate of dark wood with a thin gold rim and a soft top light: light letters read on it.
CDemoImage MakePlate(int w, int h) {
    CDemoImage img(w, h);
    const double r = h / 2.0 - 1;
    auto rounded = [&](double inset) {
        std::vector<PaintPoint> p;
        const double rr = r - inset;
        for (int side = 0; side < 2; ++side) {
            const double cx = side == 0 ? w - 1 - r : r;
            for (int i = 0; i <= 12; ++i) {
                const double a = -Pi / 2 + Pi * i / 12 + side * Pi;
                p.push_back({cx + rr * std::cos(a), h / 2.0 + rr * std::sin(a)});
            }
        }
        return p;
    };
    PaintPolygon(img, rounded(0), PaintRgb(214, 160, 70, 235));
    PaintPolygon(img, rounded(2), [h](double x, double y) {
        const double grain = 0.92 + 0.1 * PaintNoise(x * 0.2, y * 2, 18, 77);
        return PaintShade(PaintMix(PaintRgb(110, 72, 40, 235), PaintRgb(58, 36, 20, 235), y / h), grain);
    });
    PaintRect(img, r, 4, w - r, 6, PaintRgb(255, 230, 170, 50));
    return img;
}

}  // namespace

bool GenerateDemoGameScreen(const std::string& out) {
    bool ok = true;
    ok = PaintSave(MakePlate(400, 38), out, "graph\\i\\menu\\text_band.png") && ok;
    ok = PaintSave(MakePlate(360, 50), out, "graph\\i\\menu\\name_plate.png") && ok;
    // The titles of the parchment dialogs and the player's name over the sky stand on plates of their own.
    ok = PaintSave(MakePlate(400, 44), out, "graph\\i\\menu\\title_band.png") && ok;
    ok = PaintSave(MakePlate(352, 44), out, "graph\\i\\menu\\welcome_band.png") && ok;
    ok = PaintSave(MakePlate(230, 34), out, "graph\\i\\menu\\player_band.png") && ok;
    {
        // Morning birds: two voices answering each other over a breath of wind.
        Stereo s(3.2);
        Wind(s, 0, 3.2, 300, 0.25, 3, 0);
        const double calls[][3] = {{0.10, 2900, -0.6}, {0.28, 3300, -0.6}, {0.46, 3000, -0.6}, {1.10, 4100, 0.5},
                                   {1.22, 4300, 0.5},  {1.34, 3900, 0.5},  {2.00, 2800, -0.4}, {2.18, 3200, -0.4},
                                   {2.60, 4200, 0.6}};
        for (const auto& c : calls) Chirp(s, c[0], c[1], 0.12, c[2], 0.5);
        ok = Write(out, "sound\\city_ambient_2.ogg", s) && ok;
    }
    {
        // A distant tower's bells and the wind across the rooftops.
        Stereo s(4.0);
        Wind(s, 0, 4.0, 180, 0.4, 5, 0.2);
        const double notes[][2] = {{0.0, 523.25}, {0.45, 659.25}, {0.9, 783.99}, {1.6, 659.25}};
        for (int i = 0; i < 4; ++i) Bell(s, notes[i][0], notes[i][1], -0.3 + 0.2 * i, 0.22);
        ok = Write(out, "sound\\city_ambient_3.ogg", s) && ok;
    }
    {
        Stereo s(0.9);
        Wind(s, 0, 0.9, 900, 1.0, 7, 0);
        ok = Write(out, "sound\\CloudGen.ogg", s) && ok;
    }
    {
        // A propeller's drone, swelling as the plane passes.
        Stereo s(3.0);
        for (size_t i = 0; i < s.frames; ++i) {
            const double t = static_cast<double>(i) / Rate;
            const double env = std::sin(Pi * t / 3.0);
            const double hz = 95 - 10 * t;
            const double v = std::sin(2 * Pi * hz * t) * (0.6 + 0.4 * std::sin(2 * Pi * 22 * t)) +
                             0.3 * std::sin(4 * Pi * hz * t);
            s.Add(i, env * v, -0.8 + 0.55 * t);
        }
        Wind(s, 0, 3.0, 600, 0.3, 11, 0);
        ok = Write(out, "sound\\plane.ogg", s) && ok;
    }
    return ok;
}
