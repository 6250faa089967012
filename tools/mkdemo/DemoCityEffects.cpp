// DemoCityEffects.cpp: the city's sprite-particle (".psi") and beam (".psb") descriptions: clouds, the
// cloud tower's puffs, fog, the boiler house's smoke, rain, snow, falling leaves, the sunlight and the
// buildings' appearance rays, the coin ghosts, a taken ghost's burst and a landed coin's sparkle.
//
// Every value is an attribute of the root "ps". Particle directions: 0 launches upward, pi/2 to the
// right, pi downward. Beam angles: 0 to the right, counter-clockwise on the screen. Blend mode 2 is
// ordinary alpha blending, 0 adds light.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/mkdemo/DemoCity.h"

namespace {

constexpr double Pi = 3.141592653589793;

struct Sprite {
    const char* tex;
    int w, h;
};

// A particle description with quiet defaults; each effect sets what makes it itself.
struct Psi {
    Sprite sprite{"graph\\city\\weather\\sparkle.png", 32, 32};
    int blend = 2, emission = 10, relative = 0;
    double lifetime = -1, lifeMin = 1, lifeMax = 1, direction = 0, spread = 0;
    double speedMin = 0, speedMax = 0, gravityMin = 0, gravityMax = 0;
    double radialMin = 0, radialMax = 0, tangentialMin = 0, tangentialMax = 0;
    double originX = 2, originY = 2, distMin = 0, distMax = 0, fadeIn = 0, fadeOut = 0;
    double sizeStart = 1, sizeEnd = 1, sizeVar = 0, spinStart = 0, spinEnd = 0, spinVar = 0;
    double r0 = 1, g0 = 1, b0 = 1, a0 = 1, r1 = 1, g1 = 1, b1 = 1, a1 = 1, colourVar = 0, alphaVar = 0;
};

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// A description file: every value an attribute of the root "ps", one to a line.
std::string RootXml(const std::vector<std::pair<const char*, std::string>>& attrs) {
    std::string xml = "<?xml version=\"1.0\" ?>\n<ps";
    for (const auto& [name, value] : attrs) xml += std::string("\n    ") + name + "=\"" + value + "\"";
    return xml + " />\n";
}

// The start and end colours, in the readers' order.
template <class P>
void AppendColours(std::vector<std::pair<const char*, std::string>>& attrs, const P& p) {
    attrs.insert(attrs.end(), {{"ColorStartR", Num(p.r0)},
                               {"ColorStartG", Num(p.g0)},
                               {"ColorStartB", Num(p.b0)},
                               {"ColorStartA", Num(p.a0)},
                               {"ColorEndR", Num(p.r1)},
                               {"ColorEndG", Num(p.g1)},
                               {"ColorEndB", Num(p.b1)},
                               {"ColorEndA", Num(p.a1)}});
}

std::string PsiXml(const Psi& p) {
    std::vector<std::pair<const char*, std::string>> attrs = {
        {"Tex", p.sprite.tex},
        {"BlendMode", std::to_string(p.blend)},
        {"ParticleHotX", std::to_string(p.sprite.w / 2)},
        {"ParticleHotY", std::to_string(p.sprite.h / 2)},
        {"ParticleWidth", std::to_string(p.sprite.w)},
        {"ParticleHeight", std::to_string(p.sprite.h)},
        {"nEmission", std::to_string(p.emission)},
        {"bRelative", std::to_string(p.relative)},
        {"Lifetime", Num(p.lifetime)},
        {"ParticleLifeMin", Num(p.lifeMin)},
        {"ParticleLifeMax", Num(p.lifeMax)},
        {"Direction", Num(p.direction)},
        {"Spread", Num(p.spread)},
        {"SpeedMin", Num(p.speedMin)},
        {"SpeedMax", Num(p.speedMax)},
        {"GravityMin", Num(p.gravityMin)},
        {"GravityMax", Num(p.gravityMax)},
        {"RadialAccelMin", Num(p.radialMin)},
        {"RadialAccelMax", Num(p.radialMax)},
        {"TangentialAccelMin", Num(p.tangentialMin)},
        {"TangentialAccelMax", Num(p.tangentialMax)},
        {"OriginXAmplitude", Num(p.originX)},
        {"OriginYAmplitude", Num(p.originY)},
        {"InitialDistMin", Num(p.distMin)},
        {"InitialDistMax", Num(p.distMax)},
        {"FadeIn", Num(p.fadeIn)},
        {"FadeOut", Num(p.fadeOut)},
        {"SizeStart", Num(p.sizeStart)},
        {"SizeEnd", Num(p.sizeEnd)},
        {"SizeVar", Num(p.sizeVar)},
        {"SpinStart", Num(p.spinStart)},
        {"SpinEnd", Num(p.spinEnd)},
        {"SpinVar", Num(p.spinVar)},
    };
    AppendColours(attrs, p);
    attrs.insert(attrs.end(), {{"ColorVar", Num(p.colourVar)}, {"AlphaVar", Num(p.alphaVar)}});
    return RootXml(attrs);
}

struct Psb {
    const char* tex = "graph\\city\\weather\\sunbeam.png";
    int blend = 0, emission = 10;
    double lifetime = -1, lifeMin = 1, lifeMax = 1, direction = 0, spread = 0;
    double widthMin = 20, widthMax = 20, lengthMin = 100, lengthMax = 100, radiusMin = 0, radiusMax = 0;
    double widenMin = 1, widenMax = 1, lScaleMin = 1, lScaleMax = 1, wScaleMin = 1, wScaleMax = 1, appearing = 0.2;
    double rotMin = 0, rotMax = 0, accelMin = 0, accelMax = 0;
    double r0 = 1, g0 = 1, b0 = 1, a0 = 1, r1 = 1, g1 = 1, b1 = 1, a1 = 0, colourVar = 0, alphaVar = 0;
};

std::string PsbXml(const Psb& p) {
    std::vector<std::pair<const char*, std::string>> attrs = {
        {"Tex", p.tex},
        {"BlendMode", std::to_string(p.blend)},
        {"nEmission", std::to_string(p.emission)},
        {"Tx", "0"},
        {"Ty", "0"},
        {"Lifetime", Num(p.lifetime)},
        {"ParticleLifeMin", Num(p.lifeMin)},
        {"ParticleLifeMax", Num(p.lifeMax)},
        {"Direction", Num(p.direction)},
        {"Spread", Num(p.spread)},
        {"BeamWidthMin", Num(p.widthMin)},
        {"BeamWidthMax", Num(p.widthMax)},
        {"BeamLengthMin", Num(p.lengthMin)},
        {"BeamLengthMax", Num(p.lengthMax)},
        {"SpawnRadiusMin", Num(p.radiusMin)},
        {"SpawnRadiusMax", Num(p.radiusMax)},
        {"BeamEndWidenMin", Num(p.widenMin)},
        {"BeamEndWidenMax", Num(p.widenMax)},
        {"BeamLScaleMin", Num(p.lScaleMin)},
        {"BeamLScaleMax", Num(p.lScaleMax)},
        {"BeamWScaleMin", Num(p.wScaleMin)},
        {"BeamWScaleMax", Num(p.wScaleMax)},
        {"AppearingInterval", Num(p.appearing)},
        {"StartRotVelMin", Num(p.rotMin)},
        {"StartRotVelMax", Num(p.rotMax)},
        {"RotAccelMin", Num(p.accelMin)},
        {"RotAccelMax", Num(p.accelMax)},
        {"ColorVar", Num(p.colourVar)},
        {"AlphaVar", Num(p.alphaVar)},
    };
    AppendColours(attrs, p);
    return RootXml(attrs);
}

// A cloud: soft puffs born around the emitter that drift right and fade, so it keeps its shape.
Psi Cloud(int n) {
    static const char* const tex[4] = {"graph\\city\\weather\\cloud_1.png", "graph\\city\\weather\\cloud_2.png",
                                       "graph\\city\\weather\\cloud_3.png", "graph\\city\\weather\\cloud_4.png"};
    return {.sprite = {tex[n], 256, 128}, .emission = 2, .lifeMin = 9, .lifeMax = 13, .direction = Pi / 2,
            .spread = 0.3, .speedMin = 2, .speedMax = 6, .originX = 110, .originY = 14, .fadeIn = 3, .fadeOut = 3,
            .sizeStart = 0.7, .sizeEnd = 1.1, .sizeVar = 0.4, .a0 = 0.85, .a1 = 0.85, .alphaVar = 0.2};
}

// A taken ghost bursts into golden sparkles.
const Psi GhostBurst{.blend = 0, .emission = 300, .lifetime = 0.15, .lifeMin = 0.5, .lifeMax = 0.9,
                     .spread = 2 * Pi, .speedMin = 60, .speedMax = 160, .gravityMin = 40, .gravityMax = 80,
                     .originX = 10, .originY = 10, .sizeStart = 0.9, .sizeEnd = 0.2, .sizeVar = 0.3, .r0 = 1,
                     .g0 = 0.95, .b0 = 0.6, .r1 = 1, .g1 = 0.7, .b1 = 0.2, .a1 = 0};

// A coin's sparkle where it lands: the ghost's burst, shorter, slower and without its fall.
Psi CoinSparkle() {
    Psi p = GhostBurst;
    p.lifetime = 0.25;
    p.emission = 60;
    p.lifeMin = 0.3;
    p.lifeMax = 0.6;
    p.speedMin = 20;
    p.speedMax = 70;
    p.gravityMin = p.gravityMax = 0;
    p.sizeStart = 0.6;
    return p;
}

}  // namespace

bool GenerateDemoCityEffects(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string dir = "graph\\city\\effects\\";
    for (int n = 0; n < 4; ++n) files.push_back({dir + "cloud_" + std::to_string(n + 1) + ".psi", PsiXml(Cloud(n))});
    const std::pair<std::string, Psi> particles[] = {
        // The cloud tower's puffs, one short burst each second.
        {dir + "cloud_generator.psi",
         {.sprite = Cloud(1).sprite, .emission = 15, .lifetime = 0.2, .lifeMin = 3, .lifeMax = 5, .direction = 0.4,
          .spread = 0.6, .speedMin = 20, .speedMax = 40, .originX = 6, .originY = 6, .fadeIn = 0.3, .fadeOut = 1.5,
          .sizeStart = 0.15, .sizeEnd = 0.6, .sizeVar = 0.3, .a0 = 0.85, .a1 = 0.85, .alphaVar = 0.2}},
        {dir + "fog.psi",
         {.sprite = {"graph\\city\\weather\\fog.png", 256, 128}, .emission = 3, .lifeMin = 8, .lifeMax = 12,
          .direction = Pi / 2, .spread = 0.5, .speedMin = 3, .speedMax = 8, .originX = 480, .originY = 30,
          .fadeIn = 3, .fadeOut = 3, .sizeStart = 1.5, .sizeEnd = 2.2, .a0 = 0.7, .a1 = 0.7}},
        {dir + "boiler_smoke.psi",
         {.sprite = {"graph\\city\\weather\\smoke.png", 64, 64}, .emission = 6, .lifeMin = 3, .lifeMax = 4.5,
          .direction = 0.25, .spread = 0.4, .speedMin = 25, .speedMax = 40, .gravityMin = -8, .gravityMax = -4,
          .originX = 5, .originY = 2, .fadeIn = 0.3, .fadeOut = 2, .sizeStart = 0.3, .sizeEnd = 1.1,
          .spinStart = 0.3, .spinEnd = 0.1, .spinVar = 1, .r0 = 0.85, .g0 = 0.85, .b0 = 0.85, .a0 = 0.8,
          .r1 = 0.95, .g1 = 0.95, .b1 = 0.95, .a1 = 0.3}},
        // Screen-wide effects of the sunlight set, emitted along a line above the screen.
        {dir + "rain.psi",
         {.sprite = {"graph\\city\\weather\\raindrop.png", 8, 32}, .emission = 160, .lifeMin = 1.0, .lifeMax = 1.2,
          .direction = Pi, .speedMin = 750, .speedMax = 900, .originX = 560, .originY = 20, .sizeStart = 0.8,
          .sizeEnd = 1.0, .sizeVar = 0.5, .a0 = 0.75, .a1 = 0.75, .alphaVar = 0.4}},
        {dir + "snow.psi",
         {.sprite = {"graph\\city\\weather\\snowflake.png", 32, 32}, .emission = 40, .lifeMin = 10, .lifeMax = 13,
          .direction = Pi, .spread = 0.6, .speedMin = 50, .speedMax = 90, .originX = 560, .originY = 20,
          .fadeOut = 1, .sizeStart = 0.35, .sizeEnd = 0.6, .sizeVar = 0.6, .spinStart = 0.5, .spinEnd = 1.5,
          .spinVar = 1, .a0 = 0.95, .a1 = 0.95}},
        // Yellow leaves tinted from gold to rust.
        {dir + "leaves.psi",
         {.sprite = {"graph\\city\\weather\\leaf_3.png", 32, 32}, .emission = 6, .lifeMin = 8, .lifeMax = 11,
          .direction = 2.6, .spread = 0.8, .speedMin = 60, .speedMax = 100, .tangentialMin = -10,
          .tangentialMax = 10, .originX = 600, .originY = 20, .fadeOut = 1, .sizeStart = 0.8, .sizeEnd = 1.1,
          .sizeVar = 0.5, .spinStart = 1, .spinEnd = 3, .spinVar = 1, .r0 = 1, .g0 = 0.9, .b0 = 0.6, .r1 = 0.9,
          .g1 = 0.45, .b1 = 0.25, .colourVar = 1}},
        // A coin ghost: a few overlapping copies of the ghost that breathe in and out as they rise a little,
        // so it hovers and shimmers while its flag is on and melts away when stopped.
        {dir + "coin_ghost.psi",
         {.sprite = {"graph\\city\\coin_ghost.png", 64, 76}, .emission = 2, .lifeMin = 1.6, .lifeMax = 1.8,
          .speedMin = 3, .speedMax = 6, .originX = 2, .originY = 2, .fadeIn = 0.6, .fadeOut = 0.6, .a0 = 0.8,
          .a1 = 0.8}},
        {"graph\\city\\random_coin_appears.psi", GhostBurst},
        {"graph\\pyramid\\coins.psi", CoinSparkle()},
    };
    for (const auto& [name, psi] : particles) files.push_back({name, PsiXml(psi)});
    const std::pair<std::string, Psb> beams[] = {
        // Sunlight: broad, faint rays falling down and to the left from above the screen.
        {dir + "sunlight.psb",
         {.emission = 1, .lifeMin = 6, .lifeMax = 9, .direction = -2.0, .spread = 0.6, .widthMin = 60,
          .widthMax = 120, .lengthMin = 700, .lengthMax = 900, .radiusMax = 20, .widenMin = 1.5, .widenMax = 2.5,
          .lScaleMax = 1.1, .wScaleMax = 1.2, .appearing = 0.35, .rotMin = -0.02, .rotMax = 0.02, .g0 = 0.95,
          .b0 = 0.75, .a0 = 0.18, .g1 = 0.9, .b1 = 0.7, .alphaVar = 0.4}},
        // A bought building appears in a fan of golden rays.
        {"graph\\city\\building_appears.psb",
         {.emission = 40, .lifetime = 0.6, .lifeMin = 0.8, .lifeMax = 1.4, .direction = Pi / 2, .spread = 2 * Pi,
          .widthMin = 10, .widthMax = 24, .lengthMin = 80, .lengthMax = 160, .radiusMin = 10, .radiusMax = 30,
          .widenMin = 2, .widenMax = 3, .lScaleMin = 1.2, .lScaleMax = 1.6, .wScaleMin = 0.8, .rotMin = -0.3,
          .rotMax = 0.3, .g0 = 0.9, .b0 = 0.5, .a0 = 0.8, .g1 = 0.8, .b1 = 0.3}},
    };
    for (const auto& [name, psb] : beams) files.push_back({name, PsbXml(psb)});
    bool ok = true;
    for (const auto& [name, text] : files) ok = WriteDemoText(out, name, text) && ok;
    return ok;
}
