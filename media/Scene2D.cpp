// Scene2D.cpp: the ".scn" reader, the scenes' device buffers and their drawing.
#include "media/Scene2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

// ---------------------------------------------------------------------------------------------------------
// Internal functions
// ---------------------------------------------------------------------------------------------------------

namespace {

// Turns the bytes of a ".scn" file into materials, meshes and tracks, copies the meshes into
// device buffers, and draws chosen frames of the result. Load runs the whole chain: Parse checks
// and fills the lists, then BuildBuffers fetches pictures and builds each mesh, in that order
// because the picture's texture rectangle is written into the vertices. Render clamps the frame,
// saves the device state, sets the view, and lets TracksOfFrame pick the tracks; each track sets
// its own alpha and world matrix before its mesh draws. The scene owns all three lists, while
// meshes, tracks and materials refer to each other through plain pointers.
constexpr uint32_t MaxCount = 24000;
constexpr uint32_t MaxNameLength = 512;
const char* const SceneTextureFolder = "graph\\scene_tex\\";

// Bounds-checked little-endian reading of a file held in memory.
class CByteReader {
public:
    // Keeps only a pointer, so the bytes must outlive the reader. pos_ never passes size_, because
    // each read tests Left() before it moves on; that keeps the subtraction in Left() from
    // wrapping.
    CByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - pos_; }
    // Builds the value byte by byte, so the data needs no alignment: 10 27 00 00 in hexadecimal
    // gives 0x2710, which is 10000. On failure neither the value nor the position changes.
    bool U32(uint32_t& value) {
        if (Left() < 4) return false;
        value = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 | uint32_t(data_[pos_ + 2]) << 16 |
                uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    // A count of 1..24000.
    bool Count(uint32_t& value) { return U32(value) && value >= 1 && value <= MaxCount; }
    // Copies all n bytes or none. Zero bytes succeed without calling memcpy, which lets an empty
    // texture name through.
    bool Bytes(void* out, size_t n) {
        if (n > Left()) return false;
        if (n) std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    // n records of `record` bytes fit in what is left.
    bool Fits(uint32_t n, size_t record) const { return size_t(n) <= Left() / record; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The files are little-endian and so is every machine we build for; floats are copied bit for bit.
bool ReadMatrix(CByteReader& r, Matrix4& m) { return r.Bytes(m.m, sizeof m.m); }

// A texture name must stay inside the scene texture folder.
bool SafeTextureName(const std::string& name) {
    // An empty name is accepted here and leaves only the folder as the path later.
    if (name.empty()) return true;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    size_t start = 0;
    // Walks the parts between separators of either kind. "a/../b" is refused at its second part,
    // while "a..b" is one part and passes. The <= lets a trailing separator yield one last, empty
    // part.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    // The name is later handed on through c_str(), which ends at the first zero byte; a name
    // holding one would be looked up as something other than what was tested here.
    return name.find('\0') == std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Texture managers
// ---------------------------------------------------------------------------------------------------------

CPicture* CScene2D::CViewerTextureManager::GetTexture(const char* name) {
    if (!g_resources || !name) return nullptr;
    const std::string path = std::string(SceneTextureFolder) + name;
    return g_resources->GetTexture(path.c_str(), true);
}

void CScene2D::CViewerTextureManager::ReleaseTexture(CPicture* picture) {
    if (g_resources && picture) g_resources->ReleaseTexture(picture);
}

// ---------------------------------------------------------------------------------------------------------
// Materials, meshes and tracks
// ---------------------------------------------------------------------------------------------------------

double CSceneMaterial::OpacityAt(int frame) const {
    // No keys means fully opaque. With 3 keys, frame 1 takes key 1, frame 5 takes key 2, and a
    // negative frame takes key 0.
    if (opacity.empty()) return 1.0;
    if (frame < 0) frame = 0;
    return size_t(frame) < opacity.size() ? opacity[size_t(frame)] : opacity.back();
}

// Needed for meshes destroyed on their own, for example by Clear. After the scene's destructor has
// already released the buffers, the pointers are null and this does nothing.
CSceneMesh::~CSceneMesh() { ReleaseBuffers(); }

// Nulling the pointers makes a second call harmless and makes Draw skip the mesh.
void CSceneMesh::ReleaseBuffers() {
    if (vertexBuffer) vertexBuffer->Release();
    if (indexBuffer) indexBuffer->Release();
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
}

// Starts from a released state, so it can be called again to rebuild. On each failure both buffers
// are gone, never just one, and the vertices and indices in memory stay untouched for another try.
bool CSceneMesh::BuildBuffers(CDevice3D* device) {
    ReleaseBuffers();
    if (!device || vertices.empty() || indices.empty()) return false;
    vertexBuffer = device->CreateVertexBuffer(unsigned(vertices.size() * sizeof(CSceneVertex)));
    indexBuffer = device->CreateIndexBuffer(unsigned(indices.size() * sizeof(uint16_t)));
    void* data = nullptr;
    if (!vertexBuffer || !indexBuffer || !vertexBuffer->Lock(0, 0, &data)) {
        ReleaseBuffers();
        return false;
    }
    // The picture's rectangle of its texture is baked in once, so drawing copies nothing.
    const CPicture* picture = material ? material->picture : nullptr;
    auto* out = static_cast<CSceneVertex*>(data);
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Works on a copy so that the mesh keeps its original coordinates; otherwise a rebuild
        // would apply the rectangle twice. With texLeft 0.5 and texRight 1, a u of 0.5 becomes 0.5
        // + 0.5 * 0.5 = 0.75.
        CSceneVertex v = vertices[i];
        if (picture) {
            v.u = picture->texLeft + v.u * (picture->texRight - picture->texLeft);
            v.v = picture->texTop + v.v * (picture->texBottom - picture->texTop);
        }
        std::memcpy(out + i, &v, sizeof v);
    }
    vertexBuffer->Unlock();
    if (!indexBuffer->Lock(0, 0, &data)) {
        ReleaseBuffers();
        return false;
    }
    std::memcpy(data, indices.data(), indices.size() * sizeof(uint16_t));
    indexBuffer->Unlock();
    return true;
}

// Three indices make a triangle and a remainder is ignored: 8 indices draw 2 triangles. A mesh
// without a picture is drawn with texture 0, so that the texture of the mesh before it is not
// reused.
void CSceneMesh::Draw(CDevice3D* device) const {
    const unsigned triangles = unsigned(indices.size() / 3);
    if (!vertexBuffer || !indexBuffer || triangles == 0) return;
    const CPicture* picture = material ? material->picture : nullptr;
    device->SetTexture(0, picture ? picture->texture : 0);
    device->SetVertexShader(CDevice3D::FVF_ENGINE_VERTEX);
    device->SetStreamSource(vertexBuffer, sizeof(CSceneVertex));
    device->SetIndices(indexBuffer, 0);
    device->DrawIndexedPrimitive(CDevice3D::PT_TRIANGLELIST, 0, unsigned(vertices.size()), 0, triangles);
}

const Matrix4& CSceneTrack::MatrixAt(int frame) const {
    // Static because a reference is returned, which must stay valid after the call.
    static const Matrix4 identity;
    if (matrices.empty()) return identity;
    if (frame < 0) frame = 0;
    return size_t(frame) < matrices.size() ? matrices[size_t(frame)] : matrices.back();
}

void CSceneTrack::Render(CDevice3D* device, int frame) const {
    if (!mesh) return;
    // The world matrix stays set after the draw; CScene2D::Render puts the earlier one back once
    // all tracks are done.
    device->SetTransform(CDevice3D::TS_WORLD, MatrixAt(frame));
    mesh->Draw(device);
}

// ---------------------------------------------------------------------------------------------------------
// The scene
// ---------------------------------------------------------------------------------------------------------

CScene2D::CScene2D() : textures_(std::make_unique<CViewerTextureManager>()) {}

// A null manager is replaced by the default one, so textures_ is set from construction until the
// destructor resets it.
CScene2D::CScene2D(std::unique_ptr<CScene::CTextureManager> textures) : textures_(std::move(textures)) {
    if (!textures_) textures_ = std::make_unique<CViewerTextureManager>();
}

// The order matters: pictures are handed back while both the materials and the manager still
// exist. Clearing the lists first would lose the picture pointers without returning them.
CScene2D::~CScene2D() {
    for (auto& mesh : meshes) mesh->ReleaseBuffers();
    ReleaseTextures();
    textures_.reset();
    Clear();
}

// Drops the picture pointers without handing them back, so ReleaseTextures has to come first on a
// scene that holds pictures. The mode and the header matrices are left as they were.
void CScene2D::Clear() {
    meshes.clear();
    materials.clear();
    tracks.clear();
    frameCount = 0;
    currentFrame = 0;
}

// Nulling each picture keeps a second call, or the destructor, from returning it twice. It also
// lets BuildBuffers fetch it again.
void CScene2D::ReleaseTextures() {
    for (auto& material : materials) {
        if (material->picture && textures_) textures_->ReleaseTexture(material->picture);
        material->picture = nullptr;
    }
}

// Reads the sections in file order, since meshes refer to materials by index and tracks to meshes,
// and each index is checked against the list already read. It appends to the lists, so it expects
// an empty scene. On failure, what was read up to that point stays in the lists.
bool CScene2D::Parse(const uint8_t* data, size_t size, int formatVersion, int callerMode) {
    if (!data) return false;
    CByteReader r(data, size);
    uint32_t fileFrames = 0, fileMode = 0;
    if (formatVersion >= 2) {
        // Count refuses 0, which also keeps the division by frameCount in mode 2 from dividing by
        // zero.
        if (!r.Count(fileFrames) || !r.U32(fileMode) || fileMode > 2) return false;
        frameCount = int(fileFrames);
        mode = int(fileMode);
    }
    if (!ReadMatrix(r, headerMatrices[0]) || !ReadMatrix(r, headerMatrices[1])) return false;

    uint32_t count = 0;
    if (!r.Count(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Each object has its own allocation, so the plain pointers kept by meshes and tracks stay
        // valid while the vector grows.
        auto& material = materials.emplace_back(std::make_unique<CSceneMaterial>());
        material->scene = this;
        uint32_t keys = 0, nameLength = 0;
        // The size is tested before the resize, so a false count is refused without first
        // allocating memory for it. The meshes and tracks below follow the same order.
        if (!r.Count(keys) || !r.Fits(keys, sizeof(double))) return false;
        material->opacity.resize(keys);
        if (!r.Bytes(material->opacity.data(), keys * sizeof(double))) return false;
        if (!r.U32(nameLength) || nameLength > MaxNameLength || nameLength > r.Left()) return false;
        material->textureName.resize(nameLength);
        if (!r.Bytes(material->textureName.data(), nameLength)) return false;
        if (!SafeTextureName(material->textureName)) return false;
    }

    if (!r.Count(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        auto& mesh = meshes.emplace_back(std::make_unique<CSceneMesh>());
        mesh->scene = this;
        uint32_t vertices = 0, indices = 0, materialIndex = 0;
        if (!r.Count(vertices) || !r.Fits(vertices, sizeof(CSceneVertex))) return false;
        mesh->vertices.resize(vertices);
        if (!r.Bytes(mesh->vertices.data(), vertices * sizeof(CSceneVertex))) return false;
        if (!r.Count(indices) || !r.Fits(indices, sizeof(uint16_t))) return false;
        mesh->indices.resize(indices);
        if (!r.Bytes(mesh->indices.data(), indices * sizeof(uint16_t))) return false;
        // An index past the mesh's vertices would draw from memory the mesh does not own.
        for (uint16_t index : mesh->indices) {
            if (index >= vertices) return false;
        }
        if (!r.U32(materialIndex) || materialIndex >= materials.size()) return false;
        mesh->material = materials[materialIndex].get();
    }

    if (!r.Count(count)) return false;
    uint32_t longestTrack = 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto& track = tracks.emplace_back(std::make_unique<CSceneTrack>());
        track->scene = this;
        uint32_t frames = 0, meshIndex = 0;
        if (!r.Count(frames) || !r.Fits(frames, sizeof(Matrix4::m))) return false;
        track->matrices.resize(frames);
        for (Matrix4& m : track->matrices) {
            if (!ReadMatrix(r, m)) return false;
        }
        if (!r.U32(meshIndex) || meshIndex >= meshes.size()) return false;
        track->mesh = meshes[meshIndex].get();
        longestTrack = std::max(longestTrack, frames);
    }

    // An older file gets its frame count from its tracks. In mode 1 each track is a frame, so 12
    // tracks make 12 frames; in the other modes the longest track decides, so tracks of 30 and 45
    // matrices make 45 frames.
    if (formatVersion < 2) {
        mode = callerMode;
        frameCount = mode == 1 ? int(tracks.size()) : int(longestTrack);
    }
    // The caller's mode is first checked here; a mode from the file was checked when it was read.
    if (mode < 0 || mode > 2) return false;
    // Every frame must find the tracks it draws.
    if (mode == 1 && size_t(frameCount) > tracks.size()) return false;
    // The same division as in TracksOfFrame: 7 meshes over 3 frames give 2 tracks per frame, so at
    // least 6 tracks are required.
    if (mode == 2) {
        const size_t perFrame = meshes.size() / size_t(frameCount);
        if (perFrame * size_t(frameCount) > tracks.size()) return false;
    }
    return true;
}

// Carries on after a failure, so one missing picture gives -1 but the other pictures and meshes
// are still prepared. Pictures come first because the mesh buffers take their texture coordinates
// from them. A picture already held is not fetched again, which would add a second holder.
int CScene2D::BuildBuffers(CDevice3D* device) {
    bool ok = true;
    for (auto& material : materials) {
        if (!material->picture && textures_) material->picture = textures_->GetTexture(material->textureName.c_str());
        if (!material->picture) ok = false;
    }
    for (auto& mesh : meshes) {
        if (!mesh->BuildBuffers(device)) ok = false;
    }
    return ok ? 0 : -1;
}

int CScene2D::Load(const char* fileName, int formatVersion, int callerMode) {
    if (!g_hge || !fileName) return -1;
    uint32_t size = 0;
    void* data = g_hge->Resource_Load(fileName, &size);
    if (!data) return -1;
    const bool parsed = Parse(static_cast<const uint8_t*>(data), size, formatVersion, callerMode);
    // Parse has copied what it needs into the lists, so the file's memory can go before the result
    // is tested.
    g_hge->Resource_Free(data);
    if (!parsed) return -1;

    CDevice3D* device = nullptr;
    if (!g_hge->Gfx_BeginExternalRender(&device, nullptr)) return -1;
    // The device is used only between the begin and end calls. A null device counts as failure,
    // but the end call below is still made.
    const int result = device ? BuildBuffers(device) : -1;
    g_hge->Gfx_EndExternalRender();
    return result;
}

// Mode 0 draws every track in each frame, and mode 1 draws the one track numbered like the frame.
// Mode 2 spreads a frame's tracks frameCount apart: with 6 meshes and 3 frames, perFrame is 2 and
// frame 1 draws tracks 1 and 4. List order is drawing order, so later tracks land on top of
// earlier ones where they overlap.
std::vector<int> CScene2D::TracksOfFrame(int frame) const {
    std::vector<int> out;
    const int count = int(tracks.size());
    switch (mode) {
    case 0:
        for (int i = 0; i < count; ++i) out.push_back(i);
        break;
    case 1:
        if (frame >= 0 && frame < count) out.push_back(frame);
        break;
    case 2:
        if (frameCount > 0 && frame >= 0) {
            const int perFrame = int(meshes.size()) / frameCount;
            for (int k = 0; k < perFrame; ++k) {
                const int t = frame + k * frameCount;
                if (t < count) out.push_back(t);
            }
        }
        break;
    default: break;
    }
    return out;
}

Matrix4 CScene2D::ViewTransform(double x, double y, double angle, bool mirror, double scale) {
    // The flip to the screen's y-down axis; every vertex lands on z 0.
    Matrix4 view = MatrixMultiply(MatrixScaling(1, -1, 0), MatrixTranslation(float(x), float(y), 0));
    // A turn by -angle in y-up scene space is clockwise on the screen, as a picture turns. It comes after
    // the mirror, so a mirrored scene turns the same way as an unmirrored one.
    if (angle != 0.0) view = MatrixMultiply(MatrixRotationZ(float(-angle)), view);
    // Each new matrix is put in front, so a point meets them in reverse order of the code: scale
    // and mirror, turn, flip, move. At (100, 200) with scale 2, mirrored and unturned, the point
    // (10, 5) becomes (-20, 10), then (-20, -10), then (80, 190).
    if (mirror || scale != 1.0)
        view = MatrixMultiply(MatrixScaling(float(mirror ? -scale : scale), float(scale), float(scale)), view);
    return view;
}

// Covers the transforms, stage states and render states that Render, SetTrackAlpha and the tracks
// set. One newly changed while drawing must be added to SavedState, here and in
// RestoreDeviceState, or it would leak into what the engine draws next.
void CScene2D::SaveDeviceState(CDevice3D* device, SavedState& s) const {
    device->GetTransform(CDevice3D::TS_VIEW, &s.view);
    device->GetTransform(CDevice3D::TS_WORLD, &s.world);
    s.colorOp0 = device->GetTextureStageState(0, CDevice3D::TSS_COLOROP);
    s.colorArg10 = device->GetTextureStageState(0, CDevice3D::TSS_COLORARG1);
    s.alphaOp0 = device->GetTextureStageState(0, CDevice3D::TSS_ALPHAOP);
    s.alphaArg10 = device->GetTextureStageState(0, CDevice3D::TSS_ALPHAARG1);
    s.alphaArg20 = device->GetTextureStageState(0, CDevice3D::TSS_ALPHAARG2);
    s.colorOp1 = device->GetTextureStageState(1, CDevice3D::TSS_COLOROP);
    s.alphaOp1 = device->GetTextureStageState(1, CDevice3D::TSS_ALPHAOP);
    s.destBlend = device->GetRenderState(CDevice3D::RS_DESTBLEND);
    s.lighting = device->GetRenderState(CDevice3D::RS_LIGHTING);
    s.textureFactor = device->GetRenderState(CDevice3D::RS_TEXTUREFACTOR);
}

void CScene2D::RestoreDeviceState(CDevice3D* device, const SavedState& s) const {
    device->SetTransform(CDevice3D::TS_VIEW, s.view);
    device->SetTransform(CDevice3D::TS_WORLD, s.world);
    device->SetTextureStageState(0, CDevice3D::TSS_COLOROP, s.colorOp0);
    device->SetTextureStageState(0, CDevice3D::TSS_COLORARG1, s.colorArg10);
    device->SetTextureStageState(0, CDevice3D::TSS_ALPHAOP, s.alphaOp0);
    device->SetTextureStageState(0, CDevice3D::TSS_ALPHAARG1, s.alphaArg10);
    device->SetTextureStageState(0, CDevice3D::TSS_ALPHAARG2, s.alphaArg20);
    device->SetTextureStageState(1, CDevice3D::TSS_COLOROP, s.colorOp1);
    device->SetTextureStageState(1, CDevice3D::TSS_ALPHAOP, s.alphaOp1);
    device->SetRenderState(CDevice3D::RS_DESTBLEND, s.destBlend);
    device->SetRenderState(CDevice3D::RS_LIGHTING, s.lighting);
    device->SetRenderState(CDevice3D::RS_TEXTUREFACTOR, s.textureFactor);
}

// Below or above 1, the texture's alpha is multiplied by a constant held in the top byte of the
// texture factor: 0.2 becomes 51, so the factor is 0x33000000. At exactly 1 the texture's alpha is
// used alone. Both branches set the operation, since the track drawn before may have left the
// other one.
void CScene2D::SetTrackAlpha(CDevice3D* device, double alpha) {
    if (alpha != 1.0) {
        device->SetTextureStageState(0, CDevice3D::TSS_ALPHAOP, CDevice3D::TOP_MODULATE);
        device->SetTextureStageState(0, CDevice3D::TSS_ALPHAARG1, CDevice3D::TA_TEXTURE);
        device->SetTextureStageState(0, CDevice3D::TSS_ALPHAARG2, CDevice3D::TA_TFACTOR);
        device->SetRenderState(CDevice3D::RS_TEXTUREFACTOR, uint32_t(AlphaToByte(alpha)) << 24);
    } else {
        device->SetTextureStageState(0, CDevice3D::TSS_ALPHAOP, CDevice3D::TOP_SELECTARG1);
        device->SetTextureStageState(0, CDevice3D::TSS_ALPHAARG1, CDevice3D::TA_TEXTURE);
    }
    device->SetTextureStageState(1, CDevice3D::TSS_ALPHAOP, CDevice3D::TOP_DISABLE);
}

void CScene2D::DrawTrack(CDevice3D* device, const CSceneTrack& track, int frame, double alpha) const {
    const CSceneMaterial* material = track.mesh ? track.mesh->material : nullptr;
    // The material's key for this frame and the caller's alpha multiply: 0.4 and 0.5 give 0.2. A
    // track without a mesh or material counts as opaque.
    SetTrackAlpha(device, (material ? material->OpacityAt(frame) : 1.0) * alpha);
    track.Render(device, frame);
}

void CScene2D::DrawFrame(CDevice3D* device, int frame, double alpha) const {
    for (int t : TracksOfFrame(frame)) DrawTrack(device, *tracks[size_t(t)], frame, alpha);
}

void CScene2D::Render(int frame, double alpha, double x, double y, double angle, bool mirror, double scale) {
    // A frame outside the scene shows its first or last frame. currentFrame is updated even when
    // nothing can be drawn.
    if (frameCount > 0) frame = std::clamp(frame, 0, frameCount - 1);
    currentFrame = frame;
    if (!g_hge || tracks.empty()) return;
    CDevice3D* device = nullptr;
    if (!g_hge->Gfx_BeginExternalRender(&device, nullptr)) return;
    if (device) {
        SavedState saved;
        // Must come before the first state change below, or the changed values would be saved as
        // the old ones.
        SaveDeviceState(device, saved);
        device->SetRenderState(CDevice3D::RS_LIGHTING, 0);
        device->SetRenderState(CDevice3D::RS_DESTBLEND, CDevice3D::BF_INVSRCALPHA);
        // Colour comes from the texture alone, so the vertices' own colours have no effect. Stage
        // 1 is switched off to keep it from altering the result.
        device->SetTextureStageState(0, CDevice3D::TSS_COLOROP, CDevice3D::TOP_SELECTARG1);
        device->SetTextureStageState(0, CDevice3D::TSS_COLORARG1, CDevice3D::TA_TEXTURE);
        device->SetTextureStageState(1, CDevice3D::TSS_COLOROP, CDevice3D::TOP_DISABLE);
        device->SetTransform(CDevice3D::TS_VIEW, ViewTransform(x, y, angle, mirror, scale));
        DrawFrame(device, frame, alpha);
        RestoreDeviceState(device, saved);
    }
    g_hge->Gfx_EndExternalRender();
}
