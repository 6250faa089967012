// The trail effect: Bezier helpers, the flight's timing, arrival, the ribbon's invariants and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/EffectTestSupport.h"
#include "media/ParticleSystem.h"
#include "media/Picture.h"
#include "media/TrailEffect.h"
#include "runtime/GameRandom.h"

namespace {

// Flies trails along Bezier curves, mostly in steps of a sixtieth of a second, and checks the
// curve helpers, the flight's timing and the ribbon of points left behind. SetPath or
// SetRandomPath starts a flight and lays its first point, Update moves the head and ages the
// ribbon, and Render draws what is left, which the tests capture as quads. Particles are optional,
// but they have to be attached before the path is set, because setting it fires them at the start
// point.
constexpr double Frame = 1.0 / 60;

// Walks the pool from the oldest point to the end mark, so back() is the newest. The points are
// copied, and a later Update does not change a ribbon taken earlier.
std::vector<CTrailPoint> Ribbon(const CTrailEffect& t) {
    std::vector<CTrailPoint> points;
    const auto& pool = t.Points();
    for (int i = pool.Oldest(); i != pool.End(); i = pool.Next(i)) points.push_back(pool.Get(i));
    return points;
}

// Every kept point is finite, at most 10 pixels from the one before, and (once it has a neighbour) has
// a unit normal with its edges at +-halfWidth along it (a ribbon that never moved has no direction).
void ExpectRibbonInvariants(const CTrailEffect& t, const char* when, bool directed = true) {
    const std::vector<CTrailPoint> points = Ribbon(t);
    // A failed ASSERT leaves only this helper, so callers that loop over frames test
    // HasFatalFailure() themselves.
    ASSERT_LE(points.size(), CTrailEffect::MaxPoints) << when;
    for (size_t i = 0; i < points.size(); ++i) {
        const CTrailPoint& p = points[i];
        for (double v : {p.x, p.y, p.nx, p.ny, p.x1, p.y1, p.x2, p.y2, p.alpha, p.u})
            ASSERT_TRUE(std::isfinite(v)) << when << ", point " << i;
        // A lone point has no neighbour to take a direction from, so its normal and edges are left
        // unchecked.
        if (points.size() < 2) continue;
        if (directed) {
            EXPECT_NEAR(std::hypot(p.nx, p.ny), 1.0, 1e-9) << when << ", point " << i;
        }
        // The two edges lie on opposite sides of the centre: the first at plus halfWidth along the
        // normal, the second at minus halfWidth. One coordinate of each is compared.
        EXPECT_NEAR(p.x1 - p.x, t.halfWidth * p.nx, 1e-9) << when;
        EXPECT_NEAR(p.y2 - p.y, -t.halfWidth * p.ny, 1e-9) << when;
        if (i > 0) {
            const double gap = std::hypot(p.x - points[i - 1].x, p.y - points[i - 1].y);
            EXPECT_LT(gap, 10.0 + 1e-9) << when << ", point " << i;
        }
    }
}

}  // namespace

TEST(Bezier, PointsAndLength) {
    const double x[4] = {0, 100, 200, 300}, y[4] = {0, 0, 0, 0};
    double px, py;
    // At 0.5 the four points weigh 1, 3, 3 and 1 eighths: (0 + 300 + 600 + 300) / 8 = 150.
    BezierPoint(0.5, x, y, px, py);
    EXPECT_DOUBLE_EQ(px, 150);
    BezierPoint(1.0, x, y, px, py);
    EXPECT_DOUBLE_EQ(px, 300);
    EXPECT_NEAR(BezierLength(x, y, 20), 300, 1e-9);

    // A bent curve: the polyline's length grows towards the arc's with more steps.
    const double bx[4] = {0, 0, 100, 100}, by[4] = {0, 100, 100, 0};
    BezierPoint(0.5, bx, by, px, py);
    EXPECT_DOUBLE_EQ(px, 50);
    EXPECT_DOUBLE_EQ(py, 75);
    const double coarse = BezierLength(bx, by, 1), fine = BezierLength(bx, by, 20);
    EXPECT_DOUBLE_EQ(coarse, 100);  // one step: the chord
    EXPECT_GT(fine, coarse);
    // The three sides of the control polygon add up to 300, and a Bezier curve is never longer
    // than its polygon.
    EXPECT_LT(fine, 300);
    EXPECT_DOUBLE_EQ(BezierLength(bx, by, 0), coarse);  // no steps counts as one
}

class TrailEffectTest : public CEffectTest {
protected:
    TrailEffectTest() {
        // The system has no end of its own (its age reads Endless once fired), so in these tests
        // it is the trail's arrival that stops it.
        info.Lifetime = -1;
        info.nEmission = 30;
        // With equal bounds each particle lives exactly 0.3 s, which makes the time from stopping
        // to the last particle's end predictable.
        info.ParticleLifeMin = info.ParticleLifeMax = 0.3f;
        info.OriginXAmplitude = info.OriginYAmplitude = 0;
        info.SizeStart = info.SizeEnd = 1;
        info.ColorStartR = info.ColorStartG = info.ColorStartB = info.ColorStartA = 1;
        info.ColorEndR = info.ColorEndG = info.ColorEndB = info.ColorEndA = 1;
        info.ParticleWidth = info.ParticleHeight = 8;
        info.picture = &picture;
    }
    // The picture is a member of the fixture and was not allocated, so info lets go of it before
    // the members are destroyed.
    ~TrailEffectTest() override { info.picture = nullptr; }

    CParticleSystem* NewParticles() {
        auto* ps = new CParticleSystem;
        ps->Init(&info);
        return ps;
    }
    // Updates until arrival; the number of frames it took, or -1 when it did not arrive in `limit`.
    static int FlyToTheEnd(CTrailEffect& t, int limit = 2000) {
        // The limit of 2000 frames is about 33 s of flight; a trail that never arrives then fails
        // the test instead of hanging it.
        for (int f = 1; f <= limit; ++f) {
            t.Update(Frame);
            if (t.arrived) return f;
        }
        return -1;
    }

    CPicture picture;
    CParticleSystemInfo info;
};

TEST_F(TrailEffectTest, ArrivalStopsTheParticlesHalfASecondLaterAndTheRibbonAgesOut) {
    CTrailEffect trail;
    trail.particles = NewParticles();
    const double x[4] = {0, 100, 200, 300}, y[4] = {100, 100, 100, 100};
    trail.SetPath(x, y, 0x40C0FF);
    EXPECT_EQ(trail.particles->Age(), CParticleSystem::Endless);  // fired at the start
    EXPECT_FLOAT_EQ(trail.particles->X(), 0);
    ASSERT_GT(FlyToTheEnd(trail), 0);

    // The end point is the newest point, and the particles are there.
    const std::vector<CTrailPoint> atEnd = Ribbon(trail);
    EXPECT_DOUBLE_EQ(atEnd.back().x, 300);
    EXPECT_DOUBLE_EQ(atEnd.back().u, 1.0);
    EXPECT_FLOAT_EQ(trail.particles->X(), 300);
    EXPECT_DOUBLE_EQ(trail.progress, 1.0);

    double t = 0;
    // Stays short of the half second: 29 frames are 0.483 s, and the particles must still be
    // running after each of them.
    while (t + Frame < 0.5) {
        trail.Update(Frame);
        t += Frame;
        ASSERT_NE(trail.particles->Age(), CParticleSystem::Stopped) << t;
    }
    // Two frames in one step, because a single one would land on 0.5 s itself, where rounding
    // decides: 29/60 + 2/60 is 0.517 s.
    trail.Update(2 * Frame);
    t += 2 * Frame;
    EXPECT_EQ(trail.particles->Age(), CParticleSystem::Stopped);
    EXPECT_TRUE(trail.IsEffectAlive());  // particles still dying out

    // The newest point was laid on arrival and a point lives 0.8 s, so by then the whole ribbon
    // has aged out; the extra frame absorbs rounding.
    while (t < 0.8 + Frame) {
        trail.Update(Frame);
        t += Frame;
    }
    EXPECT_TRUE(trail.allExpired);
    const std::vector<CTrailPoint> left = Ribbon(trail);
    EXPECT_LE(left.size(), 2u);  // the tail's end remains, transparent
    for (const CTrailPoint& p : left) EXPECT_EQ(p.alpha, 0);
    for (const RecordedQuad& q : Drawn([&] { trail.Render(); })) {
        // Ribbon quads carry no texture, which tells them from the particles' quads. The top byte
        // of the colour is the alpha.
        if (q.tex == 0) {
            EXPECT_EQ(q.v[0].col >> 24, 0u);
        }
    }

    for (int f = 0; f < 60 && trail.IsEffectAlive(); ++f) trail.Update(Frame);
    EXPECT_FALSE(trail.IsEffectAlive());
}

TEST_F(TrailEffectTest, RibbonInvariantsOnRandomArcs) {
    struct Case {
        unsigned seed;
        double sx, sy, ex, ey;
    } cases[] = {
        {1, 100, 600, 900, 500}, {2, 100, 600, 900, 500}, {7, 500, 700, 520, 50},
        {9, 800, 100, 200, 650}, {12345, 0, 0, 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        // Seeded before SetRandomPath, which draws the arc from this generator, so each case flies
        // the same arc on every run.
        Game_Srand(c.seed);
        CTrailEffect trail;
        trail.particles = NewParticles();
        trail.SetRandomPath(c.sx, c.sy, c.ex, c.ey, 0xFFFFFF);
        for (int f = 0; f < 2000 && !trail.arrived; ++f) {
            trail.Update(Frame);
            ExpectRibbonInvariants(trail, "in flight");
            if (HasFatalFailure()) return;
            // The newest point is the head on the curve.
            const std::vector<CTrailPoint> points = Ribbon(trail);
            double hx, hy;
            // A point's u is its curve parameter, so putting it back into the trail's own control
            // points must give the point's position again.
            BezierPoint(points.back().u, trail.x, trail.y, hx, hy);
            EXPECT_NEAR(points.back().x, hx, 1e-9);
        }
        EXPECT_TRUE(trail.arrived);
    }
}

TEST_F(TrailEffectTest, RandomArcIsReplayedFromTheGameGenerator) {
    Game_Srand(42);
    CTrailEffect a;
    a.SetRandomPath(0, 0, 400, 0, 0);
    Game_Srand(42);
    CTrailEffect b;
    b.SetRandomPath(0, 0, 400, 0, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.x[i], b.x[i]);
        EXPECT_EQ(a.y[i], b.y[i]);
    }
    // A horizontal flight bends by at most its span at each middle control point.
    for (unsigned seed = 1; seed < 50; ++seed) {
        Game_Srand(seed);
        a.SetRandomPath(0, 0, 400, 0, 0);
        EXPECT_LE(std::fabs(a.y[1]), 400.0);
        EXPECT_LE(std::fabs(a.y[2]), 400.0);
        EXPECT_EQ(a.x[0], 0);
        EXPECT_EQ(a.x[3], 400);
        // No curve between ends 400 apart can be shorter than 400; the pixel of slack is for
        // rounding.
        EXPECT_GT(a.length, 399.0);
    }
}

TEST_F(TrailEffectTest, TightTurnsEndAndKeepTheInvariants) {
    // These shapes strain the direction and the step size. The hairpin returns 0.01 pixels beside
    // its way out, so the normal swings round within a few points. The cusp runs along one line
    // with control steps of 300, -300 and 300, which makes its derivative proportional to (1 - 2u)
    // squared: it is 0 at u = 0.5, where a step found by dividing by it would be endless.
    struct Case {
        const char* what;
        double x[4], y[4];
    } cases[] = {
        {"a hairpin", {0, 300, 300, 0}, {300, 300, 300.01, 300.01}},
        {"a loop", {100, 700, -300, 300}, {400, 100, 100, 400}},
        {"a cusp", {100, 400, 100, 400}, {300, 300, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTrailEffect trail;
        trail.SetPath(c.x, c.y, 0xFFFFFF);
        int frames = 0;
        while (!trail.arrived && frames < 2000) {
            trail.Update(Frame);
            ++frames;
            ExpectRibbonInvariants(trail, c.what);
            if (HasFatalFailure()) return;
        }
        EXPECT_TRUE(trail.arrived);
    }
}

TEST_F(TrailEffectTest, ZeroLengthArrivesAtOnceWithoutBrokenNumbers) {
    CTrailEffect trail;
    trail.particles = NewParticles();
    const double x[4] = {50, 50, 50, 50}, y[4] = {60, 60, 60, 60};
    trail.SetPath(x, y, 0);
    // All four points coincide, so any share of the way taken as distance over length would be 0 /
    // 0.
    EXPECT_NEAR(trail.length, 0, 1e-9);
    trail.Update(Frame);
    EXPECT_TRUE(trail.arrived);
    EXPECT_TRUE(std::isfinite(trail.progress));
    ExpectRibbonInvariants(trail, "arrived", false);
    for (const RecordedQuad& q : Drawn([&] { trail.Render(); }))
        for (const hgeVertex& v : q.v) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST_F(TrailEffectTest, WithoutParticlesItStillFliesAndAges) {
    CTrailEffect trail;
    const double x[4] = {0, 50, 100, 150}, y[4] = {0, 0, 0, 0};
    trail.SetPath(x, y, 0xFF0000);
    EXPECT_TRUE(trail.IsEffectAlive());
    ASSERT_GT(FlyToTheEnd(trail), 0);
    // With gaps of at most 10 pixels the full 150 need at least 16 points; asking for more than 10
    // leaves room for those that age out in flight.
    EXPECT_GT(Ribbon(trail).size(), 10u);
    EXPECT_TRUE(trail.IsEffectAlive());
    // One second outlasts the 0.8 s life of the last point, and with no particles to wait for the
    // effect ends with its ribbon.
    for (int f = 0; f < 60; ++f) trail.Update(Frame);
    EXPECT_TRUE(trail.allExpired);
    EXPECT_FALSE(trail.IsEffectAlive());
}

TEST_F(TrailEffectTest, RibbonColourIsMaskedAndFadesInOverTheFirstFiftyPixels) {
    CTrailEffect trail;
    const double x[4] = {0, 200, 400, 600}, y[4] = {300, 300, 300, 300};
    trail.SetPath(x, y, 0xAB123456);  // stray top bits
    // Half a second at the starting speed of 150 is 75 pixels, past the 50 over which the ribbon
    // fades in.
    for (int f = 0; f < 30; ++f) trail.Update(Frame);
    ASSERT_GT(trail.dist, 50.0);
    auto quads = Drawn([&] { trail.Render(); });
    ASSERT_FALSE(quads.empty());
    uint32_t brightest = 0;
    for (const RecordedQuad& q : quads) {
        EXPECT_EQ(q.tex, 0u);
        EXPECT_EQ(q.blend, BLEND_DEFAULT);
        for (const hgeVertex& v : q.v) {
            EXPECT_EQ(v.col & 0xFFFFFF, 0x123456u);
            brightest = std::max(brightest, v.col >> 24);
        }
    }
    EXPECT_GT(brightest, 100u);
    // 0.85 is the ribbon's highest opacity: 216.75 rounds to 217.
    EXPECT_LE(brightest, uint32_t(0.85 * 255 + 0.5));

    // Twice as far as one frame early on: the whole ribbon is fainter by the fade-in.
    CTrailEffect early;
    early.SetPath(x, y, 0x123456);
    for (int f = 0; f < 6; ++f) early.Update(Frame);
    ASSERT_LT(early.dist, 50.0);
    uint32_t earlyBrightest = 0;
    for (const RecordedQuad& q : Drawn([&] { early.Render(); }))
        for (const hgeVertex& v : q.v) earlyBrightest = std::max(earlyBrightest, v.col >> 24);
    // At 15 pixels, for example, the fade is 15 / 50 = 0.3 and the bound 216.75 * 0.3 + 1, cut to
    // 66; the added 1 allows for rounding to a whole alpha.
    EXPECT_LT(earlyBrightest, uint32_t(0.85 * 255 * early.dist / 50.0 + 1.0));
}

TEST_F(TrailEffectTest, ANewPathStartsAfresh) {
    CTrailEffect trail;
    trail.particles = NewParticles();
    const double x[4] = {0, 50, 100, 150}, y[4] = {0, 0, 0, 0};
    trail.SetPath(x, y, 0);
    FlyToTheEnd(trail);
    // Changed by hand, so that the 0.8 below can only come from SetPath putting it back.
    trail.pointLife = 2.0;
    const double x2[4] = {500, 500, 500, 500}, y2[4] = {0, 100, 200, 300};
    trail.SetPath(x2, y2, 0);
    EXPECT_FALSE(trail.arrived);
    EXPECT_EQ(trail.dist, 0);
    EXPECT_EQ(trail.speed, 150.0);
    EXPECT_EQ(trail.pointLife, 0.8);
    const std::vector<CTrailPoint> points = Ribbon(trail);
    // The old ribbon is gone and only the new start is left; a kept point would stretch the ribbon
    // from the old end at 150 across to 500.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 500);
    EXPECT_FLOAT_EQ(trail.particles->X(), 500);
}
