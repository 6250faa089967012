// The cache's scenes: loaded once, shared, and handed back with their textures.
#include <gtest/gtest.h>

#include <string>

#include "media/Picture.h"
#include "media/Scene2D.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/EngineRun.h"
#include "tools/mkdemo/SceneFile.h"

namespace {

const char* const Emblem = "graph\\scenes\\emblem.scn";
const char* const EmblemTexture = "graph\\scene_tex\\emblem.png";

// Runs the engine headless on a copy of the demo pack and reaches the cache through g_resources.
// video is declared before run, because run is built on its address and must be destroyed first. A
// constructor cannot hold a fatal assertion, so packOpened keeps the result and each test asserts
// it before touching the cache.
class CacheSceneTest : public ::testing::Test {
protected:
    CacheSceneTest() : run(&video) {
        run.CopyDemoPack();
        packOpened = run.OpenPack();
        run.CreateCache();
    }
    // Writes a scene with one material, one 10 x 10 quad and one track of a single identity matrix
    // as a loose file in the program folder. The texture is a bare name that the cache looks up
    // under graph\scene_tex, so "part.png" means graph\scene_tex\part.png.
    void WriteScene(const std::string& file, const std::string& texture) {
        SceneFile s;
        s.materials = {{{1.0}, texture}};
        s.meshes = {SceneQuad(10, 10)};
        s.tracks = {{{SceneIdentity()}, 0}};
        const auto bytes = CSceneFileWriter::Write(s);
        run.folders.program.Write(file, std::string(bytes.begin(), bytes.end()));
    }

    plat::CHeadlessVideo video;
    CEngineRun run;
    bool packOpened = false;
};

}  // namespace

TEST_F(CacheSceneTest, ASceneIsLoadedOnceAndItsTextureHandedBackWithIt) {
    ASSERT_TRUE(run.initiated && packOpened);
    CScene2D* a = g_resources->GetScene(Emblem);
    ASSERT_NE(a, nullptr);
    // The second GetScene adds a holder without a second load, so two ReleaseScene calls are due
    // below.
    EXPECT_EQ(g_resources->GetScene("GRAPH\\Scenes\\EMBLEM.SCN"), a);
    ASSERT_EQ(a->materials.size(), 1u);
    CPicture* texture = a->materials[0]->picture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(g_resources->TextureRefCount(texture), 1);  // one scene, one holder

    // The scene's hold and this one make 2. This one keeps the picture cached after the scene is
    // gone, so the count can be watched falling to 1 and then 0.
    CPicture* mine = g_resources->GetTexture(EmblemTexture);
    EXPECT_EQ(mine, texture);
    g_resources->ReleaseScene(a);  // one of two holders of the scene: nothing goes yet
    EXPECT_EQ(g_resources->TextureRefCount(texture), 2);
    g_resources->ReleaseScene(a);
    EXPECT_EQ(g_resources->TextureRefCount(texture), 1);  // the scene gave its hold back; mine stays
    g_resources->ReleaseTexture(mine);
    EXPECT_EQ(g_resources->TextureRefCount(texture), 0);

    CScene2D* again = g_resources->GetScene(Emblem);  // loads anew
    ASSERT_NE(again, nullptr);
    // Checked by content and not against the old pointer, since a new scene may land at the freed
    // one's address.
    EXPECT_EQ(again->frameCount, 1);
    g_resources->ReleaseScene(again);
}

TEST_F(CacheSceneTest, EveryDemoSceneLoadsWithItsFrames) {
    ASSERT_TRUE(run.initiated && packOpened);
    struct Case {
        const char* name;
        int frames;
    };
    const Case cases[] = {
        {"graph\\scenes\\emblem.scn", 1},
        {"graph\\scenes\\star.scn", 30},
        {"graph\\m3\\drop_idle.scn", 30},
        {"graph\\m3\\zhuk\\fig_spec_BUG_anim_idle_01.scn", 30},
        {"graph\\m3\\zhuk\\fig_spec_BUG_anim_idle_02.scn", 30},
        {"graph\\m3\\zhuk\\fig_spec_BUG_anim_go.scn", 20},
        {"graph\\m3\\zhuk\\fig_spec_BUG_anim_fly.scn", 20},
        {"graph\\m3\\Bonus\\bonus_m4_anim.scn", 30},
        {"graph\\m3\\Bonus\\bonus_m5_anim.scn", 30},
        {"graph\\m3\\Bonus\\bonus_m6_anim.scn", 30},
        {"graph\\m3\\Bonus\\bonus_m7_anim.scn", 30},
        {"graph\\m3\\Bonus\\IFACE_bonuses_label_BOOM.scn", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScene2D* scene = g_resources->GetScene(c.name);
        // Ends the test at the first scene that fails, because the lines below dereference it; the
        // trace names the scene.
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->frameCount, c.frames);
        for (const auto& m : scene->materials) EXPECT_NE(m->picture, nullptr);
        g_resources->ReleaseScene(scene);
    }
    // The animated star breathes: one opacity key a frame.
    CScene2D* star = g_resources->GetScene("graph\\scenes\\star.scn");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->materials[0]->opacity.size(), 30u);
    // Two different keys show that the opacity changes; 30 equal ones would pass the size check
    // too.
    EXPECT_NE(star->materials[0]->opacity[0], star->materials[0]->opacity[7]);
    g_resources->ReleaseScene(star);
}

TEST_F(CacheSceneTest, MissingScenesAndTexturesLeaveNothingCached) {
    ASSERT_TRUE(run.initiated && packOpened);
    EXPECT_EQ(g_resources->GetScene("graph\\scenes\\none.scn"), nullptr);
    // A scene whose second material has no texture: the first one's hold is given back.
    SceneFile s;
    // The order matters: emblem.png loads and takes its hold first, and only then does none.png
    // fail the scene.
    s.materials = {{{1.0}, "emblem.png"}, {{1.0}, "none.png"}};
    s.meshes = {SceneQuad(10, 10)};
    s.tracks = {{{SceneIdentity()}, 0}};
    const auto bytes = CSceneFileWriter::Write(s);
    run.folders.program.Write("graph/scenes/half.scn", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(g_resources->GetScene("graph\\scenes\\half.scn"), nullptr);
    CPicture* emblem = g_resources->GetTexture(EmblemTexture);
    ASSERT_NE(emblem, nullptr);
    // 1 is this test's own hold; one left behind by the failed scene would make it 2.
    EXPECT_EQ(g_resources->TextureRefCount(emblem), 1);
    g_resources->ReleaseTexture(emblem);
}

TEST_F(CacheSceneTest, ReleasingASceneOnAPackRegionKeepsThePackImage) {
    ASSERT_TRUE(run.initiated && packOpened);
    run.folders.program.Write("graph/scene_tex/pack.xml",
                              "<texpack file=\"graph\\scene_tex\\emblem.png\">"
                              "<texture name=\"graph\\scene_tex\\part.png\" x=\"0\" y=\"0\" w=\"64\" h=\"64\"/>"
                              "</texpack>");
    // The pack goes in first, since part.png exists only as a region of it and the scene would not
    // find its texture otherwise.
    ASSERT_TRUE(g_resources->LoadTexturePack("graph\\scene_tex\\pack.xml"));
    WriteScene("graph/scenes/part.scn", "part.png");
    CScene2D* scene = g_resources->GetScene("graph\\scenes\\part.scn");
    ASSERT_NE(scene, nullptr);
    CPicture* region = scene->materials[0]->picture;
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->isPackRegion, 1);
    const HTEXTURE shared = region->texture;
    g_resources->ReleaseScene(scene);

    CPicture* again = g_resources->GetTexture("graph\\scene_tex\\part.png");
    EXPECT_EQ(again, region);  // still the pack's region, its image alive
    EXPECT_EQ(again->texture, shared);
    // The pack's own hold and this one; the scene's is gone.
    EXPECT_EQ(g_resources->TextureRefCount(again), 2);
    // The full image's width, twice the region's 64, read through the handle to show that the
    // texture still exists.
    EXPECT_EQ(g_hge->Texture_GetWidth(shared, true), 128);
    g_resources->ReleaseTexture(again);
}
