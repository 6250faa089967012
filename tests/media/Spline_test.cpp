// The arc-length table of spline paths: basis, keys, topology by point count, and clamping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/Spline.h"

namespace {

Spline2D Path(std::vector<vector2f> points) {
    Spline2D s;
    s.points = std::move(points);
    s.Rebuild();
    return s;
}

vector2f At(const Spline2D& s, float d) {
    vector2f p{123, 456};
    s.Evaluate(p, d);
    return p;
}

// Keys ascend in s and u, and s is the length of the polyline through them.
void ExpectWellFormed(const Spline2D& s) {
    ASSERT_FALSE(s.keys.empty());
    EXPECT_EQ(s.keys.front().s, 0.0f);
    EXPECT_EQ(s.keys.front().u, 0.0f);
    double polyline = 0;
    for (size_t i = 1; i < s.keys.size(); ++i) {
        const SplineKey &a = s.keys[i - 1], &b = s.keys[i];
        EXPECT_GE(b.s, a.s);
        EXPECT_GT(b.u, a.u);
        polyline += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        EXPECT_NEAR(b.s, polyline, 1e-3 * (1 + polyline));
    }
}

}  // namespace

TEST(Spline, TheBasisGivesTheEndPointsExactly) {
    Spline2D s;
    EXPECT_EQ(s.stride, 3);
    for (const float v : {0.0f, 1.0f, -37.25f, 1023.5f}) {
        EXPECT_EQ(s.EvalBasis(v, 5, 9, 77, 0.0f), v);
        EXPECT_EQ(s.EvalBasis(3, 5, 9, v, 1.0f), v);
    }
    EXPECT_FLOAT_EQ(s.EvalBasis(0, 8, 16, 24, 0.5f), 12.0f);  // evenly spaced points: a straight, even line
    EXPECT_FLOAT_EQ(s.EvalBasis(0, 0, 8, 8, 0.5f), 4.0f);
    EXPECT_FLOAT_EQ(s.EvalBasis(8, 0, 0, 8, 0.5f), 2.0f);  // (8 + 0 + 0 + 8) / 8
}

TEST(Spline, AStraightLineIsHalvedUntilKeysLieWithinFiftyPixels) {
    struct Case {
        float span;
        size_t keys;
    };
    // Up to 100 pixels the middle point lies within 50 of the start: no key between.
    for (const Case c : {Case{90, 2}, Case{100, 2}, Case{180, 3}, Case{400, 5}, Case{401, 9}}) {
        SCOPED_TRACE(c.span);
        const Spline2D s = Path({{0, 0}, {c.span / 3, 0}, {2 * c.span / 3, 0}, {c.span, 0}});
        EXPECT_EQ(s.keys.size(), c.keys);
        ExpectWellFormed(s);
        EXPECT_NEAR(s.Length(), c.span, 1e-3);
        for (float d = 0; d <= c.span; d += c.span / 17) {  // linear in s
            const vector2f p = At(s, d);
            EXPECT_NEAR(p.x, d, 1e-3);
            EXPECT_EQ(p.y, 0.0f);
        }
    }
}

TEST(Spline, ACurveIsSampledTightlyAndMeasuredAlongItself) {
    // A half circle-like arch 400 wide: its length is well above the chord.
    const Spline2D s = Path({{0, 0}, {0, -260}, {400, -260}, {400, 0}});
    ExpectWellFormed(s);
    EXPECT_GT(s.Length(), 600.0f);
    EXPECT_LT(s.Length(), 800.0f);
    for (size_t i = 1; i < s.keys.size(); ++i)
        EXPECT_LE(std::hypot(s.keys[i].x - s.keys[i - 1].x, s.keys[i].y - s.keys[i - 1].y), 100.0f);
    // Evaluate walks the table: the point at half the length is the arch's top.
    const vector2f top = At(s, s.Length() / 2);
    EXPECT_NEAR(top.x, 200, 0.5);
    EXPECT_NEAR(top.y, -195, 0.5);
}

TEST(Spline, SegmentsFollowThePointCount) {
    const vector2f p[7] = {{0, 0}, {30, 40}, {70, 40}, {100, 0}, {130, -40}, {170, -40}, {200, 0}};
    struct Case {
        const char* name;
        int count;
        vector2f end;
        float joinU;  // the u at which point 3 is reached, or -1 when it is the end
    };
    const Case cases[] = {
        {"4 points: one segment", 4, p[3], -1},
        {"7 points: two joined at point 3", 7, p[6], 0.5f},
        {"6 points: a closed loop back to point 0", 6, p[0], 0.5f},
        {"5 points: the fifth is not reached", 5, p[3], -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Spline2D s = Path(std::vector<vector2f>(p, p + c.count));
        ExpectWellFormed(s);
        EXPECT_EQ(s.keys.back().u, 1.0f);
        EXPECT_FLOAT_EQ(s.keys.back().x, c.end.x);
        EXPECT_FLOAT_EQ(s.keys.back().y, c.end.y);
        if (c.joinU > 0) {
            bool found = false;
            for (const SplineKey& k : s.keys) {
                if (k.u == c.joinU) {
                    found = true;
                    EXPECT_FLOAT_EQ(k.x, p[3].x);
                    EXPECT_FLOAT_EQ(k.y, p[3].y);
                }
            }
            EXPECT_TRUE(found);
        }
    }
}

TEST(Spline, DistancesOutsideThePathClampToItsEnds) {
    const Spline2D s = Path({{10, 20}, {50, 80}, {90, 80}, {130, 20}});
    struct Case {
        float d;
        vector2f expected;
    };
    for (const Case c : {Case{-5, {10, 20}}, Case{0, {10, 20}}, Case{s.Length(), {130, 20}},
                         Case{s.Length() + 100, {130, 20}}, Case{NAN, {10, 20}}, Case{INFINITY, {130, 20}},
                         Case{-INFINITY, {10, 20}}}) {
        SCOPED_TRACE(c.d);
        const vector2f p = At(s, c.d);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
    // FindKey: the last key at or before the distance.
    for (size_t i = 0; i < s.keys.size(); ++i) EXPECT_EQ(s.FindKey(s.keys[i].s), int(i));
    EXPECT_EQ(s.FindKey(-1), 0);
}

TEST(Spline, TooFewPointsGiveNoNumberThatIsNot) {
    struct Case {
        int count;
        size_t keys;
    };
    const vector2f p[3] = {{5, 6}, {40, 60}, {90, 10}};
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 0}}) {
        SCOPED_TRACE(c.count);
        const Spline2D s = Path(std::vector<vector2f>(p, p + c.count));
        if (c.keys) {
            EXPECT_EQ(s.keys.size(), c.keys);
        }
        for (const SplineKey& k : s.keys) {
            EXPECT_TRUE(std::isfinite(k.u) && std::isfinite(k.s) && std::isfinite(k.x) && std::isfinite(k.y));
        }
        for (const float d : {-1.0f, 0.0f, 10.0f, 1e6f}) {
            const vector2f q = At(s, d);
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
        }
    }
    EXPECT_EQ(Path({}).Length(), 0.0f);
    const vector2f none = At(Path({}), 5);  // an empty table: the origin
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    const vector2f one = At(Path({{5, 6}}), 5);
    EXPECT_EQ(one.x, 5.0f);
    EXPECT_EQ(one.y, 6.0f);
}

TEST(Spline, FarAwayPointsEndTheirSubdivision) {
    // Rounding noise at these magnitudes keeps every detour above a thousandth of a pixel.
    const Spline2D s = Path({{-3e7f, 1e7f}, {2e7f, -4e7f}, {-1e7f, 5e7f}, {3e7f, 2e7f}});
    EXPECT_LE(s.keys.size(), (size_t(1) << Spline2D::MaxSubdivisionDepth) + 1);
    for (const SplineKey& k : s.keys) EXPECT_TRUE(std::isfinite(k.s));
    EXPECT_GT(s.Length(), 0.0f);
}
