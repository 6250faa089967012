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

std::string PsiXml(const Psi& p) {
    const std::vector<std::pair<const char*, std::string>> attrs = {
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
        {"ColorStartR", Num(p.r0)},
        {"ColorStartG", Num(p.g0)},
        {"ColorStartB", Num(p.b0)},
        {"ColorStartA", Num(p.a0)},
        {"ColorEndR", Num(p.r1)},
        {"ColorEndG", Num(p.g1)},
        {"ColorEndB", Num(p.b1)},
        {"ColorEndA", Num(p.a1)},
        {"ColorVar", Num(p.colourVar)},
        {"AlphaVar", Num(p.alphaVar)},
    };
    std::string xml = "<?xml version=\"1.0\" ?>\n<ps";
    for (const auto& [name, value] : attrs) xml += std::string("\n    ") + name + "=\"" + value + "\"";
    return xml + " />\n";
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
    const std::vector<std::pair<const char*, std::string>> attrs = {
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
        {"ColorStartR", Num(p.r0)},
        {"ColorStartG", Num(p.g0)},
        {"ColorStartB", Num(p.b0)},
        {"ColorStartA", Num(p.a0)},
        {"ColorEndR", Num(p.r1)},
        {"ColorEndG", Num(p.g1)},
        {"ColorEndB", Num(p.b1)},
        {"ColorEndA", Num(p.a1)},
    };
    std::string xml = "<?xml version=\"1.0\" ?>\n<ps";
    for (const auto& [name, value] : attrs) xml += std::string("\n    ") + name + "=\"" + value + "\"";
    return xml + " />\n";
}

// A cloud: soft puffs born around the emitter that drift right and fade, so it keeps its shape.
Psi Cloud(int n) {
    Psi p;
    static const char* const tex[4] = {"graph\\city\\weather\\cloud_1.png", "graph\\city\\weather\\cloud_2.png",
                                       "graph\\city\\weather\\cloud_3.png", "graph\\city\\weather\\cloud_4.png"};
    p.sprite = {tex[n], 256, 128};
    p.emission = 2;
    p.lifeMin = 9;
    p.lifeMax = 13;
    p.direction = Pi / 2;
    p.spread = 0.3;
    p.speedMin = 2;
    p.speedMax = 6;
    p.originX = 110;
    p.originY = 14;
    p.fadeIn = 3;
    p.fadeOut = 3;
    p.sizeStart = 0.7;
    p.sizeEnd = 1.1;
    p.sizeVar = 0.4;
    p.a0 = p.a1 = 0.85;
    p.alphaVar = 0.2;
    return p;
}

}  // namespace

bool GenerateDemoCityEffects(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string dir = "graph\\city\\effects\\";
    for (int n = 0; n < 4; ++n) files.push_back({dir + "cloud_" + std::to_string(n + 1) + ".psi", PsiXml(Cloud(n))});
    {
        // The cloud tower's puffs, one short burst each second.
        Psi p = Cloud(1);
        p.lifetime = 0.2;
        p.emission = 15;
        p.lifeMin = 3;
        p.lifeMax = 5;
        p.direction = 0.4;
        p.spread = 0.6;
        p.speedMin = 20;
        p.speedMax = 40;
        p.originX = p.originY = 6;
        p.fadeIn = 0.3;
        p.fadeOut = 1.5;
        p.sizeStart = 0.15;
        p.sizeEnd = 0.6;
        p.sizeVar = 0.3;
        files.push_back({dir + "cloud_generator.psi", PsiXml(p)});
    }
    {
        Psi p;
        p.sprite = {"graph\\city\\weather\\fog.png", 256, 128};
        p.emission = 3;
        p.lifeMin = 8;
        p.lifeMax = 12;
        p.direction = Pi / 2;
        p.spread = 0.5;
        p.speedMin = 3;
        p.speedMax = 8;
        p.originX = 480;
        p.originY = 30;
        p.fadeIn = 3;
        p.fadeOut = 3;
        p.sizeStart = 1.5;
        p.sizeEnd = 2.2;
        p.a0 = p.a1 = 0.7;
        files.push_back({dir + "fog.psi", PsiXml(p)});
    }
    {
        Psi p;
        p.sprite = {"graph\\city\\weather\\smoke.png", 64, 64};
        p.emission = 6;
        p.lifeMin = 3;
        p.lifeMax = 4.5;
        p.direction = 0.25;
        p.spread = 0.4;
        p.speedMin = 25;
        p.speedMax = 40;
        p.gravityMin = -8;
        p.gravityMax = -4;
        p.originX = 5;
        p.originY = 2;
        p.fadeIn = 0.3;
        p.fadeOut = 2;
        p.sizeStart = 0.3;
        p.sizeEnd = 1.1;
        p.spinStart = 0.3;
        p.spinEnd = 0.1;
        p.spinVar = 1;
        p.r0 = p.g0 = p.b0 = 0.85;
        p.r1 = p.g1 = p.b1 = 0.95;
        p.a0 = 0.8;
        p.a1 = 0.3;
        files.push_back({dir + "boiler_smoke.psi", PsiXml(p)});
    }
    {
        // Screen-wide effects of the sunlight set, emitted along a line above the screen.
        Psi rain;
        rain.sprite = {"graph\\city\\weather\\raindrop.png", 8, 32};
        rain.emission = 160;
        rain.lifeMin = 1.0;
        rain.lifeMax = 1.2;
        rain.direction = Pi;
        rain.speedMin = 750;
        rain.speedMax = 900;
        rain.originX = 560;
        rain.originY = 20;
        rain.sizeStart = 0.8;
        rain.sizeEnd = 1.0;
        rain.sizeVar = 0.5;
        rain.a0 = rain.a1 = 0.75;
        rain.alphaVar = 0.4;
        files.push_back({dir + "rain.psi", PsiXml(rain)});
        Psi snow;
        snow.sprite = {"graph\\city\\weather\\snowflake.png", 32, 32};
        snow.emission = 40;
        snow.lifeMin = 10;
        snow.lifeMax = 13;
        snow.direction = Pi;
        snow.spread = 0.6;
        snow.speedMin = 50;
        snow.speedMax = 90;
        snow.originX = 560;
        snow.originY = 20;
        snow.fadeOut = 1;
        snow.sizeStart = 0.35;
        snow.sizeEnd = 0.6;
        snow.sizeVar = 0.6;
        snow.spinStart = 0.5;
        snow.spinEnd = 1.5;
        snow.spinVar = 1;
        snow.a0 = snow.a1 = 0.95;
        files.push_back({dir + "snow.psi", PsiXml(snow)});
        Psi leaves;
        leaves.sprite = {"graph\\city\\weather\\leaf_3.png", 32, 32};
        leaves.emission = 6;
        leaves.lifeMin = 8;
        leaves.lifeMax = 11;
        leaves.direction = 2.6;
        leaves.spread = 0.8;
        leaves.speedMin = 60;
        leaves.speedMax = 100;
        leaves.tangentialMin = -10;
        leaves.tangentialMax = 10;
        leaves.originX = 600;
        leaves.originY = 20;
        leaves.fadeOut = 1;
        leaves.sizeStart = 0.8;
        leaves.sizeEnd = 1.1;
        leaves.sizeVar = 0.5;
        leaves.spinStart = 1;
        leaves.spinEnd = 3;
        leaves.spinVar = 1;
        // Yellow leaves tinted from gold to rust.
        leaves.r0 = 1;
        leaves.g0 = 0.9;
        leaves.b0 = 0.6;
        leaves.r1 = 0.9;
        leaves.g1 = 0.45;
        leaves.b1 = 0.25;
        leaves.colourVar = 1;
        files.push_back({dir + "leaves.psi", PsiXml(leaves)});
    }
    {
        // A coin ghost: a few overlapping copies of the ghost that breathe in and out as they rise a
        // little, so it hovers and shimmers while its flag is on and melts away when stopped.
        Psi p;
        p.sprite = {"graph\\city\\coin_ghost.png", 64, 76};
        p.emission = 2;
        p.lifeMin = 1.6;
        p.lifeMax = 1.8;
        p.speedMin = 3;
        p.speedMax = 6;
        p.originX = 2;
        p.originY = 2;
        p.fadeIn = 0.6;
        p.fadeOut = 0.6;
        p.a0 = p.a1 = 0.8;
        files.push_back({dir + "coin_ghost.psi", PsiXml(p)});
    }
    {
        // A taken ghost bursts into golden sparkles.
        Psi p;
        p.blend = 0;
        p.lifetime = 0.15;
        p.emission = 300;
        p.lifeMin = 0.5;
        p.lifeMax = 0.9;
        p.spread = 2 * Pi;
        p.speedMin = 60;
        p.speedMax = 160;
        p.gravityMin = 40;
        p.gravityMax = 80;
        p.originX = p.originY = 10;
        p.sizeStart = 0.9;
        p.sizeEnd = 0.2;
        p.sizeVar = 0.3;
        p.r0 = 1;
        p.g0 = 0.95;
        p.b0 = 0.6;
        p.r1 = 1;
        p.g1 = 0.7;
        p.b1 = 0.2;
        p.a1 = 0;
        files.push_back({"graph\\city\\random_coin_appears.psi", PsiXml(p)});
        // A coin's sparkle where it lands.
        p.lifetime = 0.25;
        p.emission = 60;
        p.lifeMin = 0.3;
        p.lifeMax = 0.6;
        p.speedMin = 20;
        p.speedMax = 70;
        p.gravityMin = p.gravityMax = 0;
        p.sizeStart = 0.6;
        files.push_back({"graph\\pyramid\\coins.psi", PsiXml(p)});
    }
    {
        // Sunlight: broad, faint rays falling down and to the left from above the screen.
        Psb p;
        p.emission = 1;
        p.lifeMin = 6;
        p.lifeMax = 9;
        p.direction = -2.0;
        p.spread = 0.6;
        p.widthMin = 60;
        p.widthMax = 120;
        p.lengthMin = 700;
        p.lengthMax = 900;
        p.radiusMax = 20;
        p.widenMin = 1.5;
        p.widenMax = 2.5;
        p.lScaleMax = 1.1;
        p.wScaleMax = 1.2;
        p.appearing = 0.35;
        p.rotMin = -0.02;
        p.rotMax = 0.02;
        p.g0 = 0.95;
        p.b0 = 0.75;
        p.a0 = 0.18;
        p.g1 = 0.9;
        p.b1 = 0.7;
        p.alphaVar = 0.4;
        files.push_back({dir + "sunlight.psb", PsbXml(p)});
        // A bought building appears in a fan of golden rays.
        Psb a;
        a.lifetime = 0.6;
        a.emission = 40;
        a.lifeMin = 0.8;
        a.lifeMax = 1.4;
        a.direction = Pi / 2;
        a.spread = 2 * Pi;
        a.widthMin = 10;
        a.widthMax = 24;
        a.widenMin = 2;
        a.widenMax = 3;
        a.lengthMin = 80;
        a.lengthMax = 160;
        a.radiusMin = 10;
        a.radiusMax = 30;
        a.lScaleMin = 1.2;
        a.lScaleMax = 1.6;
        a.wScaleMin = 0.8;
        a.rotMin = -0.3;
        a.rotMax = 0.3;
        a.g0 = 0.9;
        a.b0 = 0.5;
        a.a0 = 0.8;
        a.g1 = 0.8;
        a.b1 = 0.3;
        files.push_back({"graph\\city\\building_appears.psb", PsbXml(a)});
    }
    bool ok = true;
    for (const auto& [name, text] : files) ok = WriteDemoText(out, name, text) && ok;
    return ok;
}
