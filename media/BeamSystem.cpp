// BeamSystem.cpp: loading beam descriptions, spawning, advancing and drawing beams.
#include "media/BeamSystem.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "media/EffectSupport.h"
#include "media/ParticleSystem.h"
#include "media/Picture.h"
#include "engine/hge.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"

namespace {
// Runs a pool of light beams from a loaded description. CBeamInfo::Load fills the description from
// XML. SetInfo binds it to a system, Fire or FireAt starts emission, and each Update ages the
// living beams before it spawns new ones. Render then turns every living beam into one quad around
// the current origin. The emitter state is carried by age_ alone, while beams already in the pool
// run on independently of it until they die or Stop(true) empties the pool.
constexpr float Endless = -1.0f;
// Both markers are negative, so an emitter age counted from 0 cannot collide with them, and both
// are exact in a float, so == and != are reliable tests.
constexpr float Stopped = -2.0f;
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Description
// ---------------------------------------------------------------------------------------------------------

bool CBeamInfo::Load(const char* fileName) {
    // root points into doc, so doc has to stay alive until the last attribute has been read.
    TiXmlDocument doc;
    const TiXmlElement* root = LoadEffectRoot(doc, fileName);
    if (!root) return false;

    CBeamInfo& d = *this;
    // Tx and Ty may be absent and then become 0; all other keys are required. Reading stops at the
    // first failure, and fields filled before it keep their new values, so a description whose
    // Load returned false is only partly set.
    const bool values = ReadEffectFloats(root, {
                                                   {"Tx", &d.Tx, false, 0},
                                                   {"Ty", &d.Ty, false, 0},
                                                   {"BeamWidthMin", &d.BeamWidthMin, true, 0},
                                                   {"BeamWidthMax", &d.BeamWidthMax, true, 0},
                                                   {"BeamLengthMin", &d.BeamLengthMin, true, 0},
                                                   {"BeamLengthMax", &d.BeamLengthMax, true, 0},
                                                   {"SpawnRadiusMin", &d.SpawnRadiusMin, true, 0},
                                                   {"SpawnRadiusMax", &d.SpawnRadiusMax, true, 0},
                                                   {"BeamEndWidenMin", &d.BeamEndWidenMin, true, 0},
                                                   {"BeamEndWidenMax", &d.BeamEndWidenMax, true, 0},
                                                   {"BeamLScaleMin", &d.BeamLScaleMin, true, 0},
                                                   {"BeamLScaleMax", &d.BeamLScaleMax, true, 0},
                                                   {"BeamWScaleMin", &d.BeamWScaleMin, true, 0},
                                                   {"BeamWScaleMax", &d.BeamWScaleMax, true, 0},
                                                   {"AppearingInterval", &d.AppearingInterval, true, 0},
                                                   {"StartRotVelMin", &d.StartRotVelMin, true, 0},
                                                   {"StartRotVelMax", &d.StartRotVelMax, true, 0},
                                                   {"RotAccelMin", &d.RotAccelMin, true, 0},
                                                   {"RotAccelMax", &d.RotAccelMax, true, 0},
                                               }) &&
                        ReadSharedKeys(root);
    if (!values) return false;
    // The picture comes last, so a description with missing values never asks the cache for one.
    // tex points into doc, and TakeTexture copies the name into a std::string.
    const char* tex = root->Attribute("Tex");
    return tex && TakeTexture(tex);
}

// ---------------------------------------------------------------------------------------------------------
// The running system
// ---------------------------------------------------------------------------------------------------------

CBeamSystem::CBeamSystem() = default;

CBeamSystem::~CBeamSystem() { Stop(true); }

// The description is kept by pointer and read again on every update and draw, so it must outlive
// the binding. A null info returns before anything changes, leaving an earlier binding in force.
// Clearing residue_ keeps emission left over from the previous description out of the new one.
bool CBeamSystem::SetInfo(CBeamInfo* info) {
    if (!info) return false;
    info_ = info;
    originX = info->Tx;
    originY = info->Ty;
    alive_ = 0;
    residue_ = 0;
    pool_.Init(MaxBeams);
    age_ = Stopped;
    bound_ = true;
    return true;
}

// Restarts the emitter clock without touching the pool, so beams from an earlier firing live on
// beside the new ones.
void CBeamSystem::Fire() {
    if (!bound_) return;
    originX = info_->Tx;
    originY = info_->Ty;
    age_ = info_->Lifetime == Endless ? Endless : 0.0f;
}

void CBeamSystem::FireAt(float x, float y) {
    if (!bound_) return;
    // Fire has to run first because it puts the origin back to Tx, Ty; the other way round x and y
    // would be lost.
    Fire();
    originX = x;
    originY = y;
}

// Without kill only emission ends: Update keeps ageing the living beams, and IsFinished turns true
// once the last one has died. With kill the count and the pool are cleared together, as they must
// agree.
void CBeamSystem::Stop(bool kill) {
    age_ = Stopped;
    if (kill) {
        alive_ = 0;
        pool_.Init(MaxBeams);
    }
}

// Writes every field of the beam, so a reused pool node carries nothing over from its previous
// life. The draws are made one per statement, which fixes their order; moving a line changes what
// a given random sequence produces.
void CBeamSystem::SpawnBeam(CBeam& b) {
    const CBeamInfo& d = *info_;
    b.age = 0;
    b.life = Effect_RandomFloat(d.ParticleLifeMin, d.ParticleLifeMax);
    // AppearingInterval is a fraction of the life: with a life of 2 and an interval of 0.25 the
    // beam fades in for 0.5 and spends the remaining 1.5 moving to its end alpha.
    b.appearTime = b.life * d.AppearingInterval;
    b.fadeTime = b.life - b.appearTime;

    b.spawnRadius = Effect_RandomFloat(d.SpawnRadiusMin, d.SpawnRadiusMax);
    b.width = Effect_RandomFloat(d.BeamWidthMin, d.BeamWidthMax);
    b.endWidth = Effect_RandomFloat(d.BeamEndWidenMin, d.BeamEndWidenMax) * b.width;
    b.length = Effect_RandomFloat(d.BeamLengthMin, d.BeamLengthMax);

    // A beam of no life dies on its next update; rates of 0 keep it finite until then.
    const float inv = b.life > 0 ? 1.0f / b.life : 0.0f;
    // The scale is the size at death relative to birth. Length 100, scale 3 and life 2 give (3 -
    // 1) * 100 / 2 = 100 per second, which reaches 300 when the life ends.
    b.lengthRate = (Effect_RandomFloat(d.BeamLScaleMin, d.BeamLScaleMax) - 1.0f) * b.length * inv;
    // One draw serves both widths, so the two ends grow by the same factor and keep their ratio.
    const float w = Effect_RandomFloat(d.BeamWScaleMin, d.BeamWScaleMax) - 1.0f;
    b.widthRate = w * b.width * inv;
    b.endWidthRate = w * b.endWidth * inv;

    // Centres the spread on Direction: a Spread of 1 and a Direction of 0 give angles from -0.5 to
    // 0.5.
    b.angle = Effect_RandomFloat(0.0f, d.Spread) + d.Direction - d.Spread * 0.5f;
    b.rotSpeed = Effect_RandomFloat(d.StartRotVelMin, d.StartRotVelMax);
    b.rotAccel = Effect_RandomFloat(d.RotAccelMin, d.RotAccelMax);

    d.DrawStartColour(b.r, b.g, b.b, b.a);
    b.dr = d.ColorEndR - b.r;
    b.dg = d.ColorEndG - b.g;
    b.db = d.ColorEndB - b.b;
    b.da = d.ColorEndA - b.a;
    b.startAlpha = b.a;
    // Update spawns after its ageing loop, so a new beam can be drawn before UpdateBeam first sees
    // it. Without this it would flash at full alpha for a frame.
    if (b.appearTime > 0) b.a = 0;
}

void CBeamSystem::UpdateBeam(CBeam& b, float dt) const {
    const CBeamInfo& d = *info_;
    const float t = b.age / b.life;  // the caller keeps only beams with age < life, so life > 0
    // From the beam's own drawn start colour to the end colour.
    b.r = d.ColorEndR - (1.0f - t) * b.dr;
    b.g = d.ColorEndG - (1.0f - t) * b.dg;
    b.b = d.ColorEndB - (1.0f - t) * b.db;

    // With startAlpha 0.8, end alpha 0, appearTime 0.5 and fadeTime 1.5, alpha is 0.4 at age 0.25,
    // 0.8 at 0.5 and 0.4 again at 1.25.
    if (b.appearTime > 0 && b.age <= b.appearTime) b.a = b.startAlpha * b.age / b.appearTime;
    else if (b.fadeTime > 0) b.a = b.startAlpha + (b.age - b.appearTime) / b.fadeTime * b.da;
    else b.a = b.startAlpha + b.da;

    b.width += b.widthRate * dt;
    b.endWidth += b.endWidthRate * dt;
    b.length += b.lengthRate * dt;
    // The speed is advanced before the angle, so the turn in this step already includes this
    // step's acceleration.
    b.rotSpeed += b.rotAccel * dt;
    b.angle += b.rotSpeed * dt;
}

void CBeamSystem::Update(float dt) {
    if (!bound_) return;
    const CBeamInfo& d = *info_;
    for (int i = pool_.Oldest(); i != pool_.End();) {
        // Read before node i may be freed, so the walk never depends on the link of a node already
        // given back.
        const int next = pool_.Next(i);
        CBeam& b = pool_.Get(i);
        b.age += dt;
        if (b.life <= b.age) {
            --alive_;
            pool_.Free(i);
        } else {
            UpdateBeam(b, dt);
        }
        i = next;
    }

    if (age_ != Stopped) {
        // Runs after the ageing loop, so beams that died in this step have already lowered alive_,
        // and new ones start at age 0 without being aged by this dt.
        const int n = TakeEmission(dt, age_, d.Lifetime, d.nEmission, residue_, int(MaxBeams));
        EmitInto(pool_, n, alive_, int(MaxBeams), [this](CBeam& b) { SpawnBeam(b); });
    }
    AdvanceEmitterAge(age_, dt, d.Lifetime);
}

void CBeamSystem::RenderBeam(const CBeam& b, double alphaFactor) const {
    const CPicture& pic = *info_->picture;
    const float c = std::cos(b.angle), s = std::sin(b.angle);
    // The beam covers the stretch from r0 to r1 along its angle. The origin is added at draw time,
    // so moving it shifts beams that are already alive.
    const float r0 = b.spawnRadius, r1 = b.spawnRadius + b.length;
    const float h0 = b.width * 0.5f, h1 = b.endWidth * 0.5f;
    const float p0x = originX + c * r0, p0y = originY - s * r0;
    const float p1x = originX + c * r1, p1y = originY - s * r1;

    hgeQuad q;
    q.tex = pic.texture;
    q.blend = info_->BlendMode & 3;
    const uint32_t colour = EffectColour(b.r, b.g, b.b, b.a * alphaFactor);
    // (s, c) is perpendicular to the beam's direction (c, -s). At angle 0 and origin (100, 100),
    // with radius 10, length 50 and widths 4 and 8, the corners are (110, 98), (160, 96), (160,
    // 104) and (110, 102).
    const float corners[4][2] = {{p0x - s * h0, p0y - c * h0},
                                 {p1x - s * h1, p1y - c * h1},
                                 {p1x + s * h1, p1y + c * h1},
                                 {p0x + s * h0, p0y + c * h0}};
    const float uv[4][2] = {{pic.texLeft, pic.texTop},
                            {pic.texRight, pic.texTop},
                            {pic.texRight, pic.texBottom},
                            {pic.texLeft, pic.texBottom}};
    for (int k = 0; k < 4; ++k) q.v[k] = hgeVertex{corners[k][0], corners[k][1], 0.0f, colour, uv[k][0], uv[k][1]};
    g_hge->Gfx_RenderQuad(&q);
}

void CBeamSystem::Render(double alphaFactor) const {
    // The picture test belongs here because RenderBeam dereferences it without checking.
    if (!bound_ || hidden || !(alphaFactor != 0.0) || !info_->picture) return;
    for (int i = pool_.Oldest(); i != pool_.End(); i = pool_.Next(i)) RenderBeam(pool_.Get(i), alphaFactor);
}

bool CBeamSystem::IsFinished() const { return age_ == Stopped && alive_ == 0; }
