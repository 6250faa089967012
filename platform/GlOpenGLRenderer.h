// GlOpenGLRenderer.h: the drawing backend on OpenGL 3.3 core (libepoxy).
//
// Stands in for the Direct3D 8 device: one shader program plays the fixed-function texture stage
// (colour and alpha operations of stage 0, the texture factor, the two-texture cross-fade of stage 1)
// and the alpha test (alpha >= 1 of 255); batches stream through one ring vertex buffer with a shared
// quad index buffer; render targets are framebuffer objects whose textures keep rows top first like
// every other texture. The common stage set-ups have shader programs of their own. Texture filtering uses sampler objects: linear, or anisotropic (at most 4 or 2)
// where GL_EXT_texture_filter_anisotropic is there, with the nearest mip level; addressing is clamped.
//
// LIMITATIONS: a GL context is not lost, so Status is always Ok; ReadPixels of the screen reads the
// back buffer, which is defined only before the swap.
#pragma once

#include <map>

#include "platform/GlRenderer.h"

namespace plat {

class CGlOpenGLRenderer final : public IGlRenderer {
public:
    CGlOpenGLRenderer();
    ~CGlOpenGLRenderer() override;

    bool Init() override;
    void Shutdown() override;
    std::string Describe() const override;
    GlDeviceStatus Status() override { return GlDeviceStatus::Ok; }
    bool Reset() override { return true; }
    int MaxAnisotropy() const override { return maxAnisotropy_; }
    void SetTextureFilter(int anisotropy) override;
    uint32_t CreateTexture(int width, int height, bool mipmaps) override;
    void UploadTexture(uint32_t texture, int x, int y, int width, int height, const uint32_t* argb,
                       int pitch) override;
    bool ReadTexture(uint32_t texture, uint32_t* argb) override;
    void DeleteTexture(uint32_t texture) override;
    uint32_t CreateTarget(int width, int height, bool depth, uint32_t* texture) override;
    void DeleteTarget(uint32_t target) override;
    bool BindTarget(uint32_t target, int width, int height) override;
    void SetScissor(int x, int y, int width, int height) override;
    void Clear(uint32_t argb, bool depth) override;
    void Draw(const GlDrawState& state, GlPrimitive primitive, const GlVertex* vertices, int vertexCount) override;
    void DrawCrossFade(const GlDrawState& state, const GlVertexCrossFade* vertices, uint32_t texture2) override;
    uint32_t CreateBuffer(GlBufferKind kind, size_t bytes) override;
    void UpdateBuffer(uint32_t buffer, GlBufferKind kind, size_t offset, size_t bytes, const void* data) override;
    void DeleteBuffer(uint32_t buffer, GlBufferKind kind) override;
    void DrawIndexed(const GlDrawState& state, uint32_t vertexBuffer, uint32_t indexBuffer, int baseVertex,
                     int startIndex, int indexCount) override;
    bool ReadPixels(int x, int y, int width, int height, uint32_t* argb) override;
    void Finish() override;
    uint64_t DrawCalls() const override { return drawCalls_; }

private:
    struct TextureInfo {
        int width = 0, height = 0;
        bool mipmaps = false;
    };
    struct TargetInfo {
        uint32_t framebuffer = 0, texture = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct Program;
    struct Applied;  // the GL state last set, so unchanged state is not sent again

    void InvalidateState();
    void ApplyState(const GlDrawState& state, bool crossFade);
    // Copies vertices into the ring buffer; returns the first vertex's index there.
    int StreamVertices(const void* data, int vertexCount);

    bool ready_ = false;
    Program* programs_ = nullptr;  // one per variant of the texture stage
    uint32_t batchVao_ = 0, crossFadeVao_ = 0, sceneVao_ = 0;
    uint32_t ringBuffer_ = 0, quadIndices_ = 0, crossFadeBuffer_ = 0;
    int ringCapacity_ = 0;  // vertices
    int ringNext_ = 0;
    uint32_t whiteTexture_ = 0;
    uint32_t samplers_[2] = {};
    int maxAnisotropy_ = 0;
    bool anisotropicExtension_ = false;
    std::map<uint32_t, TextureInfo> textures_;
    std::map<uint32_t, TargetInfo> targets_;
    uint32_t boundTarget_ = 0;
    int boundWidth_ = 0, boundHeight_ = 0;
    uint64_t drawCalls_ = 0;
    Applied* applied_ = nullptr;
};

}  // namespace plat
