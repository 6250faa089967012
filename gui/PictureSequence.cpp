// PictureSequence.cpp: frame loading by pattern, stepping and drawing.
#include "gui/PictureSequence.h"

#include <cctype>
#include <cstdio>

#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

namespace {

constexpr int MaxFrames = 1000;

}  // namespace

bool CPictureSequence::IsValidPattern(const char* pattern) {
    if (!pattern) return false;
    int conversions = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        // Flags limited to zero padding; a width of at most two digits keeps the name short.
        while (*p == '0') ++p;
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            ++digits;
        }
        if (digits > 2) return false;
        if (*p != 'd' && *p != 'i' && *p != 'u') return false;
        ++conversions;
    }
    return conversions == 1;
}

std::string CPictureSequence::FrameName(const char* pattern, int n) {
    if (!IsValidPattern(pattern)) return std::string();
    // One int argument for the one conversion, checked above.
    const int needed = std::snprintf(nullptr, 0, pattern, n);
    if (needed < 0) return std::string();
    std::string name(size_t(needed) + 1, '\0');
    std::snprintf(name.data(), name.size(), pattern, n);
    name.resize(size_t(needed));
    return name;
}

bool CPictureSequence::LoadFrames(const char* pattern) {
    if (!IsValidPattern(pattern) || !g_resources) return false;
    for (int n = 0; n < MaxFrames; ++n) {
        CPicture* picture = g_resources->GetTexture(FrameName(pattern, n).c_str(), false);
        if (!picture) {
            if (n == 0) continue;
            break;
        }
        frames.push_back(picture);
    }
    frameCount = int(frames.size());
    return true;
}

void CPictureSequence::SetFps(double fps) { frameDuration = fps != 0 ? 1.0 / fps : 0.0; }

void CPictureSequence::Update(double dt) {
    // A negative rate would step backwards past the first frame; such a sequence stands still instead.
    if (frameDuration <= 0) return;
    frameTime += dt;
    if (frameTime > frameDuration) {
        ++currentFrame;
        frameTime -= frameDuration;
        if (currentFrame >= frameCount) currentFrame = 0;
    }
}

void CPictureSequence::Render(double x, double y, double alpha, double scale, double angle) const {
    if (currentFrame < 0 || currentFrame >= int(frames.size()) || !frames[size_t(currentFrame)]) return;
    frames[size_t(currentFrame)]->Render(x, y, alpha, scale, angle, false);
}

void CPictureSequence::FreeFrames() {
    for (CPicture* frame : frames)
        if (g_resources) g_resources->ReleaseTexture(frame);
    frames.clear();
    frameCount = 0;
    currentFrame = 0;
}
