// The demo's economy played through: a new player wins the demo's levels in the table's order (and at
// random once it is done), is paid the coins each level places and three for every coin ghost the
// progression lights, and buys the demo's buildings with their own prices and Needs, until the town is
// finished. At no point may the player stand where the city menu refuses Play and nothing can be bought.
#include <map>
#include <string>

#include "city/Buildings.h"
#include "city/MainMenu.h"
#include "city/ScenarioHost.h"
#include "match3/M3TestSupport.h"
#include "platform/Files.h"
#include "runtime/Profiles.h"
#include "support/TestFolders.h"

namespace {

enum class Spending {
    Eager,  // buys the cheapest building it can whenever it can
    Saver,  // buys only when Play is refused, and then the dearest it can pay
};

class DemoEconomy : public CM3Fixture, public ::testing::WithParamInterface<Spending> {
protected:
    DemoEconomy() : CM3Fixture(QM_DEMO_DATA_DIR "/") {
        plat::SetUserFolderForTests(user_.Path());
        g_profiles = new CProfiles;
        g_profiles->Load();
        g_profiles->AddProfile("Penny", false);
        g_profiles->SelectProfile(0);
        g_buildings = new CBuildings;
        g_buildings->Load();
    }
    ~DemoEconomy() override {
        delete g_buildings;
        g_buildings = nullptr;
        delete g_profiles;
        g_profiles = nullptr;
        plat::SetUserFolderForTests("");
    }

    // What winning the match-3 level of this ordinal pays: the coins its file places.
    int LevelPay(int ordinal) {
        auto known = pay_.find(ordinal);
        if (known != pay_.end()) return known->second;
        CM3& m = NewLevel();
        m.Init(nullptr);
        m.InitLevel(ordinal);
        EXPECT_TRUE(m.levelLoaded) << "level " << ordinal;
        return pay_[ordinal] = m.coinsPlaced;
    }

    // The building this player buys now; 0 for none.
    static int Choice(Spending spending) {
        const int coins = g_profiles->GetCoins();
        int best = 0;
        for (int n = 1; n <= BUILDING_COUNT; ++n) {
            const CBuildingRecord& r = *g_buildings->Record(n);
            if (r.built || r.price > coins || !g_buildings->NeedsBuilt(r)) continue;
            const CBuildingRecord* b = best ? g_buildings->Record(best) : nullptr;
            if (!b || (spending == Spending::Eager ? r.price < b->price : r.price > b->price)) best = n;
        }
        return best;
    }

    CTempFolder user_;
    std::map<int, int> pay_;
};

TEST_P(DemoEconomy, ANewPlayerFinishesTheTownWithoutBeingStuck) {
    const Spending spending = GetParam();
    ASSERT_GT(g_profiles->GetLevelCount(), 0);
    for (int n = 1; n <= BUILDING_COUNT; ++n) ASSERT_GT(g_buildings->Record(n)->price, 0) << n;
    int levels = 0, ghosts = 0;
    // Far more levels than the town costs at the smallest pay: a loop that never ends is a fault too.
    for (int step = 0; step < 20000 && !g_buildings->IsBuilt(BUILDING_COUNT); ++step) {
        const bool play = CScenarioHost::PlayAllowed();
        const int buy = (spending == Spending::Eager || !play) ? Choice(spending) : 0;
        ASSERT_TRUE(play || buy) << "stuck with " << g_profiles->GetCoins() << " coins after " << levels << " levels";
        if (buy) {
            ASSERT_TRUE(g_buildings->Buy(buy));
            continue;
        }
        // Play: a match-3 row pays its coins; the rows of the other modes are stepped over for now.
        if (const int ordinal = g_profiles->GetMatch3LevelParams()) {
            g_profiles->AddCoins(LevelPay(ordinal));
            ++levels;
        }
        g_profiles->NextLevel();
        // Every coin ghost lit is clicked at once: three coins each.
        for (int i = 0; i < 10; ++i) {
            if (!g_profiles->GetRandomCoinStatus(i)) continue;
            g_profiles->SetRandomCoinStatus(i, false);
            g_profiles->AddCoins(3);
            ++ghosts;
        }
    }
    EXPECT_TRUE(g_buildings->IsBuilt(BUILDING_COUNT)) << levels << " levels";
    EXPECT_GT(levels, 0);
    EXPECT_GT(ghosts, 0) << "no coin ghost in " << levels << " levels";
}

INSTANTIATE_TEST_SUITE_P(Players, DemoEconomy, ::testing::Values(Spending::Eager, Spending::Saver),
                         [](const ::testing::TestParamInfo<Spending>& info) {
                             return info.param == Spending::Eager ? std::string("Eager") : std::string("Saver");
                         });

}  // namespace
