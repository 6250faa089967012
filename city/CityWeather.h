// CityWeather.h: the records the city keeps for its summer flyers and its flying coins (CCityFlyer,
// CCityCoin).
//
// The weather itself is a handful of flags in the player's profile (clouds, rain, snow, rainbow, fog,
// leaves) shown by effect items of the city's two sets; the operations that draw it anew and show it are
// CCity's (City.h), written in CityWeather.cpp. Coin ghosts and the coins they give are in CityCoins.cpp.
#pragma once

#include <memory>

#include "media/FlyingObject.h"

// One of the four summer flyers (city items 740 to 743): it waits a moment where it is, then flies a slow
// random arc to a new point.
struct CCityFlyer {
    std::unique_ptr<CFlyingObject> mover;  // null while waiting
    int state = 0;                         // 0 waiting, 1 flying
    double wait = 0;
    double fromX = 0, fromY = 0;  // where the next flight starts
};

// A coin let go by a clicked coin ghost: it rises to its landing point, hovers there bobbing, then flies to
// the coin counter and pays one coin when it arrives.
struct CCityCoin {
    int coinItem = 0;     // its picture item in the city set
    int sparkleItem = 0;  // its landing sparkle, 0 before it lands
    int state = 0;        // 0 rising, 1 hovering, 2 flying to the counter
    double t = 0;         // seconds risen; in states 1 and 2 a countdown from 1
    double hoverTime = 0;
    double bobSpeed = 0;  // radians per second
    // Top-left corners of the coin picture (the point less 39 pixels on each axis).
    int startX = 0, startY = 0, targetX = 0, targetY = 0;
    int frame = 0;  // 0 to 11
    double frameTimer = 0;
    double riseTime = 0;
    bool finished = false;
    std::unique_ptr<CFlyingObject> mover;  // for state 2
    double launchScrollX = 0;
};
