// PictureAnim.h: the animation block of every picture-set item and of each set (CPictureAnim).
//
// Four independent parts: a fade of a value between 0 and 1, a ping-pong swing of that value, a positional
// motion (a linear sawtooth loop across a range, or a sine wobble per axis) and a constant spin. The value
// is written into one bound double at every advance; the drawing code reads the offset and the angle.
// A period of 0 (or less) on an axis means no motion on it: rates are then 0, so nothing divides by zero
// and nothing drifts. Owns nothing.
#pragma once

#include <cstdint>

class CPictureAnim {
public:
    // Continues from the current value.
    void FadeIn(double seconds);
    void FadeOut(double seconds);
    // Ignored while a swing runs.
    void StartPingPong(double period, double from, double to);
    // Always restarts; offsets relative to (currentX, currentY).
    void StartLinearLoop(double periodX, double minX, double maxX, double periodY, double minY, double maxY,
                         double currentX, double currentY);
    // Ignored while a motion runs.
    void StartWobble(double periodX, double amplitudeX, double periodY, double amplitudeY);
    // Always restarts.
    void StartSpin(double period);

    // False (outputs untouched) when the part does not run.
    bool GetSpin(double& angle) const;
    bool GetOffset(double& x, double& y) const;

    void Update(double dt);

    double fadeTime = 0;
    double fadeDuration = 0;
    double value = 0;
    uint8_t fadingIn = 0, fadingOut = 0;
    double* boundValue = nullptr;
    uint8_t swingOn = 0;
    double swingDirection = 0;
    double swingPhase = 0;
    double swingSpeed = 0;
    double swingFrom = 0, swingTo = 0;
    uint8_t motionOn = 0;
    double motionPhase = 0;
    double rateX = 0, rateY = 0;  // owners may write rateX to change a running loop's speed
    double amplitudeX = 0, amplitudeY = 0;
    double linearFromX = 0, linearToX = 0, linearFromY = 0, linearToY = 0;
    uint8_t spinOn = 0;
    double spinAngle = 0;
    double spinRate = 0;
};
