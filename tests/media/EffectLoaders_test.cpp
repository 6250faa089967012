// Loading ".psi", emitter and ".psb" descriptions through the cache: required and optional values,
// missing files and textures and their messages, sharing and release.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "media/BeamSystem.h"
#include "media/EffectTestSupport.h"
#include "media/ParticleSystem.h"
#include "media/Picture.h"
#include "platform/MessageBox.h"

namespace {

using Attributes = std::map<std::string, std::string>;

// Builds one self-closing element with an attribute for each map entry, so {"Tex", "a.png"} with
// the default root gives <ps Tex="a.png" />. The map sorts the names, so attributes come out in
// name order, not in the order written in the tables. Values go in unescaped: a quote, an
// ampersand or a less-than sign in one would make the text malformed XML.
std::string Description(const Attributes& attributes, const std::string& root = "ps") {
    std::string text = "<" + root;
    for (const auto& [name, value] : attributes) text += " " + name + "=\"" + value + "\"";
    return text + " />";
}

// Takes the map by value, so the shared constants stay complete for later cases. Erasing a name
// that isn't there does nothing: a misspelt name would leave the description whole and the case
// would test the wrong thing.
Attributes Without(Attributes a, const std::string& name) {
    a.erase(name);
    return a;
}

// Overwrites the value if the name is present and adds it otherwise, again on a copy.
Attributes With(Attributes a, const std::string& name, const std::string& value) {
    a[name] = value;
    return a;
}

// A complete ".psi" description. The values of FadeIn and OriginXAmplitude, 0.1 and 6, differ from
// their defaults of 0 and 2, so a test can tell a value that was read from one filled in.
// OriginYAmplitude is left out on purpose, to show its default even here.
const Attributes Sparkle = {
    {"Tex", "particles\\spark.png"}, {"BlendMode", "1"}, {"ParticleHotX", "8"}, {"ParticleHotY", "9"},
    {"ParticleWidth", "16"}, {"ParticleHeight", "18"}, {"nEmission", "40"}, {"bRelative", "0"},
    {"Lifetime", "-1"}, {"ParticleLifeMin", "0.5"}, {"ParticleLifeMax", "1.5"}, {"Direction", "0"},
    {"Spread", "6.28"}, {"SpeedMin", "10"}, {"SpeedMax", "60"}, {"GravityMin", "-5"}, {"GravityMax", "5"},
    {"RadialAccelMin", "0"}, {"RadialAccelMax", "1"}, {"TangentialAccelMin", "0"}, {"TangentialAccelMax", "2"},
    {"SizeStart", "1"}, {"SizeEnd", "0.25"}, {"SizeVar", "0.1"}, {"SpinStart", "0"}, {"SpinEnd", "3"},
    {"SpinVar", "0.5"}, {"ColorVar", "0.2"}, {"AlphaVar", "0.3"}, {"ColorStartR", "1"}, {"ColorStartG", "0.9"},
    {"ColorStartB", "0.5"}, {"ColorStartA", "1"}, {"ColorEndR", "1"}, {"ColorEndG", "0.4"}, {"ColorEndB", "0.1"},
    {"ColorEndA", "0"}, {"FadeIn", "0.1"}, {"OriginXAmplitude", "6"},
};

// A complete ".psb" description. Tx and Ty can be dropped without failing the load; the tests
// below drop AppearingInterval, nEmission or Tex to make it fail.
const Attributes Ray = {
    {"Tex", "particles\\ray.png"}, {"BlendMode", "1"}, {"nEmission", "12"}, {"Tx", "512"}, {"Ty", "300"},
    {"Lifetime", "-1"}, {"ParticleLifeMin", "1"}, {"ParticleLifeMax", "2"}, {"Direction", "1.57"},
    {"Spread", "6.28"}, {"BeamWidthMin", "10"}, {"BeamWidthMax", "20"}, {"BeamLengthMin", "100"},
    {"BeamLengthMax", "200"}, {"SpawnRadiusMin", "5"}, {"SpawnRadiusMax", "10"}, {"BeamEndWidenMin", "2"},
    {"BeamEndWidenMax", "3"}, {"BeamLScaleMin", "1"}, {"BeamLScaleMax", "1.5"}, {"BeamWScaleMin", "1"},
    {"BeamWScaleMax", "1"}, {"AppearingInterval", "0.25"}, {"StartRotVelMin", "-0.2"}, {"StartRotVelMax", "0.2"},
    {"RotAccelMin", "0"}, {"RotAccelMax", "0"}, {"ColorVar", "0"}, {"AlphaVar", "0"}, {"ColorStartR", "1"},
    {"ColorStartG", "0.9"}, {"ColorStartB", "0.6"}, {"ColorStartA", "0.8"}, {"ColorEndR", "1"},
    {"ColorEndG", "0.5"}, {"ColorEndB", "0.2"}, {"ColorEndA", "0"},
};

}  // namespace

// Adds to the base fixture the two textures that the descriptions name, and message boxes that
// print instead of waiting for a user. The base constructor has already put its own cache in
// g_resources by the time this one runs.
class EffectLoaderTest : public CEffectTest {
protected:
    // The textures must be there before a description is loaded, since a missing one fails the
    // load. Their widths, 16 and 64, differ so that a test can see which picture an info received.
    EffectLoaderTest() {
        plat::SetHeadlessMessageBoxes(true);
        WriteTexture("particles\\spark.png", 16, 16);
        WriteTexture("particles\\ray.png", 64, 16);
    }
    // The headless setting lives outside the fixture, so it has to be switched back for tests that
    // run later in the same process.
    ~EffectLoaderTest() override { plat::SetHeadlessMessageBoxes(false); }

    // Loads name through the cache and returns what the message boxes printed.
    template <class T>
    std::string Load(T* (CResourceCache::*get)(const char*), const char* name, T** out) {
        // The capture spans just the one call, so output from setup or from other loads is not
        // mixed in. Taking the getter as a member pointer lets particles, emitters and beams share
        // this helper. Captures can't be nested: gtest allows one at a time for stderr.
        testing::internal::CaptureStderr();
        *out = (cache.*get)(name);
        return testing::internal::GetCapturedStderr();
    }
};

// Walks through the ways a ".psi" load can end. Of the failures, a missing file and a missing
// texture show a "Cannot find" message; a description with absent or malformed values just gives
// null.
TEST_F(EffectLoaderTest, ParticleDescriptionTable) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        bool loads;
        const char* message;  // printed caption, or null for none
    } cases[] = {
        {"complete", Description(Sparkle), true, nullptr},
        {"without the optional values", Description(Without(Without(Sparkle, "FadeIn"), "OriginXAmplitude")), true,
         nullptr},
        {"without a required float", Description(Without(Sparkle, "Spread")), false, nullptr},
        {"a required float that is no number", Description(With(Sparkle, "SpeedMax", "fast")), false, nullptr},
        {"without a required int", Description(Without(Sparkle, "bRelative")), false, nullptr},
        {"without a texture name", Description(Without(Sparkle, "Tex")), false, nullptr},
        {"another root element", Description(Sparkle, "particles"), false, nullptr},
        {"not XML", "<ps Lifetime=\"1\"", false, nullptr},
        {"a texture that does not exist", Description(With(Sparkle, "Tex", "particles\\none.png")), false,
         "Cannot find texture for particle"},
        {"no file", "", false, "Cannot find particle"},
    };
    // Numbers the files case0.psi, case1.psi and so on, so that no case can be answered by an
    // entry cached for an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "particles\\case" + std::to_string(n++) + ".psi";
        // For the last case nothing is written, so case9.psi doesn't exist when it is asked for.
        if (!c.text.empty()) WriteFile(name, c.text);
        CParticleSystemInfo* info = nullptr;
        const std::string printed = Load(&CResourceCache::GetParticleInfo, name.c_str(), &info);
        EXPECT_EQ(info != nullptr, c.loads);
        if (c.message) {
            EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        } else {
            // Not a demand for silence: other output may appear, as long as neither of the two
            // "Cannot find" captions does.
            EXPECT_EQ(printed.find("Cannot find"), std::string::npos) << printed;
        }
        // A successful load took a reference, which is given back here; a failed one left nothing
        // to release.
        if (info) cache.ReleaseParticleInfo(info);
    }
}

TEST_F(EffectLoaderTest, ParticleValuesAndDefaults) {
    WriteFile("particles\\a.psi", Description(Sparkle));
    // The same description without its two optional values, so that b shows the defaults where a
    // shows what was read.
    WriteFile("particles\\b.psi", Description(Without(Without(Sparkle, "FadeIn"), "OriginXAmplitude")));
    CParticleSystemInfo* a = cache.GetParticleInfo("particles\\a.psi");
    CParticleSystemInfo* b = cache.GetParticleInfo("particles\\b.psi");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->BlendMode, 1);
    EXPECT_EQ(a->ParticleHotY, 9);
    EXPECT_EQ(a->ParticleHeight, 18);
    EXPECT_EQ(a->nEmission, 40);
    EXPECT_FLOAT_EQ(a->Lifetime, -1);
    EXPECT_FLOAT_EQ(a->GravityMin, -5);
    EXPECT_FLOAT_EQ(a->SizeEnd, 0.25f);
    EXPECT_FLOAT_EQ(a->ColorStartG, 0.9f);
    EXPECT_FLOAT_EQ(a->FadeIn, 0.1f);
    EXPECT_FLOAT_EQ(a->OriginXAmplitude, 6);
    EXPECT_FLOAT_EQ(a->OriginYAmplitude, 2);  // optional, absent
    EXPECT_EQ(a->textureName, "particles\\spark.png");
    ASSERT_NE(a->picture, nullptr);
    EXPECT_EQ(a->picture->width, 16);
    // Both names are absent from b's file, so these are defaults: 0 and 2, against 0.1 and 6 in a.
    EXPECT_FLOAT_EQ(b->FadeIn, 0);
    EXPECT_FLOAT_EQ(b->OriginXAmplitude, 2);
    // Both hold the one cached picture, and hand it back with themselves.
    EXPECT_EQ(a->picture, b->picture);
    // The pointer is kept apart because a and b must not be read once their last references are
    // released, while the picture's count is still checked after that.
    CPicture* picture = a->picture;
    // One reference for each of the two infos; the test itself takes none.
    EXPECT_EQ(cache.TextureRefCount(picture), 2);
    // Names ignore letter case; a second request shares the entry.
    EXPECT_EQ(cache.GetParticleInfo("PARTICLES\\A.PSI"), a);
    // Released twice because a was handed out twice, the second time under the upper-case name.
    // When its last reference goes, a gives up its hold on the picture and the count falls from 2
    // to 1; releasing b brings it to 0.
    cache.ReleaseParticleInfo(a);
    cache.ReleaseParticleInfo(a);
    EXPECT_EQ(cache.TextureRefCount(picture), 1);
    cache.ReleaseParticleInfo(b);
    EXPECT_EQ(cache.TextureRefCount(picture), 0);
}

// A miss must not be remembered under its name: the file turns up between two requests for the
// same name, and the second has to read it. A cached null would make the last check fail.
TEST_F(EffectLoaderTest, FailedLoadIsTriedAgain) {
    CParticleSystemInfo* info = nullptr;
    Load(&CResourceCache::GetParticleInfo, "particles\\late.psi", &info);
    EXPECT_EQ(info, nullptr);
    WriteFile("particles\\late.psi", Description(Sparkle));
    Load(&CResourceCache::GetParticleInfo, "particles\\late.psi", &info);
    EXPECT_NE(info, nullptr);
}

// The emitter format overlaps with the sprite one but has keys of its own, such as ScaleStart and
// bAlwaysMoveParticles, and needs no Tex. Dropping one required key, or passing a sprite
// description, must give null rather than a half-filled info.
TEST_F(EffectLoaderTest, EmitterDescriptionNeedsItsOwnKeys) {
    const Attributes emitter = {
        {"nEmission", "5"}, {"bRelative", "1"}, {"bAlwaysMoveParticles", "1"}, {"Lifetime", "2"},
        {"ParticleLifeMin", "1"}, {"ParticleLifeMax", "2"}, {"Direction", "0"}, {"Spread", "1"},
        {"SpeedMin", "1"}, {"SpeedMax", "2"}, {"GravityMin", "0"}, {"GravityMax", "0"}, {"RadialAccelMin", "0"},
        {"RadialAccelMax", "0"}, {"TangentialAccelMin", "0"}, {"TangentialAccelMax", "0"}, {"ScaleStart", "1"},
        {"ScaleEnd", "2"}, {"ScaleVar", "0"}, {"SpinStart", "0"}, {"SpinEnd", "0"}, {"SpinVar", "0"},
        {"AlphaMultiplierStart", "1"}, {"AlphaMultiplierEnd", "0.5"}, {"AlphaVar", "0"},
    };
    WriteFile("fx\\good.cps", Description(emitter));
    WriteFile("fx\\bad.cps", Description(Without(emitter, "bAlwaysMoveParticles")));
    WriteFile("fx\\sprite.cps", Description(Sparkle));  // a sprite description lacks the emitter's keys
    CSpriteEmitterInfo* info = nullptr;
    // Compared with the empty string, so a good load may print nothing at all.
    EXPECT_EQ(Load(&CResourceCache::GetEmitterInfo, "fx\\good.cps", &info), "");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bAlwaysMoveParticles, 1);
    EXPECT_FLOAT_EQ(info->AlphaMultiplierEnd, 0.5f);
    // The description doesn't hold this name, so 2 is the default, the same as for sprite
    // particles.
    EXPECT_FLOAT_EQ(info->OriginYAmplitude, 2);
    EXPECT_EQ(cache.GetEmitterInfo("fx\\bad.cps"), nullptr);
    EXPECT_EQ(cache.GetEmitterInfo("fx\\sprite.cps"), nullptr);
    // info still points to the good emitter here. Load overwrites it with the result, so the null
    // check that follows tests this call and not a leftover.
    EXPECT_EQ(Load(&CResourceCache::GetEmitterInfo, "fx\\none.cps", &info), "");  // no message
    EXPECT_EQ(info, nullptr);
}

// The beam counterpart of the particle table. It has no message column because failures are silent
// here, even for a missing file or texture, which do show a message for particles.
TEST_F(EffectLoaderTest, BeamDescriptionTable) {
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"complete", Description(Ray), true},
        {"without the origin", Description(Without(Without(Ray, "Tx"), "Ty")), true},
        {"without a required float", Description(Without(Ray, "AppearingInterval")), false},
        {"without a required int", Description(Without(Ray, "nEmission")), false},
        {"without a texture name", Description(Without(Ray, "Tex")), false},
        {"a texture that does not exist", Description(With(Ray, "Tex", "particles\\none.png")), false},
        {"another root element", Description(Ray, "beam"), false},
        {"no file", "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "particles\\case" + std::to_string(n++) + ".psb";
        if (!c.text.empty()) WriteFile(name, c.text);
        CBeamInfo* info = nullptr;
        // Stricter than the particle test: any output fails the case, whatever its wording.
        EXPECT_EQ(Load(&CResourceCache::GetBeamInfo, name.c_str(), &info), "");  // beams never show a message
        EXPECT_EQ(info != nullptr, c.loads);
        if (info) cache.ReleaseBeamInfo(info);
    }
}

TEST_F(EffectLoaderTest, BeamValuesAndOrigin) {
    WriteFile("particles\\ray.psb", Description(Ray));
    WriteFile("particles\\ray0.psb", Description(Without(Without(Ray, "Tx"), "Ty")));
    CBeamInfo* ray = cache.GetBeamInfo("particles\\ray.psb");
    CBeamInfo* ray0 = cache.GetBeamInfo("particles\\ray0.psb");
    ASSERT_NE(ray, nullptr);
    ASSERT_NE(ray0, nullptr);
    EXPECT_FLOAT_EQ(ray->Tx, 512);
    EXPECT_FLOAT_EQ(ray->BeamEndWidenMax, 3);
    EXPECT_FLOAT_EQ(ray->AppearingInterval, 0.25f);
    EXPECT_FLOAT_EQ(ray->StartRotVelMin, -0.2f);
    EXPECT_EQ(ray->nEmission, 12);
    ASSERT_NE(ray->picture, nullptr);
    EXPECT_EQ(ray->picture->width, 64);

    CBeamSystem beams;
    // A description without Tx and Ty leaves the origin at 0, 0.
    ASSERT_TRUE(beams.SetInfo(ray0));
    EXPECT_EQ(beams.originX, 0);
    EXPECT_EQ(beams.originY, 0);
    // FireAt moves the origin to the given point, whatever the description says.
    beams.FireAt(40, 50);
    EXPECT_EQ(beams.originX, 40);
    EXPECT_EQ(beams.originY, 50);
    // After a new info and a plain Fire, the origin is the 512, 300 of the description; the 40, 50
    // from the earlier FireAt must not survive.
    beams.SetInfo(ray);
    beams.Fire();
    EXPECT_EQ(beams.originX, 512);
    EXPECT_EQ(beams.originY, 300);
}
