// match3_bench: the busiest demo board (level 8) in the middle of a cascade, headless on the real engine
// and OpenGL, with the game's own data pack.
//
// The level starts as in the game; once its pieces have landed, every few frames a handful of the board's
// plain pieces are turned into bonuses of types 1 to 4 and fired at once, so blasts, falling refills,
// flying projectiles and the bonuses they make overlap for the whole measured run. Each frame times the
// board's update (CM3::Update), its drawing (CM3::Render: the engine's quads batched) and the hand-over of
// the frame to the driver (Gfx_EndScene) apart, in CPU milliseconds; the GPU's own time is left out (the
// frame is finished outside the clock). The worst frames hold the first loads of the effects' pictures.
// Prints the mean, the 95th percentile and the worst frame of each, and how busy the board was.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineGraphics.h"
#include "engine/EngineHooks.h"
#include "engine/HGE_Impl.h"
#include "engine/hge.h"
#include "gui/WidgetManager.h"
#include "match3/M3.h"
#include "match3/M3Bonus.h"
#include "platform/Files.h"
#include "platform/GlDirectQuads.h"
#include "platform/ResourcePath.h"
#include "runtime/DataPack.h"
#include "runtime/GameRandom.h"
#include "runtime/Globals.h"
#include "runtime/RenderList.h"
#include "runtime/ResourceCache.h"

namespace {

constexpr int kLevel = 8;
constexpr int kFrames = 1200;      // 20 s of play at 60 frames a second
constexpr int kFireEvery = 20;     // frames between volleys
constexpr int kBonusesPerVolley = 3;
constexpr double kDt = 1.0 / 60;

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Stats {
    std::vector<double> ms;
    void Add(double seconds) { ms.push_back(seconds * 1000.0); }
    double Mean() const {
        double s = 0;
        for (double v : ms) s += v;
        return ms.empty() ? 0 : s / double(ms.size());
    }
    double Percentile(double p) const {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    }
    double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Plain standard pieces at rest: the ones a volley may turn into bonuses.
std::vector<CM3Cell*> RestingStandardCells(CM3& level) {
    std::vector<CM3Cell*> out;
    for (CM3Cell* cell : level.cells) {
        if (!cell || cell->incoming || cell->blasted || cell->reserved) continue;
        const CM3Item* p = cell->item;
        if (p && p->kind == M3K_STANDART && !p->hit && !p->falling && !p->swapping && !p->dying) out.push_back(cell);
    }
    return out;
}

// Turns a few resting pieces into bonuses of the next types and fires them; returns how many went off.
int FireVolley(CM3& level, int& nextType) {
    std::vector<CM3Cell*> cells = RestingStandardCells(level);
    int fired = 0;
    for (int i = 0; i < kBonusesPerVolley && !cells.empty(); ++i) {
        const size_t pick = size_t(Game_Rand()) % cells.size();
        CM3Cell* cell = cells[pick];
        cells.erase(cells.begin() + long(pick));
        auto* bonus = new CM3BonusItem;
        bonus->col = bonus->targetCol = cell->col;
        bonus->row = bonus->targetRow = cell->row;
        bonus->x = cell->x;
        bonus->y = cell->y;
        bonus->SetType(nextType, false);
        nextType = nextType % 4 + 1;
        DeleteItem(cell->item);
        cell->item = bonus;
        bonus->Activate(false, false);
        ++fired;
    }
    return fired;
}

}  // namespace

int main(int, char** argv) {
    plat::CGlDirectQuads::PreferOffscreenVideo();
    // The game folder beside this program holds "data.bin"; the player's files go to a folder of the
    // bench's own so no real profile or settings are touched.
    const std::filesystem::path self = std::filesystem::absolute(argv[0]).parent_path();
    const std::filesystem::path user = std::filesystem::temp_directory_path() / "quillmoor_match3_bench";
    std::error_code ignored;
    std::filesystem::create_directories(user, ignored);
    plat::SetProgramFolderForTests((self / "game").string());
    plat::SetUserFolderForTests(user.string());
    plat::ClearResourcePathCache();

    HGE* api = hgeCreate(HGE_VERSION);
    g_hge = api;
    api->System_SetStateInt(HGE_SCREENWIDTH, 1024);
    api->System_SetStateInt(HGE_SCREENHEIGHT, 768);
    api->System_SetStateBool(HGE_WINDOWED, true);
    api->System_SetStateBool(HGE_SHOWSPLASH, false);
    api->System_SetStateBool(HGE_USESOUND, false);
    api->System_SetStateInt(HGE_FPS, HGEFPS_UNLIMITED);
    auto* hge = static_cast<HGE_Impl*>(api);
    if (!api->System_Initiate() || !hge->gfx || !hge->video->HasGL()) {
        std::fprintf(stderr, "match3_bench: no OpenGL window: %s\n", api->System_GetErrorMessage());
        api->Release();
        return 1;
    }
    auto* pack = new CDataPack;
    g_resourcePack = pack;
    g_packRead = ReadFromResourcePack;
    if (!pack->Open()) {
        std::fprintf(stderr, "match3_bench: no data.bin in %s (build the game folder first)\n", (self / "game").c_str());
        api->System_Shutdown();
        api->Release();
        return 1;
    }
    g_resources = new CResourceCache;
    g_resources->LoadFonts();
    g_renderList = new CRenderList;
    g_widgetManager = new CWidgetManager;
    g_widgetManager->OpenMainWindow("dialogs\\game.txt", nullptr);
    api->Random_Seed(20261219);
    Game_Srand(7);

    int result = 0;
    {
        CM3 level;
        level.Init(nullptr);
        level.InitLevel(kLevel);
        if (!level.levelLoaded) {
            std::fprintf(stderr, "match3_bench: level %d did not load\n", kLevel);
            result = 1;
        } else {
            plat::IGlRenderer* renderer = hge->gfx->Renderer();
            auto frame = [&](Stats* update, Stats* draw, Stats* submit) {
                double t0 = Seconds();
                level.Update(kDt);
                if (update) update->Add(Seconds() - t0);
                g_widgetManager->Update(float(kDt));
                if (!api->Gfx_BeginScene(0)) return;
                api->Gfx_Clear(0xFF203040);
                t0 = Seconds();
                level.Render();
                const double t1 = Seconds();
                if (draw) draw->Add(t1 - t0);
                api->Gfx_EndScene();
                if (submit) submit->Add(Seconds() - t1);
                renderer->Finish();
            };
            // The pieces fly in and land; the start lock lifts.
            for (int i = 0; i < 600 && (level.startLock || level.animating); ++i) frame(nullptr, nullptr, nullptr);
            Stats update, draw, submit;
            int nextType = 1, fired = 0;
            size_t projectileFrames = 0, maxProjectiles = 0, dyingFrames = 0, maxDying = 0;
            for (int f = 0; f < kFrames; ++f) {
                if (f % kFireEvery == 0) fired += FireVolley(level, nextType);
                frame(&update, &draw, &submit);
                projectileFrames += level.projectiles.size();
                maxProjectiles = std::max(maxProjectiles, level.projectiles.size());
                dyingFrames += level.dyingItems.size();
                maxDying = std::max(maxDying, level.dyingItems.size());
            }
            int cellCount = 0;
            for (const CM3Cell* cell : level.cells) cellCount += cell ? 1 : 0;
            std::printf("match3_bench: level %d, %d cells, %d frames of %.4f s, %d bonuses fired (%d every %d frames)\n",
                        kLevel, cellCount, kFrames, kDt, fired, kBonusesPerVolley, kFireEvery);
            std::printf("  projectiles in flight: mean %.1f, most %zu; dying pieces: mean %.1f, most %zu\n",
                        double(projectileFrames) / kFrames, maxProjectiles, double(dyingFrames) / kFrames, maxDying);
            std::printf("  board update  (CPU ms/frame): mean %.3f  p95 %.3f  worst %.3f   (aim: under 2 ms)\n",
                        update.Mean(), update.Percentile(0.95), update.Worst());
            std::printf("  board drawing (CPU ms/frame): mean %.3f  p95 %.3f  worst %.3f\n", draw.Mean(),
                        draw.Percentile(0.95), draw.Worst());
            std::printf("  frame handed to the driver (Gfx_EndScene, CPU ms/frame): mean %.3f  p95 %.3f  worst %.3f\n",
                        submit.Mean(), submit.Percentile(0.95), submit.Worst());
            if (fired == 0 || maxProjectiles == 0) {
                std::fprintf(stderr, "match3_bench: the board never got busy\n");
                result = 1;
            }
        }
    }
    g_widgetManager->CloseAll();
    delete g_widgetManager;
    g_widgetManager = nullptr;
    delete g_renderList;
    g_renderList = nullptr;
    delete g_resources;
    g_resources = nullptr;
    g_packRead = nullptr;
    g_resourcePack = nullptr;
    delete pack;
    api->System_Shutdown();
    api->Release();
    g_hge = nullptr;
    return result;
}
