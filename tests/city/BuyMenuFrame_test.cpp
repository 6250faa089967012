// The buy menu of the demo data over the summer city and a city-menu bar with the building strip, drawn
// through OpenGL (SDL's offscreen driver) and kept as PNGs in the artifact folder: one building the coins
// can pay, one they cannot. The demo's thirty buildings load with every picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "city/BuildingStrip.h"
#include "city/Buildings.h"
#include "gui/PicturesSet.h"
#include "gui/ShowcaseFixture.h"
#include "platform/Video.h"
#include "runtime/Profiles.h"

namespace {

// Stands in for the city menu as the listener that ShowBuyMenu needs; it ignores each message,
// because the test deletes the menu itself.
struct CQuietOwner : CMessage {
    int OnMessage(int, CPicturesSet*) override { return 0; }
};

// Sixty steps of 1/60 s advance the widgets by one second without drawing, so the menu's fade-in
// is over before the picture is taken.
void Settle() {
    for (int i = 0; i < 60; ++i) g_widgetManager->Update(1.0f / 60.0f);
}

TEST(BuyMenuFrame, DemoBuyMenuOverTheCityAndTheStrip) {
    plat::CSdlVideo sdl;
    const std::string dir = QM_ARTIFACT_DIR;
    {
        CShowcaseRun run(&sdl);
        ASSERT_TRUE(run.initiated) << g_hge->System_GetErrorMessage();
        ASSERT_TRUE(run.packOpened);
        ASSERT_TRUE(g_widgetManager->OpenMainWindow("dialogs\\game.txt", nullptr));
        std::filesystem::create_directories(dir);
        g_profiles = new CProfiles;
        g_profiles->AddProfile("Ann", false);
        g_profiles->SelectProfile(0);
        // Buildings 1 to 4 count as built, which makes 5 the first free one; the strip's offset
        // check below rests on this.
        for (int n : {1, 2, 3, 4}) g_profiles->SetBuilding(n, 1);
        g_profiles->SetCoins(75);
        g_buildings = new CBuildings;
        g_buildings->Load();
        for (int n = 1; n <= 30; ++n) {
            const CBuildingRecord& r = *g_buildings->Record(n);
            EXPECT_GT(r.price, 0) << n;
            EXPECT_TRUE(r.iconOn && r.iconOff && r.icon && r.header && r.descr) << "pictures of building " << n;
        }

        auto* city = new CPicturesSet(nullptr, 5);
        ASSERT_TRUE(city->Load("graph\\city\\2.xml"));
        for (int n = 1; n <= 30; ++n) {
            for (const CBuildingItem& item : g_buildings->Record(n)->items) {
                // A zero id ends the list early; the slots after it are unused.
                if (!item.id) break;
                // Type 0 is the finished look, the others belong to the empty site. Building 3 is
                // built, so its type 0 items get 1.0 and the rest 0.0; building 7 is not, so it is
                // the other way round.
                city->SetItemAlpha(item.id, (item.type == 0) == g_buildings->IsBuilt(n) ? 1.0 : 0.0);
            }
        }
        for (int id : {140, 150, 241, 242, 401, 402, 403, 750}) city->SetItemAlpha(id, 0);
        city->Show(0);
        auto* bar = new CPicturesSet(nullptr, 10);
        bar->AddPicture(g_resources->GetTexture("graph\\i\\menu\\city_bar.png"), 1, 0, 640, 1);
        bar->SetItemAutoRemove(1);
        bar->Show(0);
        // The global is read when the callback runs, not here, so the strip may be created
        // afterwards, but before the first frame is drawn.
        bar->SetPostRenderCallback([] { g_buildingStrip->Render(0); });
        g_buildingStrip = new CBuildingStrip;
        g_buildingStrip->Init(bar);
        EXPECT_EQ(g_buildingStrip->offset, 4 * CBuildingStrip::SlotWidth);  // building 5, the first free

        CQuietOwner owner;
        // A failed ASSERT inside this lambda returns from the lambda only; the test goes on to the
        // next call.
        auto snap = [&](const char* name, int building) {
            CPicturesSet* menu = g_buildings->ShowBuyMenu(building, &owner);
            ASSERT_NE(menu, nullptr);
            for (int id : {1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16}) EXPECT_NE(menu->FindItem(id), nullptr) << id;
            Settle();
            const std::string path = dir + "/" + name;
            // A picture left by an earlier run would satisfy the exists check below.
            std::filesystem::remove(path);
            uint32_t panel = 0;
            ASSERT_TRUE(run.DrawFrame([&] {
                g_hge->System_Snapshot(path.c_str());
                const LetterboxGeometry& geo = run.Graphics().Geometry();
                // Turns the logical point (300, 470) into window pixels: with a scale of 1.5 and
                // originX of 100, x becomes 550.
                run.Graphics().Renderer()->ReadPixels(int(geo.originX + 300 * geo.scale), int(geo.originY + 470 * geo.scale), 1, 1,
                                                      &panel);
            }));
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
            // The parchment of the panel, not the city behind it.
            EXPECT_GT((panel >> 16 & 0xFF) + (panel >> 8 & 0xFF) + (panel & 0xFF), 500u) << std::hex << panel;
            delete menu;
            // While a menu is open, ShowBuyMenu swaps the building in place and returns null, so
            // the next snap must start with none.
            g_buildings->buyMenu = nullptr;
            g_buildings->buyBuilding = 0;
        };
        snap("buy_menu.png", 5);
        g_profiles->SetCoins(12);
        snap("buy_menu_short.png", 15);

        delete g_buildingStrip;
        delete bar;
        delete city;
        delete g_buildings;
        g_buildings = nullptr;
        delete g_profiles;
        g_profiles = nullptr;
    }
    sdl.Shutdown();
}

}  // namespace
