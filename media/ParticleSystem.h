// ParticleSystem.h: sprite particle effects and their descriptions.
//
// CParticleSystemInfo is one ".psi" description (root "ps", every value an attribute), owned by the
// resource cache with the picture it names. CParticleSystem is one running effect: an emitter that spawns
// textured quads at a rate, moves them under gravity and radial and tangential acceleration, and lets
// their size, spin, colour and alpha change over their life, with optional fades at both ends. Particles
// live in a fixed pool of 1500 nodes; nothing is allocated after construction.
//
// CSpriteEmitterInfo (".psi"-like, resource kind "cpsparam") is loaded and cached but drives nothing.
//
// Random draws come from the engine's Random_Float (Effect_RandomFloat), one per range in a fixed order,
// so a seeded engine replays an effect exactly.
#pragma once

#include "media/EffectSupport.h"
#include "media/NodePool.h"

class CParticleSystemInfo : public CEffectInfo {
public:
    // Reads the description through the cache's text loader and asks the cache for its picture. A missing
    // file or texture is reported in a message box; a malformed file fails silently.
    bool Load(const char* fileName);

    int ParticleHotX = 0, ParticleHotY = 0;
    int ParticleWidth = 0, ParticleHeight = 0;
    int bRelative = 0;
    float SpeedMin = 0, SpeedMax = 0;
    float GravityMin = 0, GravityMax = 0;
    float RadialAccelMin = 0, RadialAccelMax = 0;
    float TangentialAccelMin = 0, TangentialAccelMax = 0;
    float OriginXAmplitude = 2, OriginYAmplitude = 2;
    float InitialDistMin = 0, InitialDistMax = 0;
    float FadeIn = 0, FadeOut = 0;
    float SizeStart = 0, SizeEnd = 0, SizeVar = 0;
    float SpinStart = 0, SpinEnd = 0, SpinVar = 0;
};

class CSpriteEmitterInfo {
public:
    // The same reading rules as CParticleSystemInfo, without a texture and without messages.
    bool Load(const char* fileName);

    int nEmission = 0;
    float Lifetime = 0, ParticleLifeMin = 0, ParticleLifeMax = 0, Direction = 0, Spread = 0;
    int bRelative = 0, bAlwaysMoveParticles = 0;
    float SpeedMin = 0, SpeedMax = 0, GravityMin = 0, GravityMax = 0;
    float RadialAccelMin = 0, RadialAccelMax = 0, TangentialAccelMin = 0, TangentialAccelMax = 0;
    float OriginXAmplitude = 2, OriginYAmplitude = 2, InitialDistMin = 0, InitialDistMax = 0;
    float ScaleStart = 0, ScaleEnd = 0, ScaleVar = 0, SpinStart = 0, SpinEnd = 0, SpinVar = 0;
    float AlphaMultiplierStart = 0, AlphaMultiplierEnd = 0, AlphaVar = 0;
};

struct CParticle {
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float gravity = 0, radialAccel = 0, tangentialAccel = 0;
    float spin = 0, spinRate = 0;
    float size = 0, sizeRate = 0;
    float r = 0, g = 0, b = 0, a = 0;
    float rRate = 0, gRate = 0, bRate = 0, aRate = 0;
    float age = 0, terminalAge = 0;
};

class CParticleSystem {
public:
    static constexpr unsigned MaxParticles = 1500;
    static constexpr float Endless = -1.0f;
    static constexpr float Stopped = -2.0f;

    CParticleSystem();
    ~CParticleSystem();
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    // Binds a description and leaves the system stopped and empty; a null description is refused and the
    // system stays unbound (it then emits and draws nothing and is dead).
    bool Init(CParticleSystemInfo* info);
    void Fire();
    void FireAt(float x, float y);
    // kill also drops the live particles at once.
    void Stop(bool kill = false);
    // moveParticles carries the live particles along; otherwise new particles spawn along the move,
    // except while stopped, when the system jumps without a streak.
    void MoveTo(float x, float y, bool moveParticles = false);
    void Update(float dt);
    // The alpha factor fades the whole effect; nothing is drawn at 0.
    void Render(double alphaFactor = 1.0) const;
    bool IsDead() const;

    const CParticleSystemInfo* Info() const { return info_; }
    // The bound description itself (the cache's), for the few effects that reshape it while they run.
    CParticleSystemInfo* Info() { return info_; }
    bool IsBound() const { return bound_; }
    float Age() const { return age_; }
    int Alive() const { return alive_; }
    float X() const { return x_; }
    float Y() const { return y_; }
    const CNodePool<CParticle>& Particles() const { return pool_; }

    double alphaScale = 1.0;  // multiplies every start and end alpha
    float drawOffsetX = 0, drawOffsetY = 0;
    float sizeScale = 1.0f;
    float positionScale = 1.0f;

private:
    void Spawn(CParticle& p);

    CParticleSystemInfo* info_ = nullptr;
    bool bound_ = false;
    float age_ = Stopped;
    float residue_ = 0;
    float prevX_ = 0, prevY_ = 0;
    float x_ = 0, y_ = 0;
    int alive_ = 0;
    CNodePool<CParticle> pool_{MaxParticles};
};

// A whole count of elements to emit out of a fractional need: truncated toward zero, held within
// +-limit, and 0 for a need that is not a number (a broken frame time). Shared with the beams.
int EmissionCount(float needed, int limit);
// This frame's count for an emitter of `perSecond` at `age` (negative: endless) out of `lifetime`: the
// emission stops exactly at the end of its life, and only the fraction carries over in `residue` (what a
// full pool skips is dropped). Shared with the beams.
int TakeEmission(float dt, float age, float lifetime, int perSecond, float& residue, int limit);
// Spawns count new elements into the pool while it and the limit leave room, each counted in alive.
// Shared with the beams.
template <class T, class Spawn>
void EmitInto(CNodePool<T>& pool, int count, int& alive, int limit, Spawn spawn) {
    for (int j = 0; j < count && alive < limit; ++j) {
        T* element = pool.Alloc();
        if (!element) break;
        spawn(*element);
        ++alive;
    }
}
// A finite emitter's age after a frame: stopped once it reaches its lifetime; an endless or stopped one
// (negative) stays as it is. Shared with the beams.
void AdvanceEmitterAge(float& age, float dt, float lifetime);
