// Image.h: PNG and JPEG pictures to ARGB pixels, and ARGB pixels to a PNG file.
//
// Stands in for D3DX's texture loading from memory (D3DXCreateTextureFromFileInMemoryEx without image
// filtering: the picture lands unscaled in the top-left corner of a power-of-two texture, the rest
// transparent black) and for the engine's snapshot writer. Decoding and encoding are SDL2_image's.
// Linux differences: the snapshot is a PNG, not a BMP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct ImageArgb {
    int imageWidth = 0, imageHeight = 0;  // the picture's own size
    int width = 0, height = 0;            // the pixel rows below: the picture, or its power-of-two texture
    std::vector<uint32_t> pixels;         // 0xAARRGGBB, rows top first
};

// The smallest power of two at least n (1 for n <= 1).
int NextPowerOfTwo(int n);

// Decodes a PNG or JPEG held in memory (told apart by their signatures; no other format is tried); with
// powerOfTwo the pixels are padded to the texture size. False for anything else, for a PNG whose chunks
// are cut short or damaged, and for a picture wider or taller than 16384.
bool DecodeImage(const void* data, size_t size, bool powerOfTwo, ImageArgb& out);

// Writes width x height ARGB pixels (rows top first) as a PNG file; false when it cannot be written.
bool WritePng(const std::string& path, int width, int height, const uint32_t* argb);

}  // namespace plat
