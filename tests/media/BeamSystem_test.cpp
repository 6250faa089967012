// Beams: the order of the random draws, the alpha timeline, the colour fade, growth, geometry and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/BeamSystem.h"
#include "media/EffectTestSupport.h"
#include "media/Picture.h"

namespace {

// One beam a second along angle 0, 10 pixels out, 50 long, 8 wide, twice as wide at its end, 2 s life.
void Basic(CBeamInfo& d) {
    // With -1 beams are still emitted, and the tests call Stop when they want no more.
    d.Lifetime = -1;
    d.nEmission = 1;
    // Each range has equal ends, so a random draw can give only one value and the expected numbers
    // below are exact.
    d.ParticleLifeMin = d.ParticleLifeMax = 2;
    d.SpawnRadiusMin = d.SpawnRadiusMax = 10;
    d.BeamLengthMin = d.BeamLengthMax = 50;
    d.BeamWidthMin = d.BeamWidthMax = 8;
    d.BeamEndWidenMin = d.BeamEndWidenMax = 2;
    d.BeamLScaleMin = d.BeamLScaleMax = 1;
    d.BeamWScaleMin = d.BeamWScaleMax = 1;
    d.ColorStartR = d.ColorStartG = d.ColorStartB = d.ColorStartA = 1;
    d.ColorEndR = d.ColorEndG = d.ColorEndB = d.ColorEndA = 1;
    d.BlendMode = 1;
}

// Picks the oldest beam of the pool, so it names a particular beam only while exactly one is
// alive.
const CBeam& Only(const CBeamSystem& s) { return s.Beams().Get(s.Beams().Oldest()); }

}  // namespace

class BeamSystemTest : public CEffectTest {
protected:
    BeamSystemTest() {
        Basic(info);
        // The picture takes up the left half of its texture and the middle half of its height. The
        // four edges differ, so swapped or mirrored coordinates would show in the drawn corners.
        picture.texLeft = 0.0f;
        picture.texRight = 0.5f;
        picture.texTop = 0.25f;
        picture.texBottom = 0.75f;
        info.picture = &picture;
    }
    // The picture is a member of the fixture, so info gives up its pointer before its own
    // destructor runs.
    ~BeamSystemTest() override { info.picture = nullptr; }

    // One beam, born in the first update at (100, 200).
    void FireOne() {
        ASSERT_TRUE(beams.SetInfo(&info));
        beams.FireAt(100, 200);
        // One second at a rate of one a second gives exactly one beam. It is not aged in the
        // update that bears it, so tests see its birth values first.
        beams.Update(1.0f);
        // Without this the next full second would add a second beam.
        beams.Stop();
        ASSERT_EQ(beams.Alive(), 1);
    }

    // Members are destroyed in reverse order, so the picture outlives both the description and the
    // beams.
    CScriptedRandom random;
    CPicture picture;
    CBeamInfo info;
    CBeamSystem beams;
};

TEST_F(BeamSystemTest, RandomDrawsComeInTheirFixedOrder) {
    // Almost every field gets a number of its own, so a pair in the recorded list shows which
    // field was drawn.
    info.ParticleLifeMin = 1;
    info.ParticleLifeMax = 2;
    info.SpawnRadiusMin = 3;
    info.SpawnRadiusMax = 4;
    info.BeamWidthMin = 5;
    info.BeamWidthMax = 6;
    info.BeamEndWidenMin = 7;
    info.BeamEndWidenMax = 8;
    info.BeamLengthMin = 9;
    info.BeamLengthMax = 10;
    info.BeamLScaleMin = 11;
    info.BeamLScaleMax = 12;
    info.BeamWScaleMin = 13;
    info.BeamWScaleMax = 14;
    info.Spread = 15;
    info.StartRotVelMin = 16;
    info.StartRotVelMax = 17;
    info.RotAccelMin = 18;
    info.RotAccelMax = 19;
    info.ColorStartR = 0.0f;
    info.ColorStartG = 0.2f;
    info.ColorStartB = 0.4f;
    info.ColorStartA = 0.6f;
    info.ColorEndR = info.ColorEndG = info.ColorEndB = info.ColorEndA = 1.0f;
    info.ColorVar = 0.5f;
    info.AlphaVar = 0.25f;
    FireOne();
    // Spread is drawn from 0 up, not around the middle. A colour's range runs from its start
    // towards its end by the variation: green is 0.2 to 0.2 + (1 - 0.2) * 0.5 = 0.6, alpha 0.6 to
    // 0.6 + (1 - 0.6) * 0.25 = 0.7.
    const std::vector<std::pair<float, float>> expected = {
        {1, 2},   {3, 4},   {5, 6},   {7, 8},          {9, 10},          {11, 12},         {13, 14},
        {0, 15},  {16, 17}, {18, 19}, {0.0f, 0.5f},    {0.2f, 0.6f},     {0.4f, 0.7f},     {0.6f, 0.7f},
    };
    // Ranges with equal ends are still asked for, and one draw more or less would shift all later
    // ones.
    ASSERT_EQ(random.asked.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(random.asked[i].first, expected[i].first) << "draw " << i;
        EXPECT_FLOAT_EQ(random.asked[i].second, expected[i].second) << "draw " << i;
    }
}

TEST_F(BeamSystemTest, AlphaRisesOverTheAppearingTimeThenFadesToTheEnd) {
    struct Case {
        const char* what;
        float appearing, startA, endA;
        float born;                 // alpha at birth
        std::vector<float> steps;   // frame times
        std::vector<float> alpha;   // alpha after each
    } cases[] = {
        {"no appearing time: full at once, then linear", 0, 0.8f, 0, 0.8f, {1.0f, 0.5f}, {0.4f, 0.2f}},
        {"a quarter of 2 s appearing", 0.25f, 1, 0, 0, {0.25f, 0.25f, 0.75f, 0.5f}, {0.5f, 1.0f, 0.5f, 1.0f / 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The interval is a share of the beam's life: 0.25 of 2 s is 0.5 s of rising. The fade
        // then takes the remaining 1.5 s, so at 1.25 s half is left and at 1.75 s 0.25 / 1.5 =
        // 1/6.
        info.AppearingInterval = c.appearing;
        info.ColorStartA = c.startA;
        info.ColorEndA = c.endA;
        FireOne();
        EXPECT_FLOAT_EQ(Only(beams).a, c.born);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            beams.Update(c.steps[i]);
            ASSERT_EQ(beams.Alive(), 1);
            EXPECT_NEAR(Only(beams).a, c.alpha[i], 1e-5) << "step " << i;
        }
        // The first case reaches exactly 2 s here, which is enough for the beam to be gone.
        beams.Update(0.5f);
        EXPECT_TRUE(beams.IsFinished());
    }
}

TEST_F(BeamSystemTest, NoLifeAndNoAppearingTimeGiveNoBrokenNumbers) {
    info.ParticleLifeMin = info.ParticleLifeMax = 0;
    info.AppearingInterval = 0.5f;
    // A scale of 2 asks for real growth, 50 more in length, which divided by a life of 0 would be
    // infinite.
    info.BeamLScaleMin = info.BeamLScaleMax = 2;
    FireOne();
    const CBeam& b = Only(beams);
    for (float v : {b.a, b.lengthRate, b.widthRate, b.endWidthRate}) EXPECT_TRUE(std::isfinite(v));
    const auto quads = Drawn([&] { beams.Render(1.0); });
    ASSERT_EQ(quads.size(), 1u);
    for (const hgeVertex& v : quads[0].v) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    beams.Update(0.01f);
    EXPECT_TRUE(beams.IsFinished());
}

TEST_F(BeamSystemTest, ColourFadesFromTheBeamsOwnStartColour) {
    info.ColorStartR = 0.2f;
    info.ColorEndR = 1.0f;
    info.ColorVar = 1.0f;
    random.fraction = 0.5f;  // the start red is drawn half way: 0.6
    FireOne();
    EXPECT_FLOAT_EQ(Only(beams).r, 0.6f);
    // The fade runs from the drawn 0.6 to 1.0 over 2 s, 0.2 a second, so 0.8 is reached half way.
    // A rate taken from the description's 0.2 would be twice that. The last step stops at 1.999 s,
    // because at 2 s there is no beam left to read.
    beams.Update(0.001f);
    EXPECT_NEAR(Only(beams).r, 0.6f, 1e-3);
    beams.Update(1.0f);
    EXPECT_NEAR(Only(beams).r, 0.8f, 1e-3);
    beams.Update(0.998f);
    EXPECT_NEAR(Only(beams).r, 1.0f, 1e-3);
}

TEST_F(BeamSystemTest, GrowthAndRotation) {
    info.BeamLScaleMin = info.BeamLScaleMax = 2;    // twice as long at death
    info.BeamWScaleMin = info.BeamWScaleMax = 0.5f;  // half as wide
    info.StartRotVelMin = info.StartRotVelMax = 1;
    info.RotAccelMin = info.RotAccelMax = 2;
    FireOne();
    // Half of the 2 s life, so half of each change: length 50 towards 100 is 75, width 8 towards 4
    // is 6, end width 16 towards 8 is 12. The speed is 1 + 2 * 1 = 3.
    beams.Update(1.0f);
    const CBeam& b = Only(beams);
    EXPECT_FLOAT_EQ(b.length, 75);
    EXPECT_FLOAT_EQ(b.width, 6);
    EXPECT_FLOAT_EQ(b.endWidth, 12);
    EXPECT_FLOAT_EQ(b.rotSpeed, 3);
    EXPECT_FLOAT_EQ(b.angle, 3);  // turned by the new speed

    // Scales of 1 keep the beam's size.
    CBeamInfo still;
    Basic(still);
    still.picture = &picture;
    CBeamSystem other;
    other.SetInfo(&still);
    other.Fire();
    other.Update(1.0f);
    other.Stop();
    other.Update(1.5f);
    ASSERT_EQ(other.Alive(), 1);
    EXPECT_FLOAT_EQ(Only(other).length, 50);
    EXPECT_FLOAT_EQ(Only(other).width, 8);
    still.picture = nullptr;
}

TEST_F(BeamSystemTest, TrapezoidFromTheOriginAlongItsAngle) {
    struct Case {
        const char* what;
        float direction, endWiden;
        // The near edge lies 10 from (100, 200) and is 8 wide, so it spans 196 to 204 at x 110.
        // The far edge is 50 further and 8 * 2 = 16 wide, 192 to 208 at x 160. The corners go
        // near, far, far, near.
        float corners[4][2];
    } cases[] = {
        {"to the right", 0, 2, {{110, 196}, {160, 192}, {160, 208}, {110, 204}}},
        {"a quarter turn is up the screen", float(M_PI / 2), 2, {{96, 190}, {92, 140}, {108, 140}, {104, 190}}},
        {"no end width: a triangle", 0, 0, {{110, 196}, {160, 200}, {160, 200}, {110, 204}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info.Direction = c.direction;
        info.BeamEndWidenMin = info.BeamEndWidenMax = c.endWiden;
        // The preceding case's beam has not reached the end of its life here. Starting again drops
        // it, or the check for one living beam in FireOne would fail.
        FireOne();
        const auto quads = Drawn([&] { beams.Render(1.0); });
        ASSERT_EQ(quads.size(), 1u);
        // The picture's width runs along the beam and its height across it.
        const float uv[4][2] = {{0, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.75f}, {0, 0.75f}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(quads[0].v[k].x, c.corners[k][0], 1e-3) << k;
            EXPECT_NEAR(quads[0].v[k].y, c.corners[k][1], 1e-3) << k;
            EXPECT_FLOAT_EQ(quads[0].v[k].tx, uv[k][0]) << k;
            EXPECT_FLOAT_EQ(quads[0].v[k].ty, uv[k][1]) << k;
            EXPECT_EQ(quads[0].v[k].col, 0xFFFFFFFFu) << k;
        }
        EXPECT_EQ(quads[0].blend, 1);
    }
}

TEST_F(BeamSystemTest, TheAlphaFactorFadesBeamsAndZeroOrHiddenDrawsNothing) {
    info.ColorStartR = info.ColorEndR = 1.5f;  // clamped, never wrapped
    FireOne();
    auto quads = Drawn([&] { beams.Render(0.5); });
    ASSERT_EQ(quads.size(), 1u);
    // Half of 255 is 127.5 and is cut down to 0x7F. Red stays at 0xFF although the colour is 1.5.
    EXPECT_EQ(quads[0].v[0].col, 0x7FFFFFFFu);
    EXPECT_TRUE(Drawn([&] { beams.Render(0.0); }).empty());
    beams.hidden = true;
    EXPECT_TRUE(Drawn([&] { beams.Render(1.0); }).empty());
}

TEST_F(BeamSystemTest, EmitsAtItsRateUntilItsLifeEnds) {
    info.nEmission = 4;
    info.Lifetime = 1.0f;
    info.ParticleLifeMin = info.ParticleLifeMax = 0.75f;
    beams.SetInfo(&info);
    // A system that has not been fired already counts as finished.
    EXPECT_TRUE(beams.IsFinished());
    beams.Fire();
    std::vector<int> alive;
    for (int f = 0; f < 6; ++f) {
        beams.Update(0.25f);
        alive.push_back(beams.Alive());
    }
    // At 4 a second each quarter-second frame adds one beam, and each beam lasts three frames. In
    // the fourth frame the first one dies as the last is born, so the count stays at 3; after that
    // emission is over and they run out.
    EXPECT_EQ(alive, (std::vector<int>{1, 2, 3, 3, 2, 1}));
    // Emission has ended, but one beam is still alive, and finished means both are over.
    EXPECT_FALSE(beams.IsFinished());
    beams.Update(0.25f);
    EXPECT_TRUE(beams.IsFinished());
}

TEST_F(BeamSystemTest, WithoutADescriptionNothingHappens) {
    // The refusal leaves the system without a description, and firing, updating and drawing must
    // all cope with that.
    EXPECT_FALSE(beams.SetInfo(nullptr));
    beams.FireAt(1, 2);
    beams.Update(1.0f);
    EXPECT_EQ(beams.Alive(), 0);
    EXPECT_TRUE(beams.IsFinished());
    EXPECT_TRUE(Drawn([&] { beams.Render(1.0); }).empty());
}
