// The store's list operations and the operations on the active profile.
#include <gtest/gtest.h>

#include <string>

#include "runtime/ProfilesTestFixture.h"

using ProfilesAccessors = CProfilesFixture;

namespace {

// Every setter once, with values no new profile has.
void ChangeEverything(CProfiles& s) {
    // The values differ from those of a new profile, such as 500 coins against 75, so a call that
    // reached a record by mistake would leave a visible trace.
    s.SetCoins(500);
    s.AddCoins(5);
    s.AddTotalCoins(7);
    s.SetAchievement(3, 1);
    s.SetBuilding(4, 1);
    s.SetLevelBest(2, 30, 40);
    s.SetHintShown(1);
    s.SetGhostStatus(2, 1);
    s.SetRandomCoinStatus(3, true);
    s.SetSeason(2);
    s.SetClouds(1);
    s.SetRain(1);
    s.SetSnow(1);
    s.SetRainbow(1);
    s.SetFog(1);
    s.SetLeaves(1);
    s.SetCityPosition(10);
    s.IncMahjongCompleted();
    s.IncHogCompleted();
    s.IncTotalBonusUsed();
    s.IncBarrelLevelCompleted();
    s.AddComboCount(3);
    // The argument false is the one that counts up; true would set the counter back to 0 and leave
    // nothing to notice.
    s.CountGreatTiming(false);
    s.CountMahjongSkip(true);
    s.SetSkipMahjongUnlimited(true);
    s.ChallengeModeFlag(true);
    s.AddTotalTime(5.0);
    s.AddBonusMoves();
    s.AddBonusTime();
    s.SetMovesLimitMode(true);
    s.SetTimedMode(true);
    // A new profile starts with status 1, so clearing it is the change here.
    s.ClearInitStatus();
}

}  // namespace

// Callers may use the store before a player is chosen. Setters must then do nothing, and getters
// must answer a fixed value without touching a record.
TEST_F(ProfilesAccessors, WithoutAnActiveProfileEveryOperationAnswersItsFixedValue) {
    WriteMatch3Levels(5);
    CProfiles store;
    store.Load();
    // No profile at all, and then profiles but none active.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ChangeEverything(store);
        EXPECT_FALSE(UserFileExists());  // none of them saved
        // NextLevel stands outside the helper and comes after the file check. The level must still
        // read 1 and the game must not count as completed.
        store.NextLevel();
        EXPECT_EQ(store.GetActiveName(), "");
        EXPECT_EQ(store.GetLevel(), 1);
        EXPECT_FALSE(store.IsCompleted());
        EXPECT_FALSE(store.IsTimedMode());
        EXPECT_FALSE(store.IsMovesLimitMode());
        EXPECT_EQ(store.GetAddedMoves(), 0);
        EXPECT_EQ(store.GetAddedTime(), 0);
        EXPECT_EQ(store.GetInitStatus(), 0);
        EXPECT_EQ(store.GetStatus(), 0);
        EXPECT_EQ(store.GetCoins(), 0);
        EXPECT_EQ(store.GetTotalCoins(), 0);
        EXPECT_EQ(store.GetAchievement(3), 0);
        // Building 0 counts as owned even without a profile, unlike building 4, which the helper
        // has just tried to set.
        EXPECT_EQ(store.GetBuilding(0), 1);
        EXPECT_EQ(store.GetBuilding(4), 0);
        EXPECT_EQ(store.GetLastBuilding(), 0);
        // The odd start values show that a failed lookup leaves both outputs alone, so a caller
        // has to test the result before using them.
        int time = -7, moves = -8;
        EXPECT_FALSE(store.GetLevelBest(2, &time, &moves));
        EXPECT_EQ(time, -7);
        EXPECT_EQ(moves, -8);
        EXPECT_FALSE(store.IsHintShown(1));
        EXPECT_EQ(store.GetGhostStatus(2), 0);
        EXPECT_FALSE(store.GetRandomCoinStatus(3));
        EXPECT_EQ(store.GetSeason() + store.GetClouds() + store.GetRain() + store.GetSnow() + store.GetRainbow() +
                      store.GetFog() + store.GetLeaves(),
                  0);
        // This is the same position a new profile starts with, not 0, and not the 10 the helper
        // tried to set.
        EXPECT_EQ(store.GetCityPosition(), 1024);
        EXPECT_EQ(store.GetMahjongCompleted(), 0);
        EXPECT_FALSE(store.CountMahjongSkip(true));
        // The helper asked for unlimited skipping, which would turn this answer to false if it had
        // been stored.
        EXPECT_TRUE(store.SkipMahjongCountBelowLimit());
        // The call answers the flag as it was before, so false here shows that the true passed by
        // the helper was not kept.
        EXPECT_FALSE(store.ChallengeModeFlag(false));
        EXPECT_EQ(store.ClearInitStatus(), 0);
        EXPECT_EQ(store.GetMatch3LevelParams(), 1);  // row 1
        EXPECT_EQ(store.GetActiveIndex(), -1);

        // Pass 2: two profiles, the active one deleted from the end.
        if (pass == 0) {
            // Bob is selected and then deleted from the last place, which leaves no active
            // profile. Adding Cid does not select him, so the second pass runs with Ann and Cid in
            // the list and an active index of -1.
            store.AddProfile("Ann", false);
            store.AddProfile("Bob", false);
            store.SelectProfile(1);
            store.DeleteProfile(1);
            store.AddProfile("Cid", false);
        }
    }
    // Nothing reached the records.
    ASSERT_EQ(store.GetCount(), 2);
    // The second pass ran every setter with these two records present. Values such as 75 coins,
    // status 1 and no added moves must still be those of new profiles.
    for (int i = 0; i < 2; ++i) {
        const CProfile& p = *store.GetProfile(i);
        EXPECT_EQ(p.CoinsCount, 75);
        EXPECT_EQ(p.level, 1);
        EXPECT_EQ(p.InitStatus, 1);
        EXPECT_EQ(p.TotalTime, 0.0);
        EXPECT_EQ(p.AddedMoves, 0);
    }
}

TEST_F(ProfilesAccessors, ANewProfileHasItsNewValues) {
    WriteMatch3Levels(5);
    CProfiles store;
    store.Load();
    // AddProfile answers the index of the new record, which is what SelectProfile takes below.
    ASSERT_EQ(store.AddProfile("Ann", true), 0);
    EXPECT_EQ(store.GetActiveIndex(), -1);  // adding does not select
    ASSERT_TRUE(store.SelectProfile(0));
    EXPECT_EQ(store.GetActiveName(), "Ann");
    EXPECT_EQ(store.GetCoins(), 75);
    EXPECT_EQ(store.GetLevel(), 1);
    EXPECT_EQ(store.GetInitStatus(), 1);
    EXPECT_EQ(store.GetCityPosition(), 1024);
    EXPECT_TRUE(store.IsTimedMode());
    EXPECT_FALSE(store.IsMovesLimitMode());
    EXPECT_FALSE(store.IsCompleted());
    EXPECT_FALSE(UserFileExists());  // neither adding nor selecting saves
}

// Bob at index 1 is the active one throughout. Ann at index 0 is only looked at in the end, to
// show that no operation went to the wrong record.
TEST_F(ProfilesAccessors, OperationsOnTheActiveProfile) {
    WriteMatch3Levels(5);
    CProfiles store;
    store.Load();
    store.AddProfile("Ann", false);
    store.AddProfile("Bob", false);
    store.SelectProfile(1);

    // The coins are capped at 9999 from above but not at 0 from below: 50 less 100 gives -50.
    store.SetCoins(12000);
    EXPECT_EQ(store.GetCoins(), 9999);
    store.SetCoins(50);
    store.AddCoins(-100);
    EXPECT_EQ(store.GetCoins(), -50);
    store.AddTotalCoins(40);
    store.AddTotalCoins(2);
    EXPECT_EQ(store.GetTotalCoins(), 42);

    // Achievements are numbered 1 to 50. The writes to 0 and 51 are ignored, and reading those
    // numbers answers 0.
    store.SetAchievement(1, 1);
    store.SetAchievement(50, 2);
    store.SetAchievement(0, 1);
    store.SetAchievement(51, 1);
    EXPECT_EQ(store.GetAchievement(1), 1);
    EXPECT_EQ(store.GetAchievement(50), 2);
    EXPECT_EQ(store.GetAchievement(0), 0);
    EXPECT_EQ(store.GetAchievement(51), 0);

    // Buying makes a building the last one; changing the state of a bought one does not.
    store.SetBuilding(7, 1);
    store.SetBuilding(9, 1);
    store.SetBuilding(7, 2);
    EXPECT_EQ(store.GetLastBuilding(), 9);
    EXPECT_EQ(store.GetBuilding(7), 2);
    // Numbers outside the range are ignored as a whole: nothing is stored, and the last building
    // stays 9.
    store.SetBuilding(100, 1);
    store.SetBuilding(-1, 1);
    EXPECT_EQ(store.GetBuilding(100), 0);
    EXPECT_EQ(store.GetLastBuilding(), 9);

    // Time and moves are kept separately, each at its lowest. After 95 with 20 and 120 with 18 the
    // best is 95 with 18, a pair that no single run reached.
    store.SetLevelBest(7, 95, 20);
    store.SetLevelBest(7, 120, 18);
    int time = 0, moves = 0;
    EXPECT_TRUE(store.GetLevelBest(7, &time, &moves));
    EXPECT_EQ(time, 95);
    EXPECT_EQ(moves, 18);
    // A 0 or less is no result: it never erases a stored best, and alone it stores nothing.
    store.SetLevelBest(7, 0, 0);
    store.SetLevelBest(7, -5, -1);
    EXPECT_TRUE(store.GetLevelBest(7, &time, &moves));
    EXPECT_EQ(time, 95);
    EXPECT_EQ(moves, 18);
    store.SetLevelBest(8, 0, 12);  // the moves count, the missing time stays unset
    EXPECT_TRUE(store.GetLevelBest(8, &time, &moves));
    EXPECT_EQ(time, 0);
    EXPECT_EQ(moves, 12);
    store.SetLevelBest(9, 0, 0);
    EXPECT_FALSE(store.GetLevelBest(9, &time, &moves));
    // Level 150 is the highest that can hold a best result; 151 is refused on writing and on
    // reading.
    store.SetLevelBest(150, 5, 6);
    EXPECT_TRUE(store.GetLevelBest(150, &time, &moves));
    store.SetLevelBest(151, 5, 6);
    // Both start at 33, so the sum of 66 shows that neither of the two failed lookups wrote to
    // them.
    time = moves = 33;
    EXPECT_FALSE(store.GetLevelBest(151, &time, &moves));
    EXPECT_FALSE(store.GetLevelBest(0, &time, &moves));
    EXPECT_EQ(time + moves, 66);

    // Hint 9 can be stored, while 10 is out of range and stays not shown.
    store.SetHintShown(9);
    store.SetHintShown(10);
    EXPECT_TRUE(store.IsHintShown(9));
    EXPECT_FALSE(store.IsHintShown(10));
    // Ghosts count from 0, unlike achievements and levels, so index 0 is valid and -1 answers 0.
    store.SetGhostStatus(0, 3);
    EXPECT_EQ(store.GetGhostStatus(0), 3);
    EXPECT_EQ(store.GetGhostStatus(-1), 0);
    store.SetRandomCoinStatus(5, true);
    EXPECT_TRUE(store.GetRandomCoinStatus(5));
    store.SetRandomCoinStatus(5, false);
    EXPECT_FALSE(store.GetRandomCoinStatus(5));

    // Three different values are set before any is read back, so a setter that wrote to a
    // neighbouring field would be noticed.
    store.SetSeason(4);
    store.SetRain(1);
    store.SetClouds(2);
    EXPECT_EQ(store.GetSeason(), 4);
    EXPECT_EQ(store.GetRain(), 1);
    EXPECT_EQ(store.GetClouds(), 2);
    store.SetCityPosition(300);
    EXPECT_EQ(store.GetCityPosition(), 300);

    // False adds one and true starts again from 0, so the counter holds the current run: 1, 2,
    // then 0.
    store.CountGreatTiming(false);
    store.CountGreatTiming(false);
    EXPECT_EQ(store.GetProfile(1)->GreatTimingCounter, 2);
    store.CountGreatTiming(true);
    EXPECT_EQ(store.GetProfile(1)->GreatTimingCounter, 0);

    // Calls with true add up, and the third answers true once. The fourth answers false again, and
    // the call with false leaves the count below the limit, as the next check shows.
    EXPECT_FALSE(store.CountMahjongSkip(true));
    EXPECT_FALSE(store.CountMahjongSkip(true));
    EXPECT_TRUE(store.CountMahjongSkip(true));  // the third in a row
    EXPECT_FALSE(store.CountMahjongSkip(true));
    EXPECT_FALSE(store.CountMahjongSkip(false));
    EXPECT_TRUE(store.SkipMahjongCountBelowLimit());
    // Unlimited skipping overrides the count: the answer is false although the count is low, and
    // it is true again once the setting is off.
    store.SetSkipMahjongUnlimited(true);
    EXPECT_FALSE(store.SkipMahjongCountBelowLimit());
    store.SetSkipMahjongUnlimited(false);
    EXPECT_TRUE(store.SkipMahjongCountBelowLimit());

    // Each call answers the value from before it. The call with true therefore still says false,
    // and only the next one reports true.
    EXPECT_FALSE(store.ChallengeModeFlag(false));
    EXPECT_FALSE(store.ChallengeModeFlag(true));
    EXPECT_TRUE(store.ChallengeModeFlag(false));

    store.IncMahjongCompleted();
    store.IncMahjongCompleted();
    EXPECT_EQ(store.GetMahjongCompleted(), 2);
    // Both parts and their sum are exact in binary, so rounding plays no part in the check.
    store.AddTotalTime(0.5);
    store.AddTotalTime(0.25);
    EXPECT_DOUBLE_EQ(store.GetProfile(1)->TotalTime, 0.75);

    // The other record was never touched.
    EXPECT_EQ(store.GetProfile(0)->CoinsCount, 75);
    EXPECT_EQ(store.GetProfile(0)->LastBuilding, 0);
}

// All three counters start at the highest int, where one more would overflow. They must stay
// there, whether a step adds 10 or 1.
TEST_F(ProfilesAccessors, CountersHoldAtTheTopOfTheIntRange) {
    WriteMatch3Levels(5);
    WriteProfiles("<profile name=\"A\" ComboCount=\"2147483647\" TotalCoinsCount=\"2147483647\""
                  " MahjongCompleted=\"2147483647\" />");
    auto store = LoadStore();
    store->AddComboCount(10);
    store->AddTotalCoins(10);
    store->IncMahjongCompleted();
    EXPECT_EQ(store->GetProfile(0)->ComboCount, 2147483647);
    EXPECT_EQ(store->GetTotalCoins(), 2147483647);
    EXPECT_EQ(store->GetMahjongCompleted(), 2147483647);
}

TEST_F(ProfilesAccessors, AddFindAndSelect) {
    CProfiles store;
    // Nothing is loaded first, as the list operations work on an empty store. AddProfile answers
    // the new index, here 0 and then 1.
    EXPECT_EQ(store.AddProfile("Anna", false), 0);
    EXPECT_EQ(store.AddProfile("Bert", false), 1);
    // Names are compared without regard to letter case, so "aNNA" is a duplicate of "Anna": the
    // answer is -1 and the list keeps its two records.
    EXPECT_EQ(store.AddProfile("aNNA", true), -1);
    EXPECT_EQ(store.GetCount(), 2);
    EXPECT_TRUE(store.FindByName("ANNA"));
    EXPECT_TRUE(store.FindByName("bert"));
    // A name has to match as a whole; the beginning of "Anna" is not enough.
    EXPECT_FALSE(store.FindByName("Ann"));
    // A refused selection leaves the active index as it was, first at -1 and later, after the call
    // with 5, still at Bert.
    EXPECT_FALSE(store.SelectProfile(2));
    EXPECT_FALSE(store.SelectProfile(-1));
    EXPECT_EQ(store.GetActiveIndex(), -1);
    EXPECT_TRUE(store.SelectProfile(1));
    EXPECT_FALSE(store.SelectProfile(5));
    EXPECT_EQ(store.GetActiveName(), "Bert");
}

TEST_F(ProfilesAccessors, DeleteKeepsTheActiveRecord) {
    struct Case {
        int active;
        int deleted;
        int activeAfter;  // -1: none
        const char* nameAfter;
    };
    // The list is Ann, Bob, Cid and Dan at 0 to 3. With Cid active at 2, deleting Ann moves him to
    // 1, so the index has to follow the record. Deleting the active record keeps the index and
    // makes the next one active, unless there is none after it.
    const Case cases[] = {
        {2, 0, 1, "Cid"},   // the records after it move down with it
        {2, 3, 2, "Cid"},   // a later one changes nothing
        {1, 1, 1, "Cid"},   // the next record moves into the active place
        {3, 3, -1, ""},     // the last one, active: none
        {0, 0, 0, "Bob"},
        {2, -1, 2, "Cid"},  // out of range: nothing at all
        {2, 4, 2, "Cid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << ", delete " << c.deleted);
        // A new store for every case, because deleting changes the places that the next case
        // counts on.
        CProfiles store;
        for (const char* name : {"Ann", "Bob", "Cid", "Dan"}) store.AddProfile(name, false);
        store.SelectProfile(c.active);
        store.DeleteProfile(c.deleted);
        const bool inRange = c.deleted >= 0 && c.deleted < 4;
        // An index of -1 or 4 must leave all four records in place.
        EXPECT_EQ(store.GetCount(), inRange ? 3 : 4);
        EXPECT_EQ(store.GetActiveIndex(), c.activeAfter);
        EXPECT_EQ(store.GetActiveName(), c.nameAfter);
    }
}

// The proposed name takes the lowest free number, so it depends on the names in the list and not
// on how many there are.
TEST_F(ProfilesAccessors, DefaultNames) {
    CProfiles store;
    EXPECT_EQ(store.MakeDefaultName(), "Player1");
    store.AddProfile("Player1", false);
    store.AddProfile("Player2", false);
    EXPECT_EQ(store.MakeDefaultName(), "Player3");
    store.DeleteProfile(0);
    EXPECT_EQ(store.MakeDefaultName(), "Player1");  // the gap first
    // The different spellings take the numbers 1 and 3, and Player2 is still there, so 4 is the
    // lowest one left.
    store.AddProfile("PLAYER1", false);
    store.AddProfile("player3", false);
    EXPECT_EQ(store.MakeDefaultName(), "Player4");  // letter case ignored

    CProfiles full;
    // Adding from 100 down to 1 puts Player100 at index 0, which is the record deleted below.
    for (int n = 100; n >= 1; --n) full.AddProfile(("Player" + std::to_string(n)).c_str(), false);
    // With 1 to 100 all taken the answer falls back to "Player1", which is in use. AddProfile
    // refuses a name it already has, so a caller must be ready for -1.
    EXPECT_EQ(full.MakeDefaultName(), "Player1");
    full.DeleteProfile(0);  // Player100
    // Number 100 itself is still tried, so freeing it is enough to get a usable name again.
    EXPECT_EQ(full.MakeDefaultName(), "Player100");
}
