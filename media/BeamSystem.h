// BeamSystem.h: light rays and similar streaks (CBeamInfo, CBeamSystem).
//
// Each beam is one textured trapezoid that starts at a spawn radius from the system's origin and points
// outward along its angle; beams fade in, grow or shrink in length and width, turn with a speed and an
// acceleration, change colour and fade over their life. The description is a ".psb" file (root "ps",
// every value an attribute), owned by the resource cache with the picture it names. Beams live in a fixed
// pool of 1500 nodes and are drawn relative to the origin; nothing is allocated after construction.
//
// Random draws come from the engine's Random_Float (Effect_RandomFloat) in a fixed order.
#pragma once

#include "media/EffectSupport.h"
#include "media/NodePool.h"

class CBeamInfo : public CEffectInfo {
public:
    // Any failure (missing file, parse error, missing value, no texture) fails without a message.
    bool Load(const char* fileName);

    float Tx = 0, Ty = 0;
    float BeamWidthMin = 0, BeamWidthMax = 0;
    float BeamLengthMin = 0, BeamLengthMax = 0;
    float SpawnRadiusMin = 0, SpawnRadiusMax = 0;
    float BeamEndWidenMin = 0, BeamEndWidenMax = 0;
    float BeamLScaleMin = 0, BeamLScaleMax = 0;
    float BeamWScaleMin = 0, BeamWScaleMax = 0;
    float AppearingInterval = 0;
    float StartRotVelMin = 0, StartRotVelMax = 0;
    float RotAccelMin = 0, RotAccelMax = 0;
};

struct CBeam {
    float rotSpeed = 0, rotAccel = 0, angle = 0;
    float spawnRadius = 0;
    float width = 0, endWidth = 0, widthRate = 0, endWidthRate = 0;
    float length = 0, lengthRate = 0;
    float r = 0, g = 0, b = 0, a = 0;
    float dr = 0, dg = 0, db = 0, da = 0;
    float startAlpha = 0;
    float age = 0, appearTime = 0, fadeTime = 0, life = 0;
};

class CBeamSystem {
public:
    static constexpr unsigned MaxBeams = 1500;

    CBeamSystem();
    ~CBeamSystem();
    CBeamSystem(const CBeamSystem&) = delete;
    CBeamSystem& operator=(const CBeamSystem&) = delete;

    // Binds a description, stopped and empty, the origin at its (Tx, Ty); a null one is refused and the
    // system stays unbound (it then emits and draws nothing and is finished).
    bool SetInfo(CBeamInfo* info);
    void Fire();
    void FireAt(float x, float y);
    void Stop(bool kill = false);
    void Update(float dt);
    // The alpha factor fades every beam; nothing is drawn at 0 or while hidden.
    void Render(double alphaFactor = 1.0) const;
    bool IsFinished() const;

    const CBeamInfo* Info() const { return info_; }
    float Age() const { return age_; }
    int Alive() const { return alive_; }
    const CNodePool<CBeam>& Beams() const { return pool_; }

    bool hidden = false;
    float originX = 0, originY = 0;

private:
    void SpawnBeam(CBeam& beam);
    void UpdateBeam(CBeam& beam, float dt) const;
    void RenderBeam(const CBeam& beam, double alphaFactor) const;

    CBeamInfo* info_ = nullptr;
    bool bound_ = false;
    float age_ = -2.0f;
    float residue_ = 0;
    int alive_ = 0;
    CNodePool<CBeam> pool_{MaxBeams};
};
