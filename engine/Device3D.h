// Device3D.h: the small device the engine hands out to the 3-D scenes between Gfx_BeginExternalRender
// and Gfx_EndExternalRender, with its vertex and index buffers and the row-vector matrices they use.
//
// Stands in for the Direct3D 8 device as the scene renderer used it: world, view and projection
// transforms; the texture of stage 0; the render states z enable, z write, alpha blend enable, source and
// destination blend, lighting, culling and the texture factor; the colour and alpha operations and
// arguments of the texture stages; vertex buffers of 24-byte vertices (format 0x142), 16-bit index
// buffers, and indexed triangle lists. Numbers of states, operations and arguments are Direct3D 8's, so
// code written for it reads the same.
//
// LIMITATIONS: only stage 0 combines (stage 1 states are kept and read back, but stage 1 always acts as
// disabled); lighting and culling are kept and read back but nothing is lit or culled (the scenes turn
// lighting off and draw both faces); the alpha test stays the engine's (alpha >= 1 of 255).
// Managed buffers survive a device reset as they did; ResourceManagerDiscardBytes has nothing to discard.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/hge.h"
#include "platform/GlRenderer.h"

class CEngineGraphics;

// ---------------------------------------------------------------------------------------------------------
// Matrices: row vectors (v' = v * M), as the scene files and the engine's projection use them
// ---------------------------------------------------------------------------------------------------------

struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Matrix4 Identity() { return Matrix4{}; }
    bool operator==(const Matrix4&) const = default;
};

// a then b.
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b);
Matrix4 MatrixScaling(float sx, float sy, float sz);
Matrix4 MatrixTranslation(float x, float y, float z);
// Rotation about z by angle radians (x towards y).
Matrix4 MatrixRotationZ(float angle);
// The point (x, y, z, 1) through m, divided by w.
void MatrixTransformPoint(const Matrix4& m, float x, float y, float z, float* outX, float* outY, float* outZ);

// ---------------------------------------------------------------------------------------------------------
// Buffers
// ---------------------------------------------------------------------------------------------------------

// The renderer a device's buffers draw with; cleared when the device goes, so an outliving buffer
// keeps its bytes and draws nothing.
struct CDevice3DLink {
    plat::IGlRenderer* renderer = nullptr;
};

class CVertexBuffer3D {
public:
    unsigned Length() const { return static_cast<unsigned>(bytes_.size()); }
    // size 0: to the end. The bytes are uploaded on Unlock.
    bool Lock(unsigned offset, unsigned size, void** data);
    void Unlock();
    void Release();  // deletes the buffer

private:
    friend class CDevice3D;
    CVertexBuffer3D(std::shared_ptr<CDevice3DLink> link, uint32_t name, unsigned length);
    ~CVertexBuffer3D();
    std::shared_ptr<CDevice3DLink> link_;
    uint32_t name_ = 0;
    std::vector<uint8_t> bytes_;
    bool locked_ = false;
    unsigned lockOffset_ = 0, lockSize_ = 0;
};

class CIndexBuffer3D {
public:
    unsigned Length() const { return static_cast<unsigned>(bytes_.size()); }
    bool Lock(unsigned offset, unsigned size, void** data);
    void Unlock();
    void Release();

private:
    friend class CDevice3D;
    CIndexBuffer3D(std::shared_ptr<CDevice3DLink> link, uint32_t name, unsigned length);
    ~CIndexBuffer3D();
    std::shared_ptr<CDevice3DLink> link_;
    uint32_t name_ = 0;
    std::vector<uint8_t> bytes_;
    bool locked_ = false;
    unsigned lockOffset_ = 0, lockSize_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// The device
// ---------------------------------------------------------------------------------------------------------

class CDevice3D {
public:
    enum TransformType { TS_WORLD, TS_VIEW, TS_PROJECTION };
    enum RenderState {
        RS_ZENABLE,
        RS_ZWRITEENABLE,
        RS_ALPHABLENDENABLE,
        RS_SRCBLEND,
        RS_DESTBLEND,
        RS_LIGHTING,
        RS_CULLMODE,
        RS_TEXTUREFACTOR,
        RS_COUNT
    };
    enum TextureStageState { TSS_COLOROP, TSS_COLORARG1, TSS_COLORARG2, TSS_ALPHAOP, TSS_ALPHAARG1, TSS_ALPHAARG2,
                             TSS_COUNT };
    enum TextureOp { TOP_DISABLE = 1, TOP_SELECTARG1 = 2, TOP_SELECTARG2 = 3, TOP_MODULATE = 4, TOP_ADD = 7 };
    enum TextureArg { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2, TA_TFACTOR = 3 };
    enum BlendFactor {
        BF_ZERO = 1, BF_ONE = 2, BF_SRCCOLOR = 3, BF_INVSRCCOLOR = 4, BF_SRCALPHA = 5, BF_INVSRCALPHA = 6,
        BF_DESTALPHA = 7, BF_INVDESTALPHA = 8, BF_DESTCOLOR = 9, BF_INVDESTCOLOR = 10
    };
    enum CullMode { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
    enum { FVF_ENGINE_VERTEX = 0x142, PT_TRIANGLELIST = 4 };

    void SetTransform(TransformType type, const Matrix4& matrix);
    void GetTransform(TransformType type, Matrix4* matrix) const;
    void SetRenderState(RenderState state, uint32_t value);
    uint32_t GetRenderState(RenderState state) const;
    void SetTextureStageState(int stage, TextureStageState state, uint32_t value);
    uint32_t GetTextureStageState(int stage, TextureStageState state) const;
    void SetTexture(int stage, HTEXTURE texture);
    HTEXTURE GetTexture(int stage) const;

    // length in bytes; null when no renderer is there.
    CVertexBuffer3D* CreateVertexBuffer(unsigned length);
    CIndexBuffer3D* CreateIndexBuffer(unsigned length);
    // Only the engine's vertex format (0x142) and stride 24 are known; others are refused.
    bool SetVertexShader(uint32_t fvf);
    bool SetStreamSource(CVertexBuffer3D* buffer, unsigned stride);
    void SetIndices(CIndexBuffer3D* buffer, unsigned baseVertexIndex);
    // Triangle lists only; false when something is missing or the range lies outside the buffers.
    bool DrawIndexedPrimitive(int primitiveType, unsigned minIndex, unsigned numVertices, unsigned startIndex,
                              unsigned primCount);
    void ResourceManagerDiscardBytes(unsigned bytes) {}

    // -----------------------------------------------------------------------------------------------------
    // The engine's side
    // -----------------------------------------------------------------------------------------------------
    CDevice3D(CEngineGraphics& graphics, plat::IGlRenderer* renderer);
    ~CDevice3D();
    CDevice3D(const CDevice3D&) = delete;
    CDevice3D& operator=(const CDevice3D&) = delete;
    // Hand-out: the device starts from the engine's view, projection, blend mode and depth test.
    void Begin(const Matrix4& view, const Matrix4& projection, int blendBits, bool depthTest);
    // Give-back: stream, indices and textures are forgotten.
    void End();
    bool InUse() const { return inUse_; }
    // What a draw would use now (for the tests).
    plat::GlDrawState DrawState() const;

private:
    CEngineGraphics& graphics_;
    std::shared_ptr<CDevice3DLink> link_;
    bool inUse_ = false;
    Matrix4 world_, view_, projection_;
    uint32_t renderStates_[RS_COUNT] = {};
    uint32_t stageStates_[2][TSS_COUNT] = {};
    HTEXTURE textures_[2] = {};
    CVertexBuffer3D* stream_ = nullptr;
    CIndexBuffer3D* indices_ = nullptr;
    unsigned baseVertex_ = 0;
    uint32_t fvf_ = FVF_ENGINE_VERTEX;
};
