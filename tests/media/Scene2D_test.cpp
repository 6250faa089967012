// The ".scn" reader, the frames and tracks a scene draws, and what it hands the device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Device3D.h"
#include "media/Scene2D.h"
#include "media/SceneTestSupport.h"
#include "runtime/Globals.h"
#include "support/GfxHarness.h"
#include "support/TestFolders.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs scenes on an engine that records its draw calls, while the ledger counts the textures asked
// for, released and still held. The scenes are locals of the tests and helpers, so they are
// destroyed before these members, and the ledger can be checked after a scene has gone.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        g_hge = engine.hge;
    }
    void TearDown() override { g_hge = nullptr; }

    // Parse over a buffer of exactly the file's size, so any read past it trips the address checker.
    bool ParseExact(const Bytes& bytes, int version = 2, int mode = 0) {
        auto scene = CountingScene(engine.hge, &ledger);
        // An empty file still gets one byte of memory, but Parse() is told the true size of 0.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() ? bytes.size() : 1]);
        // The data pointer of an empty vector may be null, which memcpy must not be given even for
        // zero bytes.
        if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
        return scene->Parse(copy.get(), bytes.size(), version, mode);
    }
    // Takes the full way through the game's folders: the file is written with forward slashes and
    // asked for with the backslashes of game paths. Returns what Load() does, 0 for success and -1
    // for failure.
    int LoadFile(CScene2D& scene, const Bytes& bytes, int version = 2, int mode = 0) {
        folders.program.Write("graph/scenes/t.scn", AsString(bytes));
        return scene.Load("graph\\scenes\\t.scn", version, mode);
    }
    std::vector<plat::CGlRecordingRenderer::DrawRecord> IndexedDraws() const {
        std::vector<plat::CGlRecordingRenderer::DrawRecord> out;
        // Keeps the order of the draw calls, which the tests on modes and materials rely on.
        for (const auto& d : engine.renderer.draws)
            if (d.kind == plat::CGlRecordingRenderer::DrawRecord::Indexed) out.push_back(d);
        return out;
    }
    // Where a scene-space point of a recorded draw lands on the logical screen.
    void Landing(const plat::CGlRecordingRenderer::DrawRecord& draw, float x, float y, float* lx, float* ly) {
        // The recorded matrix already contains the projection, so a transformed point comes out in
        // clip space.
        Matrix4 m;
        std::memcpy(m.m, draw.state.matrix, sizeof m.m);
        float cx, cy, cz, ox, oy, oz, ux, uy, uz;
        MatrixTransformPoint(m, x, y, 0, &cx, &cy, &cz);
        // Back from clip space through the engine's projection: two known logical points fix the mapping.
        MatrixTransformPoint(engine.Gfx().Projection(), 0, 0, 0, &ox, &oy, &oz);
        // With (0, 0) projected to o and (1, 1) to u, a clip value c is the logical (c - o) / (u -
        // o). If 0 lands at -1 and 1 at -0.998, then -0.9 is 0.1 / 0.002 = 50. This holds because
        // the projection scales each axis separately.
        MatrixTransformPoint(engine.Gfx().Projection(), 1, 1, 0, &ux, &uy, &uz);
        *lx = (cx - ox) / (ux - ox);
        *ly = (cy - oy) / (uy - oy);
    }

    // Declared first and so destroyed last: the folders outlive the engine.
    CScopedGameFolders folders;
    CRecordingGraphics engine;
    TextureLedger ledger;
};

}  // namespace

// Follows one scene all the way from bytes to a recorded draw and on to the release of its
// texture. The later tests change this same minimal scene.
TEST_F(SceneTest, MinimalFileLoadsAndDrawsItsQuadInThePicturesRectangle) {
    const Bytes bytes = CSceneFileWriter::Write(MinimalScene());
    // Pins the file layout. The test that overwrites lengths at fixed offsets depends on it.
    ASSERT_EQ(bytes.size(), 361u);
    auto scene = CountingScene(engine.hge, &ledger);
    ASSERT_EQ(LoadFile(*scene, bytes), 0);
    EXPECT_EQ(scene->frameCount, 1);
    EXPECT_EQ(ledger.asked, std::vector<std::string>{"q.png"});

    ASSERT_TRUE(engine.hge->Gfx_BeginScene(0));
    // Cleared after the scene has begun, so that the records hold only what Render() draws.
    engine.renderer.ClearRecords();
    scene->Render(0, 1.0, 300, 200, 0, false, 1.0);
    engine.hge->Gfx_EndScene();
    const auto draws = IndexedDraws();
    ASSERT_EQ(draws.size(), 1u);
    // The quad has four corners but is recorded as two triangles of three vertices, with the
    // indices already followed.
    ASSERT_EQ(draws[0].vertices.size(), 6u);
    const CPicture* picture = scene->materials[0]->picture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(draws[0].state.texture, engine.Gfx().RendererTexture(picture->texture));
    // The quad's (0, 0)..(1, 1) lands in the picture's right upper quarter of its texture.
    EXPECT_FLOAT_EQ(draws[0].vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].v, 0.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].u, 1.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].v, 0.5f);
    // Texture colour alone, texture alpha alone at full opacity.
    EXPECT_EQ(draws[0].state.blend.stage.colorOp, plat::GlStageOp::SelectArg1);
    EXPECT_EQ(draws[0].state.blend.stage.colorArg1, plat::GlStageArg::Texture);
    EXPECT_EQ(draws[0].state.blend.stage.alphaOp, plat::GlStageOp::SelectArg1);
    EXPECT_EQ(draws[0].state.blend.dst, plat::GlBlendFactor::InvSrcAlpha);
    float lx, ly;
    // The scene's y points up and the screen's down, so 50 above the centre at (300, 200) lands at
    // 200 - 50 = 150.
    Landing(draws[0], -50, 50, &lx, &ly);  // the quad's top-left corner, y-up
    EXPECT_NEAR(lx, 250, 0.01);
    EXPECT_NEAR(ly, 150, 0.01);

    // Destroying the scene is what gives the texture back, so the ledger is read after it.
    scene.reset();
    EXPECT_EQ(ledger.released, 1);
    EXPECT_EQ(ledger.live, 0);
}

// Each case spoils one thing in an otherwise valid scene, so a failure has a single cause. Counts
// are tried one step past their limit: 24001 frames, 513 bytes of name, index 4 of 4 vertices.
// Checking the whole file before the first texture request means a bad file has nothing to give
// back.
TEST_F(SceneTest, BadFilesFailBeforeAnyTextureIsAsked) {
    struct Case {
        const char* name;
        std::function<void(SceneFile&)> change;
    };
    const Case cases[] = {
        {"mode 3", [](SceneFile& s) { s.mode = 3; }},
        {"frame count 0", [](SceneFile& s) { s.frameCount = 0; }},
        {"frame count 24001", [](SceneFile& s) { s.frameCount = 24001; }},
        {"no material", [](SceneFile& s) { s.materials.clear(); }},
        {"a material without keys", [](SceneFile& s) { s.materials[0].opacity.clear(); }},
        {"a name of 513 bytes", [](SceneFile& s) { s.materials[0].texture = std::string(513, 'a'); }},
        {"an absolute name", [](SceneFile& s) { s.materials[0].texture = "/etc/passwd"; }},
        {"a name from the root", [](SceneFile& s) { s.materials[0].texture = "\\tex.png"; }},
        {"a name with a drive", [](SceneFile& s) { s.materials[0].texture = "C:tex.png"; }},
        {"a name leaving the folder", [](SceneFile& s) { s.materials[0].texture = "..\\tex.png"; }},
        {"a name leaving it on the way", [](SceneFile& s) { s.materials[0].texture = "a/../../tex.png"; }},
        {"no mesh", [](SceneFile& s) { s.meshes.clear(); }},
        {"a mesh without vertices", [](SceneFile& s) { s.meshes[0].vertices.clear(); }},
        {"a mesh without indices", [](SceneFile& s) { s.meshes[0].indices.clear(); }},
        {"an index equal to the vertex count", [](SceneFile& s) { s.meshes[0].indices[4] = 4; }},
        {"a material index equal to the count", [](SceneFile& s) { s.meshes[0].material = 1; }},
        {"no track", [](SceneFile& s) { s.tracks.clear(); }},
        {"a track without frames", [](SceneFile& s) { s.tracks[0].matrices.clear(); }},
        {"a mesh index equal to the count", [](SceneFile& s) { s.tracks[0].mesh = 1; }},
        {"one track a frame, more frames than tracks", [](SceneFile& s) {
             // Here a frame draws the track of its own number, so frame 1 would need a second
             // track that the file does not have.
             s.mode = 1;
             s.frameCount = 2;
         }},
        {"meshes by frames, fewer tracks than they need", [](SceneFile& s) {
             s.mode = 2;
             s.meshes.push_back(SceneQuad(10, 10));  // 2 meshes / 1 frame: tracks 0 and 1 are drawn
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFile s = MinimalScene();
        c.change(s);
        const Bytes bytes = CSceneFileWriter::Write(s);
        EXPECT_FALSE(ParseExact(bytes));
        CScene2D viewer;  // the game's own texture manager; no cache is there to ask
        EXPECT_EQ(LoadFile(viewer, bytes), -1);
        auto counted = CountingScene(engine.hge, &ledger);
        EXPECT_EQ(LoadFile(*counted, bytes), -1);
        // The ledger is shared by all cases, so one request in any of them fails this check from
        // then on.
        EXPECT_TRUE(ledger.asked.empty());
    }
}

TEST_F(SceneTest, LengthsThatRunPastTheFileFail) {
    // The offsets follow from the field sizes: after the key count at 140 comes one key of 8
    // bytes, then the name length at 152, the five letters of the name from 156 and four more
    // bytes before 165. A name of 300 bytes is within the limit of 512, so only the length of the
    // file can refuse it.
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    // Offsets in the minimal file: header 136, material count, key count at 140, name length at 152, vertex count at 165.
    const Case cases[] = {
        {"24000 opacity keys in a short file", 140, 24000},
        {"a name longer than what is left", 152, 300},
        {"24000 vertices in a short file", 165, 24000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = CSceneFileWriter::Write(MinimalScene());
        // Numbers are stored with the low byte first: 24000 is 0x5DC0 and is written as C0 5D 00
        // 00.
        for (int i = 0; i < 4; ++i) bytes[c.offset + size_t(i)] = uint8_t(c.value >> (8 * i));
        EXPECT_FALSE(ParseExact(bytes));
    }
}

// Tries every length from 0 to one byte short of the whole, so each field is cut at its start and
// in its middle. No read may assume that an earlier length check covered it.
TEST_F(SceneTest, EveryTruncationPointFailsAndFreesTheFile) {
    const Bytes whole = CSceneFileWriter::Write(MinimalScene());
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        // Iterators move by a signed distance, hence the cast.
        const Bytes cut(whole.begin(), whole.begin() + long(n));
        EXPECT_FALSE(ParseExact(cut));
        auto scene = CountingScene(engine.hge, &ledger);
        EXPECT_EQ(LoadFile(*scene, cut), -1);
    }
    EXPECT_TRUE(ledger.asked.empty());
    // Bytes after the last track are not the scene's business.
    Bytes longer = whole;
    longer.insert(longer.end(), {1, 2, 3});
    EXPECT_TRUE(ParseExact(longer));
}

// The counterpart of the bad files: the largest values that must still pass. An empty texture name
// is allowed, and two dots inside a file name do not count as a step to the parent folder. Parse()
// alone is enough here, as no picture needs to exist.
TEST_F(SceneTest, EdgesOfTheLimitsLoad) {
    SceneFile s = MinimalScene();
    s.materials[0].texture = std::string(512, 'a');
    s.frameCount = 24000;
    EXPECT_TRUE(ParseExact(CSceneFileWriter::Write(s)));
    s.materials[0].texture = "";
    EXPECT_TRUE(ParseExact(CSceneFileWriter::Write(s)));
    s.materials[0].texture = "sub\\dots..png";
    EXPECT_TRUE(ParseExact(CSceneFileWriter::Write(s)));
}

// Version 1 files are parsed with the mode given by the caller. In modes 0 and 2 the frame count
// is that of the longest track, here 5 of 3, 5 and 1. In mode 1 each track is a frame of its own,
// so three tracks make 3.
TEST_F(SceneTest, OlderFilesTakeTheModeFromTheCallerAndTheFramesFromTheTracks) {
    SceneFile s = MinimalScene();
    s.tracks = {{{SceneIdentity(), SceneIdentity(), SceneIdentity()}, 0},
                {std::vector<SceneFileMatrix>(5, SceneIdentity()), 0},
                {{SceneIdentity()}, 0}};
    const Bytes old = CSceneFileWriter::Write(s, false);
    struct Case {
        int mode;
        int frames;
    };
    for (const Case c : {Case{0, 5}, Case{1, 3}, Case{2, 5}}) {
        SCOPED_TRACE(c.mode);
        auto scene = CountingScene(engine.hge, &ledger);
        ASSERT_TRUE(scene->Parse(old.data(), old.size(), 1, c.mode));
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->frameCount, c.frames);
    }
    auto scene = CountingScene(engine.hge, &ledger);
    // A mode given by the caller has the same limits as one read from a file.
    EXPECT_FALSE(scene->Parse(old.data(), old.size(), 1, 3));
}

// Mode 0 draws all tracks and mode 1 the one with the frame's number. Mode 2 draws meshes / frames
// tracks, one frame count apart: 12 / 4 = 3, so frame 1 gets 1, 1 + 4 and 1 + 8. With 3 meshes for
// 4 frames the whole-number division gives 0, and nothing is drawn.
TEST_F(SceneTest, EachModeDrawsItsTracksForAFrame) {
    struct Case {
        const char* name;
        int mode, frameCount, meshes, tracks, frame;
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {"every track", 0, 4, 2, 3, 2, {0, 1, 2}},
        {"one track a frame", 1, 4, 1, 4, 2, {2}},
        {"one track a frame, the first", 1, 4, 1, 4, 0, {0}},
        {"meshes by frames", 2, 4, 12, 12, 1, {1, 5, 9}},
        {"meshes by frames, the last", 2, 4, 12, 12, 3, {3, 7, 11}},
        {"fewer meshes than frames", 2, 4, 3, 3, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFile s = MinimalScene();
        s.mode = uint32_t(c.mode);
        s.frameCount = uint32_t(c.frameCount);
        s.meshes.assign(size_t(c.meshes), SceneQuad(10, 10));
        s.tracks.clear();
        // Each track shifts its mesh to the right by its own index, so the place of a draw tells
        // which track it came from. The remainder keeps the mesh index in range when there are
        // more tracks than meshes.
        for (int t = 0; t < c.tracks; ++t)
            s.tracks.push_back({{SceneTransform(0, 1, float(t), 0)}, uint32_t(t % c.meshes)});
        const Bytes bytes = CSceneFileWriter::Write(s);
        auto scene = CountingScene(engine.hge, &ledger);
        ASSERT_EQ(LoadFile(*scene, bytes), 0);
        EXPECT_EQ(scene->TracksOfFrame(c.frame), c.drawn);

        // And the device gets exactly those, in that order: each track's own matrix moves it by its index.
        ASSERT_TRUE(engine.hge->Gfx_BeginScene(0));
        engine.renderer.ClearRecords();
        // Placed at (0, 0) with scale 1, so the landing x is the track index itself.
        scene->Render(c.frame, 1.0, 0, 0, 0, false, 1.0);
        engine.hge->Gfx_EndScene();
        const auto draws = IndexedDraws();
        ASSERT_EQ(draws.size(), c.drawn.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            float lx, ly;
            Landing(draws[i], 0, 0, &lx, &ly);
            EXPECT_NEAR(lx, float(c.drawn[i]), 0.01);
        }
    }
}

// The material's opacity for the frame times the alpha becomes a byte in the top of the factor:
// 0.25 * 255 = 63.75 rounds to 64. If the product is 1 the texture's own alpha is used directly.
// Keys and tracks both hold their last entry, so frame 10 uses the third key and the second
// matrix.
TEST_F(SceneTest, OpacityKeysAndTheAlphaSetTheTextureFactor) {
    SceneFile s = MinimalScene();
    s.frameCount = 12;
    // The second material stays at full opacity, which shows that a fade of the first does not
    // carry over to the next draw.
    s.materials = {{{1.0, 0.5, 0.25}, "a"}, {{1.0}, "b"}};
    s.meshes = {SceneQuad(10, 10, 0), SceneQuad(10, 10, 1)};
    // Track 0 moves over two frames, then holds its last matrix.
    s.tracks = {{{SceneTransform(0, 1, 10, 0), SceneTransform(0, 1, 20, 0)}, 0}, {{SceneIdentity()}, 1}};
    auto scene = CountingScene(engine.hge, &ledger);
    ASSERT_EQ(LoadFile(*scene, CSceneFileWriter::Write(s)), 0);

    struct Case {
        int frame;
        double alpha;
        bool modulated0;
        uint32_t factor0;
        bool modulated1;
        uint32_t factor1;
        float x0;
    };
    const Case cases[] = {
        {10, 1.0, true, 64u << 24, false, 0, 20},  // beyond the keys: the third one, 0.25
        {1, 1.0, true, 128u << 24, false, 0, 20},
        {0, 1.0, false, 0, false, 0, 10},
        {0, 0.5, true, 128u << 24, true, 128u << 24, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(engine.hge->Gfx_BeginScene(0));
        engine.renderer.ClearRecords();
        scene->Render(c.frame, c.alpha, 0, 0, 0, false, 1.0);
        engine.hge->Gfx_EndScene();
        EXPECT_EQ(scene->currentFrame, c.frame);
        const auto draws = IndexedDraws();
        ASSERT_EQ(draws.size(), 2u);
        const auto check = [](const plat::GlDrawState& st, bool modulated, uint32_t factor) {
            if (modulated) {
                EXPECT_EQ(st.blend.stage.alphaOp, plat::GlStageOp::Modulate);
                EXPECT_EQ(st.blend.stage.alphaArg1, plat::GlStageArg::Texture);
                EXPECT_EQ(st.blend.stage.alphaArg2, plat::GlStageArg::Factor);
                EXPECT_EQ(st.factor, factor);
            } else {
                // The factor is not compared here, because this stage does not read it.
                EXPECT_EQ(st.blend.stage.alphaOp, plat::GlStageOp::SelectArg1);
                EXPECT_EQ(st.blend.stage.alphaArg1, plat::GlStageArg::Texture);
            }
        };
        check(draws[0].state, c.modulated0, c.factor0);
        check(draws[1].state, c.modulated1, c.factor1);
        float lx, ly;
        Landing(draws[0], 0, 0, &lx, &ly);
        EXPECT_NEAR(lx, c.x0, 0.01);
    }
}

// A failed build must report -1, and the scene must still return whatever it had got. Each scene
// lives in its own block, so its destructor has run before the ledger is read.
TEST_F(SceneTest, FailedBuildsReportFailureAndGiveEverythingBack) {
    const Bytes bytes = CSceneFileWriter::Write(MinimalScene());
    {
        ledger.missing = {"q.png"};
        auto scene = CountingScene(engine.hge, &ledger);
        EXPECT_EQ(LoadFile(*scene, bytes), -1);
        EXPECT_NE(scene->meshes[0]->vertexBuffer, nullptr);  // the build went on past the missing picture
    }
    ledger.missing.clear();
    {
        // Refuses buffers for this block only. It is switched back on while the scene still
        // exists, and the buffer pointers must stay null.
        engine.renderer.bufferWorks = false;
        auto scene = CountingScene(engine.hge, &ledger);
        EXPECT_EQ(LoadFile(*scene, bytes), -1);
        EXPECT_EQ(scene->meshes[0]->vertexBuffer, nullptr);
        EXPECT_EQ(scene->meshes[0]->indexBuffer, nullptr);
        engine.renderer.bufferWorks = true;
    }
    EXPECT_EQ(ledger.live, 0);
    auto scene = CountingScene(engine.hge, &ledger);
    // A file that cannot be found reports the same -1 as a broken one.
    EXPECT_EQ(scene->Load("graph\\scenes\\missing.scn", 2, 0), -1);
}

// Neither a second ReleaseTextures() nor the destructor may release again: the count stays at 2,
// one for each material.
TEST_F(SceneTest, ReleasingTexturesHandsEachBackOnce) {
    SceneFile s = MinimalScene();
    s.materials = {{{1.0}, "a"}, {{1.0}, "b"}};
    auto scene = CountingScene(engine.hge, &ledger);
    ASSERT_EQ(LoadFile(*scene, CSceneFileWriter::Write(s)), 0);
    EXPECT_EQ(ledger.live, 2);
    scene->ReleaseTextures();
    EXPECT_EQ(ledger.released, 2);
    scene->ReleaseTextures();
    scene.reset();
    EXPECT_EQ(ledger.released, 2);
    EXPECT_EQ(ledger.live, 0);
}

// A point is flipped to y down, mirrored, scaled, turned clockwise and finally moved to (300,
// 200). For the mirrored quarter turn, (10, 0) becomes (-10, 0), then (0, -10), and lands at (300,
// 190). Mirroring after the turn would leave it at (300, 210).
TEST(SceneView, KnownPointsLandWhereAPictureWouldPutThem) {
    constexpr double HalfPi = 1.5707963267948966;
    struct Case {
        const char* name;
        double angle;
        bool mirror;
        double scale;
        float inX, inY, inZ;
        float outX, outY;
    };
    const Case cases[] = {
        {"the origin", 0, false, 1, 0, 0, 0, 300, 200},
        {"right", 0, false, 1, 10, 0, 0, 310, 200},
        {"y is up", 0, false, 1, 0, 10, 0, 300, 190},
        {"z is dropped", 0, false, 1, 0, 0, 7, 300, 200},
        {"scaled", 0, false, 2, 10, 5, 0, 320, 190},
        {"mirrored", 0, true, 1, 10, 5, 0, 290, 195},
        {"a quarter turn goes clockwise", HalfPi, false, 1, 10, 0, 0, 300, 210},
        {"so it does scaled", HalfPi, false, 0.7, 10, 0, 0, 300, 207},
        {"and mirrored: the left side goes up", HalfPi, true, 1, 10, 0, 0, 300, 190},
        {"mirrored and scaled", HalfPi, true, 0.5, 0, 10, 0, 305, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ViewTransform() is static and needs no scene or engine, so this test does without the
        // fixture.
        const Matrix4 view = CScene2D::ViewTransform(300, 200, c.angle, c.mirror, c.scale);
        float x, y, z;
        MatrixTransformPoint(view, c.inX, c.inY, c.inZ, &x, &y, &z);
        EXPECT_NEAR(x, c.outX, 1e-3);
        EXPECT_NEAR(y, c.outY, 1e-3);
        // Depth is flattened to 0 whatever the input, as the case with z = 7 shows.
        EXPECT_NEAR(z, 0, 1e-6);
    }
}
