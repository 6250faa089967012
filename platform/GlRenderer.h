// GlRenderer.h: the drawing backend the engine's graphics stand on.
//
// Stands in for the Direct3D 8 device as the engine used it: textures, render targets, a stream of
// quads, lines and triangles in the engine's 24-byte vertices, the two-texture cross-fade quad, vertex and
// index buffers with indexed triangle lists for the 3-D scenes, and the few fixed-function states those
// set (blend factors, z, the texture stage's colour and alpha operations, the texture factor). Two
// implementations: CGlOpenGLRenderer (OpenGL 3.3 core through libepoxy, the only code that includes GL)
// and CGlRecordingRenderer (no GL: keeps every call for the tests and headless runs, and can report a
// lost device).
//
// Linux differences: a GL context is not lost the way a Direct3D 8 device is, so the OpenGL renderer
// always reports a usable device. Alpha test is fixed at "alpha >= 1 of 255" (the engine never changes
// it). Texture coordinates address pixel edges; there is no half-pixel offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// ---------------------------------------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------------------------------------

// The engine's vertex, byte for byte: position, ARGB colour, texture coordinates (24 bytes).
struct GlVertex {
    float x, y, z;
    uint32_t col;
    float u, v;
};
static_assert(sizeof(GlVertex) == 24, "GlVertex is 24 bytes");

// The cross-fade vertex: a second pair of texture coordinates (32 bytes).
struct GlVertexCrossFade {
    float x, y, z;
    uint32_t col;
    float u, v;
    float u2, v2;
};
static_assert(sizeof(GlVertexCrossFade) == 32, "GlVertexCrossFade is 32 bytes");

enum class GlPrimitive { Lines, Triangles, Quads };

// Blend factors, numbered as OpenGL's so the OpenGL renderer passes them straight through.
enum class GlBlendFactor : uint32_t {
    Zero = 0,
    One = 1,
    SrcColor = 0x0300,
    InvSrcColor = 0x0301,
    SrcAlpha = 0x0302,
    InvSrcAlpha = 0x0303,
    DstAlpha = 0x0304,
    InvDstAlpha = 0x0305,
    DstColor = 0x0306,
    InvDstColor = 0x0307,
};

// A texture stage's operation and arguments, as the fixed-function stage had them.
enum class GlStageOp : int { Disable, SelectArg1, SelectArg2, Modulate, Add };
enum class GlStageArg : int { Diffuse, Current, Texture, Factor };

struct GlStage {
    GlStageOp colorOp = GlStageOp::Modulate;
    GlStageArg colorArg1 = GlStageArg::Texture;
    GlStageArg colorArg2 = GlStageArg::Diffuse;
    GlStageOp alphaOp = GlStageOp::Modulate;
    GlStageArg alphaArg1 = GlStageArg::Texture;
    GlStageArg alphaArg2 = GlStageArg::Diffuse;
    bool operator==(const GlStage&) const = default;
};

// What one engine blend mode asks of the device.
struct GlBlendState {
    GlBlendFactor src = GlBlendFactor::SrcAlpha;
    GlBlendFactor dst = GlBlendFactor::InvSrcAlpha;
    bool depthWrite = false;
    GlStage stage;
    bool operator==(const GlBlendState&) const = default;
};

// The engine's blend bits: 1 colour add instead of multiply, 2 alpha blend (destination inverse source
// alpha) instead of alpha add (destination one), 4 z-write, 8 colour from the vertex alone (the texture
// gives only its alpha). Colour add wins over 8 when both are set.
GlBlendState GlBlendFromBits(int bits);

// Everything one draw call depends on.
struct GlDrawState {
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row vectors: clip = v * matrix
    uint32_t texture = 0;      // renderer texture name; 0 samples as opaque white
    GlBlendState blend;
    bool blendEnable = true;
    uint32_t factor = 0xFFFFFFFF;  // ARGB texture factor
    bool depthTest = false;
    int blendBits = -1;            // the engine blend mode this came from (-1: set by the 3-D device)
};

enum class GlDeviceStatus { Ok, Lost, NeedsReset };

enum class GlBufferKind { Vertex, Index };

// Texture filtering: 0 linear, 2 or 4 anisotropic with that maximum.
int GlAnisotropyFor(bool linearWanted, int deviceMaxAnisotropy);

// ---------------------------------------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------------------------------------

class IGlRenderer {
public:
    virtual ~IGlRenderer() = default;

    // Needs the current GL context (the OpenGL renderer); false when it cannot draw.
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual std::string Describe() const = 0;

    virtual GlDeviceStatus Status() = 0;
    // Brings a device that needs a reset back; true when it is usable again.
    virtual bool Reset() = 0;
    virtual int MaxAnisotropy() const = 0;
    virtual void SetTextureFilter(int anisotropy) = 0;

    // ARGB pixels, rows top first; pitch in pixels. A mipmapped texture rebuilds its chain on upload.
    virtual uint32_t CreateTexture(int width, int height, bool mipmaps) = 0;
    virtual void UploadTexture(uint32_t texture, int x, int y, int width, int height, const uint32_t* argb,
                               int pitch) = 0;
    // The whole texture; false when the renderer cannot read it back.
    virtual bool ReadTexture(uint32_t texture, uint32_t* argb) = 0;
    virtual void DeleteTexture(uint32_t texture) = 0;

    // A render target draws into its own texture (returned through texture), rows top first like any
    // texture; depth when asked.
    virtual uint32_t CreateTarget(int width, int height, bool depth, uint32_t* texture) = 0;
    virtual void DeleteTarget(uint32_t target) = 0;
    // 0 is the screen; the viewport covers the whole target (width x height pixels).
    virtual bool BindTarget(uint32_t target, int width, int height) = 0;
    // Scissor in the bound target's pixels, top-left origin; off when width or height is 0.
    virtual void SetScissor(int x, int y, int width, int height) = 0;

    virtual void Clear(uint32_t argb, bool depth) = 0;
    // Quads are four vertices clockwise from the top left, drawn as two triangles.
    virtual void Draw(const GlDrawState& state, GlPrimitive primitive, const GlVertex* vertices,
                      int vertexCount) = 0;
    // Colour and alpha mixed from state.texture to texture2 by the vertex colour's alpha.
    virtual void DrawCrossFade(const GlDrawState& state, const GlVertexCrossFade* vertices, uint32_t texture2) = 0;

    virtual uint32_t CreateBuffer(GlBufferKind kind, size_t bytes) = 0;
    virtual void UpdateBuffer(uint32_t buffer, GlBufferKind kind, size_t offset, size_t bytes, const void* data) = 0;
    virtual void DeleteBuffer(uint32_t buffer, GlBufferKind kind) = 0;
    // An indexed triangle list: 24-byte vertices from vertexBuffer, 16-bit indices from indexBuffer.
    virtual void DrawIndexed(const GlDrawState& state, uint32_t vertexBuffer, uint32_t indexBuffer,
                             int baseVertex, int startIndex, int indexCount) = 0;

    // ARGB pixels of the bound target, rows top first; false when the renderer cannot read pixels.
    virtual bool ReadPixels(int x, int y, int width, int height, uint32_t* argb) = 0;
    // Waits until the drawing sent so far is done (for timing).
    virtual void Finish() = 0;

    // Draw calls since creation.
    virtual uint64_t DrawCalls() const = 0;
};

// The renderer a test installed for the next device start-up (not owned), or null; nullptr clears it.
void SetGlRendererForTests(IGlRenderer* renderer);
IGlRenderer* GlRendererForTests();

}  // namespace plat
