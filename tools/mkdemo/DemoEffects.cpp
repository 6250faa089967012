// DemoEffects.cpp: the demo data's particle and beam textures.
//
// A soft spark with a white-hot core, a four-pointed star, a lit smoke puff and a light ray, all with
// straight alpha; the effects' descriptions that use them are authored files under data/particles/.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"

namespace {

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
uint8_t Byte(double v) { return uint8_t(std::lround(Clamp01(v) * 255.0)); }
double Mix(double a, double b, double t) { return a + (b - a) * t; }

// A small repeatable value noise for the smoke's texture.
double Hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
double Noise(double x, double y) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return Mix(Mix(Hash(ix, iy), Hash(ix + 1, iy), sx), Mix(Hash(ix, iy + 1), Hash(ix + 1, iy + 1), sx), sy);
}

// Hot white core, golden halo fading to nothing at the rim.
CDemoImage Spark() {
    CDemoImage img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16) / 16.0;
            const double core = std::exp(-(d / 0.2) * (d / 0.2));
            const double halo = std::pow(Clamp01(1 - d), 2.2);
            const double heat = Clamp01(core * 1.2);
            img.At(x, y) = {Byte(1.0), Byte(Mix(0.78, 1.0, heat)), Byte(Mix(0.35, 0.95, heat)),
                            Byte(halo * 0.85 + core * 0.5)};
        }
    return img;
}

// Four long rays and four short ones around a bright centre, a faint glow between them.
CDemoImage Star() {
    CDemoImage img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
            const double d = std::hypot(dx, dy) / 16.0;
            const double a = std::atan2(dy, dx);
            const double reach = 0.18 + 0.82 * std::pow(std::fabs(std::cos(2 * a)), 14) +
                                 0.35 * std::pow(std::fabs(std::cos(2 * a + M_PI / 2)), 14);
            const double ray = Clamp01(1 - d / reach);
            const double glow = std::pow(Clamp01(1 - d), 3) * 0.45;
            const double core = std::exp(-(d / 0.12) * (d / 0.12));
            const double alpha = Clamp01(ray * ray * 1.1 + glow + core);
            // White at the heart, pale gold towards the tips.
            const double w = Clamp01(core + ray * 0.5);
            img.At(x, y) = {Byte(1.0), Byte(Mix(0.85, 1.0, w)), Byte(Mix(0.55, 1.0, w)), Byte(alpha)};
        }
    return img;
}

// A cluster of soft blobs, lit from the top left, with a little grain.
CDemoImage Smoke() {
    CDemoImage img(64, 64);
    const struct {
        double x, y, r;
    } blobs[] = {{32, 34, 17}, {22, 28, 12}, {42, 26, 12}, {26, 43, 11}, {41, 43, 12}, {33, 20, 9}};
    auto density = [&](double x, double y) {
        double d = 0;
        for (const auto& b : blobs) {
            const double q = std::hypot(x - b.x, y - b.y) / b.r;
            d += std::exp(-q * q * 1.4);
        }
        return d * (0.8 + 0.35 * Noise(x / 6.0, y / 6.0));
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = density(px, py);
            const double gx = density(px + 1, py) - density(px - 1, py);
            const double gy = density(px, py + 1) - density(px, py - 1);
            // Light falls from the top left: surfaces facing it are brighter.
            const double light = Clamp01(0.72 - 0.9 * (gx * 0.7 + gy * 0.7));
            const double rim = std::min(1.0, std::min(std::min(px, 64 - px), std::min(py, 64 - py)) / 6.0);
            const double grey = Mix(0.45, 0.95, light);
            img.At(x, y) = {Byte(grey), Byte(grey), Byte(grey * 1.04), Byte(Clamp01(d * 0.75) * rim)};
        }
    return img;
}

// Along x from the inner to the outer end: quick to full, then a long fade; across: a soft core.
CDemoImage Ray() {
    CDemoImage img(128, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            const double t = (x + 0.5) / 128.0;
            const double v = (y + 0.5 - 16) / 16.0;
            const double along = Clamp01(t / 0.08) * std::pow(1 - t, 1.4);
            const double across = std::exp(-(v / 0.45) * (v / 0.45));
            const double core = std::exp(-(v / 0.12) * (v / 0.12));
            img.At(x, y) = {Byte(1.0), Byte(Mix(0.82, 1.0, core)), Byte(Mix(0.5, 0.95, core)),
                            Byte(along * across)};
        }
    return img;
}

}  // namespace

bool GenerateDemoEffects(const std::string& outDir) {
    return Spark().SavePng(outDir, "particles\\spark.png") && Star().SavePng(outDir, "particles\\star.png") &&
           Smoke().SavePng(outDir, "particles\\smoke.png") && Ray().SavePng(outDir, "particles\\ray.png");
}
