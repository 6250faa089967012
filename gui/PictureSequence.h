// PictureSequence.h: the frames of a picture-set Sequence item (CPictureSequence).
//
// Frames are textures named by a pattern with the frame number ("graph\fx\spark%02d.png"), loaded from
// the cache and stepped at a fixed rate, 20 frames per second unless told otherwise. A pattern must hold
// exactly one integer conversion (an optional width and zero flag allowed) and may hold "%%"; any other
// pattern is refused, since it is authored data handed to a formatter.
#pragma once

#include <string>
#include <vector>

class CPicture;

class CPictureSequence {
public:
    CPictureSequence() = default;
    CPictureSequence(const CPictureSequence&) = delete;
    CPictureSequence& operator=(const CPictureSequence&) = delete;

    // Frame n for n = 0 to 999: a missing frame ends the loading, except frame 0 (numbering may start
    // at 1). False, loading nothing, when the pattern is refused.
    bool LoadFrames(const char* pattern);
    // 0 stops the sequence.
    void SetFps(double fps);
    // At most one step per call.
    void Update(double dt);
    void Render(double x, double y, double alpha, double scale, double angle) const;
    // Hands every frame back to the cache.
    void FreeFrames();

    // The pattern holds one integer conversion and nothing else to format.
    static bool IsValidPattern(const char* pattern);
    // The name of frame n; "" for a refused pattern.
    static std::string FrameName(const char* pattern, int n);

    std::vector<CPicture*> frames;
    int currentFrame = 0;
    int frameCount = 0;
    double frameTime = 0;
    double frameDuration = 0.05;
};
