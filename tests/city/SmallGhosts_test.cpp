// The walking ghosts on the recording engine with a seeded generator: the turn's curve, walks that never
// hang whatever few points there are, a bought building's visit, clicks in the city and in a dialog, the
// first meeting stored in the profile, and the ghosts' city items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "city/Buildings.h"
#include "city/City.h"
#include "city/SmallGhosts.h"
#include "city/StoryTestSupport.h"
#include "gui/PopupTestSupport.h"
#include "runtime/Profiles.h"

namespace {


class Ghosts : public CPopupTest {
protected:
    Ghosts() {
        g_profiles->AddProfile("G", false);
        g_profiles->SelectProfile(0);
        hge->Random_Seed(1234);
        g_buildings = new CBuildings;
        g_city = new CCity;
        g_city->LoadResources();
    }
    ~Ghosts() override {
        delete g_smallGhosts;
        g_smallGhosts = nullptr;
        delete g_city;
        g_city = nullptr;
        delete g_buildings;
        g_buildings = nullptr;
    }
    void AddPoint(int x, int y, int building = 0) {
        CWayPoint& p = g_buildings->wayPoints[g_buildings->wayPointCount++];
        p = CWayPoint{};
        p.x = x;
        p.y = y;
        p.building = building;
        p.isDoor = building != 0;
    }
    void StartGhosts() {
        g_smallGhosts = new CSmallGhosts;
        g_smallGhosts->Init();
    }
    // The city frames of the ghosts, 1/64 s each.
    void Run(double seconds) {
        for (int i = 0; i < int(seconds * 64); ++i) g_smallGhosts->Update(1.0 / 64);
    }
    int TakenCount() const {
        int n = 0;
        for (int i = 0; i < g_buildings->wayPointCount; ++i) n += g_buildings->wayPoints[i].taken ? 1 : 0;
        return n;
    }
    CSmallGhost& G(int i) { return *g_smallGhosts->Ghost(i); }
};

TEST(EaseOvershoot, FollowsItsSamplesPassesTheTargetAndEndsOnIt) {
    struct Case {
        float t, value;
    } const cases[] = {{-0.5f, 0}, {0, 0}, {0.025f, 0.007f}, {0.5f, 0.76f}, {0.8f, 1.07f}, {0.975f, 1.005f},
                       {1, 1}, {1.5f, 1}, {40, 1}};
    for (const Case& c : cases) EXPECT_NEAR(EaseOvershoot(c.t, 1), c.value, 1e-5) << c.t;
    EXPECT_NEAR(EaseOvershoot(2, 4), 0.76f, 1e-5);
}

// With none to three points for three ghosts every choice ends (there is nothing free to walk to) and with
// a fourth they walk; never two on one point, and the flags show exactly the points held.
TEST_F(Ghosts, WalksNeverHangWithNoneToThreeFreePoints) {
    for (int points = 0; points <= 4; ++points) {
        delete g_smallGhosts;
        g_smallGhosts = nullptr;
        g_buildings->wayPointCount = 0;
        for (int i = 0; i < points; ++i) AddPoint(200 + 300 * i, 610);
        StartGhosts();
        int walks = 0;
        for (int step = 0; step < 60; ++step) {
            Run(1);
            std::set<int> held;
            int holders = 0;
            for (int g = 0; g < 3; ++g) {
                if (G(g).walkState == 3) ++walks;
                if (G(g).pointIndex >= 0) {
                    held.insert(G(g).pointIndex);
                    ++holders;
                }
            }
            ASSERT_EQ(int(held.size()), holders) << points << " points: two ghosts on one point";
            ASSERT_EQ(TakenCount(), holders) << points << " points";
        }
        if (points <= 3) EXPECT_EQ(walks, 0) << "no free point to walk to with " << points;
        else EXPECT_GT(walks, 0);
    }
}

// A bought building: each ghost with no visit pending takes it; the first to go stands beside the door
// (not in it) and holds it; a second ghost calls at the same door without holding anything.
TEST_F(Ghosts, ABoughtBuildingIsVisitedBesideItsDoor) {
    g_buildings->records[4].built = 1;
    AddPoint(300, 610);
    AddPoint(700, 610);
    AddPoint(900, 610);
    AddPoint(1500, 600, 5);
    StartGhosts();
    G(1).pendingBuilding = 9;
    g_smallGhosts->NoteBoughtBuilding(5);
    EXPECT_EQ(G(0).pendingBuilding, 5);
    EXPECT_EQ(G(1).pendingBuilding, 9) << "a ghost keeps the visit it already has";
    EXPECT_EQ(G(2).pendingBuilding, 5);
    G(1).pendingBuilding = 0;
    // Ghost 0 goes first, ghost 2 next.
    G(0).waitTime = 0.01;
    G(2).waitTime = 0.3;
    G(1).waitTime = 100;
    for (CSmallGhost* g : g_smallGhosts->ghosts) g->animPhase = 0;
    Run(0.1);
    EXPECT_EQ(G(0).walkState, 2);
    EXPECT_EQ(G(0).pointIndex, 3);
    EXPECT_TRUE(g_buildings->wayPoints[3].taken);
    EXPECT_FALSE(G(0).atBuilding) << "it stands beside the building";
    EXPECT_FALSE(G(0).entersBuilding);
    EXPECT_DOUBLE_EQ(G(0).targetX, 1500 + 0 - 32);
    EXPECT_DOUBLE_EQ(G(0).targetY, 600 - 40 - 32);
    EXPECT_EQ(G(0).pendingBuilding, 0);
    const int before = TakenCount();
    Run(0.4);
    EXPECT_EQ(G(2).pendingBuilding, 0);
    EXPECT_EQ(G(2).pointIndex, -1) << "the door is held by ghost 0";
    EXPECT_DOUBLE_EQ(G(2).targetX, 1500 + 40 - 32);
    EXPECT_EQ(TakenCount(), before - 1) << "ghost 2 let its old point go and took none";
    // Its next walk clears nobody's flag.
    Run(20);
    EXPECT_TRUE(g_buildings->wayPoints[3].taken || G(0).pointIndex != 3);
}

// Buying tells the ghosts through the buildings' own call.
TEST_F(Ghosts, BuyingABuildingNotesItForTheGhosts) {
    StartGhosts();
    g_buildings->records[1].price = 10;
    g_buildings->records[0].built = 1;
    g_profiles->SetBuilding(1, 1);
    g_profiles->SetCoins(50);
    ASSERT_TRUE(g_buildings->Buy(2));
    for (int g = 0; g < 3; ++g) EXPECT_EQ(G(g).pendingBuilding, 2) << g;
    delete g_smallGhosts;
    g_smallGhosts = nullptr;
    g_buildings->records[2].price = 10;
    EXPECT_TRUE(g_buildings->Buy(3)) << "no ghosts: buying still works";
}

// The city click: only a met ghost fully faded in, within its box grown by 10 pixels, and not again while
// it shakes.
TEST_F(Ghosts, ACityClickHitsAMetGhostInItsBoxAndNotWhileItShakes) {
    StartGhosts();
    CSmallGhost& g = G(0);
    g.visibility = 1;
    g.posX = 400;
    g.posY = 500;
    g_city->scrollX = 100;
    EXPECT_FALSE(g.HitTest(400 - 100 + 30, 530)) << "not met: invisible";
    g.unlocked = true;
    g.cityAlpha = 1;
    EXPECT_FALSE(g.HitTest(400 - 100 - 10, 530)) << "the bound is outside";
    EXPECT_TRUE(g.HitTest(400 - 100 - 5, 530));
    EXPECT_GT(g.shakeTime, 0);
    EXPECT_FALSE(g.HitTest(400 - 100 + 30, 530)) << "shaking";
    int steps = 0;
    while (g.shakeTime > 0 && steps < 1000) {
        g.UpdatePath(1.0 / 64);
        g.posX = 400;
        g.posY = 500;
        ++steps;
    }
    EXPECT_NEAR(steps, 27, 1) << "the shake lasts 0.42 s";
    g.cityAlpha = 1;
    EXPECT_TRUE(g.HitTest(400 - 100 + 30, 530));
    // The whole set's click needs the menu with no dialog open.
    EXPECT_FALSE(g_smallGhosts->OnClick(400 - 100 + 30, 530));
}

TEST_F(Ghosts, TheFacingStepsTowardTheHeadingOneEntryPerUpdate) {
    StartGhosts();
    CSmallGhost& g = G(1);
    g.walkState = 0;
    g.waitTime = 100;
    g.animPhase = 0;
    g.turning = false;
    g.heading = -90;
    g.UpdatePath(0.001);
    EXPECT_EQ(g.facing, 0);
    g.heading = 0;
    int updates = 0;
    while (g.facing != 91 && updates < 200) {
        g.UpdatePath(0.001);
        ++updates;
    }
    EXPECT_EQ(g.facing, 91);
    EXPECT_EQ(updates, 29) << "the short way round, one step each";
}

// A turn from 170 to -170 degrees goes through 180, overshoots a little and ends on its target.
TEST_F(Ghosts, ATurnTakesTheShortWayAndEndsOnItsTarget) {
    StartGhosts();
    CSmallGhost& g = G(0);
    g.walkState = 0;
    g.waitTime = 100;
    g.animPhase = 0;
    g.heading = 170;
    g.turning = true;
    g.turnFrom = 170;
    g.turnTo = -170;
    g.turnProgress = 0;
    bool passedZero = false;
    float widest = 0;
    for (int i = 0; i < 64 && g.turning; ++i) {
        g.UpdatePath(1.0 / 64);
        passedZero = passedZero || std::fabs(g.heading) < 90;
        widest = std::max(widest, g.heading < 0 ? 360 + g.heading : g.heading);
    }
    EXPECT_FALSE(passedZero);
    EXPECT_GT(widest, 190.0f) << "past the target";
    EXPECT_FLOAT_EQ(g.heading, -170);
}

// A Ghost item: the first draw with the ghost visible meets it (the profile keeps it and the effect
// fires); a draw at alpha 0 does not; a click at its middle is taken once it is fully shown.
TEST_F(Ghosts, AGhostItemMeetsTheGhostOnceSeenAndTakesClicksAtItsMiddle) {
    AddPicture("particles\\p.png", 16, 16);
    drawing.AddFile("Ghosts\\ghost_appears.psi", BurstPsi);
    StartGhosts();
    ASSERT_NE(g_smallGhosts->appearInfo, nullptr);
    CSmallGhost& g = G(2);
    g.SetIdle();
    g.Render(100, 100, 0);
    EXPECT_FALSE(g.unlocked);
    EXPECT_EQ(g_profiles->GetGhostStatus(2), 0);
    g.Render(100, 100, 0.5);
    EXPECT_TRUE(g.unlocked);
    EXPECT_EQ(g_profiles->GetGhostStatus(2), 1);
    ASSERT_NE(g.appearEffect, nullptr);
    CParticleSystem* first = g.appearEffect;
    g.Render(100, 100, 0.8);
    EXPECT_EQ(g.appearEffect, first) << "met once";
    EXPECT_FALSE(g.OnClick(210, 210)) << "not fully shown";
    g.Render(100, 100, 1);
    EXPECT_FALSE(g.OnClick(210 + 70, 210));
    EXPECT_TRUE(g.OnClick(210 + 69, 210));
    EXPECT_EQ(g.dialogAnim, 1);
    // The effect dies out while the dialog shows the ghost.
    for (int i = 0; i < 200 && g.appearEffect; ++i) {
        g.UpdatePath(1.0 / 64);
        g.Update(1.0 / 64);
    }
    EXPECT_EQ(g.appearEffect, nullptr);
    // A ghost shown in a dialog fades out of the city, and back in once the dialog is gone.
    g.cityAlpha = 1;
    for (int i = 0; i < 64; ++i) {
        g.UpdatePath(1.0 / 64);
        g.Update(1.0 / 64);
    }
    EXPECT_LT(g.cityAlpha, 0.05);
    for (int i = 0; i < 70; ++i) g.UpdatePath(1.0 / 64);
    EXPECT_EQ(g.cityAlpha, 1);
}

// The ghosts' pictures in the city: one item each, back in a new season's set, gone with the ghosts; and
// a city deleted first leaves the ghosts nothing to touch.
TEST_F(Ghosts, TheCityItemsFollowTheSeasonAndGoWithTheGhosts) {
    StartGhosts();
    for (int i = 0; i < 3; ++i) EXPECT_NE(g_city->citySet->FindItem(CSmallGhost::ItemIdBase + i), nullptr);
    g_city->SetSeason(-1);
    g_city->Update(1.0 / 64);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(g_city->citySet->FindItem(CSmallGhost::ItemIdBase + i), nullptr) << "new season";
        EXPECT_NE(g_city->citySet->FindItem(CSmallGhost::ItemIdBase + i + CCity::OldItemMark), nullptr) << "old season";
    }
    delete g_smallGhosts;
    g_smallGhosts = nullptr;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_city->citySet->FindItem(CSmallGhost::ItemIdBase + i), nullptr);
    StartGhosts();
    delete g_city;
    g_city = nullptr;
    delete g_smallGhosts;  // nothing of the city is reached
    g_smallGhosts = nullptr;
}

}  // namespace
