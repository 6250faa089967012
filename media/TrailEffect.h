// TrailEffect.h: a particle system carried along a random cubic Bezier curve, leaving a fading ribbon
// (CTrailEffect), and the curve helpers BezierPoint and BezierLength.
//
// The head speeds up along the curve; behind it a ribbon of up to 512 trail points, at most 10 pixels
// apart and turning gently, fades with age. On arrival the head adds the end point; the particles stop
// half a second later and die out, the ribbon's points age out within pointLife. The owner gives the
// effect its particle system (owned and deleted with the effect), sets the path once, updates and draws
// it, and deletes it once IsEffectAlive is false. Without a particle system the effect still flies and
// ages its ribbon.
#pragma once

#include <cstdint>

#include "media/NodePool.h"

class CParticleSystem;

// The cubic Bernstein form of four control points at t.
void BezierPoint(double t, const double x[4], const double y[4], double& outX, double& outY);
// The length of the polyline through the curve points at t = 0, 1/n, ..., 1 (n below 1 counts as 1).
double BezierLength(const double x[4], const double y[4], int n);

struct CTrailPoint {
    double x = 0, y = 0;
    double alpha = 0;
    double u = 0;        // curve parameter where it was made
    double nx = 0, ny = 0;
    double x1 = 0, y1 = 0;  // edge at +halfWidth along the normal
    double x2 = 0, y2 = 0;  // edge at -halfWidth
    double age = 0;
};

class CTrailEffect {
public:
    static constexpr unsigned MaxPoints = 512;

    CTrailEffect();
    ~CTrailEffect();
    CTrailEffect(const CTrailEffect&) = delete;
    CTrailEffect& operator=(const CTrailEffect&) = delete;

    // A random arc from start to end (its bends drawn from Game_Rand); colour is the ribbon's RGB.
    void SetRandomPath(double startX, double startY, double endX, double endY, uint32_t colour);
    // The same with given control points; every flight state and point of an earlier path is dropped.
    void SetPath(const double px[4], const double py[4], uint32_t colour);
    void Update(double dt);
    void Render() const;
    // Alive while the particle system is; without one, until it has arrived and its ribbon has aged out.
    bool IsEffectAlive() const;

    // The particle system it carries (owned); assign before the path.
    CParticleSystem* particles = nullptr;

    double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    double length = 0;
    double dist = 0;
    double progress = 0;
    double speed = 0, accel = 0;
    bool arrived = false;
    double sinceArrival = 0;
    bool allExpired = false;
    double lastX = 0, lastY = 0, lastU = 0;
    // An owner may change these while the effect runs.
    double pointLife = 0.8;
    double alpha0 = 0.85;
    double halfWidth = 3.0;
    uint32_t colour = 0;

    const CNodePool<CTrailPoint>& Points() const { return points_; }

private:
    void AddPoint(double px, double py, double u);
    bool FillTrail(double px, double py, double u, int depth);
    void AppendPoint(double px, double py, double u, double nx, double ny);
    void UpdateHeadEdges();
    void AgeTrail(double dt);
    void RenderTrail(double f) const;
    void SetEdges(CTrailPoint& p) const;

    CNodePool<CTrailPoint> points_{MaxPoints};
};
