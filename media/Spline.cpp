// Spline.cpp: the arc-length table of a Bezier path and its evaluation.
#include "media/Spline.h"

#include <cmath>
#include <iterator>

namespace {

// Turns a path of curve segments into a table of points with their distance along the path, then
// looks up positions by distance. Rebuild samples each segment's ends, and Subdivide adds keys
// between them where the curve bends or the gaps are long, keeping the distances running. Evaluate
// finds the two keys around a distance and blends them in a straight line. It reads only the
// table, so a change to the points shows after the next Rebuild.
float Distance(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Rows of basis belong to the powers of t, from cubed down to constant, and columns to the four
// points. At t = 0 only the last row counts.
float Spline2D::EvalBasis(float a, float b, float c, float d, float t) const {
    const float tv[4] = {t * t * t, t * t, t, 1.0f};
    const float p[4] = {a, b, c, d};
    float result = 0.0f;
    for (int j = 0; j < 4; ++j) {
        float coefficient = 0.0f;
        for (int i = 0; i < 4; ++i) coefficient += tv[i] * basis[i][j];
        result += coefficient * p[j];
    }
    return result;
}

// Indices wrap, so the last segment can close the path: with 6 points, start 3 uses points 3, 4, 5
// and 0. The list must not be empty, which Rebuild checks first.
vector2f Spline2D::SegmentPoint(int start, float t) const {
    const int n = int(points.size());
    const vector2f& p0 = points[size_t(start % n)];
    const vector2f& p1 = points[size_t((start + 1) % n)];
    const vector2f& p2 = points[size_t((start + 2) % n)];
    const vector2f& p3 = points[size_t((start + 3) % n)];
    return {EvalBasis(p0.x, p1.x, p2.x, p3.x, t), EvalBasis(p0.y, p1.y, p2.y, p3.y, t)};
}

void Spline2D::Subdivide(std::list<SplineKey>& list, std::list<SplineKey>::iterator a, int start, int depth) const {
    auto b = std::next(a);
    if (b == list.end()) return;
    SplineKey mid;
    mid.u = (a->u + b->u) / 2.0f;
    // The key's u is start / 3 plus the segment's own t. For start 3 between u 1 and 2, the middle
    // is 1.5 and t is 0.5.
    const vector2f p = SegmentPoint(start, mid.u - float(start) / 3.0f);
    mid.x = p.x;
    mid.y = p.y;
    const float d1 = Distance(a->x, a->y, mid.x, mid.y);
    const float d2 = Distance(mid.x, mid.y, b->x, b->y);
    const float d0 = Distance(a->x, a->y, b->x, b->y);
    // The length gained by going through the middle. From (0, 0) to (6, 0) by way of (3, 4) it is
    // 5 + 5 - 6 = 4, and every key from b onwards moves 4 further along.
    const float bend = d1 + d2 - d0;
    if (depth >= MaxSubdivisionDepth || !(d1 > 50.0f || bend > 0.001f)) return;
    // Only the keys still waiting on the recursion lie behind b, so this walk stays short.
    for (auto it = b; it != list.end(); ++it) it->s += bend;
    mid.s = a->s + d1;
    auto m = list.insert(b, mid);
    // The left half goes first, because its splits still push m's distance along; the right half
    // then starts from m's final value. Inserting into a list leaves the iterators a and m valid.
    Subdivide(list, a, start, depth + 1);
    Subdivide(list, m, start, depth + 1);
}

void Spline2D::Rebuild() {
    keys.clear();
    const int n = int(points.size());
    if (n == 0) return;
    std::list<SplineKey> list;
    const vector2f first = SegmentPoint(0, 0.0f);
    list.push_back({0.0f, 0.0f, first.x, first.y});
    // With a step of 3, 7 points give segments starting at 0 and 3. A stride of 0 or less falls
    // back to 3, as the loop would otherwise not end.
    for (int i = 0; i < n - 2; i += stride > 0 ? stride : 3) {
        const SplineKey previous = list.back();
        const vector2f end = SegmentPoint(i, 1.0f);
        SplineKey key;
        key.u = float(i + 3) / 3.0f;
        key.x = end.x;
        key.y = end.y;
        // Starts as the straight distance; Subdivide then lengthens it. It has to finish before
        // the next segment, which continues from this key's s.
        key.s = previous.s + Distance(previous.x, previous.y, end.x, end.y);
        list.push_back(key);
        Subdivide(list, std::prev(list.end(), 2), i, 0);
    }
    // A path of fewer than three points has no segment, and its only key keeps u = 0.
    const float lastU = list.back().u;
    if (lastU > 0.0f) {
        // Scaled to 0..1 only at the end, because Subdivide works out t from the unscaled u.
        for (SplineKey& k : list) k.u /= lastU;
    }
    keys.assign(list.begin(), list.end());
}

// Binary search for the last key at or before s. With keys at 0, 10, 25 and 40, a distance of 30
// gives index 2.
int Spline2D::FindKey(float s) const {
    int lo = 0, hi = int(keys.size());
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (s >= keys[size_t(mid)].s) lo = mid;
        else hi = mid;
    }
    return lo;
}

void Spline2D::Evaluate(vector2f& out, float s) const {
    if (keys.empty()) {
        out = {0.0f, 0.0f};
        return;
    }
    const SplineKey& first = keys.front();
    const SplineKey& last = keys.back();
    if (!(s > first.s)) {  // a distance that is no number starts at the start, too
        out = {first.x, first.y};
        return;
    }
    // Ends the search range here, so FindKey cannot return the last key and i + 1 below is always
    // a valid index.
    if (s >= last.s) {
        out = {last.x, last.y};
        return;
    }
    const int i = FindKey(s);
    const SplineKey& a = keys[size_t(i)];
    const SplineKey& b = keys[size_t(i + 1)];
    const float span = b.s - a.s;
    if (!(span > 0.0f)) {
        out = {a.x, a.y};
        return;
    }
    // Each key is weighted by the distance to the other: at 30 between 25 and 40, a counts 10/15
    // and b 5/15.
    out.x = (a.x * (b.s - s) + b.x * (s - a.s)) / span;
    out.y = (a.y * (b.s - s) + b.y * (s - a.s)) / span;
}
