// GlRecordingRenderer.h: the drawing backend without GL.
//
// The headless stand-in for the Direct3D 8 device: it draws nothing and keeps every call (draws with
// their state and vertices, clears, targets, scissor, filter), the textures' pixels and the buffers'
// bytes, so tests can read what the engine sent. Tests can make it report a lost device, or one that
// waits for a reset, and decide whether a reset brings it back. It cannot read pixels.
#pragma once

#include <map>
#include <vector>

#include "platform/GlRenderer.h"

namespace plat {

class CGlRecordingRenderer final : public IGlRenderer {
public:
    struct DrawRecord {
        enum Kind { Batch, CrossFade, Indexed } kind = Batch;
        GlDrawState state;
        GlPrimitive primitive = GlPrimitive::Quads;
        std::vector<GlVertex> vertices;          // Batch; Indexed: the triangles' vertices, expanded
        std::vector<GlVertexCrossFade> crossFade;  // CrossFade: four vertices
        uint32_t texture2 = 0;
        uint32_t target = 0;                     // the bound target (0 the screen)
    };
    struct ClearRecord {
        uint32_t color = 0;
        bool depth = false;
        uint32_t target = 0;
    };
    struct TextureRecord {
        int width = 0, height = 0;
        bool mipmaps = false;
        std::vector<uint32_t> pixels;
        int uploads = 0;
    };
    struct TargetRecord {
        int width = 0, height = 0;
        bool depth = false;
        uint32_t texture = 0;
    };

    bool Init() override;
    void Shutdown() override;
    std::string Describe() const override { return "recording renderer"; }
    GlDeviceStatus Status() override { return status; }
    bool Reset() override;
    int MaxAnisotropy() const override { return maxAnisotropy; }
    void SetTextureFilter(int anisotropy) override { filter = anisotropy; ++filterChanges; }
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
    bool ReadPixels(int x, int y, int width, int height, uint32_t* argb) override { return false; }
    void Finish() override {}
    uint64_t DrawCalls() const override { return drawCalls; }

    // Forgets the recorded draws and clears (textures, targets and buffers stay).
    void ClearRecords();

    // What tests set.
    GlDeviceStatus status = GlDeviceStatus::Ok;
    bool resetWorks = true;  // a reset brings a device that needs one back
    bool initWorks = true;
    bool bufferWorks = true;  // CreateBuffer gives a buffer
    int maxAnisotropy = 16;

    // What tests read.
    std::vector<DrawRecord> draws;
    std::vector<ClearRecord> clears;
    std::map<uint32_t, TextureRecord> textures;
    std::map<uint32_t, TargetRecord> targets;
    std::map<uint32_t, std::vector<uint8_t>> buffers;
    uint32_t boundTarget = 0;
    int boundWidth = 0, boundHeight = 0;
    int scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;
    int filter = -1;
    int filterChanges = 0;
    int initCalls = 0, shutdownCalls = 0, resetCalls = 0;
    int texturesCreated = 0;  // CreateTexture calls
    uint64_t drawCalls = 0;

private:
    uint32_t nextName_ = 1;
};

}  // namespace plat
