// Scene2D.h: key-frame animations of textured meshes from ".scn" files, drawn into the 2-D screen.
//
// A CScene2D holds one scene's meshes in the device's vertex and index buffers and draws one frame of it
// at a position, angle, scale, mirror and alpha, through the device the engine hands out between
// Gfx_BeginExternalRender and Gfx_EndExternalRender; it restores every device state it changes. Scenes
// are loaded and owned by the resource cache (GetScene / ReleaseScene); their textures come through a
// CScene::CTextureManager, by default the cache's "graph\scene_tex\" folder.
//
// ".scn" (little-endian): [u32 frame count, u32 mode: version 2 and later], two 4x4 f32 matrices,
// materials {u32 key count, f64 opacity keys, u32 name length (0..512), name}, meshes {u32 vertex count,
// 24-byte vertices (x, y, z, ARGB, u, v), u32 index count, u16 indices, u32 material index}, tracks
// {u32 frame count, 4x4 f32 matrix per frame, u32 mesh index}. Every count is 1..24000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Device3D.h"

class CPicture;
class CScene2D;

namespace CScene {

// Where a scene's materials find their pictures. Every picture got is handed back once.
class CTextureManager {
public:
    virtual ~CTextureManager() = default;
    virtual CPicture* GetTexture(const char* name) = 0;
    virtual void ReleaseTexture(CPicture* picture) = 0;
};

}  // namespace CScene

struct CSceneVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(CSceneVertex) == 24, "scene vertices are the engine's 24-byte vertices");

class CSceneMaterial {
public:
    CScene2D* scene = nullptr;
    std::vector<double> opacity;  // one key per frame; the last holds beyond them
    std::string textureName;
    CPicture* picture = nullptr;  // borrowed from the texture manager

    double OpacityAt(int frame) const;
};

class CSceneMesh {
public:
    ~CSceneMesh();
    CScene2D* scene = nullptr;
    std::vector<CSceneVertex> vertices;
    std::vector<uint16_t> indices;
    CSceneMaterial* material = nullptr;
    CVertexBuffer3D* vertexBuffer = nullptr;
    CIndexBuffer3D* indexBuffer = nullptr;

    bool BuildBuffers(CDevice3D* device);
    void ReleaseBuffers();
    void Draw(CDevice3D* device) const;
};

class CSceneTrack {
public:
    CScene2D* scene = nullptr;
    std::vector<Matrix4> matrices;  // one per frame; the last holds beyond them
    CSceneMesh* mesh = nullptr;

    const Matrix4& MatrixAt(int frame) const;
    void Render(CDevice3D* device, int frame) const;
};

class CScene2D {
public:
    // The cache's textures: "graph\scene_tex\" + the material's name, with mipmaps.
    class CViewerTextureManager final : public CScene::CTextureManager {
    public:
        CPicture* GetTexture(const char* name) override;
        // Hands the picture back to the cache (one holder fewer); a pack region keeps its image.
        void ReleaseTexture(CPicture* picture) override;
    };

    CScene2D();
    // A scene whose materials take their pictures from another manager (tools and tests).
    explicit CScene2D(std::unique_ptr<CScene::CTextureManager> textures);
    ~CScene2D();
    CScene2D(const CScene2D&) = delete;
    CScene2D& operator=(const CScene2D&) = delete;

    // 0 on success, -1 on failure. With a format version below 2 the file holds no frame count and no
    // mode: the mode is the caller's, and the frame count comes from the tracks.
    int Load(const char* fileName, int formatVersion, int mode);
    // The same from bytes in memory (the file's whole contents); fills the lists, builds no buffers.
    bool Parse(const uint8_t* data, size_t size, int formatVersion, int mode);
    // Pictures from the texture manager and the device buffers; 0 when everything was built.
    int BuildBuffers(CDevice3D* device);

    // Frame `frame` with its origin at the logical point (x, y); angle in radians turns the scene as a
    // picture turns (clockwise on the screen for a positive angle), mirrored or not, at every scale.
    void Render(int frame, double alpha, double x, double y, double angle, bool mirror, double scale);
    // Every material's picture handed back to its manager, once.
    void ReleaseTextures();
    void Clear();

    // The view transform of a drawing at (x, y): scene space is y-up logical pixels around the origin.
    static Matrix4 ViewTransform(double x, double y, double angle, bool mirror, double scale);
    // The tracks drawn for a frame, in drawing order.
    std::vector<int> TracksOfFrame(int frame) const;

    int frameCount = 0;
    int currentFrame = 0;
    int mode = 0;
    Matrix4 headerMatrices[2];  // kept as read; nothing draws with them
    std::vector<std::unique_ptr<CSceneMesh>> meshes;
    std::vector<std::unique_ptr<CSceneMaterial>> materials;
    std::vector<std::unique_ptr<CSceneTrack>> tracks;

private:
    struct SavedState {
        Matrix4 view, world;
        uint32_t colorOp0, colorArg10, alphaOp0, alphaArg10, alphaArg20, colorOp1, alphaOp1;
        uint32_t destBlend, lighting, textureFactor;
    };
    void SaveDeviceState(CDevice3D* device, SavedState& saved) const;
    void RestoreDeviceState(CDevice3D* device, const SavedState& saved) const;
    void DrawFrame(CDevice3D* device, int frame, double alpha) const;
    void DrawTrack(CDevice3D* device, const CSceneTrack& track, int frame, double alpha) const;
    static void SetTrackAlpha(CDevice3D* device, double alpha);

    std::unique_ptr<CScene::CTextureManager> textures_;
};
