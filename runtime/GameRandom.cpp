#include "runtime/GameRandom.h"

#include <cstdint>

namespace {
uint32_t g_gameRandState = 1;
}

// The classic linear congruential step, so sequences are as cheap and as repeatable as rand()'s.
int Game_Rand() {
    g_gameRandState = g_gameRandState * 1103515245u + 12345u;
    return static_cast<int>((g_gameRandState >> 16) & GAME_RAND_MAX);
}

void Game_Srand(unsigned seed) { g_gameRandState = seed; }
