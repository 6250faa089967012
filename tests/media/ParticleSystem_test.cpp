// Sprite particles: emission accounting, the order of the random draws, fades, moves, life and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/EffectTestSupport.h"
#include "media/ParticleSystem.h"
#include "media/Picture.h"

namespace {

// Long-lived, motionless particles of colour 1 and size 1, emitted endlessly at 10 a second.
void Basic(CParticleSystemInfo& d) {
    // A Lifetime of -1 never runs out, so a test that wants a single particle has to call Stop()
    // or look after just one emitting frame.
    d.Lifetime = -1;
    d.nEmission = 10;
    // The long particle life keeps deaths out of the emission counts: a frame of one second takes
    // only a hundredth of it. Equal limits also make the result independent of the random draw.
    d.ParticleLifeMin = d.ParticleLifeMax = 100;
    d.OriginXAmplitude = d.OriginYAmplitude = 0;
    d.SizeStart = d.SizeEnd = 1;
    d.ColorStartR = d.ColorStartG = d.ColorStartB = d.ColorStartA = 1;
    d.ColorEndR = d.ColorEndG = d.ColorEndB = d.ColorEndA = 1;
    d.ParticleWidth = d.ParticleHeight = 16;
    d.ParticleHotX = d.ParticleHotY = 8;
    d.BlendMode = 2;
}

// Gives the oldest living particle, so something must be alive when it is called. Tests with one
// living particle use it to look at that particle.
const CParticle& Only(const CParticleSystem& ps) { return ps.Particles().Get(ps.Particles().Oldest()); }

}  // namespace

// Holds one description that the tests change before or even after Init(). A system reads it
// through the pointer it was given, so a later change to nEmission or SpinStart still takes
// effect. The picture covers the middle half of its texture across and the upper half down, which
// makes swapped texture coordinates visible.
class ParticleSystemTest : public CEffectTest {
protected:
    ParticleSystemTest() {
        Basic(info);
        picture.texLeft = 0.25f;
        picture.texRight = 0.75f;
        picture.texTop = 0.0f;
        picture.texBottom = 0.5f;
        info.picture = &picture;
    }
    // The picture is a member of this fixture, so the description has to let go of it before the
    // members are destroyed.
    ~ParticleSystemTest() override { info.picture = nullptr; }  // not the cache's

    // Records the range of every draw in asked, while fraction sets where in the range the answer
    // falls: 0.5 gives the middle.
    CScriptedRandom random;
    CPicture picture;
    CParticleSystemInfo info;
};

// A frame emits rate times time plus the fraction left over. At 16 a second and 1/64 s that is
// 0.25, so the fourth frame brings the first particle and the eighth the second. With a life of
// 0.75 s and frames of 0.5 s, the second frame counts only its first 0.25 s: 50 + 25 = 75.
TEST_F(ParticleSystemTest, EmissionCountsCarryTheirFractionAndStopAtTheEmittersLife) {
    struct Case {
        const char* what;
        int nEmission;
        float lifetime, dt;
        std::vector<int> aliveAfter;  // after each frame
        bool stoppedAtEnd;
    } cases[] = {
        {"a quarter particle a frame", 16, -1, 1.0f / 64, {0, 0, 0, 1, 1, 1, 1, 2}, false},
        {"the last frame emits only up to the life", 100, 0.75f, 0.5f, {50, 75, 75}, true},
        {"life exactly two frames", 10, 1.0f, 0.5f, {5, 10, 10}, true},
        {"no more than 1500 alive, the rest of the frame skipped", 5000, -1, 1.0f, {1500, 1500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info.nEmission = c.nEmission;
        info.Lifetime = c.lifetime;
        // A new system for each case starts with no carried fraction and no particles, though the
        // description is shared.
        CParticleSystem ps;
        ASSERT_TRUE(ps.Init(&info));
        ps.FireAt(0, 0);
        std::vector<int> alive;
        for (size_t f = 0; f < c.aliveAfter.size(); ++f) {
            ps.Update(c.dt);
            alive.push_back(ps.Alive());
        }
        EXPECT_EQ(alive, c.aliveAfter);
        // Stopped is a special value of the age. An emitter reaches it in the very frame that uses
        // up its life, not one frame later.
        EXPECT_EQ(ps.Age() == CParticleSystem::Stopped, c.stoppedAtEnd);
        EXPECT_EQ(int(ps.Particles().Count()), ps.Alive());
    }
}

// Unlike the frame times of the table above, 1/60 has no exact binary form, so this test leaves
// room for rounding around whole particles.
TEST_F(ParticleSystemTest, TenASecondAtSixtyFramesASecond) {
    CParticleSystem ps;
    ps.Init(&info);
    ps.FireAt(0, 0);
    for (int f = 0; f < 5; ++f) ps.Update(1.0f / 60);
    EXPECT_EQ(ps.Alive(), 0);  // five sixths of a particle carried
    // Six frames add up to one particle on paper but may fall just short in floating point. The
    // count is therefore checked after the seventh, at 7/6.
    ps.Update(1.0f / 60);
    ps.Update(1.0f / 60);
    EXPECT_EQ(ps.Alive(), 1);
    // Frames 7 to 599 complete ten seconds, or 100 particles. The last one may still be held back
    // by rounding, hence 99 as the lower bound.
    for (int f = 7; f < 600; ++f) ps.Update(1.0f / 60);
    EXPECT_GE(ps.Alive(), 99);
    EXPECT_LE(ps.Alive(), 100);
    EXPECT_FALSE(ps.IsDead());  // endless
}

// Each pair of limits gets its own numbers, so two swapped draws show up as a wrong range. A draw
// added, dropped or moved would shift the numbers that all later draws receive.
TEST_F(ParticleSystemTest, RandomDrawsComeInTheirFixedOrder) {
    info.ParticleLifeMin = 1;
    info.ParticleLifeMax = 2;
    info.OriginXAmplitude = 3;
    info.OriginYAmplitude = 4;
    info.Spread = 5;
    info.InitialDistMin = 6;
    info.InitialDistMax = 7;
    info.SpeedMin = 8;
    info.SpeedMax = 9;
    info.GravityMin = 10;
    info.GravityMax = 11;
    info.RadialAccelMin = 12;
    info.RadialAccelMax = 13;
    info.TangentialAccelMin = 14;
    info.TangentialAccelMax = 15;
    info.SizeStart = 2;
    info.SizeEnd = 4;
    // The variation is a share of the way from start to end, so the size is drawn from 2 to 2 + (4
    // - 2) * 0.5 = 3.
    info.SizeVar = 0.5f;
    info.SpinStart = 1;
    info.SpinEnd = 5;
    // By the same rule the spin is drawn from 1 to 1 + (5 - 1) * 0.25 = 2.
    info.SpinVar = 0.25f;
    info.ColorStartR = 0.1f;
    info.ColorEndR = 0.5f;
    info.ColorStartG = 0.2f;
    info.ColorEndG = 0.6f;
    info.ColorStartB = 0.3f;
    info.ColorEndB = 0.7f;
    info.ColorStartA = 0.4f;
    info.ColorEndA = 0.8f;
    // Red, green and blue share this variation: red is drawn from 0.1 to 0.1 + 0.4 * 0.5 = 0.3.
    // Alpha has its own, which gives 0.4 to 0.5.
    info.ColorVar = 0.5f;
    info.AlphaVar = 0.25f;
    // One particle a second and one frame of a second leave the draws of exactly one birth in the
    // record.
    info.nEmission = 1;
    CParticleSystem ps;
    ps.Init(&info);
    ps.FireAt(0, 0);
    ps.Update(1.0f);
    ASSERT_EQ(ps.Alive(), 1);
    // The second range, 0 to 1, comes from no field of the description: it places the birth along
    // the emitter's last move.
    const std::vector<std::pair<float, float>> expected = {
        {1, 2},     {0, 1},    {-3, 3},   {-4, 4},   {0, 5},         {6, 7},          {8, 9},
        {10, 11},   {12, 13},  {14, 15},  {2, 3},    {1, 2},         {0.1f, 0.3f},    {0.2f, 0.4f},
        {0.3f, 0.5f}, {0.4f, 0.5f},
    };
    // The lengths must agree before the loop, which indexes both lists.
    ASSERT_EQ(random.asked.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(random.asked[i].first, expected[i].first) << "draw " << i;
        EXPECT_FLOAT_EQ(random.asked[i].second, expected[i].second) << "draw " << i;
    }
}

// During the fade-in alpha is the start alpha times age / FadeIn, and during the fade-out the end
// alpha times remaining life / FadeOut. Between them it runs straight from start to end: with
// fades of 0.25 and a life of 1.25 the middle lasts 0.75 s, so at age 0.5 a third is done and 1 -
// 0.5 / 3 = 5/6.
TEST_F(ParticleSystemTest, AlphaFadesAtBothEndsOfALife) {
    struct Case {
        const char* what;
        float fadeIn, fadeOut, life, startA, endA;
        double alphaScale;
        std::vector<float> steps;  // frame times after the birth frame
        std::vector<float> alpha;  // alpha after each step
    } cases[] = {
        {"fade in over 0.2 s", 0.2f, 0, 1, 1, 1, 1.0, {0.1f, 0.1f, 0.2f}, {0.5f, 1.0f, 1.0f}},
        {"fade in with the alpha scale", 0.2f, 0, 1, 1, 1, 0.5, {0.1f}, {0.25f}},
        {"fade out over the last 0.5 s", 0, 0.5f, 2, 1, 1, 1.0, {1.5f, 0.25f, 0.125f}, {1.0f, 0.5f, 0.25f}},
        {"between the fades a straight line", 0.25f, 0.25f, 1.25f, 1, 0.5f, 1.0, {0.5f}, {5.0f / 6.0f}},
        {"fades that fill the whole life", 0.5f, 0.5f, 1, 1, 1, 1.0, {0.25f, 0.25f}, {0.5f, 1.0f}},
        // The fade-in runs into the fade-out's stretch: it wins while it lasts; after it the fade-out only
        // caps the alpha the rate has reached (0.32), never lifts it to its own line (0.58).
        {"a fade-in that overlaps the fade-out", 0.6f, 0.6f, 1, 0.2f, 1, 1.0, {0.3f, 0.2f, 0.15f, 0.2f},
         {0.1f, 0.2f * 0.5f / 0.6f, 0.2f * 0.5f / 0.6f + 0.15f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info.FadeIn = c.fadeIn;
        info.FadeOut = c.fadeOut;
        info.ParticleLifeMin = info.ParticleLifeMax = c.life;
        info.ColorStartA = c.startA;
        info.ColorEndA = c.endA;
        info.nEmission = 1;
        CParticleSystem ps;
        ps.Init(&info);
        ps.alphaScale = c.alphaScale;
        ps.FireAt(0, 0);
        // The birth frame does not age the particle, so even a life of one second survives it with
        // age 0. Stopping afterwards keeps a second particle from being born during the steps.
        ps.Update(1.0f);
        ps.Stop();
        ASSERT_EQ(ps.Alive(), 1);
        EXPECT_EQ(Only(ps).a, 0.0f);  // born transparent when it fades
        for (size_t i = 0; i < c.steps.size(); ++i) {
            ps.Update(c.steps[i]);
            ASSERT_EQ(ps.Alive(), 1);
            // Fades of 0.5 + 0.5 in a life of 1 leave a middle of zero length, and a rate divided
            // by that would not be finite.
            EXPECT_TRUE(std::isfinite(Only(ps).a));
            EXPECT_NEAR(Only(ps).a, c.alpha[i], 1e-5) << "step " << i;
        }
    }
}

// The fade-out starts at age 1.5 and ends at 2. Small steps through it catch a rise that a few
// sampled ages could miss.
TEST_F(ParticleSystemTest, FadeOutNeverRisesAndEndsAtZero) {
    info.FadeOut = 0.5f;
    info.ParticleLifeMin = info.ParticleLifeMax = 2;
    info.ColorStartA = 0.2f;  // the alpha rate alone would climb towards the end alpha
    info.ColorEndA = 1;
    info.nEmission = 1;
    CParticleSystem ps;
    ps.Init(&info);
    ps.FireAt(0, 0);
    ps.Update(1.0f);
    ps.Stop();
    ps.Update(1.5f);
    float previous = Only(ps).a;
    while (ps.Alive()) {
        const float age = Only(ps).age;
        ps.Update(0.01f);
        // The particle may have died in this step, and then there is nothing left for Only() to
        // read.
        if (!ps.Alive()) break;
        EXPECT_LE(Only(ps).a, previous + 1e-6f) << "age " << age;
        previous = Only(ps).a;
    }
    // The last step seen alive is at most about 0.01 s before the end, where alpha is 0.01 / 0.5 =
    // 0.02.
    EXPECT_LT(previous, 0.03f);
    EXPECT_TRUE(ps.IsDead());
}

// Rates are changes spread over the life, so a life of 0 invites a division by zero. The particle
// still exists after its birth frame and dies in the next one.
TEST_F(ParticleSystemTest, ParticleOfNoLifeLeavesNoBrokenNumbers) {
    info.ParticleLifeMin = info.ParticleLifeMax = 0;
    info.nEmission = 1;
    CParticleSystem ps;
    ps.Init(&info);
    ps.FireAt(0, 0);
    ps.Update(1.0f);
    ASSERT_EQ(ps.Alive(), 1);
    const CParticle& p = Only(ps);
    for (float v : {p.sizeRate, p.spinRate, p.rRate, p.aRate}) EXPECT_TRUE(std::isfinite(v));
    ps.Update(0.01f);
    EXPECT_EQ(ps.Alive(), 0);
}

TEST_F(ParticleSystemTest, MovingSpawnsAlongTheMoveButAStoppedSystemJumps) {
    CParticleSystem ps;
    ps.Init(&info);
    // Set after Init() on purpose: the running system must pick it up.
    info.nEmission = 1;
    // Stopped: the move leaves no streak, the first spawn is at the new place.
    ps.MoveTo(300, 200);
    ps.Fire();
    ps.Update(1.0f);
    ASSERT_EQ(ps.Alive(), 1);
    EXPECT_FLOAT_EQ(Only(ps).x, 300);
    EXPECT_FLOAT_EQ(Only(ps).y, 200);
    // Running: spawns spread along the move (the draw 0.5 puts it half way).
    ps.Stop(true);
    ps.Fire();
    ps.MoveTo(400, 200);
    // Both origin amplitudes are 0, so this draw moves the birth only along the path: 300 + (400 -
    // 300) * 0.5 = 350.
    random.fraction = 0.5f;
    ps.Update(1.0f);
    ASSERT_EQ(ps.Alive(), 1);
    EXPECT_FLOAT_EQ(Only(ps).x, 350);
    // Carried along: the particle moves with the emitter.
    ps.MoveTo(410, 220, true);
    EXPECT_FLOAT_EQ(Only(ps).x, 360);
    EXPECT_FLOAT_EQ(Only(ps).y, 220);
}

TEST_F(ParticleSystemTest, DeadOnlyWhenStoppedAndEveryParticleHasDied) {
    info.Lifetime = 0.5f;
    info.ParticleLifeMin = info.ParticleLifeMax = 1.0f;
    CParticleSystem ps;
    ps.Init(&info);
    EXPECT_TRUE(ps.IsDead());  // bound but never fired
    ps.FireAt(0, 0);
    EXPECT_FALSE(ps.IsDead());
    // At 10 a second this frame bears 2 particles and carries half of one, and the next bears 3.
    // When the emitter stops, the first group is therefore 0.25 s older than the second.
    ps.Update(0.25f);
    ps.Update(0.25f);
    EXPECT_EQ(ps.Age(), CParticleSystem::Stopped);
    EXPECT_GT(ps.Alive(), 0);
    EXPECT_FALSE(ps.IsDead());
    ps.Update(0.5f);
    EXPECT_FALSE(ps.IsDead());
    ps.Update(0.3f);  // the first frame's particles reach their terminal age, the second's not yet
    EXPECT_LT(ps.Alive(), 10);
    EXPECT_FALSE(ps.IsDead());
    ps.Update(0.3f);
    EXPECT_TRUE(ps.IsDead());
    // Stop with kill clears at once.
    ps.Fire();
    ps.Update(0.25f);
    ps.Stop(true);
    EXPECT_TRUE(ps.IsDead());
}

// Every later call must leave an unbound system empty and dead, so a caller need not test
// IsBound() before each one.
TEST_F(ParticleSystemTest, WithoutADescriptionNothingHappens) {
    CParticleSystem ps;
    EXPECT_FALSE(ps.Init(nullptr));
    EXPECT_FALSE(ps.IsBound());
    ps.FireAt(10, 10);
    ps.Update(1.0f);
    ps.MoveTo(20, 20);
    EXPECT_EQ(ps.Alive(), 0);
    EXPECT_TRUE(ps.IsDead());
    EXPECT_TRUE(Drawn([&] { ps.Render(1.0); }).empty());
}

TEST_F(ParticleSystemTest, QuadAroundTheHotSpotScaledRotatedAndOffset) {
    info.ParticleWidth = 16;
    info.ParticleHeight = 32;
    info.ParticleHotX = 4;
    info.ParticleHotY = 8;
    info.SizeStart = info.SizeEnd = 2;
    info.nEmission = 1;
    info.BlendMode = 5;  // only the two low bits count
    CParticleSystem ps;
    ps.Init(&info);
    ps.FireAt(100, 50);
    ps.Update(1.0f);
    // The position is scaled before the offset is added: 100 * 2 + 10 = 210, not (100 + 10) * 2 =
    // 220. The offset itself stays in screen pixels.
    ps.positionScale = 2.0f;
    ps.drawOffsetX = 10;
    ps.drawOffsetY = 20;
    ps.sizeScale = 0.5f;
    auto quads = Drawn([&] { ps.Render(1.0); });
    ASSERT_EQ(quads.size(), 1u);
    // Position (210, 120), size 1: corners (-4, -8) .. (12, 24) around it.
    const float corners[4][2] = {{206, 112}, {222, 112}, {222, 144}, {206, 144}};
    const float uv[4][2] = {{0.25f, 0}, {0.75f, 0}, {0.75f, 0.5f}, {0.25f, 0.5f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(quads[0].v[k].x, corners[k][0]) << k;
        EXPECT_FLOAT_EQ(quads[0].v[k].y, corners[k][1]) << k;
        EXPECT_FLOAT_EQ(quads[0].v[k].tx, uv[k][0]) << k;
        EXPECT_FLOAT_EQ(quads[0].v[k].ty, uv[k][1]) << k;
    }
    EXPECT_EQ(quads[0].blend, 1);

    // A quarter turn about the position at size 2: the corner (-8, -16) goes to (16, -8).
    info.SpinStart = info.SpinEnd = float(M_PI / 2);
    // The first particle lives for 100 s, so without the kill it would be drawn as a second quad.
    ps.Stop(true);
    ps.positionScale = 1.0f;
    ps.sizeScale = 1.0f;
    ps.drawOffsetX = ps.drawOffsetY = 0;
    ps.FireAt(100, 50);
    ps.Update(1.0f);
    quads = Drawn([&] { ps.Render(1.0); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].v[0].x, 100 + 16, 1e-3);
    EXPECT_NEAR(quads[0].v[0].y, 50 - 8, 1e-3);
}

// Channels are cut down to bytes, not rounded: 0.5 * 255 = 127.5 gives 0x7F. The packed order is
// alpha, red, green, blue. Only a negative start red switches the tint off; a negative green just
// clamps to 0.
TEST_F(ParticleSystemTest, ColoursAreClampedBytesAndFadedByTheFactor) {
    struct Case {
        const char* what;
        float r, g, b, a;
        double factor;
        uint32_t colour;
        bool drawn;
    } cases[] = {
        {"plain", 1.0f, 0.5f, 0.0f, 1.0f, 1.0, 0xFFFF7F00u, true},
        {"channels beyond 0..1 clamp, never wrap", 1.5f, -0.5f, 2.0f, 1.25f, 1.0, 0xFFFF00FFu, true},
        {"the factor scales the alpha only", 1.0f, 1.0f, 1.0f, 1.0f, 0.5, 0x7FFFFFFFu, true},
        {"a negative start red draws white", -1.0f, 0.0f, 0.0f, 0.5f, 1.0, 0x7FFFFFFFu, true},
        {"factor 0 draws nothing", 1.0f, 1.0f, 1.0f, 1.0f, 0.0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info.ColorStartR = info.ColorEndR = c.r;
        info.ColorStartG = info.ColorEndG = c.g;
        info.ColorStartB = info.ColorEndB = c.b;
        info.ColorStartA = info.ColorEndA = c.a;
        info.nEmission = 1;
        CParticleSystem ps;
        ps.Init(&info);
        ps.FireAt(100, 100);
        ps.Update(1.0f);
        const auto quads = Drawn([&] { ps.Render(c.factor); });
        ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            for (const hgeVertex& v : quads[0].v) EXPECT_EQ(v.col, c.colour);
        }
    }
}
