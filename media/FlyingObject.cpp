// FlyingObject.cpp: the path builders, speed laws and headings of a flying object.
#include "media/FlyingObject.h"

#include <algorithm>
#include <cmath>

#include "engine/hge.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"

namespace {

// The single-precision pi the game's paths were tuned with.
constexpr double Pi = 3.1415927410125732;

// Moves an object along a curved path by distance travelled. A Set...Path call builds the curve
// and resets progress; after that one of the three Update methods is called per step, each with
// its own speed law, and all end in MoveToDistance, which places the object and sets done at the
// end. SetPath and SetRandomArcPath leave speed and accel as they are, while the other builders
// draw them at random.
float RandomFloat(float min, float max) { return g_hge ? g_hge->Random_Float(min, max) : min; }
int RandomInt(int min, int max) { return g_hge ? g_hge->Random_Int(min, max) : min; }
// 0..1 in 1024 steps from the game's generator.
double RandomUnit() { return double(Game_Rand() & 1023) / 1023.0; }

}  // namespace

void CFlyingObject::SetPath(double sx, double sy, const vector2f (&controls)[4]) {
    // The position is set at once, so the object stands at the start even before its first update.
    posX = startX = sx;
    posY = startY = sy;
    // A path given again replaces the old one rather than running on from its end.
    path.points.clear();
    done = false;
    decelerating = false;
    for (const vector2f& p : controls) path.points.push_back(p);
    // The curve has to be rebuilt from the new points before its length is asked for; that length
    // is kept as the end mark for every update.
    path.Rebuild();
    length = path.Length();
    dist = 0.0;
}

void CFlyingObject::SetRandomArcPath(double sx, double sy, double ex, double ey) {
    const int side = RandomInt(0, 1);
    const double a1 = RandomUnit() * Pi / 3.0;
    const double a2 = RandomUnit() * Pi / 3.0;
    double angle1, angle2, span;
    // The larger extent decides which way the path bows. For a mainly horizontal flight with side
    // 1, angle1 lies between 60 and 120 degrees and angle2 between -60 and 0, so the two inner
    // points pull to opposite sides and the path tends to an S; side 0 mirrors it.
    if (std::fabs(ey - sy) < std::fabs(ex - sx)) {
        angle1 = side == 1 ? a1 + Pi / 3.0 : a1 - Pi / 3.0;
        angle2 = side == 1 ? a2 - Pi / 3.0 : a2 + Pi / 3.0;
        span = std::fabs(ex - sx);
    } else {
        angle1 = side == 1 ? a1 + 5.0 * Pi / 6.0 : a1 - Pi / 6.0;
        angle2 = side == 1 ? a2 - Pi / 6.0 : a2 + 5.0 * Pi / 6.0;
        span = std::fabs(ey - sy);
    }
    // Each inner point lies 0.3 to 1.0 of the span from its end: 60 to 200 for a span of 200.
    const double len1 = (0.3 + 0.7 * RandomUnit()) * span;
    const double len2 = (0.3 + 0.7 * RandomUnit()) * span;
    const vector2f controls[4] = {
        {float(sx), float(sy)},
        {float(sx + std::cos(angle1) * len1), float(sy - std::sin(angle1) * len1)},
        {float(ex + std::cos(angle2) * len2), float(ey - std::sin(angle2) * len2)},
        {float(ex), float(ey)}};
    SetPath(sx, sy, controls);
}

// speed and accel can be set first because building the path does not touch them. Swapping the
// steps would change the order of the random draws.
void CFlyingObject::SetRandomArcPathSlow(double sx, double sy, double ex, double ey) {
    speed = RandomFloat(0.0f, 10.0f);
    accel = RandomFloat(20.0f, 40.0f);
    SetRandomArcPath(sx, sy, ex, ey);
}

void CFlyingObject::SetRandomArcPathFast(double sx, double sy, double ex, double ey) {
    speed = RandomFloat(50.0f, 80.0f);
    accel = RandomFloat(600.0f, 800.0f);
    SetRandomArcPath(sx, sy, ex, ey);
}

void CFlyingObject::SetSymmetricArcPath(double sx, double sy, double ex, double ey, double k) {
    const double mx = (sx + ex) / 2.0, my = (sy + ey) / 2.0;
    double bx = mx, by = my;
    // The bulge is applied across the main direction. From (0, 0) to (200, 40) with k 0.25 the
    // midpoint is (100, 20) and the bulge 50, so both inner points sit at (100, 70). Using the
    // same point twice makes the arc symmetric.
    if (std::fabs(ey - sy) < std::fabs(ex - sx)) {
        const double bulge = k * std::fabs(ex - sx);
        by = sy < ey ? my + bulge : my - bulge;
    } else {
        const double bulge = k * std::fabs(ey - sy);
        bx = ex > sx ? mx + bulge : mx - bulge;
    }
    speed = RandomFloat(320.0f, 350.0f);
    accel = RandomFloat(400.0f, 500.0f);
    const vector2f controls[4] = {{float(sx), float(sy)}, {float(bx), float(by)}, {float(bx), float(by)},
                                  {float(ex), float(ey)}};
    SetPath(sx, sy, controls);
}

void CFlyingObject::SetShallowArcPath(double sx, double sy, double ex, double ey) {
    SetSymmetricArcPath(sx, sy, ex, ey, 0.25);
}

void CFlyingObject::SetDeepArcPath(double sx, double sy, double ex, double ey) {
    SetSymmetricArcPath(sx, sy, ex, ey, 0.5);
}

void CFlyingObject::MoveToDistance() {
    vector2f p;
    path.Evaluate(p, float(dist));
    posX = p.x;
    posY = p.y;
    // The updates clamp dist to length, so the object is placed exactly on the end before done is
    // set.
    if (dist >= length) done = true;
}

void CFlyingObject::UpdateAccelDecel(double dt) {
    if (done) return;
    dist = std::min(dist + speed * dt, length);
    // The new speed takes effect on the next step. Length 100, speed 40, accel 20 and dt 0.5 move
    // dist to 20 and raise speed to 50. Past half length the floor of 10 keeps the object from
    // stopping short of the end.
    if (dist < length * 0.5) speed += accel * dt;
    else speed = std::max(speed - accel * dt, 10.0);
    MoveToDistance();
}

void CFlyingObject::UpdateAccelCruise(double dt) {
    if (done) return;
    dist = std::min(dist + speed * dt, length);
    // Beyond half length the speed is simply held, so the object arrives at its fastest.
    if (dist < length * 0.5) speed += accel * dt;
    MoveToDistance();
}

void CFlyingObject::UpdateAccelBrake(double dt) {
    if (done) return;
    double e = dt;
    // Slows time over the last fifth: at 0.9 of the length the step is 0.6 of dt, and near the end
    // about 0.2, so it never reaches zero and the object still arrives. The length test avoids
    // dividing by 0.
    if (length > 0.0 && dist > 0.8 * length) e = dt * std::clamp(1.0 - (dist / length - 0.8) * 4.0, 0.0, 1.0);
    dist = std::min(dist + speed * e, length);
    if (dist < length * 0.5) {
        speed += accel * e;
    } else {
        // The flag makes this happen once per path; otherwise accel would follow the falling
        // speed. A speed of 900 becomes an accel of 900, so a step of 0.1 takes off 90. The
        // builder's accel is lost from here on.
        if (!decelerating) {
            decelerating = true;
            accel = speed;  // brake as hard as the speed reached at half length
        }
        speed = std::max(speed - accel * e, 500.0);
    }
    MoveToDistance();
}

double CFlyingObject::Heading(double step) const {
    double from = dist, to = dist + step;
    // Near the end the sample is taken backwards, so the curve is not evaluated beyond its length
    // and the heading stays defined after arrival.
    if (dist + step >= length) {
        from = dist - step;
        to = dist;
    }
    vector2f a, b;
    path.Evaluate(a, float(from));
    path.Evaluate(b, float(to));
    // The y difference is negated because screen y grows downwards: flying straight down gives
    // -pi/2, straight up pi/2.
    return std::atan2(-(double(b.y) - double(a.y)), double(b.x) - double(a.x));
}
