#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/BitmapFont.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/RecordingHge.h"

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

class ResourceCacheTest : public ::testing::Test {
protected:
    ResourceCacheTest() { AddImage(Cursor, {42, 55, 64, 64}); }
    void AddImage(const std::string& name, CRecordingHge::Image size) {
        hge.files[name] = "png";
        hge.images[name] = size;
    }
    void AddFont(const std::string& base) {
        hge.files["fonts\\" + base + ".fnt"] = GlyphTable();
        AddImage("fonts\\" + base + ".png", {100, 50, 128, 64});
    }

    CRecordingHge hge;
    CResourceCache cache;
};

}  // namespace

TEST_F(ResourceCacheTest, TextureNamesIgnoreLetterCase) {
    CPicture* a = cache.GetTexture(Cursor);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.GetTexture("GRAPH\\CURSOR.PNG"), a);
    EXPECT_EQ(hge.textureLoads[Cursor], 1);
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
    EXPECT_EQ(hge.LiveTextures(), 1);
    CPicture* c = cache.GetTexture(Cursor);
    EXPECT_EQ(c, b);
    EXPECT_EQ(hge.textureLoads[Cursor], 1);

    cache.ReleaseTexture(b);
    cache.ReleaseTexture(c);
    EXPECT_EQ(hge.LiveTextures(), 0);
    EXPECT_EQ(cache.TextureRefCount(c), 0);
    ASSERT_NE(cache.GetTexture(Cursor), nullptr);  // loads anew
    EXPECT_EQ(hge.textureLoads[Cursor], 2);

    CPicture stranger;
    cache.ReleaseTexture(&stranger);  // not in the cache: nothing happens
    cache.ReleaseTexture(nullptr);
    EXPECT_EQ(hge.LiveTextures(), 1);
}

TEST_F(ResourceCacheTest, FailedLoadsAreNotCached) {
    EXPECT_EQ(cache.GetTexture("graph\\late.png"), nullptr);
    AddImage("graph\\late.png", {8, 8, 8, 8});
    EXPECT_NE(cache.GetTexture("graph\\late.png"), nullptr);
}

TEST_F(ResourceCacheTest, RawFiles) {
    hge.files["music\\a.ogg"] = "OggS....";
    EXPECT_EQ(cache.GetFile("music\\a.ogg", true), nullptr);
    EXPECT_EQ(hge.resourceLoads["music\\a.ogg"], 0);  // only cached: nothing loaded

    CResourceFile* f = cache.GetFile("music\\a.ogg");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, 8u);
    EXPECT_EQ(std::memcmp(f->data, "OggS....", 8), 0);
    EXPECT_EQ(cache.GetFile("MUSIC\\A.OGG", true), f);
    EXPECT_EQ(hge.resourceLoads["music\\a.ogg"], 1);

    cache.ReleaseFile(f);
    EXPECT_EQ(hge.liveResources, 1);
    cache.ReleaseFile(f);
    EXPECT_EQ(hge.liveResources, 0);
    EXPECT_EQ(cache.GetFile("music\\a.ogg", true), nullptr);
    EXPECT_EQ(cache.GetFile("missing"), nullptr);
}

TEST_F(ResourceCacheTest, TextFilesAreNulTerminatedCopies) {
    hge.files["level\\levels.xml"] = "<a/>";
    char* text = CResourceCache::LoadTextFile("level\\levels.xml");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "<a/>");
    std::free(text);
    EXPECT_EQ(hge.liveResources, 0);  // the engine's buffer went back at once
    EXPECT_EQ(CResourceCache::LoadTextFile("missing.xml"), nullptr);
}

TEST_F(ResourceCacheTest, TexturePackRegions) {
    AddImage("graph\\pack.png", {300, 200, 512, 256});
    hge.files["graph\\pack.xml"] =
        "<?xml version=\"1.0\"?>\n<other/>\n"
        "<texpack file=\"graph\\pack.png\">\n"
        "  <texture name=\"wide\" x=\"0\" y=\"0\" w=\"300\" h=\"100\"/>\n"
        "  <comment>skipped</comment>\n"
        "  <texture name=\"noH\" x=\"0\" y=\"0\" w=\"30\"/>\n"
        "  <texture name=\"outside\" x=\"250\" y=\"0\" w=\"100\" h=\"10\"/>\n"
        "  <texture name=\"gem\" x=\"60\" y=\"100\" w=\"60\" h=\"100\"/>\n"
        "</texpack>\n";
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
    EXPECT_EQ(hge.textureLoads["graph\\pack.png"], 1);
}

TEST_F(ResourceCacheTest, TexturePackLoadedTwiceLoadsItsImageOnce) {
    AddImage("graph\\pack.png", {64, 64, 64, 64});
    hge.files["graph\\pack.xml"] = "<texpack file=\"graph\\pack.png\"><texture name=\"r\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></texpack>";
    ASSERT_TRUE(cache.LoadTexturePack("graph\\pack.xml"));
    CPicture* r = cache.GetTexture("r");
    ASSERT_TRUE(cache.LoadTexturePack("graph\\pack.xml"));
    EXPECT_EQ(hge.textureLoads["graph\\pack.png"], 1);
    EXPECT_EQ(cache.GetTexture("r"), r);
    EXPECT_EQ(hge.LiveTextures(), 1);
}

TEST_F(ResourceCacheTest, RegionsKeepTheirImageAlive) {
    AddImage("graph\\pack.png", {64, 64, 64, 64});
    hge.files["graph\\pack.xml"] = "<texpack file=\"graph\\pack.png\"><texture name=\"r\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></texpack>";
    ASSERT_TRUE(cache.LoadTexturePack("graph\\pack.xml"));
    CPicture* whole = cache.GetTexture("graph\\pack.png");
    CPicture* r = cache.GetTexture("r");
    // Every outside holder lets go: the pack's own hold keeps the region, the region keeps the image.
    cache.ReleaseTexture(whole);
    cache.ReleaseTexture(r);
    EXPECT_EQ(hge.LiveTextures(), 1);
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
    AddImage("graph\\pack.png", {64, 64, 64, 64});
    for (const Case& c : cases) {
        if (c.xml) {
            hge.files["p.xml"] = c.xml;
        } else {
            hge.files.erase("p.xml");
        }
        EXPECT_FALSE(cache.LoadTexturePack("p.xml")) << c.what;
    }
    EXPECT_EQ(hge.LiveTextures(), 0);
}

TEST_F(ResourceCacheTest, FontList) {
    AddFont("main");
    AddFont("title");
    hge.files["fonts\\fonts.xml"] =
        "<font name=\"Main\" fnt=\"main.fnt\" tex=\"main.png\"/>\n"
        "<other name=\"x\"/>\n"
        "<font name=\"title\" fnt=\"title.fnt\" tex=\"title.png\" marginw=\"2\" spacew=\"7\"/>\n";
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
            hge.files["fonts\\fonts.xml"] = c.xml;
        } else {
            hge.files.erase("fonts\\fonts.xml");
        }
        EXPECT_EQ(fresh.LoadFonts(), c.result) << c.what;
        const int cached = (fresh.GetFont("a") ? 1 : 0) + (fresh.GetFont("b") ? 1 : 0);
        EXPECT_EQ(cached, c.fonts) << c.what;
    }
    EXPECT_EQ(hge.LiveTextures(), 0);
}

TEST_F(ResourceCacheTest, FontListLoadedTwiceLoadsEachTextureOnce) {
    AddFont("main");
    hge.files["fonts\\fonts.xml"] = "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\" spacew=\"-4\"/>";
    ASSERT_TRUE(cache.LoadFonts());
    CBitmapFont* a = cache.GetFont("a");
    ASSERT_TRUE(cache.LoadFonts());
    EXPECT_EQ(cache.GetFont("a"), a);
    EXPECT_EQ(hge.textureLoads["fonts\\main.png"], 1);
    EXPECT_EQ(a->spaceAdvance, 0u);  // a negative advance does not wrap around
}

// The first font of a name is the one GetFont finds; a second element of that name must not respace it,
// on the first pass or on a later one.
TEST_F(ResourceCacheTest, ARepeatedFontNameLeavesTheFirstFontAlone) {
    AddFont("main");
    AddFont("title");
    hge.files["fonts\\fonts.xml"] =
        "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\" marginw=\"2\" spacew=\"7\"/>"
        "<font name=\"a\" fnt=\"title.fnt\" tex=\"title.png\" marginw=\"5\" spacew=\"9\"/>";
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(cache.LoadFonts()) << pass;
        CBitmapFont* a = cache.GetFont("a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->tracking, 2) << pass;
        EXPECT_EQ(a->spaceAdvance, 7u) << pass;
        EXPECT_EQ(hge.textureLoads["fonts\\main.png"], 1) << pass;
        EXPECT_EQ(hge.textureLoads["fonts\\title.png"], 1) << pass;
    }
}

TEST_F(ResourceCacheTest, FontsTakeTheScreenScale) {
    AddFont("main");
    hge.files["fonts\\fonts.xml"] = "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\"/>";
    hge.intStates[HGE_SCREENWIDTH] = 1280;
    hge.intStates[HGE_SCREENHEIGHT] = 960;
    ASSERT_TRUE(cache.LoadFonts());
    CBitmapFont* a = cache.GetFont("a");
    EXPECT_DOUBLE_EQ(a->scaleX, 1.25);
    hge.intStates[HGE_SCREENWIDTH] = 1024;
    hge.intStates[HGE_SCREENHEIGHT] = 768;
    cache.RescaleFonts();
    EXPECT_EQ(a->scaleX, 1.0);
    EXPECT_EQ(a->scaleY, 1.0);
}

TEST_F(ResourceCacheTest, EffectListsAreEmptySeams) {
    EXPECT_EQ(cache.GetScene("scenes\\a.scn"), nullptr);
    EXPECT_EQ(cache.GetParticleInfo("ps\\a.xml"), nullptr);
    EXPECT_EQ(cache.GetEmitterInfo("ps\\b.xml"), nullptr);
    EXPECT_EQ(cache.GetBeamInfo("ps\\c.xml"), nullptr);
    cache.ReleaseScene(nullptr);
}

TEST(ResourceCacheLifetime, DeletingTheCacheFreesEverythingOnce) {
    CRecordingHge hge;
    hge.files["graph\\pack.png"] = "png";
    hge.images["graph\\pack.png"] = {64, 64, 64, 64};
    hge.files["graph\\pack.xml"] = "<texpack file=\"graph\\pack.png\"><texture name=\"r\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></texpack>";
    hge.files["fonts\\main.fnt"] = GlyphTable();
    hge.files["fonts\\main.png"] = "png";
    hge.images["fonts\\main.png"] = {64, 64, 64, 64};
    hge.files["fonts\\fonts.xml"] = "<font name=\"a\" fnt=\"main.fnt\" tex=\"main.png\"/>";
    hge.files["raw.bin"] = "raw";
    {
        CResourceCache cache;
        ASSERT_TRUE(cache.LoadTexturePack("graph\\pack.xml"));
        ASSERT_TRUE(cache.LoadFonts());
        ASSERT_NE(cache.GetFile("raw.bin"), nullptr);
        ASSERT_NE(cache.GetTexture("r"), nullptr);
    }
    EXPECT_EQ(hge.LiveTextures(), 0);
    EXPECT_EQ(hge.liveResources, 0);
    for (const CRecordingHge::Texture& t : hge.textures) EXPECT_EQ(t.frees, 1) << t.name;
}
