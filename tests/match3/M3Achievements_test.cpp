// The match-3 level's own awards: the lifetime-coin achievements as coins are taken, 1000 before 300; the
// first cannon shot of a profile.
#include "match3/M3Cannon.h"
#include "match3/M3TestSupport.h"
#include "runtime/Profiles.h"

namespace {

class M3Achievements : public CM3Fixture {
protected:
    M3Achievements() {
        plat::SetUserFolderForTests(user_.Path());
        g_profiles = &profiles_;
        profiles_.AddProfile("A", false);
        profiles_.SelectProfile(0);
    }
    ~M3Achievements() override {
        g_profiles = nullptr;
        plat::SetUserFolderForTests("");
    }
    // A run beside a coin on a fresh board: the coin is taken as it leaves.
    void TakeCoin() {
        CM3& m = BareLevel();
        Board(m, {"111", "232"});
        Coin(m, 1, 1, 1);
        const int before = profiles_.GetTotalCoins();
        m.ResolveMatches();
        for (int i = 0; i < 30 && profiles_.GetTotalCoins() == before; ++i) m.Update(1.0 / 60);
        EXPECT_EQ(profiles_.GetTotalCoins(), before + 1);
    }
    CTempFolder user_;
    CProfiles profiles_;
};

TEST_F(M3Achievements, ACoinCrossingBothMarksGivesTheThousandNowAndTheThreeHundredWithTheNextCoin) {
    profiles_.AddTotalCoins(999);
    TakeCoin();
    EXPECT_EQ(profiles_.GetTotalCoins(), 1000);
    EXPECT_EQ(profiles_.GetAchievement(5), 1);
    EXPECT_EQ(profiles_.GetAchievement(4), 0);
    EXPECT_EQ(g_m3->popupState, 1);
    TakeCoin();
    EXPECT_EQ(profiles_.GetAchievement(4), 1);
    // Both owned: a further coin changes nothing.
    profiles_.SetAchievement(4, 2);
    TakeCoin();
    EXPECT_EQ(profiles_.GetAchievement(4), 2);
    EXPECT_EQ(profiles_.GetAchievement(5), 1);
}

TEST_F(M3Achievements, ThreeHundredCoinsAloneGiveOnlyTheirOwn) {
    profiles_.AddTotalCoins(299);
    TakeCoin();
    EXPECT_EQ(profiles_.GetAchievement(4), 1);
    EXPECT_EQ(profiles_.GetAchievement(5), 0);
}

TEST_F(M3Achievements, TheFirstCannonShotOfAProfileGrantsItsAwardAndLaterShotsNothing) {
    // Two cannons pointing right along rows 2 and 5, each with a box to shoot.
    CM3& m = BareLevel(3);
    Board(m, {"012012012", "120120120", "201201201", "012012012", "120120120", "201201201", "012012012",
              "120120120", "201201201"});
    auto cannon = [&](int row) {
        m.At(2, row)->attrs[M3A_Cannon] = 1;
        Put(m, 2, row, new CM3CannonItem)->SetState(1);
        auto* body = Put(m, 1, row, new CM3CannonItem);
        m.At(1, row)->attrs[M3A_Cannon] = 2;
        body->SetState(2);
        body->appearing = false;
        Put(m, 6, row, new CM3BoxItem);
        return body;
    };
    CM3CannonItem* first = cannon(2);
    CM3CannonItem* second = cannon(5);
    CM3Mask fuse{};
    fuse[M3Index(0, 2)] = 1;
    m.FireCannons(fuse);
    ASSERT_TRUE(first->firing);
    EXPECT_EQ(profiles_.GetAchievement(7), 1);
    EXPECT_EQ(m.popupState, 1);
    // Seen and gone: the next shot must not bring it back.
    profiles_.SetAchievement(7, 2);
    m.popupState = 0;
    fuse = {};
    fuse[M3Index(0, 5)] = 1;
    m.FireCannons(fuse);
    ASSERT_TRUE(second->firing);
    EXPECT_EQ(profiles_.GetAchievement(7), 2);
    EXPECT_EQ(m.popupState, 0);
}

}  // namespace
