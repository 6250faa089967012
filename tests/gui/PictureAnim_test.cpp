// The item animation block over time: fades, swing, linear loop, wobble, spin, and which start restarts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gui/PictureAnim.h"

namespace {

struct Series {
    std::string name;
    std::function<void(CPictureAnim&)> start;
    double dt;
    // What is read after each update: the value, the x offset or the spin.
    std::function<double(const CPictureAnim&)> read;
    std::vector<double> expected;
};

double Value(const CPictureAnim& a) { return a.value; }
double OffsetX(const CPictureAnim& a) {
    double x = 0, y = 0;
    a.GetOffset(x, y);
    return x;
}
double Spin(const CPictureAnim& a) {
    double s = 0;
    a.GetSpin(s);
    return s;
}

}  // namespace

TEST(PictureAnim, TimeSeries) {
    const double halfPi = 6.2831854820251465 / 4;
    const std::vector<Series> cases = {
        {"fade-in of 0 s ends at the next update", [](CPictureAnim& a) { a.value = 0; a.FadeIn(0); }, 0.01, Value, {1}},
        {"fade-out of 0 s ends at the next update", [](CPictureAnim& a) { a.value = 1; a.FadeOut(0); }, 0.01, Value, {0}},
        {"fade-in continues from 0.5", [](CPictureAnim& a) { a.value = 0.5; a.FadeIn(1); }, 0.25, Value, {0.75, 1, 1}},
        {"fade-out from 1 over 1 s", [](CPictureAnim& a) { a.value = 1; a.FadeOut(1); }, 0.5, Value, {0.5, 0, 0}},
        {"swing 0.2..1 over 2 s (the turn at the top holds one step)", [](CPictureAnim& a) { a.StartPingPong(2, 0.2, 1.0); }, 0.5, Value, {0.6, 1.0, 1.0, 0.6, 0.2}},
        {"linear loop 100..300 from 150, period 4",
         [](CPictureAnim& a) { a.StartLinearLoop(4, 100, 300, 0, 0, 0, 150, 0); }, 1.0, OffsetX, {50, 100, 150, -50}},
        {"wobble period 2, amplitude 10", [](CPictureAnim& a) { a.StartWobble(2, 10, 0, 0); }, 0.5, OffsetX, {10, 0, -10, 0}},
        {"spin a turn in 4 s", [](CPictureAnim& a) { a.StartSpin(4); }, 1.0, Spin, {halfPi, 2 * halfPi}},
        // Periods of zero or below and an empty range stand still instead of dividing by zero.
        {"swing period 0", [](CPictureAnim& a) { a.StartPingPong(0, 0.3, 1.0); }, 0.5, Value, {0.3, 0.3}},
        {"linear loop with max == min", [](CPictureAnim& a) { a.StartLinearLoop(2, 100, 100, 0, 0, 0, 100, 0); }, 0.5, OffsetX, {0, 0}},
        {"linear loop with a negative period", [](CPictureAnim& a) { a.StartLinearLoop(-2, 0, 100, 0, 0, 0, 10, 0); }, 0.5, OffsetX, {0, 0}},
        {"wobble period -1", [](CPictureAnim& a) { a.StartWobble(-1, 10, 0, 0); }, 0.5, OffsetX, {0, 0}},
        {"spin period 0", [](CPictureAnim& a) { a.StartSpin(0); }, 0.5, Spin, {0, 0}},
    };
    for (const Series& c : cases) {
        CPictureAnim a;
        a.value = 1.0;
        c.start(a);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            a.Update(c.dt);
            const double got = c.read(a);
            EXPECT_TRUE(std::isfinite(got)) << c.name;
            EXPECT_NEAR(got, c.expected[i], 1e-5) << c.name << " after step " << i + 1;
        }
    }
}

TEST(PictureAnim, WhichStartsRestart) {
    CPictureAnim a;
    a.StartPingPong(2, 0, 1);
    a.Update(0.5);
    a.StartPingPong(10, 0.9, 1);  // a running swing is kept
    EXPECT_DOUBLE_EQ(a.swingSpeed, 1.0);
    EXPECT_DOUBLE_EQ(a.value, 0.5);

    a.StartWobble(2, 10, 0, 0);
    a.Update(0.5);
    a.StartWobble(4, 99, 0, 0);  // a running motion is kept
    EXPECT_DOUBLE_EQ(a.amplitudeX, 10);
    a.StartLinearLoop(4, 0, 100, 0, 0, 0, 0, 0);  // ... but a loop replaces it
    EXPECT_DOUBLE_EQ(a.amplitudeX, 0);
    EXPECT_DOUBLE_EQ(a.motionPhase, 0);

    a.StartSpin(1);
    a.Update(0.25);
    a.StartSpin(1);
    EXPECT_DOUBLE_EQ(a.spinAngle, 0);

    // A fade stops the swing.
    a.FadeOut(1);
    EXPECT_FALSE(a.swingOn);
}

TEST(PictureAnim, BoundValueFollowsAndIdleParts) {
    CPictureAnim a;
    double out = 0, x = 7, y = 8, spin = 9;
    EXPECT_FALSE(a.GetOffset(x, y));
    EXPECT_FALSE(a.GetSpin(spin));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(spin, 9);
    a.value = 0.4;
    a.boundValue = &out;
    a.Update(0.1);
    EXPECT_DOUBLE_EQ(out, 0.4);
    out = 0.9;  // written from outside without the block: undone
    a.Update(0.1);
    EXPECT_DOUBLE_EQ(out, 0.4);
}

TEST(PictureAnim, BothLinearAxesShareOnePhase) {
    CPictureAnim a;
    // x over 0..100 in 4 s, y over 0..100 in 4 s: the phase advances by both rates.
    a.StartLinearLoop(4, 0, 100, 4, 0, 100, 0, 0);
    a.Update(1);
    double x = 0, y = 0;
    ASSERT_TRUE(a.GetOffset(x, y));
    EXPECT_DOUBLE_EQ(x, 50);
    EXPECT_DOUBLE_EQ(y, 50);
}
