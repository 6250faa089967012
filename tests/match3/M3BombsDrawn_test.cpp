// The cannon and bomb levels drawn through the real OpenGL path while they play: a cannon ball in flight
// and a bomb on its way, with the fuse tile, the targets and the bombs in view. The frames are left in
// the artifact folder (cannon_*.png, bomb_*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineGraphics.h"
#include "engine/HGE_Impl.h"
#include "gui/DeferredDelete.h"
#include "gui/Hint.h"
#include "match3/M3BombPlayer.h"
#include "media/Picture.h"
#include "media/TrailEffect.h"
#include "platform/MessageBox.h"
#include "platform/Video.h"
#include "runtime/Globals.h"
#include "support/EngineRun.h"

namespace {

class M3BombsDrawn : public ::testing::Test {
protected:
    M3BombsDrawn() : run(&sdl) {
        plat::SetHeadlessMessageBoxes(true);
        run.CopyDemoPack();
        run.OpenPack();
        run.CreateCache();
    }
    ~M3BombsDrawn() override { level.reset(); }

    // One frame of play, drawn; kept as `snapshot` when named. Returns the frame's pixels when kept.
    void Frame(const std::string& snapshot = "") {
        if (level->hint) {
            CDeferredDelete::CPass pass;
            level->hint->OnMessage(10000, level->hint->set);
        }
        level->Update(1.0 / 60);
        player.Observe(*level);
        if (!g_hge->Gfx_BeginScene(0)) return;
        g_hge->Gfx_Clear(0xFF203040);
        level->Render();
        if (!snapshot.empty()) {
            std::filesystem::create_directories(QM_ARTIFACT_DIR);
            g_hge->System_Snapshot((std::string(QM_ARTIFACT_DIR) + "/" + snapshot).c_str());
            const LetterboxGeometry& geo = HGE_Impl::Instance()->gfx->Geometry();
            sdl.GetDrawableSize(&w, &h);
            scale = geo.scale;
            ox = geo.originX;
            oy = geo.originY;
            pixels.assign(size_t(w) * size_t(h), 0);
            if (!HGE_Impl::Instance()->gfx->Renderer()->ReadPixels(0, 0, w, h, pixels.data())) pixels.clear();
        }
        g_hge->Gfx_EndScene();
    }
    void Start(int levelFile) {
        level = std::make_unique<CM3>();
        level->Init(nullptr);
        level->InitLevel(M3OrdinalOfLevelFile(levelFile));
        for (int f = 0; f < 240 && (level->startLock || level->hint); ++f) Frame();
    }
    // Moves until `done` holds after a frame; false when it never did.
    template <class Done>
    bool PlayUntil(Done done, int maxMoves = 80) {
        for (int i = 0; i < maxMoves; ++i) {
            for (int f = 0; f < 600; ++f) {
                Frame();
                if (done()) return true;
                if (!level->animating && level->dyingItems.empty() && level->projectiles.empty() && f > 40) break;
            }
            CM3BombPlayer::Move mv;
            if (!player.Choose(*level, mv)) continue;
            Click(mv.c1, mv.r1);
            Click(mv.c2, mv.r2);
        }
        return false;
    }
    void Click(int col, int row) {
        double x, y;
        level->CellToScreen(col, row, x, y);
        level->OnMouseDown(x + level->cellW / 2.0, y + level->cellH / 2.0);
        level->StopDrag();
    }
    // Pixels of the 64 x 64 cell at (col, row) of the last kept frame that `match` accepts.
    template <class Match>
    int Count(int col, int row, Match match) const {
        double x0, y0;
        level->CellToScreen(col, row, x0, y0);
        int n = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const uint32_t px = pixels[size_t(oy + (y0 + y) * scale) * size_t(w) + size_t(ox + (x0 + x) * scale)];
                n += match(int(px >> 16 & 0xFF), int(px >> 8 & 0xFF), int(px & 0xFF)) ? 1 : 0;
            }
        }
        return n;
    }

    plat::CSdlVideo sdl;
    CEngineRun run;
    std::unique_ptr<CM3> level;
    CM3BombPlayer player;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    double scale = 1, ox = 0, oy = 0;
};

}  // namespace

TEST_F(M3BombsDrawn, ACannonBallFliesFromTheBarrelAlongItsLine) {
    ASSERT_TRUE(run.initiated);
    Start(13);
    ASSERT_TRUE(level->levelLoaded);
    for (int f = 0; f < 90; ++f) Frame();
    Frame("cannon_level.png");
    ASSERT_FALSE(pixels.empty());
    // The red fuse tile left of the cannon and the dark iron barrel over its two cells.
    const auto* body = static_cast<const CM3CannonItem*>(level->ItemAt(5, 3));
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->kind, M3K_CANNON);
    EXPECT_GT(Count(body->fuseCol, body->fuseRow, [](int r, int g, int b) { return r > 110 && g < 80 && b < 80; }), 300);
    EXPECT_GT(Count(6, 3, [](int r, int g, int b) { return r < 120 && std::abs(r - g) < 20 && b >= g && b < 140; }), 300);
    ASSERT_TRUE(PlayUntil([&] {
        for (const CM3Cell* cell : level->cells) {
            const CM3Item* p = cell ? cell->item : nullptr;
            if (p && p->kind == M3K_CANNON && static_cast<const CM3CannonItem*>(p)->firing &&
                static_cast<const CM3CannonItem*>(p)->shotTime > 0.1) {
                return true;
            }
        }
        return false;
    }));
    Frame("cannon_shot.png");
    EXPECT_GT(player.cannonShots, 0);
}

TEST_F(M3BombsDrawn, ABombFliesFromTheFiredTargetToItsButton) {
    ASSERT_TRUE(run.initiated);
    Start(20);
    ASSERT_TRUE(level->levelLoaded);
    for (int f = 0; f < 90; ++f) Frame();
    Frame("bomb_level.png");
    ASSERT_FALSE(pixels.empty());
    // The orange bombs and the orange target.
    auto orange = [](int r, int g, int b) { return r > 180 && g > 70 && g < 190 && b < 90; };
    EXPECT_GT(Count(3, 3, orange), 40);
    EXPECT_GT(Count(6, 6, orange), 150);
    ASSERT_TRUE(PlayUntil([&] {
        for (const CM3Projectile* p : level->projectiles) {
            if (p->trail && !p->trailWentOff && p->trail->progress > 0.3) return true;
        }
        return false;
    }));
    Frame("bomb_flight.png");
    ASSERT_TRUE(PlayUntil([&] { return player.bombsGoneOff > 0; }, 5));
    for (int f = 0; f < 6; ++f) Frame();
    Frame("bomb_blast.png");
}

TEST_F(M3BombsDrawn, IceBombsAndBlueTargetsShowOnTheBoard) {
    ASSERT_TRUE(run.initiated);
    Start(25);
    ASSERT_TRUE(level->levelLoaded);
    for (int f = 0; f < 90; ++f) Frame();
    Frame("bomb_ice.png");
    ASSERT_FALSE(pixels.empty());
    auto icy = [](int r, int g, int b) { return b > 200 && g > 190 && r > 150; };
    EXPECT_GT(Count(3, 7, icy), 30);  // the snowflake's arms round its gem
    auto blue = [](int r, int g, int b) { return b > 180 && r < 120 && g > 100; };
    EXPECT_GT(Count(6, 8, blue), 100);  // the blue target
}
