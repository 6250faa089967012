// DemoImage.cpp: PNG output through SDL2_image, files under the output folder.
#include "tools/mkdemo/DemoImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "platform/Files.h"

// Keeps a picture as one row-major vector of four-byte pixels with straight alpha, starting fully
// transparent, and puts generated data on disk. Painters change pixels through At, which does no
// bounds check, or through Blend, which drops points outside the picture. SavePng and
// WriteDemoBytes both take their path from DemoOutputPath, which creates the folder first and
// returns an empty string when that fails. Failures are printed to stderr and come back as false.
CDemoImage::CDemoImage(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height)) {}

void CDemoImage::Blend(int x, int y, DemoRgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a == 0) return;
    DemoRgba& d = At(x, y);
    const float sa = c.a / 255.0f, da = d.a / 255.0f;
    // The early return on a zero source alpha keeps oa above zero, so mix can divide by it. White
    // at alpha 128 over opaque black gives oa = 1 and 128 in each colour channel; over a clear
    // pixel the source colour comes through unchanged.
    const float oa = sa + da * (1.0f - sa);
    auto mix = [&](uint8_t s, uint8_t t) {
        return uint8_t((s * sa + t * da * (1.0f - sa)) / oa + 0.5f);
    };
    d = DemoRgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), uint8_t(oa * 255.0f + 0.5f)};
}

std::string DemoOutputPath(const std::string& outDir, const std::string& resourceName) {
    std::string rel = resourceName;
    for (char& c : rel) {
        if (c == '\\') c = '/';
    }
    std::string path = outDir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += rel;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && !plat::MakeDirectories(path.substr(0, slash))) {
        std::fprintf(stderr, "mkdemo: cannot create the folder of %s\n", path.c_str());
        return "";
    }
    return path;
}

bool CDemoImage::SavePng(const std::string& outDir, const std::string& resourceName) const {
    const std::string path = DemoOutputPath(outDir, resourceName);
    if (path.empty()) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        std::fprintf(stderr, "mkdemo: %s\n", SDL_GetError());
        return false;
    }
    for (int y = 0; y < height_; ++y) {
        // Rows are copied one at a time because the surface's pitch may be wider than width * 4
        // bytes.
        std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), &pixels_[size_t(y) * size_t(width_)],
                    size_t(width_) * 4);
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "mkdemo: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

bool WriteDemoBytes(const std::string& outDir, const std::string& resourceName, const std::vector<uint8_t>& bytes) {
    const std::string path = DemoOutputPath(outDir, resourceName);
    if (path.empty()) return false;
    if (!plat::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "mkdemo: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteDemoText(const std::string& outDir, const std::string& resourceName, const std::string& text) {
    return WriteDemoBytes(outDir, resourceName, std::vector<uint8_t>(text.begin(), text.end()));
}
