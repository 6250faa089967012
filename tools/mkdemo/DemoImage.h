// DemoImage.h: a small RGBA image for the demo generator, written as PNG, and the folder helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DemoRgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class CDemoImage {
public:
    CDemoImage(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    DemoRgba& At(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    const DemoRgba& At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    // Source-over blending of a straight-alpha colour.
    void Blend(int x, int y, DemoRgba c);
    // Writes the image to outDir + resource name ('\' as '/'), creating the folders.
    bool SavePng(const std::string& outDir, const std::string& resourceName) const;

private:
    int width_, height_;
    std::vector<DemoRgba> pixels_;
};

// outDir + the resource name with '/' for '\', its folders created; "" on failure.
std::string DemoOutputPath(const std::string& outDir, const std::string& resourceName);
bool WriteDemoText(const std::string& outDir, const std::string& resourceName, const std::string& text);
bool WriteDemoBytes(const std::string& outDir, const std::string& resourceName, const std::vector<uint8_t>& bytes);
