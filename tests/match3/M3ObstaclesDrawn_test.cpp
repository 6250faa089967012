// The demo's fog, ladybug and torch levels drawn through the real OpenGL path, each with its obstacle in
// play: fog over its cells, a sleeping and a flying ladybug, torches with burning cells. The frames are
// left in the artifact folder (fog*.png, ladybug*.png, fire*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineGraphics.h"
#include "engine/HGE_Impl.h"
#include "match3/M3.h"
#include "match3/M3TestSupport.h"
#include "platform/MessageBox.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/EngineRun.h"

namespace {

// Each test has a level file stepped and drawn, then counts pixels of a given colour inside a
// cell's square. DrawLevel does the shared work: it settles the board, lets the test alter it,
// steps it further, draws once and reads the frame back. The check callback gets the level and a
// sampler in the same logical coordinates, so a cell's own x and y find it in the picture. CountIn
// turns such a square into a count out of 4096 samples, which the tests compare with loose
// thresholds rather than exact images.
struct Rgb {
    int r, g, b;
};

// Runs level file `number` through `frames` frames after `setUp`, draws it and keeps the picture as
// `artifact`; `check` then looks at the drawn pixels in logical coordinates.
void DrawLevel(int number, const std::string& artifact, const std::function<void(CM3&)>& setUp, int frames,
               const std::function<void(CM3&, const std::function<Rgb(double, double)>&)>& check) {
    plat::SetHeadlessMessageBoxes(true);
    plat::CSdlVideo sdl;
    const std::string path = std::string(QM_ARTIFACT_DIR) + "/" + artifact;
    {
        // The level and the run live in this inner block, so both are gone before sdl, which the
        // run points to, is shut down below.
        CEngineRun run(&sdl);
        ASSERT_TRUE(run.initiated);
        run.CopyDemoPack();
        ASSERT_TRUE(run.OpenPack());
        run.CreateCache();
        CM3 level;
        level.Init(nullptr);
        // InitLevel takes a position in the level list, not a file number; 0 means the list lacks
        // the file.
        const int ordinal = CM3Fixture::OrdinalOfLevelFile(number);
        ASSERT_GT(ordinal, 0);
        level.InitLevel(ordinal);
        ASSERT_TRUE(level.levelLoaded);
        level.FinishStartSequence();
        // Two seconds of game time let the board settle before setUp touches it. Hints are
        // dismissed before every step, as one may open during the run.
        for (int i = 0; i < 120; ++i) {
            CM3Fixture::DismissHint(level);
            level.Update(1.0 / 60);
        }
        setUp(level);
        for (int i = 0; i < frames; ++i) {
            CM3Fixture::DismissHint(level);
            level.Update(1.0 / 60);
        }
        std::filesystem::create_directories(QM_ARTIFACT_DIR);
        // An old picture would satisfy the existence check at the end even if this run wrote none.
        std::filesystem::remove(path);
        ASSERT_TRUE(g_hge->Gfx_BeginScene(0));
        g_hge->Gfx_Clear(0xFF101010);
        // No update follows this draw, so the level that check sees still matches the picture.
        level.Render();
        g_hge->System_Snapshot(path.c_str());
        const LetterboxGeometry& geo = HGE_Impl::Instance()->gfx->Geometry();
        int w = 0, h = 0;
        sdl.GetDrawableSize(&w, &h);
        std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0);
        const bool read = HGE_Impl::Instance()->gfx->Renderer()->ReadPixels(0, 0, w, h, pixels.data());
        g_hge->Gfx_EndScene();
        EXPECT_TRUE(read);
        if (read) {
            check(level, [&](double lx, double ly) {
                // Logical points are scaled, shifted by the letterbox origin and truncated: with
                // origin 100 and scale 1.5, lx 10 reads column 115. The point must lie inside the
                // picture, since the index is not clamped.
                const uint32_t px = pixels[size_t(geo.originY + ly * geo.scale) * size_t(w) + size_t(geo.originX + lx * geo.scale)];
                // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0xFF101010
                // gives 16, 16, 16.
                return Rgb{int(px >> 16 & 0xFF), int(px >> 8 & 0xFF), int(px & 0xFF)};
            });
        }
    }
    sdl.Shutdown();
    EXPECT_TRUE(std::filesystem::exists(path));
}

// Pixels of the 64 x 64 cell at (x, y) that pass the test.
int CountIn(const std::function<Rgb(double, double)>& at, double x0, double y0, const std::function<bool(Rgb)>& test) {
    int n = 0;
    for (int y = 0; y < 64; ++y) {
        // Samples are one logical unit apart, so the total stays 4096 at any window scale.
        for (int x = 0; x < 64; ++x) n += test(at(x0 + x, y0 + y)) ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST(M3ObstaclesDrawn, FogCoversItsCellsInGrey) {
    DrawLevel(9, "fog.png", [](CM3&) {}, 30, [](CM3& m, const auto& at) {
        int fogged = 0, greyCells = 0;
        for (const CM3Cell* cell : m.cells) {
            if (!cell || !cell->fogged) continue;
            ++fogged;
            // Fog is pale and colourless over the gem it hides.
            const int grey = CountIn(at, cell->x, cell->y, [](Rgb c) {
                // A pixel of 150, 140, 120 passes with differences of 10 and 20; a strong red of
                // 200, 60, 60 fails on the first difference.
                return c.r > 110 && std::abs(c.r - c.g) < 30 && std::abs(c.g - c.b) < 35;
            });
            if (grey > 400) ++greyCells;
        }
        EXPECT_GT(fogged, 10);
        // Integer division rounds down: with 11 fogged cells, at least 6 must look grey.
        EXPECT_GT(greyCells, fogged / 2);
    });
}

TEST(M3ObstaclesDrawn, ALadybugSitsOnItsDarkPatch) {
    DrawLevel(10, "ladybug.png", [](CM3&) {}, 30, [](CM3& m, const auto& at) {
        int bugs = 0;
        for (const CM3Cell* cell : m.cells) {
            if (!cell || cell->zhukState == 0) continue;
            ++bugs;
            EXPECT_NE(cell->zhukAnim, nullptr);
            const int red = CountIn(at, cell->x, cell->y, [](Rgb c) { return c.r > 150 && c.g < 80 && c.b < 80; });
            EXPECT_GT(red, 300) << cell->col << ", " << cell->row;
        }
        // The exact count also fails the test if the loop above met no ladybug at all.
        EXPECT_EQ(bugs, 3);
    });
}

TEST(M3ObstaclesDrawn, AScaredLadybugFliesOff) {
    DrawLevel(10, "ladybug_flight.png",
              [](CM3& m) {
                  for (CM3Cell* cell : m.cells) {
                      if (cell && cell->zhukState != 0) {
                          m.ScareZhuk(cell, false);
                          // Only one ladybug is scared, and the check looks for its flight in the
                          // first slot.
                          break;
                      }
                  }
              },
              20, [](CM3& m, const auto& at) {
                  // After 20 frames, a third of a second, the flight must still be under way;
                  // otherwise its position means nothing.
                  ASSERT_NE(m.flights[0].anim, nullptr);
                  ASSERT_NE(m.flights[0].path, nullptr);
                  // The flight's position is taken as the centre of the square, hence the shift by
                  // half of 64.
                  const int red = CountIn(at, m.flights[0].x - 32, m.flights[0].y - 32,
                                          [](Rgb c) { return c.r > 150 && c.g < 80 && c.b < 80; });
                  EXPECT_GT(red, 150);
              });
}

TEST(M3ObstaclesDrawn, TorchesStandOnTheBoardAndMatchedCellsBurn) {
    DrawLevel(14, "fire.png",
              [](CM3& m) {
                  // The cells round the torches catch fire as after a match beside them.
                  CM3Mask mask{};
                  for (const CM3Cell* cell : m.cells) {
                      if (!cell || !cell->item || cell->item->kind != M3K_FIRESOURCE) continue;
                      for (int dc : {-1, 1}) {
                          // The offset goes to the row, so the cells marked are those above and
                          // below the torch; either may be absent.
                          const CM3Cell* side = m.At(cell->col, cell->row + dc);
                          if (side) mask[M3Index(side->col, side->row)] = 1;
                      }
                  }
                  m.SpreadFire(mask, false);
              },
              40, [](CM3& m, const auto& at) {
                  int torches = 0, burning = 0;
                  for (const CM3Cell* cell : m.cells) {
                      if (!cell) continue;
                      // The last condition keeps out yellows: 230, 140, 40 passes, but 220, 200,
                      // 50 fails because red must exceed 240.
                      const auto warm = [](Rgb c) { return c.r > 180 && c.g > 70 && c.b < 90 && c.r > c.g + 40; };
                      if (cell->item && cell->item->kind == M3K_FIRESOURCE) {
                          ++torches;
                          EXPECT_GT(CountIn(at, cell->x, cell->y, warm), 60) << cell->col << ", " << cell->row;
                      }
                      if (cell->fireState == 1) {
                          ++burning;
                          EXPECT_GT(CountIn(at, cell->x, cell->y, warm), 60) << cell->col << ", " << cell->row;
                      }
                  }
                  EXPECT_EQ(torches, 3);
                  EXPECT_GT(burning, 3);
              });
}
