// The demo's richest level drawn through the real OpenGL path: every piece kind with its own picture,
// each in its own layers. The frame is left in the artifact folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineGraphics.h"
#include "engine/HGE_Impl.h"
#include "match3/M3.h"
#include "media/Picture.h"
#include "platform/MessageBox.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "support/EngineRun.h"

// Loads level 8 from the demo pack, steps it past its opening and checks that its pictures were
// found. It then draws the board's layers by hand into one frame, saves that as a PNG and copies
// the pixels out. The engine lives only in the inner block, so the geometry, the three cell
// positions and the pixels are carried out in locals declared before it. The colour checks run on
// those copies after the video has shut down.
TEST(M3Drawn, TheLevelsPiecesDrawTheirOwnPictures) {
    plat::SetHeadlessMessageBoxes(true);
    plat::CSdlVideo sdl;
    const std::string artifact = std::string(QM_ARTIFACT_DIR) + "/m3_level8.png";
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    double scale = 1, ox = 0, oy = 0, coinX = 0, coinY = 0, gemX = 0, gemY = 0, keyX = 0, keyY = 0;
    {
        CEngineRun run(&sdl);
        ASSERT_TRUE(run.initiated);
        run.CopyDemoPack();
        ASSERT_TRUE(run.OpenPack());
        run.CreateCache();
        CM3 level;
        level.Init(nullptr);
        level.InitLevel(8);
        ASSERT_TRUE(level.levelLoaded);
        level.FinishStartSequence();
        // 180 steps of 1/60 s make three seconds of play, so pieces are sampled at rest on their
        // cells.
        for (int i = 0; i < 180; ++i) level.Update(1.0 / 60);  // the fly-in is over
        // Every colour of the palette and every kind's picture loaded.
        for (int i = 0; i < level.paletteCount; ++i) {
            EXPECT_NE(level.palette[i].picture, nullptr) << i;
            EXPECT_NE(level.palette[i].stoned, nullptr) << i;
        }
        const CM3Pictures& p = level.pictures;
        for (const CPicture* pic : {p.chain, p.box[0], p.stone[2], p.looseStone[1], p.leaf[0], p.coinFrames[11], p.coinLock,
                                    p.coinShape, p.coinStoned, p.coinFrozen, p.coinLeft, p.coinRight, p.key, p.drop}) {
            EXPECT_NE(pic, nullptr);
        }
        EXPECT_NE(level.tileSets[1].tile, nullptr);
        EXPECT_NE(level.ParticleInfo("particles\\box_mech_explosion.psi"), nullptr);
        EXPECT_NE(level.keyBeam, nullptr);
        for (int set = 0; set < M3PS_COUNT; ++set) EXPECT_NE(level.pieceSets[set].fragments[0].picture, nullptr) << set;
        level.CellToScreen(3, 2, coinX, coinY);  // a plain coin
        level.CellToScreen(5, 3, gemX, gemY);    // a chained gem
        level.CellToScreen(4, 5, keyX, keyY);    // the key
        std::filesystem::create_directories(QM_ARTIFACT_DIR);
        // An image left by an earlier run would satisfy the exists check below even if this
        // snapshot failed.
        std::filesystem::remove(artifact);
        ASSERT_TRUE(g_hge->Gfx_BeginScene(0));
        g_hge->Gfx_Clear(0xFF101010);
        // Layers are the outer loop, so every cell's part of one layer is down before the next
        // layer covers it.
        for (int layer = 0; layer < 26; ++layer) {
            for (const CM3Cell* cell : level.cells) {
                if (!cell) continue;
                if (layer == 3) {
                    // The two tile sets alternate like a chessboard: (3, 2) sums to 5 and takes
                    // set 1, (4, 2) takes set 0.
                    const CPicture* tile = level.tileSets[(cell->col + cell->row) % 2].tile;
                    if (tile) tile->Render(cell->x, cell->y);
                }
                if (cell->item) cell->item->Render(layer);
            }
        }
        g_hge->System_Snapshot(artifact.c_str());
        const LetterboxGeometry& geo = HGE_Impl::Instance()->gfx->Geometry();
        sdl.GetDrawableSize(&w, &h);
        scale = geo.scale;
        ox = geo.originX;
        oy = geo.originY;
        pixels.assign(size_t(w) * size_t(h), 0);
        // A failed read empties the vector, which the assertion after the block reports before
        // anything indexes it.
        if (!HGE_Impl::Instance()->gfx->Renderer()->ReadPixels(0, 0, w, h, pixels.data())) pixels.clear();
        g_hge->Gfx_EndScene();
    }
    sdl.Shutdown();
    EXPECT_TRUE(std::filesystem::exists(artifact));
    ASSERT_FALSE(pixels.empty());
    auto at = [&](double lx, double ly) {
        // Level coordinates become drawable pixels through the letterbox: with scale 2 and origin
        // 10, x = 100 lands on column 210.
        const uint32_t px = pixels[size_t(oy + ly * scale) * size_t(w) + size_t(ox + lx * scale)];
        return std::vector<int>{int(px >> 16 & 0xFF), int(px >> 8 & 0xFF), int(px & 0xFF)};
    };
    // Samples a 64 by 64 square from the cell's top left corner, so a threshold of 800 is about a
    // fifth of 4096 points.
    auto count = [&](double x0, double y0, auto match) {
        int n = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) n += match(at(x0 + x, y0 + y)) ? 1 : 0;
        }
        return n;
    };
    // Red must lead blue by more than 60: (200, 150, 80) passes, while a grey (200, 200, 200)
    // fails.
    auto golden = [](const std::vector<int>& c) { return c[0] > 150 && c[1] > 100 && c[2] < c[0] - 60; };
    auto steely = [](const std::vector<int>& c) { return c[0] > 110 && std::abs(c[0] - c[1]) < 20 && std::abs(c[1] - c[2]) < 25; };
    EXPECT_GT(count(coinX, coinY, golden), 800);  // the coin's face
    EXPECT_GT(count(keyX, keyY, golden), 150);    // the key's bow and shaft
    EXPECT_GT(count(gemX, gemY, steely), 150);    // the chain over a red gem
}
