// ScenePlayer.cpp: stepping a scene's frames and drawing them.
#include "media/ScenePlayer.h"

#include <cmath>

#include "media/Scene2D.h"

void CScenePlayer::Init(double framesPerSecond) {
    frame = 0;
    accumulator = 0.0;
    loop = 1;
    frameTime = (std::isfinite(framesPerSecond) && framesPerSecond > 0.0) ? 1.0 / framesPerSecond : 0.0;
    // A rate so high that its frame time is no number of seconds at all cannot advance.
    if (!(frameTime > 0.0) || !std::isfinite(frameTime)) frameTime = 0.0;
}

void CScenePlayer::Update(double dt) {
    if (!scene || scene->frameCount <= 0) return;
    if (!(frameTime > 0.0) || !std::isfinite(frameTime) || !std::isfinite(dt)) return;
    accumulator += dt;
    if (accumulator < frameTime) return;
    // A long frame advances many frames at once, by division rather than a step per frame.
    double steps = std::floor(accumulator / frameTime);
    accumulator -= steps * frameTime;
    if (accumulator >= frameTime) {
        accumulator -= frameTime;
        steps += 1.0;
    } else if (accumulator < 0.0) {
        accumulator += frameTime;
        steps -= 1.0;
    }
    const double count = scene->frameCount;
    if (loop) {
        frame = int(std::fmod(double(frame) + std::fmod(steps, count), count));
    } else {
        frame = (double(frame) + steps >= count - 1) ? scene->frameCount - 1 : int(frame + steps);
    }
}

void CScenePlayer::Render(double alpha, double x, double y, double angle, double scale) const {
    if (!scene || alpha == 0.0) return;
    scene->Render(frame, alpha, x, y, angle, mirror != 0, scale);
}
