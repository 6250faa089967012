// GameRandom.h: the project-wide seedable generator for what the game drew from the C runtime's rand.
//
// One generator for the whole game so a test can replay a board or a level draw: same seed, same
// sequence. Main thread only (the music thread uses the engine's Random_Int).
#pragma once

// 0 .. GAME_RAND_MAX, like rand().
constexpr int GAME_RAND_MAX = 0x7FFF;
int Game_Rand();
void Game_Srand(unsigned seed);
