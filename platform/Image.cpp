// Image.cpp: SDL2_image decoding and PNG writing.
#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// IMG_Init once; SDL_image also loads PNG and JPEG without it, but then per call.
void InitImageLibrary() {
    static const bool initialised = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)initialised;
}

// Larger pictures are refused, before decoding as after.
constexpr int kMaxSide = 16384;

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool IsPng(const uint8_t* p, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(p, kSignature, 8) == 0;
}

bool IsJpeg(const uint8_t* p, size_t size) { return size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }

// What the chunk walk learns of a PNG besides its being whole.
struct PngLayout {
    bool greyWithKey = false;  // a greyscale picture (colour type 0) with a tRNS grey level
};

// The chunk layout of a PNG, checked before the decoder sees it: the system's decoder loops forever on
// some files cut short. IHDR first with a sane size, every chunk whole inside the data, image data
// present, IEND reached.
bool PngChunksAreWhole(const uint8_t* p, size_t size, PngLayout& layout) {
    layout = PngLayout{};
    bool grey = false;
    size_t at = 8;
    bool first = true, sawData = false;
    while (size - at >= 12) {
        const uint32_t length = BigEndian32(p + at);
        const uint8_t* type = p + at + 4;
        if (length > 0x7FFFFFFFu || length > size - at - 12) return false;
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = type[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
        }
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            const uint32_t w = BigEndian32(type + 4), h = BigEndian32(type + 8);
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
            grey = type[13] == 0;  // the colour type, after width, height and bit depth
            first = false;
        }
        if (grey && std::memcmp(type, "tRNS", 4) == 0) layout.greyWithKey = true;
        if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
        if (std::memcmp(type, "IEND", 4) == 0) return sawData;
        at += 12 + size_t(length);
    }
    return false;
}

// SDL_image turns a grey picture's tRNS level into an alpha channel (libpng compares the full samples,
// 16-bit ones included) but hands the grey and alpha byte pairs back as a 16-bit surface with no channel
// masks, which a conversion would read as packed colours. The pairs are taken as they are.
SDL_Surface* GreyAlphaToArgb(SDL_Surface* loaded) {
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, loaded->w, loaded->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!argb) return nullptr;
    if (SDL_LockSurface(loaded) != 0) {
        SDL_FreeSurface(argb);
        return nullptr;
    }
    for (int y = 0; y < loaded->h; ++y) {
        const auto* src = static_cast<const uint8_t*>(loaded->pixels) + static_cast<size_t>(y) * loaded->pitch;
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        for (int x = 0; x < loaded->w; ++x) {
            const uint32_t grey = src[2 * x], alpha = src[2 * x + 1];
            dst[x] = (alpha << 24) | (grey << 16) | (grey << 8) | grey;
        }
    }
    SDL_UnlockSurface(loaded);
    return argb;
}

}  // namespace

int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

bool DecodeImage(const void* data, size_t size, bool powerOfTwo, ImageArgb& out) {
    out = ImageArgb{};
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    // Only the two formats the game ships, each by its own loader: SDL_image's guessing would take an odd
    // file for XCF, SVG or TGA and may ask for gigabytes.
    const auto* bytes = static_cast<const uint8_t*>(data);
    const bool png = IsPng(bytes, size);
    PngLayout layout;
    if (png ? !PngChunksAreWhole(bytes, size, layout) : !IsJpeg(bytes, size)) return false;
    InitImageLibrary();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* loaded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) return false;
    SDL_Surface* argb = layout.greyWithKey && loaded->format->BytesPerPixel == 2 ? GreyAlphaToArgb(loaded)
                                                                                   : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return false;
    if (argb->w <= 0 || argb->h <= 0 || argb->w > kMaxSide || argb->h > kMaxSide || SDL_LockSurface(argb) != 0) {
        SDL_FreeSurface(argb);
        return false;
    }

    out.imageWidth = argb->w;
    out.imageHeight = argb->h;
    out.width = powerOfTwo ? NextPowerOfTwo(argb->w) : argb->w;
    out.height = powerOfTwo ? NextPowerOfTwo(argb->h) : argb->h;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    const auto* src = static_cast<const uint8_t*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&out.pixels[static_cast<size_t>(y) * out.width], src + static_cast<size_t>(y) * argb->pitch,
                    static_cast<size_t>(argb->w) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    // The padding next to the picture takes the colour of its last column and row, fully transparent: a
    // filtered draw then blends the picture's edge with its own colour, not with black, so an opaque
    // picture laid over the same colours shows no dark seam.
    const int w = out.imageWidth, h = out.imageHeight;
    for (int y = 0; y < h && w < out.width; ++y) {
        uint32_t* row = &out.pixels[static_cast<size_t>(y) * out.width];
        row[w] = row[w - 1] & 0x00FFFFFFu;
    }
    if (h < out.height) {
        const size_t last = static_cast<size_t>(h - 1) * out.width, below = static_cast<size_t>(h) * out.width;
        for (int x = 0; x < std::min(w + 1, out.width); ++x) out.pixels[below + x] = out.pixels[last + x] & 0x00FFFFFFu;
    }
    return true;
}

bool WritePng(const std::string& path, int width, int height, const uint32_t* argb) {
    if (width <= 0 || height <= 0 || !argb) return false;
    InitImageLibrary();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace plat
