// GlRecordingRenderer.cpp: keeps what the engine draws, draws nothing.
#include "platform/GlRecordingRenderer.h"

#include <algorithm>
#include <cstring>

namespace plat {

// The call is counted even when initWorks makes it fail.
bool CGlRecordingRenderer::Init() {
    ++initCalls;
    return initWorks;
}

void CGlRecordingRenderer::Shutdown() { ++shutdownCalls; }

// Only NeedsReset can turn into Ok here, and only while resetWorks is set. A Lost device stays
// Lost and the result is false until the status is changed from outside; a device that is already
// Ok gives true.
bool CGlRecordingRenderer::Reset() {
    ++resetCalls;
    if (status == GlDeviceStatus::NeedsReset && resetWorks) status = GlDeviceStatus::Ok;
    return status == GlDeviceStatus::Ok;
}

// The count rises before the size check, so refused sizes and the textures made for CreateTarget
// are included.
uint32_t CGlRecordingRenderer::CreateTexture(int width, int height, bool mipmaps) {
    ++texturesCreated;
    if (width <= 0 || height <= 0) return 0;
    // Textures, targets and buffers draw from this one counter, so no two share a name. It starts
    // at 1, which leaves 0 free to mean failure, or the screen in BindTarget.
    const uint32_t name = nextName_++;
    TextureRecord& t = textures[name];
    t.width = width;
    t.height = height;
    t.mipmaps = mipmaps;
    t.pixels.assign(static_cast<size_t>(width) * height, 0);
    return name;
}

// Clips pixel by pixel, so a rectangle partly outside the texture writes just its overlap: with x
// = -1 and width 3, column 0 is skipped and columns 1 and 2 land on texels 0 and 1. An upload that
// misses the texture entirely still counts in uploads.
void CGlRecordingRenderer::UploadTexture(uint32_t texture, int x, int y, int width, int height,
                                         const uint32_t* argb, int pitch) {
    auto it = textures.find(texture);
    if (it == textures.end() || !argb) return;
    TextureRecord& t = it->second;
    ++t.uploads;
    for (int row = 0; row < height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= t.height) continue;
        for (int col = 0; col < width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= t.width) continue;
            // The source advances by pitch, the destination by the texture's own width, both in
            // pixels. In a texture 4 wide, tx 1 and ty 2 give element 9.
            t.pixels[static_cast<size_t>(ty) * t.width + tx] = argb[static_cast<size_t>(row) * pitch + col];
        }
    }
}

// Writes width * height values without row padding, so argb must have room for the whole texture.
bool CGlRecordingRenderer::ReadTexture(uint32_t texture, uint32_t* argb) {
    auto it = textures.find(texture);
    if (it == textures.end() || !argb) return false;
    std::copy(it->second.pixels.begin(), it->second.pixels.end(), argb);
    return true;
}

void CGlRecordingRenderer::DeleteTexture(uint32_t texture) { textures.erase(texture); }

// The backing texture takes its name first: on a fresh renderer it is 1 and the target 2. On
// failure *texture is left untouched.
uint32_t CGlRecordingRenderer::CreateTarget(int width, int height, bool depth, uint32_t* texture) {
    const uint32_t tex = CreateTexture(width, height, false);
    if (!tex) return 0;
    const uint32_t name = nextName_++;
    targets[name] = TargetRecord{width, height, depth, tex};
    if (texture) *texture = tex;
    return name;
}

void CGlRecordingRenderer::DeleteTarget(uint32_t target) {
    auto it = targets.find(target);
    if (it == targets.end()) return;
    // The target owns its texture, which has to go first because erasing the target invalidates
    // the iterator.
    textures.erase(it->second.texture);
    targets.erase(it);
}

bool CGlRecordingRenderer::BindTarget(uint32_t target, int width, int height) {
    // An unknown name leaves the previous binding in place.
    if (target && !targets.count(target)) return false;
    boundTarget = target;
    boundWidth = width;
    boundHeight = height;
    return true;
}

void CGlRecordingRenderer::SetScissor(int x, int y, int width, int height) {
    scissorX = x;
    scissorY = y;
    scissorW = width;
    scissorH = height;
}

void CGlRecordingRenderer::Clear(uint32_t argb, bool depth) { clears.push_back({argb, depth, boundTarget}); }

void CGlRecordingRenderer::Draw(const GlDrawState& state, GlPrimitive primitive, const GlVertex* vertices,
                                int vertexCount) {
    if (!vertices || vertexCount <= 0) return;
    ++drawCalls;
    DrawRecord record;
    record.kind = DrawRecord::Batch;
    record.state = state;
    record.primitive = primitive;
    // Byte copies: the engine hands over its own vertex records, laid out the same.
    record.vertices.resize(static_cast<size_t>(vertexCount));
    std::memcpy(record.vertices.data(), vertices, sizeof(GlVertex) * static_cast<size_t>(vertexCount));
    record.target = boundTarget;
    draws.push_back(std::move(record));
}

// Reads exactly four vertices, so the caller must supply that many.
void CGlRecordingRenderer::DrawCrossFade(const GlDrawState& state, const GlVertexCrossFade* vertices,
                                         uint32_t texture2) {
    if (!vertices) return;
    ++drawCalls;
    DrawRecord record;
    record.kind = DrawRecord::CrossFade;
    record.state = state;
    record.primitive = GlPrimitive::Quads;
    record.crossFade.resize(4);
    std::memcpy(record.crossFade.data(), vertices, sizeof(GlVertexCrossFade) * 4);
    record.texture2 = texture2;
    record.target = boundTarget;
    draws.push_back(std::move(record));
}

uint32_t CGlRecordingRenderer::CreateBuffer(GlBufferKind kind, size_t bytes) {
    if (!bufferWorks) return 0;
    const uint32_t name = nextName_++;
    buffers[name].assign(bytes, 0);
    return name;
}

void CGlRecordingRenderer::UpdateBuffer(uint32_t buffer, GlBufferKind kind, size_t offset, size_t bytes,
                                        const void* data) {
    auto it = buffers.find(buffer);
    // Testing offset first keeps the unsigned subtraction from wrapping. In a 96-byte buffer,
    // offset 72 accepts 24 bytes and refuses 25.
    if (it == buffers.end() || !data || offset > it->second.size() || bytes > it->second.size() - offset) return;
    std::memcpy(it->second.data() + offset, data, bytes);
}

void CGlRecordingRenderer::DeleteBuffer(uint32_t buffer, GlBufferKind kind) { buffers.erase(buffer); }

// Resolves the indices at call time, so later buffer updates or deletions do not alter the record.
void CGlRecordingRenderer::DrawIndexed(const GlDrawState& state, uint32_t vertexBuffer, uint32_t indexBuffer,
                                       int baseVertex, int startIndex, int indexCount) {
    auto vb = buffers.find(vertexBuffer);
    auto ib = buffers.find(indexBuffer);
    if (vb == buffers.end() || ib == buffers.end() || indexCount <= 0 || startIndex < 0) return;
    ++drawCalls;
    DrawRecord record;
    record.kind = DrawRecord::Indexed;
    record.state = state;
    record.primitive = GlPrimitive::Triangles;
    record.target = boundTarget;
    // Counts whole vertices only: 100 bytes hold 4.
    const size_t vertexCount = vb->second.size() / sizeof(GlVertex);
    for (int i = 0; i < indexCount; ++i) {
        const size_t at = (static_cast<size_t>(startIndex) + i) * 2;
        // Every later index would lie past the end too, so the loop stops.
        if (at + 2 > ib->second.size()) break;
        uint16_t index;
        std::memcpy(&index, ib->second.data() + at, 2);
        // Signed, because baseVertex may be negative: index 3 with base -4 gives -1, which is
        // skipped. The record can therefore hold fewer than indexCount vertices.
        const long v = static_cast<long>(index) + baseVertex;
        if (v < 0 || static_cast<size_t>(v) >= vertexCount) continue;
        GlVertex vertex;
        std::memcpy(&vertex, vb->second.data() + static_cast<size_t>(v) * sizeof(GlVertex), sizeof vertex);
        record.vertices.push_back(vertex);
    }
    draws.push_back(std::move(record));
}

// drawCalls keeps running, as it counts since creation.
void CGlRecordingRenderer::ClearRecords() {
    draws.clear();
    clears.clear();
}

}  // namespace plat
