// GlDirectQuads.h: the plain OpenGL quad drawer the frame benchmark measures the engine against.
//
// Not used by the game. It is the least a program must do to draw the same textured, alpha-blended
// quads: one vertex upload per frame, one draw per run of quads of one texture, one fixed shader. It
// draws on the current GL context (the engine's window), so both run in one process on one context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/GlRenderer.h"

namespace plat {

class CGlDirectQuads {
public:
    // Headless runs: SDL's offscreen driver unless SDL_VIDEODRIVER already names one.
    static void PreferOffscreenVideo();

    ~CGlDirectQuads();
    // maxQuads: the most quads one frame draws.
    bool Init(int maxQuads);
    void Shutdown();
    // An ARGB texture of its own (rows top first), linearly filtered, clamped.
    uint32_t CreateTexture(int width, int height, const uint32_t* argb);
    // 0: linear; 2 or more: anisotropic with that maximum (where the extension is there), for every texture.
    void SetAnisotropy(int anisotropy);
    // One frame: clear, then the quads (4 vertices each, clockwise from the top left) in logical units of
    // a logicalW x logicalH screen filling the drawableW x drawableH drawable; textures[i] for quad i.
    void DrawFrame(int drawableW, int drawableH, int logicalW, int logicalH, const GlVertex* vertices,
                   const uint32_t* textures, int quadCount);
    void Finish();
    uint64_t DrawCalls() const { return drawCalls_; }

private:
    uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int uMatrix_ = -1;
    int maxQuads_ = 0;
    std::vector<uint32_t> textures_;
    uint64_t drawCalls_ = 0;
};

}  // namespace plat
