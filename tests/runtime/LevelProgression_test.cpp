// CProfiles::NextLevel and the bonus and mode operations, with the engine's generator seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "runtime/ProfilesTestFixture.h"

namespace {

class LevelProgression : public CProfilesFixture {
protected:
    // A table from letters: L match-3, S solitaire, M mahjong, H find-the-difference.
    void WriteTable(const std::string& rows) {
        // Each letter becomes one row, and rows are numbered from 1: in "LLM" the mahjong is level
        // 3. A row's position in the string is therefore the level number the tests expect.
        std::string xml = "<Levels>";
        for (char c : rows) {
            if (c == 'L') xml += "<Level/>";
            if (c == 'S') xml += "<Solitaire number=\"1\"/>";
            if (c == 'M') xml += "<Mahjong number=\"1\"/>";
            if (c == 'H') xml += "<Hog number=\"1\"/>";
        }
        WriteLevels(xml + "</Levels>");
    }
    // One active profile with these extra attributes.
    std::unique_ptr<CProfiles> StoreWith(const std::string& attributes) {
        // Goes through the profile file and not through setters, so the loading rules apply to the
        // attributes. Writing the file again also discards what an earlier store saved.
        WriteProfiles("<meta active=\"0\" /><profile name=\"P\" " + attributes + " />");
        auto store = LoadStore();
        EXPECT_EQ(store->GetActiveIndex(), 0);
        return store;
    }
    // Counts the flags that are set, for tests where the number of coins matters and not which
    // slot was taken.
    static int CoinFlags(const CProfiles& store) {
        int n = 0;
        for (int i = 0; i < PROFILE_FLAGS; ++i) n += store.GetRandomCoinStatus(i) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(LevelProgression, BonusesAreHalvedAtEachLevel) {
    WriteTable(std::string(30, 'L'));
    auto store = StoreWith("AddedTime=\"45\" AddedMoves=\"5\"");
    // Integer halving drops the remainder: 45 gives 22, 11, 5, 2, 1, 0, and 5 gives 2, 1, 0. Both
    // then stay at 0.
    const int times[] = {22, 11, 5, 2, 1, 0};
    const int moves[] = {2, 1, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        store->NextLevel();
        EXPECT_EQ(store->GetAddedTime(), times[i]);
        EXPECT_EQ(store->GetAddedMoves(), moves[i]);
    }
}

TEST_F(LevelProgression, InOrderWithACoinGhostEveryFifthLevelFromTen) {
    WriteTable(std::string(30, 'L'));
    auto store = StoreWith("");
    // With 30 rows the run ends at 22, well before the table is completed, so the order is still
    // the plain one.
    for (int expected = 2; expected <= 22; ++expected) {
        SCOPED_TRACE(expected);
        const int flagsBefore = CoinFlags(*store);
        store->NextLevel();
        ASSERT_EQ(store->GetLevel(), expected);
        EXPECT_EQ(store->GetHistory(0), expected);
        // The level just reached decides, not the one left. Level 5 is a multiple of five but
        // below ten, so it gives nothing.
        const bool coinLevel = expected >= 10 && expected % 5 == 0;
        EXPECT_EQ(CoinFlags(*store), flagsBefore + (coinLevel ? 1 : 0));
    }
    EXPECT_EQ(CoinFlags(*store), 3);  // at 10, 15 and 20
    EXPECT_FALSE(store->IsCompleted());
}

TEST_F(LevelProgression, TheLastClearCoinSlotIsFoundAndAFullSetStaysFull) {
    WriteTable(std::string(30, 'L'));
    std::string children;
    for (int i = 0; i < PROFILE_FLAGS; ++i) {
        // Leaves slot 6 as the only clear one, so the next coin can go nowhere else.
        if (i != 6) children += "<RandomCoinStatus num=\"" + std::to_string(i) + "\"/>";
    }
    WriteProfiles("<profile name=\"P\" level=\"9\">" + children + "</profile>");
    auto store = LoadStore();
    ASSERT_EQ(CoinFlags(*store), 9);
    // This step goes from 9 to 10, a coin level, and fills the last slot. Five more steps reach
    // 15, the next coin level, where no slot is clear and the count has to stay as it is.
    store->NextLevel();
    EXPECT_TRUE(store->GetRandomCoinStatus(6));
    for (int i = 0; i < 5; ++i) store->NextLevel();
    EXPECT_EQ(store->GetLevel(), 15);
    EXPECT_EQ(CoinFlags(*store), 10);
}

TEST_F(LevelProgression, AfterTheLastRowTheTableIsCompletedAndTheDrawAvoidsTheLastFive) {
    // Rows 4 and 8 are not match-3, which leaves eight rows to draw from. With the last five
    // barred, at least three are always open, so the strict check in the loop can hold for every
    // draw.
    WriteTable("LLLMLLLHLL");
    auto store = StoreWith("level=\"10\"");
    store->NextLevel();
    ASSERT_TRUE(store->IsCompleted());
    // The step that completes the table already makes a draw, so its level is the first to be
    // avoided.
    std::deque<int> recent = {store->GetLevel()};
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        store->NextLevel();
        const int level = store->GetLevel();
        ASSERT_EQ(store->GetLevelEntry(level)->kind, LEVEL_KIND_MATCH3);
        // Compared before the new level is added, or each draw would find itself in the list.
        ASSERT_EQ(std::find(recent.begin(), recent.end(), level), recent.end());
        EXPECT_EQ(CoinFlags(*store), 0);  // no coin ghosts once the table is done
        recent.push_front(level);
        // Keeps the newest five at the front, in the same order as GetHistory, where index 0 is
        // the latest level.
        if (recent.size() > 5) recent.pop_back();
        for (int h = 0; h < 5 && h < static_cast<int>(recent.size()); ++h) EXPECT_EQ(store->GetHistory(h), recent[h]);
    }

    auto loaded = LoadStore();
    EXPECT_TRUE(loaded->IsCompleted());
    EXPECT_EQ(loaded->GetLevel(), store->GetLevel());
    EXPECT_EQ(loaded->GetHistory(0), -1);  // the history is not saved
}

// With five match-3 rows or fewer, all of them can be in the history at once. A draw that insisted
// on a fresh row would then never finish, so repeats must be allowed.
TEST_F(LevelProgression, TheDrawEndsWithOneToFiveMatch3Rows) {
    for (int rows = 1; rows <= 5; ++rows) {
        SCOPED_TRACE(rows);
        std::string table;
        for (int i = 0; i < rows; ++i) table += "LM";
        WriteTable(table);
        auto store = StoreWith("Completed=\"1\"");
        // Levels count from 1, so the extra element lets them be used as indexes directly.
        std::vector<int> seen(table.size() + 1, 0);
        for (int i = 0; i < 20; ++i) {
            store->NextLevel();
            const int level = store->GetLevel();
            ASSERT_GE(level, 1);
            ASSERT_LE(level, static_cast<int>(table.size()));
            ASSERT_EQ(table[static_cast<size_t>(level - 1)], 'L');
            ++seen[static_cast<size_t>(level)];
        }
        // While rows outside the history are left, the draw still takes them.
        int distinct = 0;
        for (int n : seen) distinct += n > 0 ? 1 : 0;
        EXPECT_EQ(distinct, rows);
    }
}

TEST_F(LevelProgression, WithoutMatch3RowsACompletedProfileGoesOnInOrder) {
    WriteTable("MSH");
    auto store = StoreWith("Completed=\"1\"");
    // With no match-3 row to draw, the profile steps through the table: from 1 over the solitaire
    // at 2 to 3, then round to 1 again.
    const int expected[] = {3, 1, 3, 1};
    for (int level : expected) {
        store->NextLevel();
        EXPECT_EQ(store->GetLevel(), level);
    }
}

TEST_F(LevelProgression, ATableNoModePlaysLeavesTheLevelAlone) {
    for (const char* table : {"", "SSS"}) {
        SCOPED_TRACE(table);
        WriteTable(table);
        auto store = StoreWith("AddedTime=\"10\"");
        store->NextLevel();
        EXPECT_EQ(store->GetLevel(), 1);
        EXPECT_FALSE(store->IsCompleted());
        // The bonus is halved from 10 to 5 although there is no level to move to.
        EXPECT_EQ(store->GetAddedTime(), 5);
    }
}

TEST_F(LevelProgression, SolitaireRowsAreSteppedOverAndKeepTheirNumbers) {
    WriteTable("SLSSMLS");
    auto store = StoreWith("level=\"2\"");
    store->NextLevel();
    // From row 2 the solitaires at 3 and 4 are skipped but still count as rows, so the mahjong is
    // level 5. It is also the first of its kind, hence mahjong level 1.
    EXPECT_EQ(store->GetLevel(), 5);
    EXPECT_EQ(store->GetMahjongLevel(), 1);
    store->NextLevel();
    EXPECT_EQ(store->GetLevel(), 6);
    EXPECT_EQ(store->GetMatch3LevelParams(), 2);  // the second "Level" element, row 6
    EXPECT_FALSE(store->IsCompleted());
    store->NextLevel();  // row 7 is a solitaire: past the end
    EXPECT_TRUE(store->IsCompleted());
    EXPECT_EQ(store->GetLevelEntry(store->GetLevel())->kind, LEVEL_KIND_MATCH3);

}

// The level flow starts nothing on a row no mode plays, so no level end would ever move the profile on.
TEST_F(LevelProgression, NoProfileIsLeftStandingOnARowNoModePlays) {
    struct Case {
        const char* table;
        const char* attributes;  // of a loaded profile; null: a new profile
        int level;
        bool completed;
    };
    // A start on a solitaire moves forward to the next playable row: in "SSLHL" from 1 to 3, in
    // "LSSMS" from 2 to 4. When no such row follows, or the level lies beyond the table, it stays
    // as it was and the profile is not marked completed.
    const Case cases[] = {
        {"SSLHL", nullptr, 3, false},
        {"SSLHL", "", 3, false},
        {"LSSMS", "level=\"2\"", 4, false},
        {"LLS", "level=\"9\"", 9, false},  // beyond this table: kept, a longer table may come back
        {"LLM", "level=\"3\"", 3, false},
        {"SSS", "level=\"2\"", 2, false},  // nowhere to go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << " " << (c.attributes ? c.attributes : "new"));
        WriteTable(c.table);
        std::unique_ptr<CProfiles> store;
        if (c.attributes) {
            store = StoreWith(c.attributes);
        } else {
            store = LoadStore();
            // The new-profile case comes first, before StoreWith has written a profile in this
            // test, so the added profile gets index 0.
            ASSERT_EQ(store->AddProfile("New", false), 0);
            store->SelectProfile(0);
        }
        EXPECT_EQ(store->GetLevel(), c.level);
        EXPECT_EQ(store->IsCompleted(), c.completed);
    }

    WriteTable("SSLHL");
    auto store = StoreWith("");
    store->NextLevel();
    // The correction on loading put the profile on 3, so the next step leads to 4 and not to a
    // level counted from 1.
    EXPECT_EQ(store->GetLevel(), 4);
}

// A player from a longer table keeps their place in the file; this table plays nothing there, and the next
// level end moves them on as from the table's end.
TEST_F(LevelProgression, AStoredLevelBeyondTheTableIsKeptUntilTheNextLevel) {
    WriteTable("LLMLH");
    auto store = StoreWith("level=\"150\"");
    EXPECT_EQ(store->GetLevel(), 150);
    // Level 150 has no row in a table of five, and all three kinds report 0 for that.
    EXPECT_EQ(store->GetMatch3LevelParams(), 0);
    EXPECT_EQ(store->GetMahjongLevel(), 0);
    EXPECT_EQ(store->GetFtdLevel(), 0);
    ASSERT_TRUE(store->Save());
    // Read back by a second store, which shows that saving did not pull the level into the table's
    // range.
    EXPECT_EQ(LoadStore()->GetLevel(), 150);

    store->NextLevel();
    EXPECT_TRUE(store->IsCompleted());
    EXPECT_GE(store->GetLevel(), 1);
    EXPECT_LE(store->GetLevel(), 5);
    // A completed profile draws among the match-3 rows, here 1, 2 and 4, so the level has match-3
    // parameters again.
    EXPECT_GT(store->GetMatch3LevelParams(), 0);
}

TEST_F(LevelProgression, TheSameSeedReplaysTheSameLevels) {
    WriteTable("LLLLLLLLLLLL");
    std::vector<int> runs[2];
    for (auto& run : runs) {
        // Seeding comes before the store is loaded, and StoreWith rewrites the profile that the
        // first run saved over. Both runs thus start from the same generator state and the same
        // file.
        engine_->Random_Seed(777);
        auto store = StoreWith("Completed=\"1\"");
        for (int i = 0; i < 25; ++i) {
            store->NextLevel();
            run.push_back(store->GetLevel());
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(LevelProgression, NextLevelSaves) {
    WriteTable("LLLL");
    auto store = StoreWith("level=\"2\" AddedMoves=\"9\"");
    store->NextLevel();
    // A second store sees only what reached the file: level 3, and the 9 bonus moves halved to 4.
    auto loaded = LoadStore();
    EXPECT_EQ(loaded->GetLevel(), 3);
    EXPECT_EQ(loaded->GetAddedMoves(), 4);
}

TEST_F(LevelProgression, BonusAndModeOperationsSave) {
    WriteTable("LLLL");
    // Timed mode starts switched on, so that switching it off below is a change the file can show.
    auto store = StoreWith("TimedMode=\"1\"");
    store->AddBonusMoves();
    store->AddBonusMoves();
    // Each call adds 5 moves to a start of 0. Every check in this test loads a new store, so an
    // operation that changed only the memory of the first one would fail.
    EXPECT_EQ(LoadStore()->GetAddedMoves(), 10);
    store->AddBonusTime();
    EXPECT_EQ(LoadStore()->GetAddedTime(), 30);
    store->SetMovesLimitMode(true);
    EXPECT_TRUE(LoadStore()->IsMovesLimitMode());
    store->SetTimedMode(false);
    EXPECT_FALSE(LoadStore()->IsTimedMode());
    // A loaded profile without a stored status starts at 1, so the 0 read back afterwards can only
    // come from the saved clear.
    ASSERT_EQ(LoadStore()->GetInitStatus(), 1);
    EXPECT_EQ(store->ClearInitStatus(), 0);
    EXPECT_EQ(LoadStore()->GetInitStatus(), 0);
}
