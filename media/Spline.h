// Spline.h: paths of cubic Bezier segments, sampled into a table of keys by distance along the path.
//
// The owner appends control points, calls Rebuild, reads the length (the last key's s) and asks Evaluate
// for the point at a distance: a mover that advances its distance at a speed moves at that speed on the
// screen, whatever the curve's shape. Segment k uses the points 3k .. 3k + 3, indices taken modulo the
// number of points, so 4 points make one segment, 7 points two joined at point 3, and 6 points a closed
// loop (0-1-2-3, 3-4-5-0).
#pragma once

#include <list>
#include <vector>

struct vector2f {
    float x = 0, y = 0;
};

// u: the curve parameter over the whole path, 0..1; s: pixels along the path from its start.
struct SplineKey {
    float u = 0, s = 0, x = 0, y = 0;
};

template <class T>
class Spline {
public:
    Spline() {
        static const float bezier[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) basis[i][j] = bezier[i][j];
    }
    virtual ~Spline() = default;
    virtual void Rebuild() = 0;
    virtual void Evaluate(T& out, float s) const = 0;

    float basis[4][4];
    int stride = 3;
    std::vector<T> points;
    std::vector<SplineKey> keys;
};

class Spline2D : public Spline<vector2f> {
public:
    // Deeper halving than this only chases rounding noise of far-away points.
    static constexpr int MaxSubdivisionDepth = 16;

    // One coordinate of a segment with control values a, b, c, d at local parameter t (0..1).
    float EvalBasis(float a, float b, float c, float d, float t) const;
    void Rebuild() override;
    // Before the first key: its point; after the last: the last key's point; no keys: (0, 0).
    void Evaluate(vector2f& out, float s) const override;
    // The last key with s_i <= s (0 when there is none).
    int FindKey(float s) const;
    float Length() const { return keys.empty() ? 0.0f : keys.back().s; }

private:
    vector2f SegmentPoint(int start, float t) const;
    void Subdivide(std::list<SplineKey>& list, std::list<SplineKey>::iterator a, int start, int depth) const;
};
