// The demo city's season sets through the real picture-set loader, engine and OpenGL (SDL's offscreen
// driver): every building, the calendar and the plane load, and each season is kept in three views
// across the city (left, middle, right) in the artifact folder, as a player sees it with the town built.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/PicturesSet.h"
#include "gui/ShowcaseFixture.h"
#include "platform/Video.h"

TEST(DemoCityView, EverySeasonLoadsAndDrawsAcrossTheCity) {
    plat::CSdlVideo sdl;
    CShowcaseRun run(&sdl);
    ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
    ASSERT_TRUE(run.packOpened);
    ASSERT_TRUE(g_widgetManager->OpenMainWindow("dialogs\\game.txt", nullptr));
    std::filesystem::create_directories(QM_ARTIFACT_DIR);
    for (int season = 0; season <= 4; ++season) {
        auto* city = new CPicturesSet(nullptr, 5);
        ASSERT_TRUE(city->Load(("graph\\city\\" + std::to_string(season) + ".xml").c_str()));
        for (int n = 1; n <= 30; ++n) {
            EXPECT_NE(city->FindItem(300 + n), nullptr) << "season " << season << " building " << n;
            city->SetItemAlpha(500 + n, 0);  // built: the plots give way
        }
        // The calendar and both plane scenes load; the landing waits hidden, as the weather does.
        for (int id : {10, 170, 240, 241}) EXPECT_NE(city->FindItem(id), nullptr) << "season " << season << " item " << id;
        for (int id : {140, 150, 241, 242, 401, 402, 403, 750}) city->SetItemAlpha(id, 0);
        city->Show(0);
        for (int view = 0; view < 3; ++view) {
            city->SetOrigin(-1024.0 * view, 0);
            g_widgetManager->Update(0.0f);
            const std::string path =
                std::string(QM_ARTIFACT_DIR) + "/city_view_" + std::to_string(season) + "_" + std::to_string(view) + ".png";
            std::filesystem::remove(path);
            uint32_t sky = 0;
            ASSERT_TRUE(run.DrawFrame([&] {
                g_hge->System_Snapshot(path.c_str());
                const LetterboxGeometry& geo = run.Graphics().Geometry();
                run.Graphics().Renderer()->ReadPixels(int(geo.originX + 512 * geo.scale), int(geo.originY + 40 * geo.scale), 1, 1,
                                                      &sky);
            }));
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
            // The sky is painted, not the black of an empty frame.
            EXPECT_GT((sky >> 16 & 0xFF) + (sky >> 8 & 0xFF) + (sky & 0xFF), 60u) << path;
        }
        delete city;
    }
}
