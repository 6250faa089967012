// Clock.cpp: SDL's performance counter and delay.
#include "platform/Clock.h"

#include <SDL.h>

namespace plat {

namespace {
IClock* g_clockOverride = nullptr;
}

// Counted from the counter's own origin (the machine's start on Linux), not from the first call: the
// engine seeds its generator from this clock, as it did from the millisecond timer, and a clock that
// started at zero in every process would give every run the same seed.
double CSystemClock::Now() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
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
