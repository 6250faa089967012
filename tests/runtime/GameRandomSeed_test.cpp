// The game's own generator is seeded from the clock at start-up, so two runs do not deal alike and a
// test that seeds it replays a board.
#include <gtest/gtest.h>

#include "runtime/GameRandom.h"
#include "support/EngineRun.h"
#include "support/TestFolders.h"

namespace {

// The first draws after the program started with the clock at `start` seconds.
std::vector<int> DrawsAfterRunAt(double start) {
    CScopedGameFolders folders;
    plat::CScriptedClock clock(start);
    Game_Srand(1);
    EXPECT_EQ(RunGameForFrames(folders, 2, clock), 0);
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(Game_Rand());
    return draws;
}

std::vector<int> DrawsFromSeed(unsigned seed) {
    Game_Srand(seed);
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(Game_Rand());
    return draws;
}

}  // namespace

TEST(GameRandomSeed, StartUpSeedsTheGeneratorFromTheClock) {
    const std::vector<int> a = DrawsAfterRunAt(1000.0);
    const std::vector<int> b = DrawsAfterRunAt(2000.0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, DrawsFromSeed(1));
    EXPECT_EQ(DrawsFromSeed(5), DrawsFromSeed(5));
}
