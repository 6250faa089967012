// The find-the-difference level on small layouts: clicks on and off a difference, the way a find turns
// into a coin, completion and its end message, Leave, the hint with its charge and trail, and coins paid
// when the level goes while they fly.
#include "modes/FtdTestSupport.h"

#include "media/BeamSystem.h"
#include "media/FlyingObject.h"
#include "media/TrailEffect.h"

namespace {

using Ftd = CFtdTest;

// Layout 2: a (100,100 40x30) and b (120,110 40x30) overlap; c (300,400 20x20); the coin spot at
// (400,200 30x30). Every bound is open, the right picture 512 further.
struct ClickCase {
    double x, y;
    int found;  // the difference found, -1 for none
    bool left;
};

class FtdClicks : public CFtdTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(FtdClicks, AClickFindsTheFirstHiddenDifferenceUnderIt) {
    const ClickCase& c = GetParam();
    CFtd& f = Start(2);
    ASSERT_EQ(f.differenceCount, 4);
    f.OnClick(c.x, c.y);
    for (int i = 0; i < f.differenceCount; ++i)
        EXPECT_EQ(f.states[i].state, i == c.found ? 2 : 1) << "difference " << i << " at " << c.x << "," << c.y;
    if (c.found >= 0) {
        EXPECT_EQ(f.states[c.found].foundLeft, c.left);
        // The beam shines on the side clicked.
        const CPictureItem* beam = f.hud->FindItem((c.left ? CFtd::ID_BEAM_LEFT : CFtd::ID_BEAM_RIGHT) + c.found);
        ASSERT_NE(beam, nullptr);
        EXPECT_FALSE(beam->Beam()->IsFinished());
    }
}

INSTANTIATE_TEST_SUITE_P(Points, FtdClicks,
                         ::testing::Values(ClickCase{110, 105, 0, true}, ClickCase{622, 105, 0, false},
                                           ClickCase{130, 115, 0, true},   // a and b overlap: the lower index
                                           ClickCase{150, 135, 1, true},   // b alone
                                           ClickCase{100, 105, -1, true},  // on a's border: nothing
                                           ClickCase{612, 105, -1, false}, ClickCase{140, 105, -1, true},
                                           ClickCase{140, 115, 1, true},
                                           ClickCase{310, 410, 2, true}, ClickCase{822, 410, 2, false},
                                           ClickCase{410, 210, 3, true}, ClickCase{922, 210, 3, false},
                                           ClickCase{50, 50, -1, true}, ClickCase{512, 300, -1, false}));

TEST_F(Ftd, AFoundDifferenceEqualsThePicturesAndPaysOneCoinOnArrival) {
    CFtd& f = Start(2);
    const int coins = g_profiles->GetCoins();
    // Found on the right: the right picture gains the patch; the left one keeps it.
    f.OnClick(622 + 5, 112);
    ASSERT_EQ(f.states[0].state, 2);
    EXPECT_EQ(f.hud->GetItemAlpha(CFtd::ID_PATCH_RIGHT), 0.0);
    ASSERT_TRUE(FramesUntil([&] { return f.states[0].state == 3; }, 90));
    ASSERT_TRUE(FramesUntil([&] { return f.hud->GetItemAlpha(CFtd::ID_PATCH_RIGHT) == 1.0; }, 90));
    EXPECT_EQ(f.hud->GetItemAlpha(CFtd::ID_PATCH_LEFT), 1.0);
    ASSERT_TRUE(FramesUntil([&] { return f.states[0].state == 5; }, 90));
    ASSERT_NE(f.states[0].flight, nullptr);
    const CPictureItem* coin = f.hud->FindItem(CFtd::ID_COIN);
    ASSERT_NE(coin, nullptr);
    EXPECT_GE(coin->x, 512);  // it starts in the right picture
    EXPECT_EQ(g_profiles->GetCoins(), coins);
    ASSERT_TRUE(FramesUntil([&] { return f.states[0].flight == nullptr; }, 600));
    EXPECT_EQ(g_profiles->GetCoins(), coins + 1);
    EXPECT_EQ(f.hud->GetItemAlpha(CFtd::ID_COIN), 0.0);
    EXPECT_EQ(f.Remaining(), 2);
    // A found difference is found once.
    f.OnClick(622 + 5, 112);
    EXPECT_EQ(f.states[0].state, 5);
}

TEST_F(Ftd, ACoinSpotShowsItsOpenPictureAndFadesFromBothPictures) {
    CFtd& f = Start(2);
    EXPECT_EQ(f.hud->GetItemAlpha(CFtd::ID_PATCH_RIGHT + 3), 1.0) << "a coin spot shows in both pictures";
    f.OnClick(410, 210);
    ASSERT_TRUE(FramesUntil([&] { return f.states[3].state == 3; }, 90));
    const CPictureItem* open = f.hud->FindItem(CFtd::ID_OPEN + 3);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->x, 390);
    EXPECT_EQ(open->y, 190);
    // Found on the left: the right patch goes within a second, the left one within two.
    ASSERT_TRUE(FramesUntil([&] { return f.hud->GetItemAlpha(CFtd::ID_PATCH_RIGHT + 3) == 0.0; }, 70));
    EXPECT_GT(f.hud->GetItemAlpha(CFtd::ID_PATCH_LEFT + 3), 0.0);
    ASSERT_TRUE(FramesUntil([&] { return f.hud->GetItemAlpha(CFtd::ID_PATCH_LEFT + 3) == 0.0; }, 70));
    // Optional: the ordinary ones are still all to find.
    EXPECT_EQ(f.Remaining(), 3);
}

TEST_F(Ftd, EveryOrdinaryDifferenceCompletesTheLevelOnceAndItsHudEndsIt) {
    CFtd& f = Start(2);
    Frames(120);  // the HUD slides in
    const int coins = g_profiles->GetCoins();
    // b lies partly under a: its middle is found once a is.
    for (int i = 0; i < 3; ++i) ClickDifference(i);
    EXPECT_EQ(f.states[1].state, 2);
    ASSERT_TRUE(FramesUntil([&] { return f.completed; }, 600))
        << f.states[0].state << f.states[1].state << f.states[2].state << " " << f.states[0].flightTime;
    EXPECT_TRUE(f.leaving);
    EXPECT_FALSE(f.ended);
    EXPECT_EQ(HogCompleted(), 1);
    // Frames without time keep the completion's first step from running twice.
    for (int i = 0; i < 5; ++i) f.Update(0);
    EXPECT_EQ(HogCompleted(), 1);
    // Until the slide-out a coin spot still counts and pays.
    f.OnClick(410, 210);
    EXPECT_EQ(f.states[3].state, 2);
    // Its coin's first second in the air holds the end back.
    ASSERT_TRUE(FramesUntil([&] { return f.ended; }, 900));
    ASSERT_TRUE(FramesUntil([&] { return !level; }, 400));
    EXPECT_EQ(Ended(), 1);
    EXPECT_EQ(g_ftd, nullptr);
    EXPECT_EQ(HogCompleted(), 1);
    EXPECT_EQ(g_profiles->GetCoins(), coins + 4);
}

TEST_F(Ftd, LeaveEndsTheLevelWithoutCompletingItAndPaysTheCoinsInTheAir) {
    CFtd& f = Start(2);
    Frames(120);
    const int coins = g_profiles->GetCoins();
    ClickDifference(2);
    ASSERT_TRUE(FramesUntil([&] { return f.states[2].flight != nullptr; }, 200));
    // Through the HUD's own button, as a player presses it.
    const CPictureItem* leave = f.hud->FindItem(CFtd::ID_LEAVE);
    ASSERT_NE(leave, nullptr);
    f.hud->OnMouseDown((leave->hitX1 + leave->hitX2) / 2.0, (leave->hitY1 + leave->hitY2) / 2.0);
    EXPECT_TRUE(f.ended);
    EXPECT_TRUE(f.leaving);
    // Nothing more is found once the level has been left.
    ClickDifference(0);
    EXPECT_EQ(f.states[0].state, 1);
    ASSERT_TRUE(FramesUntil([&] { return !level; }, 400));
    EXPECT_EQ(Ended(), 1);
    EXPECT_EQ(HogCompleted(), 0);
    EXPECT_EQ(g_profiles->GetCoins(), coins + 1);
}

TEST_F(Ftd, DeletedWhileCoinsFlyEachFoundCoinInTheAirIsPaid) {
    CFtd& f = Start(2);
    const int coins = g_profiles->GetCoins();
    ClickDifference(0);
    ClickDifference(2);
    ASSERT_TRUE(FramesUntil([&] { return f.states[0].flight && f.states[2].flight; }, 200));
    f.OnClick(410, 210);  // found, but its coin not yet in the air: none
    Frame();
    level.reset();
    EXPECT_EQ(g_profiles->GetCoins(), coins + 2);
    EXPECT_EQ(g_ftd, nullptr);
}

TEST_F(Ftd, TheHintNeedsItsChargeSendsOneTrailToAnOrdinaryDifferenceAndRecharges) {
    CFtd& f = Start(2);
    Frames(120);
    f.OnMessage(CFtd::ID_HINT, f.hud);
    ASSERT_NE(f.trail, nullptr);
    EXPECT_EQ(f.hintCharge, 0.0);
    // The trail ends at the centre of an ordinary difference; the finish beam waits there.
    const double tx = f.trail->x[3], ty = f.trail->y[3];
    bool onOrdinary = false;
    for (int i = 0; i < 3; ++i) {
        const CFtdDifference& d = f.differences[i];
        onOrdinary = onOrdinary || (tx == int(d.xh + d.width / 2.0) && ty == int(d.yh + d.height / 2.0));
    }
    EXPECT_TRUE(onOrdinary) << tx << "," << ty;
    EXPECT_EQ(f.hud->FindItem(CFtd::ID_HINT_BEAM)->x, tx);
    // No second trail while uncharged.
    CTrailEffect* first = f.trail;
    f.OnMessage(CFtd::ID_HINT, f.hud);
    EXPECT_EQ(f.trail, first);
    Frame();
    EXPECT_FALSE(f.hud->FindItem(CFtd::ID_HINT)->active);
    // Thirty seconds of frames recharge it; the button is usable the frame after.
    Frames(30 * 60 + 2);
    EXPECT_EQ(f.hintCharge, 1.0);
    EXPECT_EQ(f.trail, nullptr) << "the trail died out";
    Frame();
    EXPECT_TRUE(f.hud->FindItem(CFtd::ID_HINT)->active);
}

TEST_F(Ftd, TheHintNeverTargetsACoinSpotAndDoesNothingWhenOnlyCoinSpotsAreHidden) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        hge->Random_Seed(seed);
        CFtd& f = Start(2);
        f.OnMessage(CFtd::ID_HINT, f.hud);
        ASSERT_NE(f.trail, nullptr);
        EXPECT_FALSE(f.trail->x[3] == 415 && f.trail->y[3] == 215) << seed;
        level.reset();
    }
    CFtd& f = Start(2);
    for (int i = 0; i < 3; ++i) f.states[i].state = 5;
    f.OnMessage(CFtd::ID_HINT, f.hud);
    EXPECT_EQ(f.trail, nullptr);
    EXPECT_EQ(f.hintCharge, 1.0);
}

TEST_F(Ftd, TheFirstLevelOpensItsIntroHintAndClicksWaitForIt) {
    CFtd& f = Start(1);
    ASSERT_TRUE(FramesUntil([&] { return f.hint != nullptr; }, 200));
    ClickDifference(0);
    EXPECT_EQ(f.states[0].state, 1) << "ignored while a hint is open";
    ASSERT_TRUE(FramesUntil([&] { return f.hint->set->alpha == 1.0; }, 120));
    f.hint->set->OnMouseDown(512, 384);
    ASSERT_TRUE(FramesUntil([&] { return f.hint == nullptr; }, 200));
    ClickDifference(0);
    EXPECT_EQ(f.states[0].state, 2);
}

TEST_F(Ftd, TheCoinCounterOpensItsHint) {
    CFtd& f = Start(2);
    f.OnMessage(CFtd::ID_COUNTER, f.hud);
    ASSERT_NE(f.hint, nullptr);
    CHint* first = f.hint;
    f.OnMessage(CFtd::ID_COUNTER, f.hud);
    EXPECT_EQ(f.hint, first);
}

TEST_F(Ftd, TheLevelNumberIsClampedAndGFtdFollowsTheLevel) {
    for (auto [asked, played] : {std::pair{0, 1}, std::pair{-5, 1}, std::pair{11, 11}, std::pair{99, 11}}) {
        CFtd& f = Start(asked);
        EXPECT_EQ(f.level, played);
        EXPECT_EQ(g_ftd, &f);
        level.reset();
        EXPECT_EQ(g_ftd, nullptr);
    }
}

}  // namespace
