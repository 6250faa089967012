// "level\levels.xml" and the lookups of the current row.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/ProfilesTestFixture.h"
#include "runtime/Xml.h"

using LevelTable = CProfilesFixture;

namespace {

using Rows = std::vector<std::pair<int, int>>;  // kind, a

// Rows are numbered from 1 and the last number equals the count, hence the inclusive bound. The
// entry is dereferenced without a null check, so a gap inside that range would crash here and not
// show up as a mismatch.
Rows TableOf(const CProfiles& store) {
    Rows rows;
    for (int row = 1; row <= store.GetLevelCount(); ++row) {
        const CLevelEntry* entry = store.GetLevelEntry(row);
        rows.emplace_back(entry->kind, entry->a);
    }
    return rows;
}

}  // namespace

// Each case writes one table, loads only the level list and compares every row as a pair of kind
// and number. A "Level" row gets a running count, while the other kinds carry the value of their
// "number" attribute.
TEST_F(LevelTable, Files) {
    struct Case {
        const char* label;
        const char* xml;  // null: no file
        Rows rows;
    };
    // In "mixed" the two Level elements count 1 and 2, the Mahjong with number 0 gives no row, and
    // Hog keeps its 4, so three rows remain. Kinds read as 0 for Level, 1 for Solitaire, 2 for
    // Mahjong and 3 for Hog. Only a zero or an unreadable number drops a row: the -1 in "every
    // kind" stays.
    const std::vector<Case> cases = {
        {"mixed", "<Levels><Level/><Mahjong number=\"0\"/><Level/><Hog number=\"4\"/></Levels>",
         {{0, 1}, {0, 2}, {3, 4}}},
        {"two Levels elements count on",
         "<?xml version=\"1.0\" ?><Levels><Level/><Level/><Level/></Levels><Levels><Level/><Level/><Level/></Levels>",
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}},
        {"every kind",
         "<Levels><Solitaire number=\"3\"/><Level/><Mahjong number=\"2\"/><Hog number=\"-1\"/></Levels>",
         {{1, 3}, {0, 1}, {2, 2}, {3, -1}}},
        {"numbers missing or malformed",
         "<Levels><Mahjong/><Hog number=\"x\"/><Hog number=\" \"/><Solitaire number=\"2.5\"/><Level number=\"9\"/></Levels>",
         {{1, 2}, {0, 1}}},
        // A hand-edited table must not lose rows the game always read: blanks, a sign, trailing text.
        {"numbers as the parser's query reads them",
         "<Levels><Hog number=\" 4\"/><Mahjong number=\"+7\"/><Hog number=\"12 (castle)\"/>"
         "<Mahjong number=\"-0\"/><Hog number=\"99999999999\"/><Level/></Levels>",
         {{3, 4}, {2, 7}, {3, 12}, {3, 2147483647}, {0, 1}}},
        {"other names skipped, letter case counts",
         "<Levels><level/><Bonus number=\"1\"/><Level/><HOG number=\"1\"/><Level/></Levels>", {{0, 1}, {0, 2}}},
        {"only Levels elements count",
         "<Other><Level/></Other><Levels><Level/></Levels><!-- a comment --><levels><Level/></levels>", {{0, 1}}},
        {"no Levels element", "<Level/><Level/>", {}},
        {"not XML", "<Levels><Level/>", {}},
        {"empty", "", {}},
        {"missing", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The folder is shared by all cases, so the file of the previous one has to go first.
        // Otherwise the "missing" case, which writes nothing, would read the table of "empty".
        plat::RemoveFile(folders_.program.File("level/levels.xml"));
        if (c.xml) WriteLevels(c.xml);
        // The file has just been deleted or replaced, so a path remembered from the previous case
        // must not decide what this load finds.
        plat::ClearResourcePathCache();
        CProfiles store;
        store.LoadLevelList();
        EXPECT_EQ(TableOf(store), c.rows);
        // No profile is loaded, so the lookup answers for row 1. It gives that row's count if it
        // is a Level, as 1 in "mixed", and 0 if the table is empty or opens with another kind, as
        // the Solitaire in "every kind".
        EXPECT_EQ(store.GetMatch3LevelParams(), !c.rows.empty() && c.rows[0].first == 0 ? c.rows[0].second : 0);
    }
}

// The limit covers the whole file and not each Levels element: 150 Level rows and 61 further ones
// make 211, of which the first 200 stay. The last 10 Hog rows and the closing Level are lost.
TEST_F(LevelTable, RowsPastTwoHundredAreDropped) {
    std::string xml = "<Levels>";
    for (int i = 0; i < 150; ++i) xml += "<Level/>";
    xml += "</Levels><Levels>";
    for (int i = 0; i < 60; ++i) xml += "<Hog number=\"7\"/>";
    WriteLevels(xml + "<Level/></Levels>");
    CProfiles store;
    store.LoadLevelList();
    ASSERT_EQ(store.GetLevelCount(), 200);
    // Row 150 is the last Level, with count 150, and row 200 is the 50th Hog. Both neighbours of
    // the valid range, 0 and 201, answer null.
    EXPECT_EQ(store.GetLevelEntry(150)->a, 150);
    EXPECT_EQ(store.GetLevelEntry(200)->kind, LEVEL_KIND_HOG);
    EXPECT_EQ(store.GetLevelEntry(201), nullptr);
    EXPECT_EQ(store.GetLevelEntry(0), nullptr);
}

TEST_F(LevelTable, LookupsFollowTheKindOfTheCurrentRow) {
    // The rows become Level 1, Mahjong 5, Level 2, Hog 8 and Solitaire 2. The second Level is row
    // 3 but has count 2, so a lookup that returned the row number would fail there.
    WriteLevels("<Levels><Level/><Mahjong number=\"5\"/><Level/><Hog number=\"8\"/><Solitaire number=\"2\"/></Levels>");
    struct Case {
        int stored;
        int level;
        int match3, mahjong, ftd;
    };
    // Every case has exactly one non-zero lookup, because a lookup answers 0 when the current row
    // is of another kind.
    const Case cases[] = {
        {1, 1, 1, 0, 0}, {2, 2, 0, 5, 0}, {3, 3, 2, 0, 0}, {4, 4, 0, 0, 8},
        {5, 1, 1, 0, 0},  // a solitaire row is left for the next playable one, past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteProfiles("<profile name=\"A\" level=\"" + std::to_string(c.stored) + "\" />");
        auto store = LoadStore();
        // The three lookups depend on the current row, so a wrong level ends the test here before
        // it produces misleading failures.
        ASSERT_EQ(store->GetLevel(), c.level);
        EXPECT_EQ(store->GetMatch3LevelParams(), c.match3);
        EXPECT_EQ(store->GetMahjongLevel(), c.mahjong);
        EXPECT_EQ(store->GetFtdLevel(), c.ftd);
    }
}

TEST_F(LevelTable, WithoutATableEveryLookupIsZeroAndTheLevelIsKept) {
    WriteProfiles("<profile name=\"A\" level=\"3\" />");
    auto store = LoadStore();
    EXPECT_EQ(store->GetLevelCount(), 0);
    EXPECT_EQ(store->GetLevel(), 3);
    EXPECT_EQ(store->GetMatch3LevelParams(), 0);
    EXPECT_EQ(store->GetMahjongLevel(), 0);
    EXPECT_EQ(store->GetFtdLevel(), 0);

    // A missing table must not cost the player the progress at the next save.
    store->NextLevel();
    WriteMatch3Levels(5);
    auto later = LoadStore();
    EXPECT_EQ(later->GetLevel(), 3);
    EXPECT_FALSE(later->IsCompleted());
}

TEST_F(LevelTable, TheDemoTableHasWhatTheGameNeeds) {
    // The table comes from the source tree and is copied into the test's program folder, so the
    // store loads it in the usual way.
    const std::string source = std::string(QM_SOURCE_DIR) + "/data/level/levels.xml";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(source, bytes));
    WriteLevels(std::string(bytes.begin(), bytes.end()));
    CProfiles store;
    store.LoadLevelList();
    // A first row of 0 means the kind was not found. The checks for more than 2 below therefore
    // fail both for an absent kind and for one that comes within the first two rows.
    int match3 = 0, firstMahjong = 0, firstHog = 0;
    for (int row = 1; row <= store.GetLevelCount(); ++row) {
        const CLevelEntry* entry = store.GetLevelEntry(row);
        if (entry->kind == LEVEL_KIND_MATCH3) ++match3;
        if (entry->kind == LEVEL_KIND_MAHJONG && !firstMahjong) firstMahjong = row;
        if (entry->kind == LEVEL_KIND_HOG && !firstHog) firstHog = row;
    }
    EXPECT_GE(match3, 8);
    EXPECT_GT(firstMahjong, 2);
    EXPECT_GT(firstHog, 2);
    EXPECT_EQ(store.GetLevelEntry(1)->kind, LEVEL_KIND_MATCH3);

    // The match-3 level takes its file number from the "number" of its "Level" element; without one it
    // loads nothing.
    TiXmlDocument doc;
    // The store replaces the number of a Level element with its own count, so the attribute can
    // only be checked in the XML itself.
    ASSERT_TRUE(ParseXml(doc, bytes.data(), bytes.size()));
    int numbered = 0;
    for (const TiXmlElement* levels = doc.FirstChildElement("Levels"); levels;
         levels = levels->NextSiblingElement("Levels")) {
        for (const TiXmlElement* row = levels->FirstChildElement("Level"); row; row = row->NextSiblingElement("Level")) {
            int number = 0;
            // The row in the message counts Level elements only, so it differs from the table row
            // once another kind comes before it.
            EXPECT_TRUE(XmlQueryInt(row, "number", &number)) << "row " << numbered + 1;
            EXPECT_GT(number, 0) << "row " << numbered + 1;
            ++numbered;
        }
    }
    // Both ways of counting must agree. A Level element that the store dropped, for example past
    // its row limit, would make the two differ.
    EXPECT_EQ(numbered, match3);
}
