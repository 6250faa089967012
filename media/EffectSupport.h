// EffectSupport.h: what the particle, beam and trail effects share.
//
// The random draws of the effects' descriptions go through Effect_RandomFloat, which is the engine's
// Random_Float unless a test has scripted the sequence. The colour helpers clamp every channel to a byte,
// so a colour that overshoots its end (a rate running past 1, a negative variation) never wraps into a
// wrong colour. The description readers take the attribute tables of the ".psi" and ".psb" files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class CPicture;
class TiXmlDocument;
class TiXmlElement;

// The engine's Random_Float(min, max); min when there is no engine.
float Effect_RandomFloat(float min, float max);
// A test replaces the generator with its own (null restores the engine's).
void SetEffectRandomForTests(float (*random)(float min, float max));

// (int)(255 x value) truncated, clamped to 0..255; 0 for NaN.
uint32_t EffectChannelByte(double value);
// Four channels 0..1 packed as ARGB bytes.
uint32_t EffectColour(double r, double g, double b, double a);

// One attribute of a description's root element.
struct EffectFloatKey {
    const char* name;
    float* value;
    bool required;
    float fallback;  // the value of an optional key that is missing
};
struct EffectIntKey {
    const char* name;
    int* value;
};

// The root element "ps" of a description file read through the cache, parsed into doc; null for a missing
// file (then *missing is set, when given), a parse error or another root.
const TiXmlElement* LoadEffectRoot(TiXmlDocument& doc, const char* fileName, bool* missing = nullptr);
// Reads keys in order; false at the first missing required one, leaving the values read so far.
bool ReadEffectFloats(const TiXmlElement* root, std::initializer_list<EffectFloatKey> keys);
bool ReadEffectInts(const TiXmlElement* root, std::initializer_list<EffectIntKey> keys);

// What the sprite-particle (".psi") and beam (".psb") descriptions share: the picture, the emission and
// the start and end colours with their variations. The picture is held from the cache and released with
// the description.
class CEffectInfo {
public:
    CEffectInfo() = default;
    ~CEffectInfo();
    CEffectInfo(const CEffectInfo&) = delete;
    CEffectInfo& operator=(const CEffectInfo&) = delete;

    // One element's start colour, drawn r, g, b, then a, each between its start and the way to its end
    // that the variation allows.
    void DrawStartColour(float& r, float& g, float& b, float& a) const;

    std::string textureName;
    CPicture* picture = nullptr;

    int BlendMode = 0;
    int nEmission = 0;
    float Lifetime = 0;
    float ParticleLifeMin = 0, ParticleLifeMax = 0;
    float Direction = 0, Spread = 0;
    float ColorStartR = 0, ColorStartG = 0, ColorStartB = 0, ColorStartA = 0;
    float ColorEndR = 0, ColorEndG = 0, ColorEndB = 0, ColorEndA = 0;
    float ColorVar = 0, AlphaVar = 0;

protected:
    // The shared keys, all required; false at the first one missing.
    bool ReadSharedKeys(const TiXmlElement* root);
    // Holds the named picture from the cache in place of the one held; false when the cache has none.
    bool TakeTexture(const char* tex);
};
