// FlyingObject.h: a point carried along a four-point spline path with an accelerating, then slowing
// motion (CFlyingObject).
//
// The owner builds the path once with one of the four builders, advances it every frame with one of the
// three speed laws, and reads posX, posY, done (and dist, length) and the heading to draw what it carries.
#pragma once

#include "media/Spline.h"

class CFlyingObject {
public:
    // A random curved path; speed and acceleration from the engine's generator: slow 0..10 px/s and
    // 20..40 px/s², fast 50..80 and 600..800.
    void SetRandomArcPathSlow(double startX, double startY, double endX, double endY);
    void SetRandomArcPathFast(double startX, double startY, double endX, double endY);
    // A symmetric bulge of a quarter (shallow) or a half (deep) of the span; 320..350 px/s, 400..500 px/s².
    void SetShallowArcPath(double startX, double startY, double endX, double endY);
    void SetDeepArcPath(double startX, double startY, double endX, double endY);

    // Speeds up to half the length, then slows down to no less than 10 px/s.
    void UpdateAccelDecel(double dt);
    // Speeds up to half the length, then keeps its speed.
    void UpdateAccelCruise(double dt);
    // Speeds up to half the length, then brakes as hard as its speed there, to no less than 500 px/s, and
    // shortens its steps over the last fifth of the path.
    void UpdateAccelBrake(double dt);

    // Radians, counter-clockwise with the screen's y axis pointing down; measured over one pixel
    // (GetDirection) or a tenth of one (GetDirectionFine), ending at dist near the path's end.
    double GetDirection() const { return Heading(1.0); }
    double GetDirectionFine() const { return Heading(0.1); }

    bool done = false;
    Spline2D path;
    double dist = 0.0;
    double length = 0.0;
    double speed = 0.0;
    double accel = 0.0;
    double startX = 0.0, startY = 0.0;
    double posX = 0.0, posY = 0.0;
    bool decelerating = false;

private:
    void SetRandomArcPath(double startX, double startY, double endX, double endY);
    void SetSymmetricArcPath(double startX, double startY, double endX, double endY, double k);
    void SetPath(double startX, double startY, const vector2f (&controls)[4]);
    void MoveToDistance();
    double Heading(double step) const;
};
