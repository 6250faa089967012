// Flying objects: their four path builders, three speed laws and headings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/FlyingObject.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"
#include "support/GfxHarness.h"

namespace {

constexpr double Pi = 3.141592653589793;

// A straight path of the given length along x, with a starting speed and acceleration.
CFlyingObject Straight(float length, double speed, double accel) {
    // The inner points sit at exact thirds, so the curve runs evenly along x and posX can be
    // compared directly with dist. Rebuild must follow the change of points and come before Length
    // is read.
    CFlyingObject f;
    f.path.points = {{0, 0}, {length / 3, 0}, {2 * length / 3, 0}, {length, 0}};
    f.path.Rebuild();
    f.length = f.path.Length();
    f.speed = speed;
    f.accel = accel;
    return f;
}

// For the tests that call the path builders, which need a running engine for their random draws.
// The speed-law tests build their paths by hand and do without it.
class FlyingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        g_hge = engine.hge;
    }
    // Cleared so that the global doesn't point to an engine destroyed with the fixture.
    void TearDown() override { g_hge = nullptr; }
    CRecordingGraphics engine;
};

}  // namespace

TEST(FlyingObject, AccelerateThenDecelerate) {
    CFlyingObject f = Straight(1000, 0, 400);
    double top = 0;
    int steps = 0;
    // The step limit makes a flight that never arrives fail the done check below instead of
    // hanging the test.
    while (!f.done && steps < 10000) {
        const double before = f.speed;
        f.UpdateAccelDecel(0.01);
        ++steps;
        if (f.dist < 500) {
            EXPECT_GT(f.speed, before);
        } else {
            // In the second half the speed may not rise, except up to the floor of 10. Once it is
            // at 10, both bounds together hold it there.
            EXPECT_LE(f.speed, std::max(before, 10.0));
            EXPECT_GE(f.speed, 10.0);
        }
        EXPECT_NEAR(f.posX, f.dist, 1e-3);
        top = std::max(top, f.speed);
    }
    EXPECT_TRUE(f.done);
    // The last step is cut to the end of the path, so the distance matches exactly rather than
    // overshooting.
    EXPECT_EQ(f.dist, f.length);
    // From rest that is the root of 400000, about 632. Speed changes by 400 x 0.01 = 4 a step, so
    // the tolerance of 15 allows for a few steps around the half.
    EXPECT_NEAR(top, std::sqrt(2 * 400 * 500.0), 15);  // v² = 2 a s at half way
}

TEST(FlyingObject, AccelerateThenCruise) {
    CFlyingObject f = Straight(1000, 50, 400);
    double atHalf = -1;
    while (!f.done) {
        const double before = f.speed;
        f.UpdateAccelCruise(0.01);
        if (f.dist >= 500) {
            if (atHalf < 0) atHalf = f.speed;
            // The distance is read after the update, so even the step that crosses the half must
            // leave the speed as it was.
            EXPECT_EQ(f.speed, before);
        }
    }
    EXPECT_GT(atHalf, 50);
}

TEST(FlyingObject, AccelerateThenBrakeNoSlowerThanFiveHundred) {
    // With these numbers the speed at half length is about 2020, from 300² + 2 x 2000 x 1000, well
    // above the floor of 500.
    CFlyingObject f = Straight(2000, 300, 2000);
    double speedAtHalf = -1;
    bool shortened = false;
    while (!f.done) {
        const double before = f.dist, speed = f.speed;
        f.UpdateAccelBrake(0.01);
        // Catches the first braking step, when accel has just been replaced by the braking rate.
        if (f.decelerating && speedAtHalf < 0) {
            speedAtHalf = f.accel;  // the braking rate is the speed reached at half length
            EXPECT_GE(f.dist, 1000);
        }
        if (f.decelerating) {
            EXPECT_GE(f.speed, 500.0);
        }
        // Past 80 percent of the path, here 1600, a step covers less than the speed before the
        // update would give. The last step is left out, since the end of the path cuts it short
        // anyway.
        if (before > 0.8 * f.length && !f.done) {
            EXPECT_LT(f.dist - before, speed * 0.01 - 1e-9);
            shortened = true;
        }
    }
    EXPECT_GT(speedAtHalf, 300);
    // Guards against the check above passing because no step ever reached it.
    EXPECT_TRUE(shortened);
    EXPECT_NEAR(f.posX, 2000, 1e-3);
}

TEST(FlyingObject, ANoLengthPathIsDoneAtOnceAndDoneStops) {
    using Law = void (CFlyingObject::*)(double);
    // All three laws must cope with four equal points, where the length is 0: the first update
    // finishes the flight at that point.
    for (const Law law : {&CFlyingObject::UpdateAccelDecel, &CFlyingObject::UpdateAccelCruise,
                          &CFlyingObject::UpdateAccelBrake}) {
        CFlyingObject f;
        f.path.points = {{5, 7}, {5, 7}, {5, 7}, {5, 7}};
        f.path.Rebuild();
        f.length = f.path.Length();
        f.speed = 100;
        (f.*law)(0.016);
        EXPECT_TRUE(f.done);
        EXPECT_EQ(f.posX, 5);
        EXPECT_EQ(f.posY, 7);
        const double speed = f.speed;
        // A marker that no real position on this path equals: if the second update still moved the
        // object, posX would return to 5.
        f.posX = -1;
        (f.*law)(0.016);
        EXPECT_EQ(f.posX, -1);  // nothing more happens
        EXPECT_EQ(f.speed, speed);
    }
}

// Y grows downwards, so a flight to y = -300 goes up the screen and its heading is +Pi / 2, not
// -Pi / 2.
TEST(FlyingObject, HeadingsAreCounterClockwiseWithYDown) {
    struct Case {
        const char* name;
        vector2f end;
        double heading;
    };
    const Case cases[] = {
        {"right", {300, 0}, 0},
        {"up the screen", {0, -300}, Pi / 2},
        {"left", {-300, 0}, Pi},
        {"down the screen", {0, 300}, -Pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFlyingObject f;
        f.path.points = {{0, 0}, {c.end.x / 3, c.end.y / 3}, {2 * c.end.x / 3, 2 * c.end.y / 3}, c.end};
        f.path.Rebuild();
        f.length = f.path.Length();
        for (const double d : {0.0, 150.0, 299.5, 300.0}) {  // near the end: over the last pixel before it
            f.dist = d;
            // The remainder folds whole turns away, so a left heading passes as either Pi or -Pi.
            EXPECT_NEAR(std::remainder(f.GetDirection() - c.heading, 2 * Pi), 0, 1e-4);
            EXPECT_NEAR(std::remainder(f.GetDirectionFine() - c.heading, 2 * Pi), 0, 1e-3);
        }
    }
}

// The bulge is measured on the longer axis and added to the middle of the shorter one, in the
// direction of travel. From 0, 0 to 400, 100 the middle is y = 50: shallow adds 400 / 4 for 150,
// deep adds 400 / 2 for 250. Going up the screen it is subtracted: 50 - 100 = -50.
TEST_F(FlyingTest, SymmetricArcsBulgeByAQuarterOrAHalfOfTheSpan) {
    using Builder = void (CFlyingObject::*)(double, double, double, double);
    struct Case {
        const char* name;
        Builder build;
        double sx, sy, ex, ey;
        float bx, by;
    };
    const Case cases[] = {
        {"shallow, down the screen", &CFlyingObject::SetShallowArcPath, 0, 0, 400, 100, 200, 150},
        {"deep, down the screen", &CFlyingObject::SetDeepArcPath, 0, 0, 400, 100, 200, 250},
        {"shallow, up the screen", &CFlyingObject::SetShallowArcPath, 0, 100, 400, 0, 200, -50},
        {"shallow, mostly vertical to the right", &CFlyingObject::SetShallowArcPath, 0, 0, 100, 400, 150, 200},
        {"deep, mostly vertical to the left", &CFlyingObject::SetDeepArcPath, 100, 0, 0, 400, -150, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFlyingObject f;
        (f.*c.build)(c.sx, c.sy, c.ex, c.ey);
        ASSERT_EQ(f.path.points.size(), 4u);
        // Both inner points share one place, which makes the arc symmetric.
        EXPECT_FLOAT_EQ(f.path.points[1].x, c.bx);
        EXPECT_FLOAT_EQ(f.path.points[1].y, c.by);
        EXPECT_FLOAT_EQ(f.path.points[2].x, c.bx);
        EXPECT_FLOAT_EQ(f.path.points[2].y, c.by);
        EXPECT_FLOAT_EQ(f.path.points[3].x, float(c.ex));
        EXPECT_EQ(f.startX, c.sx);
        EXPECT_EQ(f.posY, c.sy);
        EXPECT_EQ(f.dist, 0.0);
        EXPECT_EQ(f.length, f.path.Length());
        // The straight distance between the ends is about 412 in all the cases, and a curve can't
        // be shorter than that.
        EXPECT_GT(f.length, 400.0);
        // Speed and acceleration are drawn at random, so ranges are checked instead of values.
        EXPECT_GE(f.speed, 320.0);
        EXPECT_LE(f.speed, 350.0);
        EXPECT_GE(f.accel, 400.0);
        EXPECT_LE(f.accel, 500.0);
    }
}

TEST_F(FlyingTest, RandomArcsStayWithinTheirSpanAndReplay) {
    using Builder = void (CFlyingObject::*)(double, double, double, double);
    struct Case {
        const char* name;
        Builder build;
        double minSpeed, maxSpeed, minAccel, maxAccel;
    };
    const Case cases[] = {
        {"slow", &CFlyingObject::SetRandomArcPathSlow, 0, 10, 20, 40},
        {"fast", &CFlyingObject::SetRandomArcPathFast, 50, 80, 600, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool up = false, down = false;
        for (int seed = 1; seed <= 40; ++seed) {
            // Both generators are seeded, here and before the replay, because a draw from an
            // unseeded one would break the exact comparison below.
            Game_Srand(unsigned(seed));
            engine.hge->Random_Seed(seed);
            CFlyingObject f;
            (f.*c.build)(0, 0, 400, 0);
            ASSERT_EQ(f.path.points.size(), 4u);
            EXPECT_EQ(f.path.points[0].x, 0.0f);
            EXPECT_EQ(f.path.points[3].x, 400.0f);
            for (const vector2f& p : f.path.points) EXPECT_LE(std::fabs(p.y), 400.0f);
            up = up || f.path.points[1].y < 0;
            down = down || f.path.points[1].y > 0;
            EXPECT_GE(f.speed, c.minSpeed);
            EXPECT_LE(f.speed, c.maxSpeed);
            EXPECT_GE(f.accel, c.minAccel);
            EXPECT_LE(f.accel, c.maxAccel);
            EXPECT_GT(f.length, 0.0);

            Game_Srand(unsigned(seed));  // the same draws give the same path
            engine.hge->Random_Seed(seed);
            CFlyingObject g;
            (g.*c.build)(0, 0, 400, 0);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(g.path.points[i].x, f.path.points[i].x);
                EXPECT_EQ(g.path.points[i].y, f.path.points[i].y);
            }
        }
        // Over 40 seeds the arc must have bent both ways; a builder stuck on one side would still
        // meet the range checks above.
        EXPECT_TRUE(up && down);  // both sides come up
    }
    // A mostly vertical flight bends sideways, within its vertical span.
    CFlyingObject v;
    v.SetRandomArcPathFast(0, 0, 50, 300);
    // 350 is the vertical span of 300 added to the far end at x = 50.
    for (const vector2f& p : v.path.points) EXPECT_LE(std::fabs(p.x), 350.0f);
}

TEST_F(FlyingTest, ABuilderGivenAgainReplacesThePath) {
    CFlyingObject f;
    f.SetShallowArcPath(0, 0, 400, 100);
    while (!f.done) f.UpdateAccelBrake(0.05);
    // The first flight has ended with done and decelerating set, so this shows that a builder
    // clears both and replaces the four points instead of adding to them.
    f.SetDeepArcPath(400, 100, 0, 0);
    EXPECT_EQ(f.path.points.size(), 4u);
    EXPECT_FALSE(f.done);
    EXPECT_FALSE(f.decelerating);
    f.UpdateAccelDecel(0.016);
    EXPECT_FALSE(f.done);
    // The new path runs back from x = 400 to 0, so one step must already bring posX below 400.
    EXPECT_LT(f.posX, 400.0);
}
