// Device3D.cpp: the scenes' device, its buffers and matrices.
#include "engine/Device3D.h"

#include <cmath>
#include <cstring>

#include "engine/EngineGraphics.h"

// ---------------------------------------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------------------------------------

Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b) {
    // Matrix4 starts as the identity, but that does not matter here because the loops overwrite
    // all sixteen cells.
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Cell (i, j) is row i of a times column j of b. With row vectors this applies a
            // first, so the order counts: scaling by 2 and then moving by 5 takes x = 3 to 11,
            // while the reverse order gives 16.
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

Matrix4 MatrixScaling(float sx, float sy, float sz) {
    Matrix4 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

// The offsets go in the last row, not the last column, because points are row vectors: their w of
// 1 multiplies row 3 and adds the offset.
Matrix4 MatrixTranslation(float x, float y, float z) {
    Matrix4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

// The positive sine sits in row 0, so a quarter turn takes the point (1, 0) to (0, 1). Swapping
// the two signs would turn everything the other way.
Matrix4 MatrixRotationZ(float angle) {
    Matrix4 r;
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

// Sums into r before dividing, and each output pointer may be null when the caller does not need
// that coordinate.
void MatrixTransformPoint(const Matrix4& m, float x, float y, float z, float* outX, float* outY, float* outZ) {
    const float v[4] = {x, y, z, 1};
    float r[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r[j] += v[k] * m.m[k][j];
    // A w of 0 is replaced by 1, so the coordinates come back undivided instead of infinite or
    // NaN.
    const float w = r[3] != 0 ? r[3] : 1.0f;
    if (outX) *outX = r[0] / w;
    if (outY) *outY = r[1] / w;
    if (outZ) *outZ = r[2] / w;
}

// ---------------------------------------------------------------------------------------------------------
// Buffers
// ---------------------------------------------------------------------------------------------------------

namespace {

// The byte range of a lock: size 0 runs to the end; false when it leaves the buffer.
bool LockRange(size_t length, unsigned offset, unsigned size, unsigned* outSize) {
    // This test has to come first: the subtractions below are unsigned and would wrap round if
    // offset were past the end.
    if (offset > length) return false;
    // With a length of 96 and an offset of 24, size 0 becomes 72. An offset equal to the length
    // gives an empty but valid range, for which Unlock uploads nothing.
    if (size == 0) size = static_cast<unsigned>(length - offset);
    // Compared by subtraction because offset + size could overflow and pass for a small number. In
    // the same example a size of 80 is refused, since only 72 bytes remain.
    if (size > length - offset) return false;
    *outSize = size;
    return true;
}

}  // namespace

// Keeps a zero-filled copy of the contents in memory beside the renderer's buffer called name.
// Lock hands out this copy, and the draw checks read it.
CVertexBuffer3D::CVertexBuffer3D(std::shared_ptr<CDevice3DLink> link, uint32_t name, unsigned length)
    : link_(std::move(link)), name_(name), bytes_(length, 0) {}

CVertexBuffer3D::~CVertexBuffer3D() = default;

bool CVertexBuffer3D::Lock(unsigned offset, unsigned size, void** data) {
    // One lock at a time: a second one before Unlock is refused, as it would replace the range
    // still waiting to be uploaded. A refused range leaves lockSize_ as it was.
    if (!data || locked_ || !LockRange(bytes_.size(), offset, size, &lockSize_)) return false;
    lockOffset_ = offset;
    locked_ = true;
    *data = bytes_.data() + offset;
    return true;
}

// Sends only the range that was locked, so bytes written outside it would not reach the renderer.
// Without a renderer the lock still ends and the bytes stay in memory.
void CVertexBuffer3D::Unlock() {
    if (!locked_) return;
    locked_ = false;
    if (link_->renderer && lockSize_)
        link_->renderer->UpdateBuffer(name_, plat::GlBufferKind::Vertex, lockOffset_, lockSize_,
                                      bytes_.data() + lockOffset_);
}

// The destructor is private, so owners give a buffer up through here. The renderer's buffer is
// deleted only while the device lives, and the pointer is dead after the call.
void CVertexBuffer3D::Release() {
    if (link_->renderer) link_->renderer->DeleteBuffer(name_, plat::GlBufferKind::Vertex);
    delete this;
}

CIndexBuffer3D::CIndexBuffer3D(std::shared_ptr<CDevice3DLink> link, uint32_t name, unsigned length)
    : link_(std::move(link)), name_(name), bytes_(length, 0) {}

CIndexBuffer3D::~CIndexBuffer3D() = default;

bool CIndexBuffer3D::Lock(unsigned offset, unsigned size, void** data) {
    if (!data || locked_ || !LockRange(bytes_.size(), offset, size, &lockSize_)) return false;
    lockOffset_ = offset;
    locked_ = true;
    *data = bytes_.data() + offset;
    return true;
}

// Works as for vertices, but names the Index kind, which must match the kind the buffer was
// created with.
void CIndexBuffer3D::Unlock() {
    if (!locked_) return;
    locked_ = false;
    if (link_->renderer && lockSize_)
        link_->renderer->UpdateBuffer(name_, plat::GlBufferKind::Index, lockOffset_, lockSize_,
                                      bytes_.data() + lockOffset_);
}

void CIndexBuffer3D::Release() {
    if (link_->renderer) link_->renderer->DeleteBuffer(name_, plat::GlBufferKind::Index);
    delete this;
}

// ---------------------------------------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------------------------------------

namespace {

plat::GlBlendFactor FactorFromDevice(uint32_t value) {
    using F = plat::GlBlendFactor;
    switch (value) {
    case CDevice3D::BF_ZERO: return F::Zero;
    case CDevice3D::BF_ONE: return F::One;
    case CDevice3D::BF_SRCCOLOR: return F::SrcColor;
    case CDevice3D::BF_INVSRCCOLOR: return F::InvSrcColor;
    case CDevice3D::BF_SRCALPHA: return F::SrcAlpha;
    case CDevice3D::BF_INVSRCALPHA: return F::InvSrcAlpha;
    case CDevice3D::BF_DESTALPHA: return F::DstAlpha;
    case CDevice3D::BF_INVDESTALPHA: return F::InvDstAlpha;
    case CDevice3D::BF_DESTCOLOR: return F::DstColor;
    case CDevice3D::BF_INVDESTCOLOR: return F::InvDstColor;
    // A factor outside the ten known numbers blends as one.
    default: return F::One;
    }
}

plat::GlStageOp OpFromDevice(uint32_t value) {
    using O = plat::GlStageOp;
    switch (value) {
    case CDevice3D::TOP_DISABLE: return O::Disable;
    case CDevice3D::TOP_SELECTARG1: return O::SelectArg1;
    case CDevice3D::TOP_SELECTARG2: return O::SelectArg2;
    case CDevice3D::TOP_ADD: return O::Add;
    // TOP_MODULATE lands here together with every unknown operation.
    default: return O::Modulate;
    }
}

plat::GlStageArg ArgFromDevice(uint32_t value) {
    using A = plat::GlStageArg;
    // For example 0x12 keeps only its low 2 and selects the texture. TA_CURRENT has no case of its
    // own and takes the default.
    switch (value & 0x0F) {  // the low bits select; the modifier bits above are not supported
    case CDevice3D::TA_DIFFUSE: return A::Diffuse;
    case CDevice3D::TA_TEXTURE: return A::Texture;
    case CDevice3D::TA_TFACTOR: return A::Factor;
    default: return A::Current;
    }
}

}  // namespace

CDevice3D::CDevice3D(CEngineGraphics& graphics, plat::IGlRenderer* renderer)
    : graphics_(graphics), link_(std::make_shared<CDevice3DLink>()) {
    link_->renderer = renderer;
    // Begin does not touch the texture factor, so it needs its start value here, and a value set
    // by a scene carries over to the next hand-out.
    renderStates_[RS_TEXTUREFACTOR] = 0xFFFFFFFF;
    // Borrows Begin to fill in the remaining states with alpha blending and no depth test. It also
    // marks the device as in use, which is undone at once so that nothing draws before a real
    // hand-out.
    Begin(Matrix4::Identity(), Matrix4::Identity(), 2, false);
    inUse_ = false;
}

// The buffers share the link and may outlive the device. Clearing the renderer tells them all to
// stop calling it.
CDevice3D::~CDevice3D() { link_->renderer = nullptr; }

void CDevice3D::Begin(const Matrix4& view, const Matrix4& projection, int blendBits, bool depthTest) {
    inUse_ = true;
    world_ = Matrix4::Identity();
    view_ = view;
    projection_ = projection;
    renderStates_[RS_ZENABLE] = depthTest ? 1 : 0;
    // Bit 4 switches depth writing, independently of the depth test, which comes from its own
    // argument.
    renderStates_[RS_ZWRITEENABLE] = (blendBits & 4) ? 1 : 0;
    renderStates_[RS_ALPHABLENDENABLE] = 1;
    renderStates_[RS_SRCBLEND] = BF_SRCALPHA;
    // Bit 2 chooses ordinary alpha blending; without it the source is added onto what is already
    // there.
    renderStates_[RS_DESTBLEND] = (blendBits & 2) ? BF_INVSRCALPHA : BF_ONE;
    renderStates_[RS_LIGHTING] = 0;
    renderStates_[RS_CULLMODE] = CULL_NONE;
    // The later test wins: bits 8 and 1 together (9) give TOP_ADD. Bit 8 alone takes argument 2,
    // so the colour is the vertex's diffuse and the texture contributes only its alpha.
    uint32_t colorOp = TOP_MODULATE;
    if (blendBits & 8) colorOp = TOP_SELECTARG2;
    if (blendBits & 1) colorOp = TOP_ADD;
    stageStates_[0][TSS_COLOROP] = colorOp;
    stageStates_[0][TSS_COLORARG1] = TA_TEXTURE;
    stageStates_[0][TSS_COLORARG2] = TA_DIFFUSE;
    stageStates_[0][TSS_ALPHAOP] = TOP_MODULATE;
    stageStates_[0][TSS_ALPHAARG1] = TA_TEXTURE;
    stageStates_[0][TSS_ALPHAARG2] = TA_DIFFUSE;
    stageStates_[1][TSS_COLOROP] = TOP_DISABLE;
    stageStates_[1][TSS_COLORARG1] = TA_TEXTURE;
    stageStates_[1][TSS_COLORARG2] = TA_CURRENT;
    stageStates_[1][TSS_ALPHAOP] = TOP_DISABLE;
    stageStates_[1][TSS_ALPHAARG1] = TA_TEXTURE;
    stageStates_[1][TSS_ALPHAARG2] = TA_CURRENT;
    textures_[0] = textures_[1] = 0;
    stream_ = nullptr;
    indices_ = nullptr;
    baseVertex_ = 0;
    fvf_ = FVF_ENGINE_VERTEX;
}

// Render states and matrices stay readable after this, but the cleared flag makes draws fail until
// the next Begin.
void CDevice3D::End() {
    inUse_ = false;
    stream_ = nullptr;
    indices_ = nullptr;
    textures_[0] = textures_[1] = 0;
}

void CDevice3D::SetTransform(TransformType type, const Matrix4& matrix) {
    switch (type) {
    case TS_WORLD: world_ = matrix; break;
    case TS_VIEW: view_ = matrix; break;
    case TS_PROJECTION: projection_ = matrix; break;
    }
}

void CDevice3D::GetTransform(TransformType type, Matrix4* matrix) const {
    if (!matrix) return;
    switch (type) {
    case TS_WORLD: *matrix = world_; break;
    case TS_VIEW: *matrix = view_; break;
    case TS_PROJECTION: *matrix = projection_; break;
    }
}

void CDevice3D::SetRenderState(RenderState state, uint32_t value) {
    // An enum can carry any cast integer, so the range is checked before indexing. Unknown states
    // are ignored here and read back as 0.
    if (state >= 0 && state < RS_COUNT) renderStates_[state] = value;
}

uint32_t CDevice3D::GetRenderState(RenderState state) const {
    return state >= 0 && state < RS_COUNT ? renderStates_[state] : 0;
}

void CDevice3D::SetTextureStageState(int stage, TextureStageState state, uint32_t value) {
    if (stage >= 0 && stage < 2 && state >= 0 && state < TSS_COUNT) stageStates_[stage][state] = value;
}

uint32_t CDevice3D::GetTextureStageState(int stage, TextureStageState state) const {
    return stage >= 0 && stage < 2 && state >= 0 && state < TSS_COUNT ? stageStates_[stage][state] : 0;
}

void CDevice3D::SetTexture(int stage, HTEXTURE texture) {
    // Both stages are stored, but DrawState passes on only the texture of stage 0.
    if (stage >= 0 && stage < 2) textures_[stage] = texture;
}

HTEXTURE CDevice3D::GetTexture(int stage) const { return stage >= 0 && stage < 2 ? textures_[stage] : 0; }

CVertexBuffer3D* CDevice3D::CreateVertexBuffer(unsigned length) {
    if (!link_->renderer || length == 0) return nullptr;
    const uint32_t name = link_->renderer->CreateBuffer(plat::GlBufferKind::Vertex, length);
    // A name of 0 means that the renderer made no buffer, so none is handed out.
    if (!name) return nullptr;
    return new CVertexBuffer3D(link_, name, length);
}

CIndexBuffer3D* CDevice3D::CreateIndexBuffer(unsigned length) {
    if (!link_->renderer || length == 0) return nullptr;
    const uint32_t name = link_->renderer->CreateBuffer(plat::GlBufferKind::Index, length);
    if (!name) return nullptr;
    return new CIndexBuffer3D(link_, name, length);
}

bool CDevice3D::SetVertexShader(uint32_t fvf) {
    if (fvf != FVF_ENGINE_VERTEX) return false;
    fvf_ = fvf;
    return true;
}

bool CDevice3D::SetStreamSource(CVertexBuffer3D* buffer, unsigned stride) {
    // A null buffer is accepted with any stride and simply unbinds the stream.
    if (buffer && stride != sizeof(plat::GlVertex)) return false;
    stream_ = buffer;
    return true;
}

void CDevice3D::SetIndices(CIndexBuffer3D* buffer, unsigned baseVertexIndex) {
    indices_ = buffer;
    baseVertex_ = baseVertexIndex;
}

plat::GlDrawState CDevice3D::DrawState() const {
    plat::GlDrawState state;
    // World first, then view, then projection, following the row-vector order. It is multiplied
    // afresh for each draw, so transforms may be set in any order beforehand.
    const Matrix4 m = MatrixMultiply(MatrixMultiply(world_, view_), projection_);
    std::memcpy(state.matrix, m.m, sizeof state.matrix);
    state.texture = graphics_.RendererTexture(textures_[0]);
    state.blend.src = FactorFromDevice(renderStates_[RS_SRCBLEND]);
    state.blend.dst = FactorFromDevice(renderStates_[RS_DESTBLEND]);
    state.blend.depthWrite = renderStates_[RS_ZWRITEENABLE] != 0;
    state.blend.stage.colorOp = OpFromDevice(stageStates_[0][TSS_COLOROP]);
    state.blend.stage.colorArg1 = ArgFromDevice(stageStates_[0][TSS_COLORARG1]);
    state.blend.stage.colorArg2 = ArgFromDevice(stageStates_[0][TSS_COLORARG2]);
    state.blend.stage.alphaOp = OpFromDevice(stageStates_[0][TSS_ALPHAOP]);
    state.blend.stage.alphaArg1 = ArgFromDevice(stageStates_[0][TSS_ALPHAARG1]);
    state.blend.stage.alphaArg2 = ArgFromDevice(stageStates_[0][TSS_ALPHAARG2]);
    state.blendEnable = renderStates_[RS_ALPHABLENDENABLE] != 0;
    state.factor = renderStates_[RS_TEXTUREFACTOR];
    state.depthTest = renderStates_[RS_ZENABLE] != 0;
    state.blendBits = -1;
    return state;
}

// Everything is checked before the renderer is called, so a refused draw has no effect. minIndex
// and numVertices take no part: the indices themselves are scanned instead.
bool CDevice3D::DrawIndexedPrimitive(int primitiveType, unsigned minIndex, unsigned numVertices,
                                     unsigned startIndex, unsigned primCount) {
    if (!inUse_ || !link_->renderer || primitiveType != PT_TRIANGLELIST || !stream_ || !indices_ || primCount == 0)
        return false;
    // Each device makes its own link, so comparing links shows whether a buffer belongs to this
    // one.
    if (stream_->link_ != link_ || indices_->link_ != link_) return false;  // made by an earlier device
    const size_t indexCount = static_cast<size_t>(primCount) * 3;
    const size_t indexTotal = indices_->bytes_.size() / 2;
    // A 60-byte buffer holds 30 indices: from index 24 two triangles (6) fit and three (9) do not.
    // Subtracting after the first test avoids wrapping.
    if (startIndex > indexTotal || indexCount > indexTotal - startIndex) return false;
    // Every index must name a vertex of the stream: a bad scene file must not read past the buffer.
    const size_t vertexTotal = stream_->bytes_.size() / sizeof(plat::GlVertex);
    for (size_t i = 0; i < indexCount; ++i) {
        uint16_t index;
        // Copied rather than read through a cast pointer, since the storage is plain bytes.
        std::memcpy(&index, indices_->bytes_.data() + (startIndex + i) * 2, 2);
        // The base is added before comparing, in size_t so that the sum cannot wrap at 16 bits.
        // With 4 vertices and a base of 2, index 1 is accepted and index 2 refused.
        if (static_cast<size_t>(index) + baseVertex_ >= vertexTotal) return false;
    }
    // The start is passed as a count of indices, not as a byte offset.
    link_->renderer->DrawIndexed(DrawState(), stream_->name_, indices_->name_, static_cast<int>(baseVertex_),
                                 static_cast<int>(startIndex), static_cast<int>(indexCount));
    return true;
}
