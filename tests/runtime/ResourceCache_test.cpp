#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "media/BitmapFont.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "engine/EngineHooks.h"
#include "engine/HGE_Impl.h"
#include "support/RecordedDrawing.h"

namespace {

const char* const Cursor = "graph\\cursor.png";

// A 2048-byte glyph table with one glyph, "A", 10 x 20 at the texture's corner.
std::string GlyphTable() {
    std::string t(2048, '\0');
    const size_t a = size_t('A' - 33) * 8;
    t[a + 4] = 10;
    t[a + 6] = 20;
    return t;
}

// Resource loads asked of the engine, by name: the pack hook sees every one first (and serves none).
std::map<std::string, int>* g_resourceLoads = nullptr;
void* CountingPackRead(const char* name, uint32_t*) {
    if (g_resourceLoads && name) ++(*g_resourceLoads)[name];
    return nullptr;
}

class ResourceCacheTest : public ::testing::Test {
protected:
    ResourceCacheTest() {
        drawing.AddImage(Cursor, 42, 55);  // in a texture of 64 x 64
        g_resourceLoads = &resourceLoads;
        g_packRead = CountingPackRead;
        createdBefore_ = drawing.engine.renderer.texturesCreated;
    }
    ~ResourceCacheTest() override {
        g_packRead = nullptr;
        g_resourceLoads = nullptr;
    }
    void AddFont(const std::string& base) {
        drawing.AddFile("fonts\\" + base + ".fnt", GlyphTable());
        drawing.AddImage("fonts\\" + base + ".png", 100, 50);  // in a texture of 128 x 64
    }
    // Textures the engine made since the test began: one per image load.
    int TextureLoads() const { return drawing.engine.renderer.texturesCreated - createdBefore_; }
    void SetScreenSize(int w, int h) {
        drawing.hge->screenWidth = w;
        drawing.hge->screenHeight = h;
    }

    CRecordedDrawing drawing;
    std::map<std::string, int> resourceLoads;
    CResourceCache cache;

private:
    int createdBefore_ = 0;
};

}  // namespace

TEST_F(ResourceCacheTest, TextureNamesIgnoreLetterCase) {
    CPicture* a = cache.GetTexture(Cursor);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.GetTexture("GRAPH\\CURSOR.PNG"), a);
    EXPECT_EQ(TextureLoads(), 1);
    // The image's own size, the texture coordinates inside the padded texture.
    EXPECT_EQ(a->width, 42);
    EXPECT_EQ(a->height, 55);
    EXPECT_EQ(a->packX, 0);
    EXPECT_EQ(a->isPackRegion, 0);
    EXPECT_EQ(a->rotateAboutCentre, 1);
    EXPECT_FLOAT_EQ(a->texLeft, 0.0f);
    EXPECT_FLOAT_EQ(a->texRight, 42.0f / 64.0f);
    EXPECT_FLOAT_EQ(a->texBottom, 55.0f / 64.0f);
}

TEST_F(ResourceCacheTest, EveryHolderCountsAndTheLastReleaseFrees) {
    CPicture* a = cache.GetTexture(Cursor);
    CPicture* b = cache.GetTexture(Cursor);
    ASSERT_EQ(a, b);
    EXPECT_EQ(cache.TextureRefCount(a), 2);

    cache.ReleaseTexture(a);  // one holder left: still cached for everyone else
    EXPECT_EQ(drawing.LiveTextures(), 1);
    CPicture* c = cache.GetTexture(Cursor);
    EXPECT_EQ(c, b);
    EXPECT_EQ(TextureLoads(), 1);

    cache.ReleaseTexture(b);
    cache.ReleaseTexture(c);
    EXPECT_EQ(drawing.LiveTextures(), 0);
    EXPECT_EQ(cache.TextureRefCount(c), 0);
    ASSERT_NE(cache.GetTexture(Cursor), nullptr);  // loads anew
    EXPECT_EQ(TextureLoads(), 2);

    CPicture stranger;
    cache.ReleaseTexture(&stranger);  // not in the cache: nothing happens
    cache.ReleaseTexture(nullptr);
    EXPECT_EQ(drawing.LiveTextures(), 1);
}

TEST_F(ResourceCacheTest, FailedLoadsAreNotCached) {
    EXPECT_EQ(cache.GetTexture("graph\\late.png"), nullptr);
    drawing.AddImage("graph\\late.png", 8, 8);
    EXPECT_NE(cache.GetTexture("graph\\late.png"), nullptr);
}

TEST_F(ResourceCacheTest, RawFiles) {
    drawing.AddFile("music\\a.ogg", "OggS....");
    EXPECT_EQ(cache.GetFile("music\\a.ogg", true), nullptr);
    EXPECT_EQ(resourceLoads["music\\a.ogg"], 0);  // only cached: nothing loaded

    CResourceFile* f = cache.GetFile("music\\a.ogg");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, 8u);
    EXPECT_EQ(std::memcmp(f->data, "OggS....", 8), 0);
    EXPECT_EQ(cache.GetFile("MUSIC\\A.OGG", true), f);
    EXPECT_EQ(resourceLoads["music\\a.ogg"], 1);

    // Two holders: the first release keeps the bytes for the other (a freed buffer reads as garbage under
    // the address checker); the second gives them back (a leak shows under the leak checker).
    cache.ReleaseFile(f);
    EXPECT_EQ(std::memcmp(f->data, "OggS....", 8), 0);
    cache.ReleaseFile(f);
    EXPECT_EQ(cache.GetFile("music\\a.ogg", true), nullptr);
    EXPECT_EQ(cache.GetFile("missing"), nullptr);
}

TEST_F(ResourceCacheTest, TextFilesAreNulTerminatedCopies) {
    drawing.AddFile("level\\levels.xml", "<a/>");
    char* text = CResourceCache::LoadTextFile("level\\levels.xml");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "<a/>");
    std::free(text);
    // The engine's buffer goes back at once (a leak shows under the leak checker of make test-asan).
    EXPECT_EQ(CResourceCache::LoadTextFile("missing.xml"), nullptr);
}

TEST_F(ResourceCacheTest, TexturePackRegions) {
    drawing.AddImage("graph\\pack.png", 300, 200);
    drawing.AddFile("graph\\pack.xml", "<?xml version=\"1.0\"?>\n<other/>\n"
        "<texpack file=\"graph\\pack.png\">\n"
        "  <texture name=\"wide\" x=\"0\" y=\"0\" w=\"300\" h=\"100\"/>\n"
        "  <comment>skipped</comment>\n"
        "  <texture name=\"noH\" x=\"0\" y=\"0\" w=\"30\"/>\n"
        "  <texture name=\"outside\" x=\"250\" y=\"0\" w=\"100\" h=\"10\"/>\n"
        "  <texture name=\"gem\" x=\"60\" y=\"100\" w=\"60\" h=\"100\"/>\n"
        "</texpack>\n");
    EXPECT_FALSE(cache.LoadTexturePack("graph\\pack.xml"));  // faulty regions make it false ...

    CPicture* wide = cache.GetTexture("WIDE");  // ... and the good ones are cached
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->isPackRegion, 1);
    EXPECT_EQ(wide->rotateAboutCentre, 1);
    EXPECT_EQ(wide->width, 300);
    EXPECT_EQ(wide->height, 100);
    EXPECT_FLOAT_EQ(wide->texLeft, 0.0f);
    EXPECT_NEAR(wide->texRight, 0.586, 0.001);  // 300 / 512: the padded texture's size
    EXPECT_FLOAT_EQ(wide->texBottom, 100.0f / 256.0f);

    CPicture* gem = cache.GetTexture("gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->packX, 60);
    EXPECT_EQ(gem->packY, 100);
    EXPECT_FLOAT_EQ(gem->texTop, 100.0f / 256.0f);
    EXPECT_FLOAT_EQ(gem->texBottom, 200.0f / 256.0f);
    EXPECT_EQ(gem->texture, wide->texture);

    EXPECT_EQ(cache.GetTexture("noH"), nullptr);
    EXPECT_EQ(cache.GetTexture("outside"), nullptr);
    CPicture* whole = cache.GetTexture("graph\\pack.png");  // the whole image under its file name
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->isPackRegion, 0);
    EXPECT_EQ(whole->texture, wide->texture);
    EXPECT_EQ(TextureLoads(), 1);
}

TEST_F(ResourceCacheTest, TexturePackLoadedTwiceLoadsItsImageOnce) {
    drawing.AddImage("graph\\pack.png", 64, 64);
    drawing.AddFile("graph\\pack.xml", "<texpack file=\"graph\\pack.png\"><texture name=\"r\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></texpack>");
    ASSERT_TRUE(cache.LoadTexturePack("graph\\pack.xml"));
    CPicture* r = cache.GetTexture("r");
    ASSERT_TRUE(cache.LoadTexturePack("graph\\pack.xml"));
    EXPECT_EQ(TextureLoads(), 1);
    EXPECT_EQ(cache.GetTexture("r"), r);
    EXPECT_EQ(drawing.LiveTextures(), 1);
}

TEST_F(ResourceCacheTest, RegionsKeepTheirImageAlive) {
    drawing.AddImage("graph\\pack.png", 64, 64);
    drawing.AddFile("graph\\pack.xml", "<texpack file=\"graph\\pack.png\"><texture name=\"r\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></texpack>");
    ASSERT_TRUE(cache.LoadTexturePack("graph\\pack.xml"));
    CPicture* whole = cache.GetTexture("graph\\pack.png");
    CPicture* r = cache.GetTexture("r");
    // Every outside holder lets go: the pack's own hold keeps the region, the region keeps the image.
    cache.ReleaseTexture(whole);
    cache.ReleaseTexture(r);
    EXPECT_EQ(drawing.LiveTextures(), 1);
    EXPECT_EQ(cache.GetTexture("r"), r);
    EXPECT_EQ(cache.GetTexture("graph\\pack.png"), whole);
    EXPECT_EQ(cache.TextureRefCount(whole), 3);  // the pack, the region and this holder
}

TEST_F(ResourceCacheTest, TexturePackFailures) {
    struct Case {
        const char* what;
        const char* xml;  // null: no file
    } cases[] = {
        {"no file", nullptr},
        {"malformed XML", "<texpack file=\"graph\\pack.png\"><texture"},
        {"ends inside a UTF-8 sequence", "\xEF\xBB\xBF<a b=\"\xC4"},
        {"no texpack element", "<pack file=\"graph\\pack.png\"/>"},
        {"no file attribute", "<texpack><texture name=\"r\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></texpack>"},
        {"missing image", "<texpack file=\"graph\\none.png\"/>"},
    };
    drawing.AddImage("graph\\pack.png", 64, 64);
    for (const Case& c : cases) {
        if (c.xml) {
            drawing.AddFile("p.xml", c.xml);
        } else {
            drawing.RemoveFile("p.xml");
        }
        EXPECT_FALSE(cache.LoadTexturePack("p.xml")) << c.what;
    }
    EXPECT_EQ(drawing.LiveTextures(), 0);
}

TEST_F(ResourceCacheTest, FontList) {
    AddFont("main");
    AddFont("title");
    drawing.AddFile("fonts\\fonts.xml", "<font name=\"Main\" fnt=\"main.fnt\" tex=\"main.png\"/>\n"
        "<other name=\"x\"/>\n"
        "<font name=\"title\" fnt=\"title.fnt\" tex=\"title.png\" marginw=\"2\" spacew=\"7\"/>\n");
    ASSERT_TRUE(cache.LoadFonts());

    CBitmapFont* main = cache.GetFont("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(cache.GetFont("main"), nullptr);  // font names match exactly
    EXPECT_EQ(cache.GetFont("MAIN"), nullptr);
    EXPECT_EQ(main->tracking, -1);
    EXPECT_EQ(main->spaceAdvance, 12u);  // what the load sets without spacew

    CBitmapFont* title = cache.GetFont("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->tracking, 2);
    EXPECT_EQ(title->spaceAdvance, 7u);
    EXPECT_EQ(title->scaleX, 1.0);
}

TEST_F(ResourceCacheTest, FontListCases) {
    struct Case {
        const char* what;
        const char* xml;
        bool result;
        int fonts;  // fonts cached afterwards, of "a" and "b"
    } cases[] = {
        {"two fonts", "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\"/><font name=\"b\" fnt=\"main.fnt\" tex=\"main.png\"/>", true, 2},
        {"wrapped in a root of another name", "<fonts><font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\"/></fonts>", true, 0},
        {"missing tex stops the list", "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\"/><font name=\"b\" fnt=\"main.fnt\"/>", false, 1},
        {"a font that fails to load stops the list", "<font name=\"a\" fnt=\"none.fnt\" tex=\"main.png\"/><font name=\"b\" fnt=\"main.fnt\" tex=\"main.png\"/>", false, 0},
        {"malformed XML", "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\"", false, 0},
        {"ends inside a UTF-8 sequence", "\xEF\xBB\xBF<a b=\"\xC4", false, 0},
        {"no list at all", nullptr, false, 0},
    };
    AddFont("main");
    for (const Case& c : cases) {
        CResourceCache fresh;
        if (c.xml) {
            drawing.AddFile("fonts\\fonts.xml", c.xml);
        } else {
            drawing.RemoveFile("fonts\\fonts.xml");
        }
        EXPECT_EQ(fresh.LoadFonts(), c.result) << c.what;
        const int cached = (fresh.GetFont("a") ? 1 : 0) + (fresh.GetFont("b") ? 1 : 0);
        EXPECT_EQ(cached, c.fonts) << c.what;
    }
    EXPECT_EQ(drawing.LiveTextures(), 0);
}

TEST_F(ResourceCacheTest, FontListLoadedTwiceLoadsEachTextureOnce) {
    AddFont("main");
    drawing.AddFile("fonts\\fonts.xml", "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\" spacew=\"-4\"/>");
    ASSERT_TRUE(cache.LoadFonts());
    CBitmapFont* a = cache.GetFont("a");
    ASSERT_TRUE(cache.LoadFonts());
    EXPECT_EQ(cache.GetFont("a"), a);
    EXPECT_EQ(TextureLoads(), 1);
    EXPECT_EQ(a->spaceAdvance, 0u);  // a negative advance does not wrap around
}

// The first font of a name is the one GetFont finds; a second element of that name must not respace it,
// on the first pass or on a later one.
TEST_F(ResourceCacheTest, ARepeatedFontNameLeavesTheFirstFontAlone) {
    AddFont("main");
    AddFont("title");
    drawing.AddFile("fonts\\fonts.xml", "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\" marginw=\"2\" spacew=\"7\"/>"
        "<font name=\"a\" fnt=\"title.fnt\" tex=\"title.png\" marginw=\"5\" spacew=\"9\"/>");
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(cache.LoadFonts()) << pass;
        CBitmapFont* a = cache.GetFont("a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->tracking, 2) << pass;
        EXPECT_EQ(a->spaceAdvance, 7u) << pass;
        EXPECT_EQ(TextureLoads(), 2) << pass;  // main.png and title.png, once each
    }
}

TEST_F(ResourceCacheTest, FontsTakeTheScreenScale) {
    AddFont("main");
    drawing.AddFile("fonts\\fonts.xml", "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\"/>");
    SetScreenSize(1280, 960);
    ASSERT_TRUE(cache.LoadFonts());
    CBitmapFont* a = cache.GetFont("a");
    EXPECT_DOUBLE_EQ(a->scaleX, 1.25);
    SetScreenSize(1024, 768);
    cache.RescaleFonts();
    EXPECT_EQ(a->scaleX, 1.0);
    EXPECT_EQ(a->scaleY, 1.0);
}

TEST_F(ResourceCacheTest, MissingScenesAndEffectDescriptionsAreNull) {
    EXPECT_EQ(cache.GetScene("scenes\\a.scn"), nullptr);
    EXPECT_EQ(cache.GetParticleInfo("ps\\a.xml"), nullptr);
    EXPECT_EQ(cache.GetEmitterInfo("ps\\b.xml"), nullptr);
    EXPECT_EQ(cache.GetBeamInfo("ps\\c.xml"), nullptr);
    cache.ReleaseScene(nullptr);
}

TEST(ResourceCacheLifetime, DeletingTheCacheFreesEverythingOnce) {
    CRecordedDrawing drawing;
    drawing.AddImage("graph\\pack.png", 64, 64);
    drawing.AddFile("graph\\pack.xml", "<texpack file=\"graph\\pack.png\"><texture name=\"r\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></texpack>");
    drawing.AddFile("fonts\\main.fnt", GlyphTable());
    drawing.AddImage("fonts\\main.png", 64, 64);
    drawing.AddFile("fonts\\fonts.xml", "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\"/>");
    drawing.AddFile("raw.bin", "raw");
    {
        CResourceCache cache;
        ASSERT_TRUE(cache.LoadTexturePack("graph\\pack.xml"));
        ASSERT_TRUE(cache.LoadFonts());
        ASSERT_NE(cache.GetFile("raw.bin"), nullptr);
        ASSERT_NE(cache.GetTexture("r"), nullptr);
    }
    // Every texture once: a second free of the shared pack texture would fail the count or the checkers,
    // and the raw file's bytes would show as a leak.
    EXPECT_EQ(drawing.LiveTextures(), 0);
}
