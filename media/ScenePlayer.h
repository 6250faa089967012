// ScenePlayer.h: plays a scene at a fixed frame rate (CScenePlayer).
//
// The scene is borrowed (the cache owns it); any number of players may draw one scene, each with its
// own frame. A player without a scene, or with a frame rate that is not a positive finite number,
// stands still and draws nothing without a scene.
#pragma once

#include <cstdint>

class CScene2D;

class CScenePlayer {
public:
    CScenePlayer() = default;
    // Frame 0, loop on; frames per second that are not positive and finite stop the player.
    void Init(double framesPerSecond);
    void SetLoop(bool on) { loop = on ? 1 : 0; }
    void Update(double dt);
    // Nothing at alpha 0 or without a scene.
    void Render(double alpha, double x, double y, double angle, double scale) const;

    CScene2D* scene = nullptr;
    int frame = 0;
    double accumulator = 0.0;  // seconds not yet turned into frames
    uint8_t loop = 1;          // 1: wrap to frame 0 after the last frame; 0: hold the last frame
    double frameTime = 1.0 / 30.0;  // seconds per frame; 0 stops the player
    uint8_t mirror = 0;
};
