// Image.cpp: SDL2_image decoding and PNG writing.
#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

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

}  // namespace

int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

bool DecodeImage(const void* data, size_t size, bool powerOfTwo, ImageArgb& out) {
    out = ImageArgb{};
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    InitImageLibrary();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return false;
    if (argb->w <= 0 || argb->h <= 0 || argb->w > 16384 || argb->h > 16384 || SDL_LockSurface(argb) != 0) {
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
