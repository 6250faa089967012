// ParticleSystem.cpp: loading particle descriptions, emitting, moving and drawing particles.
#include "media/ParticleSystem.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "media/EffectSupport.h"
#include "media/Picture.h"
#include "platform/MessageBox.h"
#include "engine/hge.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

namespace {

// Runs one emitter from a loaded description to drawn quads. Init keeps a pointer to the
// description without copying it, so the description must outlive the system. Fire or FireAt then
// starts the emitter's age. Each Update moves and retires the live particles, emits new ones
// between the previous and current emitter position, and finally closes that stretch and advances
// the age. Render only reads the particles, so drawing twice changes nothing. The pool and alive_
// describe the same set and have to change together.
constexpr float HalfPi = 1.57079632679489661923f;

// The keys of a sprite emitter's motion, spin and spawn spread, which the particle descriptions and the
// sprite-emitter descriptions both carry under the same names.
template <class D>
bool ReadMotionKeys(const TiXmlElement* root, D& d) {
    // The two description classes share no base holding these fields, so the template binds to
    // them by member name, and a renamed field must be renamed in both.
    return ReadEffectFloats(root, {
                                      {"SpeedMin", &d.SpeedMin, true, 0},
                                      {"SpeedMax", &d.SpeedMax, true, 0},
                                      {"GravityMin", &d.GravityMin, true, 0},
                                      {"GravityMax", &d.GravityMax, true, 0},
                                      {"RadialAccelMin", &d.RadialAccelMin, true, 0},
                                      {"RadialAccelMax", &d.RadialAccelMax, true, 0},
                                      {"TangentialAccelMin", &d.TangentialAccelMin, true, 0},
                                      {"TangentialAccelMax", &d.TangentialAccelMax, true, 0},
                                      {"SpinStart", &d.SpinStart, true, 0},
                                      {"SpinEnd", &d.SpinEnd, true, 0},
                                      {"SpinVar", &d.SpinVar, true, 0},
                                      {"InitialDistMin", &d.InitialDistMin, false, 0},
                                      {"InitialDistMax", &d.InitialDistMax, false, 0},
                                      {"OriginXAmplitude", &d.OriginXAmplitude, false, 2},
                                      {"OriginYAmplitude", &d.OriginYAmplitude, false, 2},
                                  });
}

}  // namespace

int EmissionCount(float needed, int limit) {
    if (!(needed == needed)) return 0;
    if (needed >= float(limit)) return limit;
    if (needed <= -float(limit)) return -limit;
    return int(needed);
}

// At 120 per second, a 0.02 s frame with a residue of 0.3 needs 2.7: two are emitted and 0.7 is
// kept. At age 0.99 of a 1 s life only 0.01 s counts. The age must be the one from before this
// frame, so this runs ahead of AdvanceEmitterAge. A need that is not finite clears the residue,
// since otherwise one bad frame would spoil all later ones.
int TakeEmission(float dt, float age, float lifetime, int perSecond, float& residue, int limit) {
    const float emitTime = age < 0 ? dt : std::min(dt, lifetime - age);
    const float needed = emitTime * float(perSecond) + residue;
    residue = std::isfinite(needed) ? needed - std::trunc(needed) : 0.0f;
    return EmissionCount(needed, limit);
}

// With a lifetime of 0, the first update after firing emits nothing and stops the emitter here.
void AdvanceEmitterAge(float& age, float dt, float lifetime) {
    if (!(age >= 0)) return;
    age += dt;
    if (age >= lifetime) age = CParticleSystem::Stopped;
}

// ---------------------------------------------------------------------------------------------------------
// Descriptions
// ---------------------------------------------------------------------------------------------------------

bool CParticleSystemInfo::Load(const char* fileName) {
    if (!fileName) return false;
    // The document owns the tree that root points into, so it has to live until the last attribute
    // is read.
    TiXmlDocument doc;
    bool missing = false;
    const TiXmlElement* root = LoadEffectRoot(doc, fileName, &missing);
    if (missing) plat::ShowMessageBox(fileName, "Cannot find particle", plat::MB_ICONERROR);
    if (!root) return false;

    CParticleSystemInfo& d = *this;
    // The chain ends at the first group that fails, so a failed load can leave some fields already
    // overwritten.
    const bool values =
        ReadSharedKeys(root) &&
        ReadEffectFloats(root, {
                                   {"SizeStart", &d.SizeStart, true, 0},
                                   {"SizeEnd", &d.SizeEnd, true, 0},
                                   {"SizeVar", &d.SizeVar, true, 0},
                                   {"FadeIn", &d.FadeIn, false, 0},
                                   {"FadeOut", &d.FadeOut, false, 0},
                               }) &&
        ReadMotionKeys(root, d) &&
        ReadEffectInts(root, {
                                 {"ParticleHotX", &d.ParticleHotX},
                                 {"ParticleHotY", &d.ParticleHotY},
                                 {"ParticleWidth", &d.ParticleWidth},
                                 {"ParticleHeight", &d.ParticleHeight},
                                 {"bRelative", &d.bRelative},
                             });
    if (!values) return false;

    // The texture is asked for only once all the values have been read. A missing attribute fails
    // without a message, unlike a texture that cannot be found.
    const char* tex = root->Attribute("Tex");
    if (!tex) return false;
    if (!TakeTexture(tex)) {
        plat::ShowMessageBox(tex, "Cannot find texture for particle", plat::MB_ICONERROR);
        return false;
    }
    return true;
}

bool CSpriteEmitterInfo::Load(const char* fileName) {
    TiXmlDocument doc;
    const TiXmlElement* root = LoadEffectRoot(doc, fileName);
    if (!root) return false;

    CSpriteEmitterInfo& d = *this;
    return ReadEffectFloats(root, {
                                      {"Lifetime", &d.Lifetime, true, 0},
                                      {"ParticleLifeMin", &d.ParticleLifeMin, true, 0},
                                      {"ParticleLifeMax", &d.ParticleLifeMax, true, 0},
                                      {"Direction", &d.Direction, true, 0},
                                      {"Spread", &d.Spread, true, 0},
                                      {"ScaleStart", &d.ScaleStart, true, 0},
                                      {"ScaleEnd", &d.ScaleEnd, true, 0},
                                      {"ScaleVar", &d.ScaleVar, true, 0},
                                      {"AlphaMultiplierStart", &d.AlphaMultiplierStart, true, 0},
                                      {"AlphaMultiplierEnd", &d.AlphaMultiplierEnd, true, 0},
                                      {"AlphaVar", &d.AlphaVar, true, 0},
                                  }) &&
           ReadMotionKeys(root, d) &&
           ReadEffectInts(root, {
                                    {"nEmission", &d.nEmission},
                                    {"bRelative", &d.bRelative},
                                    {"bAlwaysMoveParticles", &d.bAlwaysMoveParticles},
                                });
}

// ---------------------------------------------------------------------------------------------------------
// The running effect
// ---------------------------------------------------------------------------------------------------------

CParticleSystem::CParticleSystem() = default;

CParticleSystem::~CParticleSystem() { Stop(true); }

// A null is refused before anything changes, so an earlier binding stays in force. The size and
// position scales and the draw offsets are reset, while alphaScale keeps the caller's value.
bool CParticleSystem::Init(CParticleSystemInfo* info) {
    if (!info) return false;
    info_ = info;
    prevX_ = prevY_ = x_ = y_ = 0;
    drawOffsetX = drawOffsetY = 0;
    residue_ = 0;
    sizeScale = 1.0f;
    positionScale = 1.0f;
    pool_.Init(MaxParticles);
    alive_ = 0;
    age_ = Stopped;
    bound_ = true;
    return true;
}

// Only a lifetime of exactly -1 runs without end. Firing again while running restarts the age but
// leaves the live particles and the fractional residue as they are.
void CParticleSystem::Fire() {
    if (!bound_) return;
    age_ = info_->Lifetime == Endless ? Endless : 0.0f;
}

// Both positions are set to the same point, so the first emission does not streak from wherever
// the emitter stood before.
void CParticleSystem::FireAt(float x, float y) {
    if (!bound_) return;
    age_ = Stopped;
    prevX_ = x_ = x;
    prevY_ = y_ = y;
    Fire();
}

// Without kill the live particles go on ageing in Update, and IsDead turns true when the last one
// expires.
void CParticleSystem::Stop(bool kill) {
    age_ = Stopped;
    if (kill) {
        alive_ = 0;
        pool_.Init(MaxParticles);
    }
}

// Carrying the particles shifts the previous position by the same amount, so a pending streak
// keeps its shape. Otherwise a running emitter going from x 10 to 30 spawns its next particles
// between the two. A second move to 50 before the next Update leaves only the stretch from 30 to
// 50.
void CParticleSystem::MoveTo(float x, float y, bool moveParticles) {
    if (moveParticles) {
        const float dx = x - x_, dy = y - y_;
        for (int i = pool_.Oldest(); i != pool_.End(); i = pool_.Next(i)) {
            CParticle& p = pool_.Get(i);
            p.x += dx;
            p.y += dy;
        }
        prevX_ += dx;
        prevY_ += dy;
    } else if (age_ == Stopped) {
        prevX_ = x;
        prevY_ = y;
    } else {
        prevX_ = x_;
        prevY_ = y_;
    }
    x_ = x;
    y_ = y;
}

// The random draws follow one another in a fixed sequence, so adding, removing or reordering one
// changes every later value of a seeded run.
void CParticleSystem::Spawn(CParticle& p) {
    const CParticleSystemInfo& d = *info_;
    const float k = float(alphaScale);

    p.age = 0;
    p.terminalAge = Effect_RandomFloat(d.ParticleLifeMin, d.ParticleLifeMax);

    const float along = Effect_RandomFloat(0.0f, 1.0f);
    p.x = prevX_ + (x_ - prevX_) * along;
    p.y = prevY_ + (y_ - prevY_) * along;
    p.x += Effect_RandomFloat(-d.OriginXAmplitude, d.OriginXAmplitude);
    p.y += Effect_RandomFloat(-d.OriginYAmplitude, d.OriginYAmplitude);

    // Direction 0 points up, because the screen's y axis points down and the quarter turn is
    // subtracted. The spread is centred on the direction: a spread of 1 gives offsets from -0.5 to
    // 0.5.
    float angle = d.Direction - HalfPi + Effect_RandomFloat(0.0f, d.Spread) - d.Spread * 0.5f;
    // The added quarter turn cancels the one above, so Direction 0 now points back along the
    // emitter's path. An emitter moving right throws its particles left; one that has not moved
    // gets an angle of 0 from atan2 and throws them right.
    if (d.bRelative) angle += std::atan2(prevY_ - y_, prevX_ - x_) + HalfPi;
    const float c = std::cos(angle), s = std::sin(angle);

    const float dist = Effect_RandomFloat(d.InitialDistMin, d.InitialDistMax);
    p.x += c * dist;
    p.y += s * dist;
    const float speed = Effect_RandomFloat(d.SpeedMin, d.SpeedMax);
    p.vx = c * speed;
    p.vy = s * speed;

    p.gravity = Effect_RandomFloat(d.GravityMin, d.GravityMax);
    p.radialAccel = Effect_RandomFloat(d.RadialAccelMin, d.RadialAccelMax);
    p.tangentialAccel = Effect_RandomFloat(d.TangentialAccelMin, d.TangentialAccelMax);

    // The variation sets how far towards the end value a start may lie: start 1, end 3 and
    // variation 0.5 give sizes from 1 to 2. The rate below is taken from the drawn size, so every
    // particle still heads for the same end size.
    p.size = Effect_RandomFloat(d.SizeStart, d.SizeStart + (d.SizeEnd - d.SizeStart) * d.SizeVar);
    p.spin = Effect_RandomFloat(d.SpinStart, d.SpinStart + (d.SpinEnd - d.SpinStart) * d.SpinVar);

    d.DrawStartColour(p.r, p.g, p.b, p.a);
    p.a *= k;
    // A new particle is drawn once before its first update, so with either fade set it starts
    // invisible until Update computes its alpha.
    if (d.FadeIn > 0 || d.FadeOut > 0) p.a = 0;

    // A particle of no life dies on its next update before any rate is used; rates of 0 keep its
    // values finite meanwhile.
    const float inv = p.terminalAge > 0 ? 1.0f / p.terminalAge : 0.0f;
    p.sizeRate = (d.SizeEnd - p.size) * inv;
    p.spinRate = (d.SpinEnd - p.spin) * inv;
    p.rRate = (d.ColorEndR - p.r) * inv;
    p.gRate = (d.ColorEndG - p.g) * inv;
    p.bRate = (d.ColorEndB - p.b) * inv;
    p.aRate = (d.ColorEndA * k - p.a) * inv;
}

void CParticleSystem::Update(float dt) {
    if (!bound_) return;
    const CParticleSystemInfo& d = *info_;
    // The fades read alphaScale afresh on each update, so live particles follow a change. Without
    // fades the scale was fixed into each particle's alpha and rate by Spawn.
    const float k = float(alphaScale);
    const float a0 = d.ColorStartA * k, a1 = d.ColorEndA * k;
    const float fi = d.FadeIn, fo = d.FadeOut;
    const bool fades = fi > 0 || fo > 0;

    for (int i = pool_.Oldest(); i != pool_.End();) {
        const int next = pool_.Next(i);
        CParticle& p = pool_.Get(i);
        p.age += dt;
        // Expired particles leave before they are moved, so the code below can count on an age
        // short of the terminal age.
        if (p.age >= p.terminalAge) {
            --alive_;
            pool_.Free(i);
            i = next;
            continue;
        }

        // This becomes the unit vector from the emitter to the particle. A particle exactly on the
        // emitter keeps a zero vector, which avoids a division by zero and gives it no radial or
        // tangential push.
        float ux = p.x - x_, uy = p.y - y_;
        const float len2 = ux * ux + uy * uy;
        if (len2 > 0) {
            const float inv = 1.0f / std::sqrt(len2);
            ux *= inv;
            uy *= inv;
        }
        // The tangential direction is the radial one turned a quarter. For a particle to the right
        // of the emitter, positive radial acceleration pushes it right and positive tangential
        // acceleration pushes it down.
        p.vx += dt * (p.radialAccel * ux - p.tangentialAccel * uy);
        p.vy += dt * (p.radialAccel * uy + p.tangentialAccel * ux);
        p.vy += p.gravity * dt;

        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.spin += p.spinRate * dt;
        p.size += p.sizeRate * dt;
        p.r += p.rRate * dt;
        p.g += p.gRate * dt;
        p.b += p.bRate * dt;
        p.a += p.aRate * dt;

        if (fades) {
            const float T = p.terminalAge;
            if (fi > 0 && p.age < fi) {
                p.a = a0 * p.age / fi;
            } else if (fo > 0 && p.age > T - fo) {
                // With a life of 2, a fade-out of 0.5 and an end alpha of 0.6, age 1.75 gives 0.3.
                // Taking the smaller value keeps alpha from jumping up where the fade line starts
                // above the current one.
                p.a = std::min(p.a, a1 * (T - p.age) / fo);
            } else {
                // The middle stretch may have no length (the fades fill the whole life): its one instant
                // is the end of the fade-in.
                const float span = T - fi - fo;
                // With a life of 2 and both fades 0.5, age 1 is halfway through the middle
                // stretch.
                const float t = span > 0 ? (p.age - fi) / span : 0.0f;
                p.a = (1 - t) * a0 + t * a1;
            }
        }
        i = next;
    }

    if (age_ != Stopped) {
        // Emission follows the movement loop, so new particles keep age 0 and their spawn position
        // until the next update.
        const int n = TakeEmission(dt, age_, d.Lifetime, d.nEmission, residue_, int(MaxParticles));
        EmitInto(pool_, n, alive_, int(MaxParticles), [this](CParticle& p) { Spawn(p); });
    }

    // This must follow the emission, which spreads particles between the two positions. Without it
    // an emitter that stopped moving would keep filling its last streak.
    prevX_ = x_;
    prevY_ = y_;
    AdvanceEmitterAge(age_, dt, d.Lifetime);
}

void CParticleSystem::Render(double alphaFactor) const {
    if (!bound_ || !(alphaFactor != 0.0) || !info_->picture) return;
    const CParticleSystemInfo& d = *info_;
    const CPicture& pic = *info_->picture;
    // A negative start red selects plain white, leaving only the alpha to vary.
    const bool white = d.ColorStartR < 0;
    const bool scaled = alphaFactor != 1.0;

    hgeQuad q;
    q.tex = pic.texture;
    // Only HGE's colour and alpha mode bits pass; the z-write bit is dropped.
    q.blend = d.BlendMode & 3;
    q.v[0].tx = pic.texLeft;
    q.v[0].ty = pic.texTop;
    q.v[1].tx = pic.texRight;
    q.v[1].ty = pic.texTop;
    q.v[2].tx = pic.texRight;
    q.v[2].ty = pic.texBottom;
    q.v[3].tx = pic.texLeft;
    q.v[3].ty = pic.texBottom;
    for (hgeVertex& v : q.v) v.z = 0.0f;

    // The corners are measured from the hot spot, so scaling and spin both turn about it. A width
    // of 32 with a hot spot at 16 runs from -16 to 16.
    const float left = float(-d.ParticleHotX), top = float(-d.ParticleHotY);
    const float right = float(d.ParticleWidth - d.ParticleHotX), bottom = float(d.ParticleHeight - d.ParticleHotY);

    for (int i = pool_.Oldest(); i != pool_.End(); i = pool_.Next(i)) {
        const CParticle& p = pool_.Get(i);
        // The offset is added after scaling: x 100 at scale 0.5 with offset 10 is drawn at 60.
        const float px = p.x * positionScale + drawOffsetX;
        const float py = p.y * positionScale + drawOffsetY;
        const float size = p.size * sizeScale;

        uint32_t colour;
        const uint32_t alpha = EffectChannelByte(scaled ? alphaFactor * p.a : p.a) << 24;
        // The mask strips the top byte so that the alpha computed above is the only one.
        if (white) colour = alpha | 0x00FFFFFFu;
        else colour = alpha | (EffectColour(p.r, p.g, p.b, 0.0) & 0x00FFFFFFu);
        for (hgeVertex& v : q.v) v.col = colour;

        const float x1 = left * size, y1 = top * size, x2 = right * size, y2 = bottom * size;
        // An unspun particle gives the same corners without the sine and cosine.
        if (p.spin != 0.0f) {
            const float c = std::cos(p.spin), s = std::sin(p.spin);
            q.v[0].x = x1 * c - y1 * s + px;
            q.v[0].y = x1 * s + y1 * c + py;
            q.v[1].x = x2 * c - y1 * s + px;
            q.v[1].y = x2 * s + y1 * c + py;
            q.v[2].x = x2 * c - y2 * s + px;
            q.v[2].y = x2 * s + y2 * c + py;
            q.v[3].x = x1 * c - y2 * s + px;
            q.v[3].y = x1 * s + y2 * c + py;
        } else {
            q.v[0].x = px + x1;
            q.v[0].y = py + y1;
            q.v[1].x = px + x2;
            q.v[1].y = py + y1;
            q.v[2].x = px + x2;
            q.v[2].y = py + y2;
            q.v[3].x = px + x1;
            q.v[3].y = py + y2;
        }
        g_hge->Gfx_RenderQuad(&q);
    }
}

// Both tests are needed: a stopped emitter may still have live particles, and a running one may
// have none yet.
bool CParticleSystem::IsDead() const { return age_ == Stopped && alive_ == 0; }
