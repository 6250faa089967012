// TrailEffect.cpp: the trail's flight, its ribbon of points and the Bezier helpers.
#include "media/TrailEffect.h"

#include <algorithm>
#include <cmath>

#include "media/ParticleSystem.h"
#include "runtime/GameRandom.h"
#include "engine/hge.h"
#include "runtime/Globals.h"

namespace {

constexpr double Pi = 3.1415927410125732;  // the single-precision value the arcs were tuned with
// Pixels per second. From the starting speed of 150, gaining 150 a second, the cap is reached
// after 9 seconds of flight.
constexpr double MaxSpeed = 1500.0;
constexpr double PointSpacing2 = 100.0;  // kept points lie at most 10 pixels apart
constexpr double EndFade = 50.0;         // pixels over which the effect fades in and the particles out
// The curve is split at most this deep while filling; the parameter step below 0.001 ends it long before,
// this bounds it even for a curve of broken numbers.
constexpr int MaxFillDepth = 32;

// The low ten bits give 0 to 1023, and dividing by 1023 rather than 1024 makes both 0 and 1
// possible results.
double RandomUnit() { return double(Game_Rand() & 1023) / 1023.0; }

}  // namespace

// The four weights add up to 1, so t = 0 gives the first control point and t = 1 the last; at t =
// 0.5 they are 0.125, 0.375, 0.375 and 0.125.
void BezierPoint(double t, const double x[4], const double y[4], double& outX, double& outY) {
    const double s = 1.0 - t;
    const double b0 = s * s * s, b1 = 3.0 * t * s * s, b2 = 3.0 * t * t * s, b3 = t * t * t;
    outX = b0 * x[0] + b1 * x[1] + b2 * x[2] + b3 * x[3];
    outY = b0 * y[0] + b1 * y[1] + b2 * y[2] + b3 * y[3];
}

// Each chord is at most as long as the arc it spans, so a bent curve measures slightly short; a
// larger n comes closer at the cost of more curve evaluations.
double BezierLength(const double x[4], const double y[4], int n) {
    if (n < 1) n = 1;
    double length = 0, px = x[0], py = y[0];
    for (int i = 1; i <= n; ++i) {
        double qx, qy;
        BezierPoint(double(i) / n, x, y, qx, qy);
        length += std::sqrt((qx - px) * (qx - px) + (qy - py) * (qy - py));
        px = qx;
        py = qy;
    }
    return length;
}

// ---------------------------------------------------------------------------------------------------------

CTrailEffect::CTrailEffect() = default;

CTrailEffect::~CTrailEffect() { delete particles; }

// Keeps the two end points and draws the inner control points around them, then hands all four to
// SetPath. Five values are drawn from Game_Rand in a fixed order (side, two angles, two lengths),
// so reordering these statements changes the arc that a given random sequence produces.
void CTrailEffect::SetRandomPath(double startX, double startY, double endX, double endY, uint32_t rgb) {
    const int side = Game_Rand() & 1;
    const double a1 = RandomUnit() * Pi / 3.0;
    const double a2 = RandomUnit() * Pi / 3.0;
    double angle1, angle2, span;
    // The longer axis of the trip picks the set of angles and the span. On a mostly vertical trip
    // with side set, the first angle lies in 150 to 210 degrees and leans left, the second in -30
    // to 30 degrees and leans right; with side clear they swap.
    if (std::fabs(endY - startY) < std::fabs(endX - startX)) {
        angle1 = side ? a1 + Pi / 3.0 : a1 - Pi / 3.0;
        angle2 = side ? a2 - Pi / 3.0 : a2 + Pi / 3.0;
        span = std::fabs(endX - startX);
    } else {
        angle1 = side ? a1 + 5.0 * Pi / 6.0 : a1 - Pi / 6.0;
        angle2 = side ? a2 - Pi / 6.0 : a2 + 5.0 * Pi / 6.0;
        span = std::fabs(endY - startY);
    }
    // Each control arm is 0.3 to 1.0 of the span, so a trip of 400 pixels gets arms of 120 to 400.
    // When start and end coincide the span is 0 and all four points fall together.
    const double len1 = (0.3 + 0.7 * RandomUnit()) * span;
    const double len2 = (0.3 + 0.7 * RandomUnit()) * span;
    const double px[4] = {startX, startX + std::cos(angle1) * len1, endX + std::cos(angle2) * len2, endX};
    // The sine is subtracted because y grows downwards on the screen while the angles count
    // anticlockwise.
    const double py[4] = {startY, startY - std::sin(angle1) * len1, endY - std::sin(angle2) * len2, endY};
    SetPath(px, py, rgb);
}

void CTrailEffect::SetPath(const double px[4], const double py[4], uint32_t rgb) {
    for (int i = 0; i < 4; ++i) {
        x[i] = px[i];
        y[i] = py[i];
    }
    speed = accel = 150.0;
    // Measured once per path with 20 chords; Update divides the distance flown by this value to
    // get the curve parameter.
    length = BezierLength(x, y, 20);
    dist = 0;
    progress = 0;
    arrived = false;
    sinceArrival = 0;
    allExpired = false;
    pointLife = 0.8;
    alpha0 = 0.85;
    halfWidth = 3.0;
    colour = rgb;
    // The particle system has to be assigned by now, or it is not fired at the path's start.
    if (particles) particles->FireAt(float(x[0]), float(y[0]));
    points_.Init(MaxPoints);
    // The ribbon's first point has a zero normal until AppendPoint adds a second one and copies
    // its direction back.
    AddPoint(x[0], y[0], 0.0);
}

// Moves the head by distance, maps that to the curve, extends the ribbon to the new head and then
// ages all points. After arrival no more points are added; only the ageing, the particles and the
// sinceArrival clock go on.
void CTrailEffect::Update(double dt) {
    if (arrived) {
        sinceArrival += dt;
        if (sinceArrival > 0.5 && particles) particles->Stop(false);
    } else {
        // The distance uses the speed from before this frame's gain: with dt = 0.1 the first step
        // is 15 pixels and the speed becomes 165.
        dist = speed * dt + dist;
        speed = std::min(speed + accel * dt, MaxSpeed);
        double hx, hy, u;
        // A curve of no length is flown at once.
        if (!(length > 0) || dist >= length) {
            // sinceArrival stays 0 through this frame and grows from the next one, which is how
            // CFtd::UpdateTrail recognises the moment of arrival.
            arrived = true;
            progress = 1.0;
            hx = x[3];
            hy = y[3];
            u = 1.0;
        } else {
            progress = std::min(dist / length, 1.0);
            // Over the last 50 pixels the particles dim in proportion to the way left: 20 pixels
            // before the end the scale is 0.4.
            if (length - dist < EndFade && particles) particles->alphaScale = (length - dist) / EndFade;
            BezierPoint(progress, x, y, hx, hy);
            u = progress;
        }
        if (particles) particles->MoveTo(float(hx), float(hy), false);
        AddPoint(hx, hy, u);
    }
    AgeTrail(dt);
    if (particles) particles->Update(float(dt));
}

// Has to run again whenever a point's normal changes, as RenderTrail draws from the stored edges
// and not from the normal.
void CTrailEffect::SetEdges(CTrailPoint& p) const {
    p.x1 = p.x + halfWidth * p.nx;
    p.y1 = p.y + halfWidth * p.ny;
    p.x2 = p.x - halfWidth * p.nx;
    p.y2 = p.y - halfWidth * p.ny;
}

// Adds one point at the young end and records it in lastX, lastY and lastU, from which FillTrail
// takes its next midpoint. A failed Alloc leaves both the ribbon and those values as they were.
void CTrailEffect::AppendPoint(double px, double py, double u, double nx, double ny) {
    const bool second = points_.Count() == 1;
    CTrailPoint* p = points_.Alloc();
    if (!p) return;
    *p = CTrailPoint{};
    p->x = px;
    p->y = py;
    p->u = u;
    p->alpha = alpha0;
    p->nx = nx;
    p->ny = ny;
    SetEdges(*p);
    // The first point has no direction of its own; it takes the first step's.
    if (second) {
        CTrailPoint& first = points_.Get(points_.Oldest());
        first.nx = nx;
        first.ny = ny;
        SetEdges(first);
    }
    lastX = px;
    lastY = py;
    lastU = u;
}

// Replaces the previous frame's head: it is freed, the point before it becomes the start, and
// FillTrail lays points from there to the new head. A full pool skips the frame until AgeTrail has
// freed something.
void CTrailEffect::AddPoint(double px, double py, double u) {
    if (points_.Full()) return;
    if (points_.Empty()) {
        AppendPoint(px, py, u, 0.0, 0.0);
        return;
    }
    // The head of the last frame was provisional.
    if (points_.Count() >= 2) points_.Free(points_.Newest());
    const CTrailPoint& newest = points_.Get(points_.Newest());
    lastX = newest.x;
    lastY = newest.y;
    lastU = newest.u;
    FillTrail(px, py, u, 0);
    UpdateHeadEdges();
}

// Appends the target if it is near enough and turns gently; otherwise it recurses to the middle of
// the parameter interval and tries again from the newest point. Points therefore go in from old to
// young. Returns whether anything was appended.
bool CTrailEffect::FillTrail(double px, double py, double u, int depth) {
    bool added = false;
    while (!points_.Full()) {
        const CTrailPoint& newest = points_.Get(points_.Newest());
        const double dx = px - newest.x, dy = py - newest.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < PointSpacing2) {
            double nx = newest.nx, ny = newest.ny;  // a step of no length keeps the direction
            if (d2 > 0) {
                const double d = std::sqrt(d2);
                nx = -dy / d;
                ny = dx / d;
            }
            // The dot product of two unit normals is the cosine of the turn, so 0.5 allows up to
            // 60 degrees. A lone first point has no direction to compare, and steps under one
            // pixel are too short for their direction to matter.
            if (points_.Count() <= 1 || nx * newest.nx + ny * newest.ny >= 0.5 || d2 < 1.0) {
                AppendPoint(px, py, u, nx, ny);
                return true;
            }
        }
        // Too far or too sharp a turn: the curve's middle first, then try again, but only while that
        // brought the ribbon closer; otherwise the target is given up for this frame.
        if (!(std::fabs(lastU - u) >= 0.001) || depth >= MaxFillDepth) return added;
        const double mid = (lastU + u) * 0.5;
        double mx, my;
        BezierPoint(mid, x, y, mx, my);
        if (!FillTrail(mx, my, mid, depth + 1)) return added;
        added = true;
    }
    return added;
}

void CTrailEffect::UpdateHeadEdges() {
    if (points_.Count() < 2) return;
    CTrailPoint& head = points_.Get(points_.Newest());
    const CTrailPoint& before = points_.Get(points_.Prev(points_.Newest()));
    head.nx = before.nx;
    head.ny = before.ny;
    SetEdges(head);
}

// Walks from oldest to newest, so an expired point can drop the one before it. The successor is
// read before anything is freed. allExpired ends up true only if no point is still within
// pointLife.
void CTrailEffect::AgeTrail(double dt) {
    allExpired = true;
    for (int i = points_.Oldest(); i != points_.End();) {
        const int next = points_.Next(i);
        CTrailPoint& p = points_.Get(i);
        p.age += dt;
        if (p.age >= pointLife) {
            p.alpha = 0;
            // One expired point stays as the tail's end.
            if (i != points_.Oldest() && i != points_.Newest()) points_.Free(points_.Prev(i));
        } else {
            allExpired = false;
            p.alpha = (1.0 - p.age / pointLife) * alpha0;
        }
        i = next;
    }
}

void CTrailEffect::Render() const {
    const double f = dist < EndFade ? dist / EndFade : 1.0;
    RenderTrail(f);
    if (particles) particles->Render(f);
}

// Draws one quad between each pair of neighbouring points, with the older point's colour on one
// end and the newer one's on the other, so the fade runs smoothly along the ribbon.
void CTrailEffect::RenderTrail(double f) const {
    if (points_.Count() < 2) return;
    const double particleAlpha = particles ? particles->alphaScale : 1.0;
    auto vertexColour = [&](const CTrailPoint& p) {
        double a = p.alpha;
        if (p.u < 0.05) a *= p.u / 0.05;
        // Points within 0.05 of the head's parameter fade towards it, and the head itself comes
        // out transparent. The particles' alpha scales this zone between 2/3 and 1.
        if (progress - p.u < 0.05) a *= ((particleAlpha + 2.0) / 3.0) * ((progress - p.u) / 0.05);
        const double byte = std::trunc(a * f * 255.0 + 0.5);
        // Clamped before the conversion, so a value out of range cannot spill into the colour
        // bits; a NaN fails the first comparison and gives 0.
        const uint32_t alpha = byte > 0 ? (byte >= 255 ? 255u : uint32_t(byte)) : 0u;
        return alpha << 24 | (colour & 0x00FFFFFFu);
    };

    hgeQuad q;
    q.tex = 0;
    q.blend = BLEND_DEFAULT;
    int older = points_.Oldest();
    for (int newer = points_.Next(older); newer != points_.End(); older = newer, newer = points_.Next(newer)) {
        const CTrailPoint& a = points_.Get(older);
        const CTrailPoint& b = points_.Get(newer);
        const uint32_t ca = vertexColour(a), cb = vertexColour(b);
        q.v[0] = hgeVertex{float(a.x1), float(a.y1), 0.0f, ca, 0.0f, 0.0f};
        q.v[1] = hgeVertex{float(b.x1), float(b.y1), 0.0f, cb, 0.0f, 0.0f};
        q.v[2] = hgeVertex{float(b.x2), float(b.y2), 0.0f, cb, 0.0f, 0.0f};
        q.v[3] = hgeVertex{float(a.x2), float(a.y2), 0.0f, ca, 0.0f, 0.0f};
        g_hge->Gfx_RenderQuad(&q);
    }
}

bool CTrailEffect::IsEffectAlive() const {
    if (particles) return !particles->IsDead();
    return !(arrived && allExpired);
}
