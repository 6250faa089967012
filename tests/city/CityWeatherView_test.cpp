// The demo city with its weather through the real engine, the demo pack and OpenGL (SDL's offscreen
// driver): each kind of weather in its season, with the town built, kept as "city_<kind>.png" in the
// artifact folder, and each frame told apart from the same view without the weather.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "city/City.h"
#include "city/Buildings.h"
#include "gui/ShowcaseFixture.h"
#include "platform/Video.h"
#include "runtime/Profiles.h"

namespace {

struct WeatherShot {
    const char* kind;
    int season;
    int clouds, rain, snow, rainbow, fog, leaves;
    double scrollX;
    bool coins;  // a coin ghost taken a moment before the frame
};

const WeatherShot Shots[] = {
    {"clouds", 0, 2, 0, 0, 0, 0, 0, 0, false},     {"rain", 1, 1, 1, 0, 0, 0, 0, 1024, false},
    {"rainbow", 2, 1, 0, 0, 1, 0, 0, 1024, false}, {"leaves", 3, 0, 0, 0, 0, 0, 1, 1024, false},
    {"fog", 3, 1, 0, 0, 0, 1, 0, 0, false},        {"snow", 4, 0, 0, 1, 0, 0, 0, 1024, false},
    {"coins", 2, 0, 0, 0, 0, 0, 0, 1024, true},
};

class CityWeatherView : public ::testing::Test {
protected:
    CityWeatherView() : run(&sdl) {
        g_profiles = new CProfiles;
        g_profiles->AddProfile("Viewer", false);
        g_profiles->SelectProfile(0);
        for (int b = 1; b <= 30; ++b) g_profiles->SetBuilding(b, 1);
    }
    ~CityWeatherView() override {
        delete g_buildings;
        g_buildings = nullptr;
        delete g_profiles;
        g_profiles = nullptr;
    }

    // The city after `seconds` of frames with the shot's weather (or none), drawn; its pixels.
    std::vector<uint32_t> Frame(const WeatherShot& s, bool weather, const std::string& path) {
        g_profiles->SetSeason(s.season);
        g_profiles->SetCityPosition(int(s.scrollX));
        g_profiles->SetClouds(weather ? s.clouds : 0);
        g_profiles->SetRain(weather ? s.rain : 0);
        g_profiles->SetSnow(weather ? s.snow : 0);
        g_profiles->SetRainbow(weather ? s.rainbow : 0);
        g_profiles->SetFog(weather ? s.fog : 0);
        g_profiles->SetLeaves(weather ? s.leaves : 0);
        for (int i = 0; i < 10; ++i) g_profiles->SetRandomCoinStatus(i, weather && s.coins);
        g_hge->Random_Seed(77);
        // The demo's own buildings, built by the profile: their houses show and their plots do not.
        if (!g_buildings) {
            g_buildings = new CBuildings;
            g_buildings->Load();
        }
        auto* city = new CCity;
        city->LoadResources();
        const double dt = 1.0 / 20;
        auto step = [&](double seconds) {
            for (double t = 0; t < seconds; t += dt) {
                city->Update(dt);
                g_widgetManager->Update(float(dt));
            }
        };
        step(10);
        if (weather && s.coins) {
            city->OnClickCoinGhost(1260 - s.scrollX, 290);
            city->OnClickCoinGhost(1600 - s.scrollX, 340);
            step(0.7);
        }
        const std::vector<uint32_t> pixels = run.DrawAndRead(path);
        delete city;
        return pixels;
    }

    plat::CSdlVideo sdl;
    CShowcaseRun run;
};

TEST_F(CityWeatherView, EachKindOfWeatherShowsOverItsSeason) {
    ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
    ASSERT_TRUE(run.packOpened);
    ASSERT_TRUE(g_widgetManager->OpenMainWindow("dialogs\\game.txt", nullptr));
    std::filesystem::create_directories(QM_ARTIFACT_DIR);
    for (const WeatherShot& s : Shots) {
        SCOPED_TRACE(s.kind);
        const std::string path = std::string(QM_ARTIFACT_DIR) + "/city_" + s.kind + ".png";
        std::filesystem::remove(path);
        const std::vector<uint32_t> with = Frame(s, true, path);
        const std::vector<uint32_t> without = Frame(s, false, "");
        EXPECT_TRUE(std::filesystem::exists(path));
        ASSERT_EQ(with.size(), without.size());
        ASSERT_FALSE(with.empty());
        // The weather changes a visible share of the view, not a stray pixel or two.
        size_t changed = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            int d = 0;
            for (int shift : {0, 8, 16}) d += std::abs(int(with[i] >> shift & 0xFF) - int(without[i] >> shift & 0xFF));
            changed += d > 30;
        }
        EXPECT_GT(double(changed) / double(with.size()), 0.01) << changed << " pixels changed";
    }
}

}  // namespace
