// EffectSupport.cpp: random draws, colour bytes and description readers of the effects.
#include "media/EffectSupport.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/hge.h"
#include "media/Picture.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Xml.h"

namespace {
// Supplies the effects with random values, packed colours and checked reading of XML descriptions.
// A description's Load gets its root from LoadEffectRoot, reads its own keys and the shared ones
// through the table readers, and finally takes its texture from the cache. This pointer is shared
// by all effects: while it is set, every Effect_RandomFloat call goes to it, even when an engine
// exists.
float (*g_scriptedRandom)(float, float) = nullptr;
}

float Effect_RandomFloat(float min, float max) {
    if (g_scriptedRandom) return g_scriptedRandom(min, max);
    return g_hge ? g_hge->Random_Float(min, max) : min;
}

// The replacement stays in force for the whole process until null is passed.
void SetEffectRandomForTests(float (*random)(float, float)) { g_scriptedRandom = random; }

uint32_t EffectChannelByte(double value) {
    const double scaled = 255.0 * value;
    // Written as a negated comparison so that NaN, which compares false with everything, ends up
    // here too. Converting NaN or a negative value to an unsigned integer would be undefined.
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 255.0) return 255;
    return uint32_t(scaled);
}

// (1, 0.5, 0, 1) packs to 0xFFFF7F00: 0.5 scales to 127.5 and is cut to 127.
uint32_t EffectColour(double r, double g, double b, double a) {
    return EffectChannelByte(a) << 24 | EffectChannelByte(r) << 16 | EffectChannelByte(g) << 8 |
           EffectChannelByte(b);
}

// The returned element belongs to doc and is valid only as long as doc is. A null fileName counts
// as missing, while a file that was read but is malformed leaves *missing false, so callers can
// tell the two apart.
const TiXmlElement* LoadEffectRoot(TiXmlDocument& doc, const char* fileName, bool* missing) {
    char* text = fileName ? CResourceCache::LoadTextFile(fileName) : nullptr;
    if (missing) *missing = !text;
    if (!text) return nullptr;
    const bool parsed = ParseXml(doc, text, std::strlen(text));
    // Freed before the result is tested, so both outcomes release the buffer.
    std::free(text);
    if (!parsed) return nullptr;
    const TiXmlElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Value(), "ps") != 0) return nullptr;
    return root;
}

bool ReadEffectFloats(const TiXmlElement* root, std::initializer_list<EffectFloatKey> keys) {
    for (const EffectFloatKey& key : keys) {
        double value = 0.0;
        // A failed query is treated as an absent key: a required one ends the read, an optional
        // one takes its fallback, overwriting what the field held.
        if (XmlQueryDouble(root, key.name, &value)) {
            *key.value = float(value);
        } else if (key.required) {
            return false;
        } else {
            *key.value = key.fallback;
        }
    }
    return true;
}

bool ReadEffectInts(const TiXmlElement* root, std::initializer_list<EffectIntKey> keys) {
    for (const EffectIntKey& key : keys) {
        int value = 0;
        // The field is written only after a successful query, so a failing key leaves its field
        // unchanged. There is no fallback here; every integer key is required.
        if (!XmlQueryInt(root, key.name, &value)) return false;
        *key.value = value;
    }
    return true;
}

CEffectInfo::~CEffectInfo() {
    // The g_resources test lets a description be destroyed after the cache is gone.
    if (picture && g_resources) g_resources->ReleaseTexture(picture);
}

// The variation sets how far towards the end colour the start may drift. Start 0.2, end 1 and
// variation 0.5 draw from 0.2 to 0.6; a variation of 0 leaves no range beyond the start itself.
// Red, green and blue are drawn separately, so the hue can vary as well.
void CEffectInfo::DrawStartColour(float& r, float& g, float& b, float& a) const {
    r = Effect_RandomFloat(ColorStartR, ColorStartR + (ColorEndR - ColorStartR) * ColorVar);
    g = Effect_RandomFloat(ColorStartG, ColorStartG + (ColorEndG - ColorStartG) * ColorVar);
    b = Effect_RandomFloat(ColorStartB, ColorStartB + (ColorEndB - ColorStartB) * ColorVar);
    a = Effect_RandomFloat(ColorStartA, ColorStartA + (ColorEndA - ColorStartA) * AlphaVar);
}

bool CEffectInfo::ReadSharedKeys(const TiXmlElement* root) {
    // The integers are read only if all floats were found, so a failure can leave BlendMode and
    // nEmission at their former values.
    return ReadEffectFloats(root, {
                                      {"Lifetime", &Lifetime, true, 0},
                                      {"ParticleLifeMin", &ParticleLifeMin, true, 0},
                                      {"ParticleLifeMax", &ParticleLifeMax, true, 0},
                                      {"Direction", &Direction, true, 0},
                                      {"Spread", &Spread, true, 0},
                                      {"ColorVar", &ColorVar, true, 0},
                                      {"AlphaVar", &AlphaVar, true, 0},
                                      {"ColorStartR", &ColorStartR, true, 0},
                                      {"ColorStartG", &ColorStartG, true, 0},
                                      {"ColorStartB", &ColorStartB, true, 0},
                                      {"ColorStartA", &ColorStartA, true, 0},
                                      {"ColorEndR", &ColorEndR, true, 0},
                                      {"ColorEndG", &ColorEndG, true, 0},
                                      {"ColorEndB", &ColorEndB, true, 0},
                                      {"ColorEndA", &ColorEndA, true, 0},
                                  }) &&
           ReadEffectInts(root, {
                                    {"BlendMode", &BlendMode},
                                    {"nEmission", &nEmission},
                                });
}

bool CEffectInfo::TakeTexture(const char* tex) {
    textureName = tex;
    // The held picture is released before the new one is requested, so each description holds at
    // most one. If the request fails, picture is null while textureName already has the new name.
    if (picture && g_resources) g_resources->ReleaseTexture(picture);
    picture = g_resources ? g_resources->GetTexture(tex, false) : nullptr;
    return picture != nullptr;
}
