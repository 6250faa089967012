// SceneFile.h: writes ".scn" scene files (format version 2) from a plain description; used by the demo
// generator and by the tests that feed the scene reader.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct SceneFileVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct SceneFileMaterial {
    std::vector<double> opacity{1.0};
    std::string texture;
};

struct SceneFileMesh {
    std::vector<SceneFileVertex> vertices;
    std::vector<uint16_t> indices;
    uint32_t material = 0;
};

// Row-vector 4x4 matrices, as the files keep them.
using SceneFileMatrix = std::vector<float>;  // 16 values

struct SceneFileTrack {
    std::vector<SceneFileMatrix> matrices;
    uint32_t mesh = 0;
};

struct SceneFile {
    uint32_t frameCount = 1;
    uint32_t mode = 0;
    std::vector<SceneFileMaterial> materials;
    std::vector<SceneFileMesh> meshes;
    std::vector<SceneFileTrack> tracks;
};

inline SceneFileMatrix SceneIdentity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Rotation about z by angle radians, scaled by s and moved by (tx, ty), in y-up scene space.
inline SceneFileMatrix SceneTransform(float angle, float s, float tx = 0, float ty = 0) {
    const float c = std::cos(angle) * s, n = std::sin(angle) * s;
    return {c, n, 0, 0, -n, c, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
}

// A w x h quad centred on the origin with the whole texture on it (v runs down the picture).
inline SceneFileMesh SceneQuad(float w, float h, uint32_t material = 0) {
    SceneFileMesh m;
    m.vertices = {{-w / 2, h / 2, 0, 0xFFFFFFFF, 0, 0},
                  {w / 2, h / 2, 0, 0xFFFFFFFF, 1, 0},
                  {w / 2, -h / 2, 0, 0xFFFFFFFF, 1, 1},
                  {-w / 2, -h / 2, 0, 0xFFFFFFFF, 0, 1}};
    m.indices = {0, 1, 2, 2, 3, 0};
    m.material = material;
    return m;
}

class CSceneFileWriter {
public:
    std::vector<uint8_t> bytes;

    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    template <class T>
    void Raw(const T& v) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes.insert(bytes.end(), b, b + sizeof(T));
    }
    void Matrix(const SceneFileMatrix& m) {
        for (size_t i = 0; i < 16; ++i) Raw(i < m.size() ? m[i] : 0.0f);
    }

    // withHeader false: a file of a format version below 2 (no frame count, no mode).
    static std::vector<uint8_t> Write(const SceneFile& scene, bool withHeader = true) {
        CSceneFileWriter w;
        if (withHeader) {
            w.U32(scene.frameCount);
            w.U32(scene.mode);
        }
        w.Matrix(SceneIdentity());
        w.Matrix(SceneIdentity());
        w.U32(uint32_t(scene.materials.size()));
        for (const SceneFileMaterial& m : scene.materials) {
            w.U32(uint32_t(m.opacity.size()));
            for (double o : m.opacity) w.Raw(o);
            w.U32(uint32_t(m.texture.size()));
            w.bytes.insert(w.bytes.end(), m.texture.begin(), m.texture.end());
        }
        w.U32(uint32_t(scene.meshes.size()));
        for (const SceneFileMesh& m : scene.meshes) {
            w.U32(uint32_t(m.vertices.size()));
            for (const SceneFileVertex& v : m.vertices) {
                w.Raw(v.x);
                w.Raw(v.y);
                w.Raw(v.z);
                w.U32(v.colour);
                w.Raw(v.u);
                w.Raw(v.v);
            }
            w.U32(uint32_t(m.indices.size()));
            for (uint16_t i : m.indices) w.Raw(i);
            w.U32(m.material);
        }
        w.U32(uint32_t(scene.tracks.size()));
        for (const SceneFileTrack& t : scene.tracks) {
            w.U32(uint32_t(t.matrices.size()));
            for (const SceneFileMatrix& m : t.matrices) w.Matrix(m);
            w.U32(t.mesh);
        }
        return w.bytes;
    }
};
