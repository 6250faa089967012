// PictureAnim.cpp: fades, swing, motion and spin of a picture-set item or set.
#include "gui/PictureAnim.h"

#include <cmath>

namespace {

// The animations run on the single-precision 2 pi, as the authored periods were tuned with it.
constexpr double TwoPi = double(6.2831854820251465f);

// Rate of a period; a period of 0 or less gives no motion at all rather than an endless drift.
double RateOf(double factor, double period) { return period > 0 ? factor / period : 0.0; }

}  // namespace

// The elapsed time is set to match the current value, so the fade has no jump: from 0.25 with 2
// seconds it starts at 0.5 and needs 1.5 more. The swing is stopped because it writes the same
// value.
void CPictureAnim::FadeIn(double seconds) {
    fadeDuration = seconds;
    swingOn = 0;
    fadingIn = 1;
    fadingOut = 0;
    fadeTime = seconds * value;
}

// The mirror of FadeIn: from 0.25 with 2 seconds the time starts at 1.5, so the value reaches 0
// after another 0.5.
void CPictureAnim::FadeOut(double seconds) {
    fadeDuration = seconds;
    swingOn = 0;
    fadingOut = 1;
    fadingIn = 0;
    fadeTime = seconds * (1.0 - value);
}

void CPictureAnim::StartPingPong(double period, double from, double to) {
    if (swingOn) return;
    swingOn = 1;
    swingDirection = 1.0;
    swingPhase = 0;
    // A period covers the way there and back, hence the 2: a period of 4 gives 0.5 per second, 2
    // seconds each way.
    swingSpeed = RateOf(2.0, period);
    swingFrom = from;
    swingTo = to;
}

void CPictureAnim::StartLinearLoop(double periodX, double minX, double maxX, double periodY, double minY,
                                   double maxY, double currentX, double currentY) {
    motionOn = 1;
    motionPhase = 0;
    // Zero amplitudes mark the motion as linear; GetOffset and Update choose their branch by them.
    amplitudeX = amplitudeY = 0;
    // A range with no length on an axis has nowhere to go: that axis stands still.
    const bool moveX = periodX > 0 && maxX != minX;
    const bool moveY = periodY > 0 && maxY != minY;
    if (moveX) {
        rateX = 1.0 / periodX;
        // The phase is chosen so that the offset starts at 0. With a range of 0 to 100 and a
        // current 25, the phase is 0.25 and the offsets run from -25 to 75: -25 + 100 * 0.25 = 0.
        motionPhase = (currentX - minX) / (maxX - minX);
        linearFromX = minX - currentX;
        linearToX = maxX - currentX;
    } else {
        rateX = 0;
        linearFromX = linearToX = 0;
    }
    if (moveY) {
        rateY = 1.0 / periodY;
        motionPhase = (currentY - minY) / (maxY - minY);
        linearFromY = minY - currentY;
        linearToY = maxY - currentY;
    } else {
        rateY = 0;
        linearFromY = linearToY = 0;
    }
}

void CPictureAnim::StartWobble(double periodX, double ampX, double periodY, double ampY) {
    if (motionOn) return;
    motionOn = 1;
    // For a wobble the phase counts plain seconds, and the rates turn them into radians per axis.
    motionPhase = 0;
    amplitudeX = ampX;
    amplitudeY = ampY;
    rateX = RateOf(TwoPi, periodX);
    rateY = RateOf(TwoPi, periodY);
}

void CPictureAnim::StartSpin(double period) {
    spinOn = 1;
    spinAngle = 0;
    // Radians per second: a period of 4 gives about 1.57. The angle is not wrapped and keeps
    // growing.
    spinRate = RateOf(TwoPi, period);
}

bool CPictureAnim::GetSpin(double& angle) const {
    if (!spinOn) return false;
    angle = spinAngle;
    return true;
}

bool CPictureAnim::GetOffset(double& x, double& y) const {
    if (!motionOn) return false;
    if (amplitudeX == 0 && amplitudeY == 0) {
        x = linearFromX + (linearToX - linearFromX) * motionPhase;
        y = linearFromY + (linearToY - linearFromY) * motionPhase;
    } else {
        // With a period of 4 and an amplitude of 10, one second gives sin(pi / 2) * 10, about 10.
        x = (rateX != 0 && amplitudeX != 0) ? std::sin(motionPhase * rateX) * amplitudeX : 0.0;
        y = (rateY != 0 && amplitudeY != 0) ? std::sin(motionPhase * rateY) * amplitudeY : 0.0;
    }
    return true;
}

// The fades come first, and the swing moves only when neither runs. A swing started during a fade
// therefore waits, and takes over in the very call that ends the fade.
void CPictureAnim::Update(double dt) {
    if (fadingIn) {
        fadeTime += dt;
        value = fadeDuration > 0 ? fadeTime / fadeDuration : 1.0;
        // The comparison is on time, so a duration of 0 ends in the first call; the value is then
        // set to exactly 1, removing any overshoot.
        if (fadeTime >= fadeDuration) {
            fadingIn = 0;
            value = 1.0;
        }
    }
    if (fadingOut) {
        fadeTime += dt;
        value = fadeDuration > 0 ? 1.0 - fadeTime / fadeDuration : 0.0;
        if (fadeTime >= fadeDuration) {
            value = 0;
            fadingOut = 0;
        }
    }
    if (!fadingIn && !fadingOut && swingOn) {
        swingPhase += swingSpeed * dt * swingDirection;
        // An overshoot is cut off at the end of the range before turning, so the value stays
        // between swingFrom and swingTo.
        if (swingPhase > 1) {
            swingPhase = 1;
            swingDirection = -1.0;
        }
        if (swingPhase < 0) {
            swingPhase = 0;
            swingDirection = 1.0;
        }
        value = swingFrom + (swingTo - swingFrom) * swingPhase;
    }
    // Written even when nothing runs. Code that sets the bound double directly must set value too,
    // or the next call overwrites it.
    if (boundValue) *boundValue = value;
    if (motionOn) {
        if (amplitudeX == 0 && amplitudeY == 0) {
            motionPhase += (rateX + rateY) * dt;
            // Back to the start of the range in one jump, which gives the sawtooth.
            if (motionPhase > 1) motionPhase = 0;
        } else {
            motionPhase += dt;
        }
    }
    if (spinOn) spinAngle += spinRate * dt;
}
