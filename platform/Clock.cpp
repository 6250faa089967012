// Clock.cpp: SDL's performance counter and delay.
#include "platform/Clock.h"

#include <SDL.h>

namespace plat {

namespace {
IClock* g_clockOverride = nullptr;
}

double CSystemClock::Now() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    static const Uint64 start = SDL_GetPerformanceCounter();
    return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
}

void CSystemClock::Sleep(double seconds) {
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0 + 0.5));
}

IClock* Clock() {
    static CSystemClock systemClock;
    return g_clockOverride ? g_clockOverride : &systemClock;
}

void SetClockForTests(IClock* clock) { g_clockOverride = clock; }

}  // namespace plat
