// The profile store against "Profiles.dat": round trip, damaged files, failed and killed saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <tinyxml.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ProfilesTestFixture.h"
#include "runtime/Xml.h"

namespace {

using ProfilesStore = CProfilesFixture;

// Every attribute of the file with a value of its own, and children of every kind.
const char* const kFullProfile =
    "<?xml version=\"1.0\" ?>\n"
    "<meta active=\"0\" />\n"
    "<profile name=\"Zo\xC3\xAB &amp; &lt;Co&gt;\" level=\"27\" Completed=\"1\" CoinsCount=\"4321\""
    " TotalCoinsCount=\"98765\" Status=\"3\" TotalBonusUsed=\"12\" CityPosition=\"1500\" AddedTime=\"45\""
    " AddedMoves=\"7\" OopsHintCount=\"4\" TimedMode=\"1\" MovesLimitMode=\"1\" InitStatus=\"0\""
    " OutroStatus=\"2\" HogCompleted=\"5\" SolitaireCompleted=\"6\" BarrelLevelCompleted=\"8\""
    " GreatTimingCounter=\"9\" ComboCount=\"1234\" SkipSolitairesCount=\"11\" SkipMahjongCount=\"-10000\""
    " WasChallengeMode=\"1\" LastBuilding=\"17\" Season=\"3\" Clouds=\"2\" Rain=\"1\" Rainbow=\"1\" Fog=\"1\""
    " Leaves=\"1\" Snow=\"1\" MahjongCompleted=\"13\" TotalTime=\"3723.250000\">\n"
    "  <buildings id=\"0\" value=\"1\" /><buildings id=\"17\" value=\"2\" /><buildings id=\"99\" value=\"1\" />\n"
    "  <achievement id=\"0\" value=\"2\" /><achievement id=\"49\" value=\"2\" />\n"
    "  <level num=\"1\" moves=\"20\" time=\"95\" /><level num=\"100\" moves=\"3\" time=\"0\" />\n"
    "  <hintstatus num=\"0\" /><hintstatus num=\"9\" />\n"
    "  <GhostStatus num=\"1\" /><RandomCoinStatus num=\"4\" /><RandomCoinStatus num=\"9\" />\n"
    "</profile>\n";

// Field by field, so a field the store forgets to write or read shows by name.
void ExpectSameProfile(const CProfile& a, const CProfile& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.TimedMode, b.TimedMode);
    EXPECT_EQ(a.MovesLimitMode, b.MovesLimitMode);
    EXPECT_EQ(a.Completed, b.Completed);
    EXPECT_EQ(a.CoinsCount, b.CoinsCount);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.TotalBonusUsed, b.TotalBonusUsed);
    EXPECT_EQ(a.SolitaireCompleted, b.SolitaireCompleted);
    EXPECT_EQ(a.MahjongCompleted, b.MahjongCompleted);
    EXPECT_EQ(a.HogCompleted, b.HogCompleted);
    EXPECT_EQ(a.InitStatus, b.InitStatus);
    EXPECT_EQ(a.ComboCount, b.ComboCount);
    EXPECT_NEAR(a.TotalTime, b.TotalTime, 1e-6);
    EXPECT_EQ(a.SkipSolitairesCount, b.SkipSolitairesCount);
    EXPECT_EQ(a.SkipMahjongCount, b.SkipMahjongCount);
    EXPECT_EQ(a.AddedTime, b.AddedTime);
    EXPECT_EQ(a.AddedMoves, b.AddedMoves);
    EXPECT_EQ(a.OopsHintCount, b.OopsHintCount);
    EXPECT_EQ(a.OutroStatus, b.OutroStatus);
    EXPECT_EQ(a.Status, b.Status);
    EXPECT_EQ(a.CityPosition, b.CityPosition);
    EXPECT_EQ(a.GreatTimingCounter, b.GreatTimingCounter);
    EXPECT_EQ(a.BarrelLevelCompleted, b.BarrelLevelCompleted);
    EXPECT_EQ(a.WasChallengeMode, b.WasChallengeMode);
    EXPECT_EQ(a.LastBuilding, b.LastBuilding);
    EXPECT_EQ(a.TotalCoinsCount, b.TotalCoinsCount);
    EXPECT_EQ(a.Season, b.Season);
    EXPECT_EQ(a.Clouds, b.Clouds);
    EXPECT_EQ(a.Rain, b.Rain);
    EXPECT_EQ(a.Snow, b.Snow);
    EXPECT_EQ(a.Rainbow, b.Rainbow);
    EXPECT_EQ(a.Fog, b.Fog);
    EXPECT_EQ(a.Leaves, b.Leaves);
    for (int i = 0; i < PROFILE_ACHIEVEMENTS; ++i) EXPECT_EQ(a.achievements[i], b.achievements[i]) << "achievement " << i;
    for (int i = 0; i < PROFILE_BUILDINGS; ++i) EXPECT_EQ(a.buildings[i], b.buildings[i]) << "building " << i;
    for (int i = 0; i < PROFILE_BEST_LEVELS; ++i) {
        EXPECT_EQ(a.bestMoves[i], b.bestMoves[i]) << "moves of level " << i + 1;
        EXPECT_EQ(a.bestTime[i], b.bestTime[i]) << "time of level " << i + 1;
    }
    for (int i = 0; i < PROFILE_FLAGS; ++i) {
        EXPECT_EQ(a.hintStatus[i], b.hintStatus[i]) << "hint " << i;
        EXPECT_EQ(a.ghostStatus[i], b.ghostStatus[i]) << "ghost " << i;
        EXPECT_EQ(a.randomCoinStatus[i], b.randomCoinStatus[i]) << "coin " << i;
    }
}

}  // namespace

TEST_F(ProfilesStore, ReadsEveryFieldOfTheFile) {
    WriteMatch3Levels(30);
    WriteProfiles(kFullProfile);
    auto store = LoadStore();
    ASSERT_EQ(store->GetCount(), 1);
    const CProfile& p = *store->GetProfile(0);
    EXPECT_EQ(p.name, "Zo\xC3\xAB & <Co>");
    EXPECT_EQ(p.level, 27);
    EXPECT_EQ(p.Completed, 1);
    EXPECT_EQ(p.CoinsCount, 4321);
    EXPECT_EQ(p.TotalCoinsCount, 98765);
    EXPECT_EQ(p.Status, 3);
    EXPECT_EQ(p.TotalBonusUsed, 12);
    EXPECT_EQ(p.CityPosition, 1500);
    EXPECT_EQ(p.AddedTime, 45);
    EXPECT_EQ(p.AddedMoves, 7);
    EXPECT_EQ(p.OopsHintCount, 4);
    EXPECT_EQ(p.TimedMode, 1);
    EXPECT_EQ(p.MovesLimitMode, 1);
    EXPECT_EQ(p.InitStatus, 0);
    EXPECT_EQ(p.OutroStatus, 2);
    EXPECT_EQ(p.HogCompleted, 5);
    EXPECT_EQ(p.SolitaireCompleted, 6);
    EXPECT_EQ(p.BarrelLevelCompleted, 8);
    EXPECT_EQ(p.GreatTimingCounter, 9);
    EXPECT_EQ(p.ComboCount, 1234);
    EXPECT_EQ(p.SkipSolitairesCount, 11);
    EXPECT_EQ(p.SkipMahjongCount, -10000);
    EXPECT_EQ(p.WasChallengeMode, 1);
    EXPECT_EQ(p.LastBuilding, 17);
    EXPECT_EQ(p.Season, 3);
    EXPECT_EQ(p.Clouds, 2);
    EXPECT_EQ(p.Rain + p.Rainbow + p.Fog + p.Leaves + p.Snow, 5);
    EXPECT_EQ(p.MahjongCompleted, 13);
    EXPECT_DOUBLE_EQ(p.TotalTime, 3723.25);
    EXPECT_EQ(p.buildings[0], 1);
    EXPECT_EQ(p.buildings[17], 2);
    EXPECT_EQ(p.buildings[99], 1);
    EXPECT_EQ(p.achievements[0], 2);
    EXPECT_EQ(p.achievements[49], 2);
    EXPECT_EQ(p.bestMoves[0], 20);
    EXPECT_EQ(p.bestTime[0], 95);
    EXPECT_EQ(p.bestMoves[99], 3);
    EXPECT_EQ(p.hintStatus[0] + p.hintStatus[9], 2);
    EXPECT_EQ(p.ghostStatus[1], 1);
    EXPECT_EQ(p.randomCoinStatus[4] + p.randomCoinStatus[9], 2);
}

TEST_F(ProfilesStore, FullProfileRoundTripsWithTheDocumentedLosses) {
    WriteMatch3Levels(30);
    WriteProfiles(kFullProfile);
    auto store = LoadStore();
    ASSERT_EQ(store->GetCount(), 1);
    // The losses the file format makes on purpose: a new achievement comes back as seen, any ghost
    // status as 1, and levels past 100 are not kept.
    store->SetAchievement(5, 1);
    store->SetGhostStatus(3, 7);
    store->SetLevelBest(100, 12, 34);
    store->SetLevelBest(101, 50, 60);
    store->SetLevelBest(150, 70, 80);
    store->AddTotalTime(0.1234564);
    CProfile expected = *store->GetProfile(0);
    expected.achievements[4] = 2;
    expected.ghostStatus[3] = 1;
    expected.bestMoves[100] = expected.bestTime[100] = 0;
    expected.bestMoves[149] = expected.bestTime[149] = 0;
    ASSERT_TRUE(store->Save());

    auto loaded = LoadStore();
    ASSERT_EQ(loaded->GetCount(), 1);
    EXPECT_EQ(loaded->GetActiveIndex(), 0);
    ExpectSameProfile(*loaded->GetProfile(0), expected);
    EXPECT_EQ(loaded->GetProfile(0)->bestMoves[99], 3);  // the smaller of the two stays
    EXPECT_EQ(loaded->GetProfile(0)->bestTime[99], 12);   // a time where none was recorded
}

TEST_F(ProfilesStore, WritesTheDocumentedLayout) {
    WriteMatch3Levels(30);
    WriteProfiles(kFullProfile);
    auto store = LoadStore();
    ASSERT_EQ(store->AddProfile("Fresh", false), 1);
    ASSERT_TRUE(store->Save());

    const std::string text = ReadUserFile();
    TiXmlDocument doc;
    ASSERT_TRUE(ParseXml(doc, text)) << text;
    const TiXmlDeclaration* declaration = doc.FirstChild()->ToDeclaration();
    ASSERT_NE(declaration, nullptr);
    EXPECT_STREQ(declaration->Version(), "1.0");
    EXPECT_STREQ(declaration->Encoding(), "");
    EXPECT_STREQ(declaration->Standalone(), "");

    const TiXmlElement* meta = doc.FirstChildElement();
    ASSERT_STREQ(meta->Value(), "meta");
    EXPECT_STREQ(meta->Attribute("active"), "0");

    const TiXmlElement* full = meta->NextSiblingElement();
    ASSERT_STREQ(full->Value(), "profile");
    const std::vector<std::string> order = {
        "name", "level", "Completed", "CoinsCount", "TotalCoinsCount", "Status", "TotalBonusUsed",
        "CityPosition", "AddedTime", "AddedMoves", "OopsHintCount", "TimedMode", "MovesLimitMode", "InitStatus",
        "OutroStatus", "HogCompleted", "SolitaireCompleted", "BarrelLevelCompleted", "GreatTimingCounter",
        "ComboCount", "SkipSolitairesCount", "SkipMahjongCount", "WasChallengeMode", "LastBuilding", "Season",
        "Clouds", "Rain", "Rainbow", "Fog", "Leaves", "Snow", "MahjongCompleted", "TotalTime"};
    std::vector<std::string> written;
    for (const TiXmlAttribute* a = full->FirstAttribute(); a; a = a->Next()) written.push_back(a->Name());
    EXPECT_EQ(written, order);
    EXPECT_STREQ(full->Attribute("TotalTime"), "3723.250000");

    std::vector<std::string> children;
    for (const TiXmlElement* c = full->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (children.empty() || children.back() != c->Value()) children.push_back(c->Value());
    }
    EXPECT_EQ(children, (std::vector<std::string>{"buildings", "achievement", "level", "hintstatus", "GhostStatus",
                                                   "RandomCoinStatus"}));
    const TiXmlElement* level100 = full->FirstChildElement("level")->NextSiblingElement("level");
    ASSERT_NE(level100, nullptr);
    EXPECT_STREQ(level100->Attribute("num"), "100");
    EXPECT_STREQ(level100->Attribute("time"), "0");  // written when either value is set

    // A new player: not completed, nothing bought, nothing else recorded.
    const TiXmlElement* fresh = full->NextSiblingElement();
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->Attribute("name"), "Fresh");
    EXPECT_EQ(fresh->Attribute("Completed"), nullptr);
    EXPECT_STREQ(fresh->Attribute("CoinsCount"), "75");
    EXPECT_STREQ(fresh->Attribute("InitStatus"), "1");
    EXPECT_STREQ(fresh->Attribute("CityPosition"), "1024");
    EXPECT_STREQ(fresh->Attribute("TotalTime"), "0.000000");
    EXPECT_EQ(fresh->FirstChildElement(), nullptr);
    EXPECT_EQ(fresh->NextSiblingElement(), nullptr);
}

TEST_F(ProfilesStore, SecondsAreWrittenAndReadWithoutTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"};
    bool switched = false;
    for (const char* name : commaLocales) switched = switched || std::setlocale(LC_NUMERIC, name) != nullptr;
    // A bare system has no such locale installed; build one where its sources are at hand.
    CTempFolder locales;
    if (!switched) {
        const std::string command = "localedef -i de_DE -f UTF-8 " + locales.File("de_DE.UTF-8") + " >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            setenv("LOCPATH", locales.Path().c_str(), 1);
            switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
            unsetenv("LOCPATH");
        }
    }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma";

    WriteMatch3Levels(3);
    CProfiles store;
    store.Load();
    store.AddProfile("A", false);
    store.SelectProfile(0);
    store.AddTotalTime(12.5);
    const bool ok = store.Save();
    const std::string text = ReadUserFile();
    auto loaded = LoadStore();
    std::setlocale(LC_NUMERIC, saved.c_str());

    ASSERT_TRUE(ok);
    EXPECT_NE(text.find("TotalTime=\"12.500000\""), std::string::npos) << text;
    EXPECT_DOUBLE_EQ(loaded->GetProfile(0)->TotalTime, 12.5);
}

// ---------------------------------------------------------------------------------------------------------
// Damaged files
// ---------------------------------------------------------------------------------------------------------

namespace {

enum class Aside { None, Moved, Copied };

struct DamagedCase {
    const char* label;
    std::string content;
    std::vector<std::string> names;  // the profiles loaded, in order
    int active;
    Aside aside;
};

}  // namespace

TEST_F(ProfilesStore, DamagedFiles) {
    const std::string valid = "<meta active=\"1\" /><profile name=\"Ann\" /><profile name=\"Bob\" />";
    const std::vector<DamagedCase> cases = {
        {"valid", valid, {"Ann", "Bob"}, 1, Aside::None},
        // "active" counts the records of the file, so it still names Ann with the nameless one left out.
        {"missing name", "<meta active=\"1\" /><profile level=\"2\" /><profile name=\"Ann\" /><profile name=\"Bob\" />",
         {"Ann", "Bob"}, 0, Aside::Copied},
        {"missing name after meta", "<profile level=\"2\" /><profile name=\"Ann\" /><profile name=\"Bob\" /><meta active=\"2\" />",
         {"Ann", "Bob"}, 1, Aside::Copied},
        {"the active record itself left out", "<meta active=\"1\" /><profile name=\"Ann\" /><profile />"
         "<profile name=\"Bob\" />", {"Ann", "Bob"}, 0, Aside::Copied},
        {"empty name is a name", "<profile name=\"\" /><profile name=\"Ann\" />", {"", "Ann"}, 0, Aside::None},
        {"duplicate in other letter case",
         "<meta active=\"2\" /><profile name=\"Ann\" /><profile name=\"ANN\" /><profile name=\"Bob\" />"
         "<profile name=\"Cid\" />",
         {"Ann", "Bob", "Cid"}, 1, Aside::Copied},
        {"meta without active", "<meta active=\"1\" /><meta /><profile name=\"Ann\" /><profile name=\"Bob\" />",
         {"Ann", "Bob"}, 1, Aside::None},
        {"meta with junk active", "<meta active=\"one\" /><profile name=\"Ann\" /><profile name=\"Bob\" />",
         {"Ann", "Bob"}, 0, Aside::None},
        {"active out of range", "<meta active=\"5\" /><profile name=\"Ann\" /><profile name=\"Bob\" />",
         {"Ann", "Bob"}, 0, Aside::None},
        {"active negative", "<meta active=\"-3\" /><profile name=\"Ann\" />", {"Ann"}, 0, Aside::None},
        {"no meta", "<profile name=\"Ann\" /><profile name=\"Bob\" />", {"Ann", "Bob"}, 0, Aside::None},
        {"no profile", "<meta active=\"2\" />", {}, -1, Aside::None},
        {"other elements ignored", "<junk name=\"X\" /><profile name=\"Ann\"><junk /></profile>",
         {"Ann"}, 0, Aside::None},
        // Records nested below the top level are never read; the save must not lose them unseen.
        {"a record inside a record", "<profile name=\"Ann\"><profile name=\"In\" /></profile>", {"Ann"}, 0,
         Aside::Copied},
        {"a record inside another element", "<profile name=\"Ann\" /><players><group><profile name=\"Bob\" /></group></players>",
         {"Ann"}, 0, Aside::Copied},
        {"not XML at all", "Player progress, do not edit", {}, -1, Aside::Moved},
        {"truncated", valid.substr(0, valid.size() - 7), {}, -1, Aside::Moved},
        {"unclosed element", "<meta active=\"0\" /><profile name=\"Ann\">", {}, -1, Aside::Moved},
        {"empty file", "", {}, -1, Aside::Moved},
        {"binary", std::string("\x00\xff\x13<meta", 8), {}, -1, Aside::Moved},
        // The parser stops without complaint at text between elements; what follows must not be lost.
        {"junk between profiles",
         "<meta active=\"1\" /><profile name=\"Ann\" />\n#<profile name=\"Bob\" />", {"Ann"}, 0, Aside::Copied},
        {"zero byte between profiles", std::string("<profile name=\"Ann\" />\0<profile name=\"Bob\" />", 45),
         {"Ann"}, 0, Aside::Copied},
        {"white space after the last element", valid + "\r\n\t \n", {"Ann", "Bob"}, 1, Aside::None},
        // A name is held in 99 bytes: a longer one is cut, and the rest of it would be lost with the save.
        {"a name of 99 bytes", "<profile name=\"" + std::string(99, 'a') + "\" />", {std::string(99, 'a')}, 0,
         Aside::None},
        {"a name of 100 bytes", "<profile name=\"" + std::string(100, 'a') + "\" />", {std::string(99, 'a')}, 0,
         Aside::Copied},
        // The cut falls before a character it would split, so the name stays UTF-8.
        {"a cut inside a UTF-8 character", "<profile name=\"" + std::string(98, 'a') + "\xC3\xA9" "b\" />",
         {std::string(98, 'a')}, 0, Aside::Copied},
        {"a cut in a Latin-1 name", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<profile name=\"" +
         std::string(98, 'a') + "\xE9\xE9\" />", {std::string(98, 'a') + "\xE9"}, 0, Aside::Copied},
    };
    WriteMatch3Levels(5);
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.label);
        plat::RemoveFile(folders_.user.File("Profiles.dat.bad"));
        WriteProfiles(c.content);
        auto store = LoadStore();
        std::vector<std::string> names;
        for (int i = 0; i < store->GetCount(); ++i) names.push_back(store->GetProfile(i)->name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(store->GetActiveIndex(), c.active);
        switch (c.aside) {
            case Aside::None:
                EXPECT_FALSE(UserFileExists("Profiles.dat.bad"));
                break;
            case Aside::Moved:
                EXPECT_FALSE(UserFileExists("Profiles.dat"));
                EXPECT_EQ(ReadUserFile("Profiles.dat.bad"), c.content);
                break;
            case Aside::Copied:
                EXPECT_EQ(ReadUserFile("Profiles.dat"), c.content);
                EXPECT_EQ(ReadUserFile("Profiles.dat.bad"), c.content);
                break;
        }
    }
}

// A UTF-8 name cut to 99 bytes is saved as UTF-8 again, and the whole name waits in the copy aside.
TEST_F(ProfilesStore, ALongUtf8NameIsSavedAsUtf8WithTheOriginalAside) {
    WriteMatch3Levels(5);
    const std::string original = "<profile name=\"" + std::string(98, 'a') + "\xC3\xA9\" />";
    WriteProfiles(original);
    auto store = LoadStore();
    ASSERT_EQ(store->GetCount(), 1);
    ASSERT_TRUE(store->Save());
    const std::string saved = ReadUserFile("Profiles.dat");
    EXPECT_EQ(saved.find("ISO-8859-1"), std::string::npos);
    EXPECT_NE(saved.find("name=\"" + std::string(98, 'a') + "\""), std::string::npos);
    EXPECT_EQ(ReadUserFile("Profiles.dat.bad"), original);
}

TEST_F(ProfilesStore, MalformedNumbersTakeTheirMissingValueAndAreBroughtIntoRange) {
    struct Case {
        const char* attr;
        const char* value;
        std::function<int(const CProfile&)> field;
        int expected;
    };
    const auto level = [](const CProfile& p) { return p.level; };
    const auto coins = [](const CProfile& p) { return p.CoinsCount; };
    const std::vector<Case> cases = {
        {"level", "abc", level, 1},
        // Read as the parser's own query reads them: blanks, a sign and trailing text allowed.
        {"level", "12x", level, 12},
        {"level", " 12", level, 12},
        {"level", "+12", level, 12},
        {"level", "", level, 1},
        {"level", "99999999999", level, 200},
        {"level", "0", level, 1},
        {"level", "-4", level, 1},
        // Beyond this table of 20 rows but within what a table can hold: kept for a longer table.
        {"level", "25", level, 25},
        {"level", "200", level, 200},
        {"level", "500", level, 200},
        {"level", "20", level, 20},
        {"CoinsCount", "lots", coins, 30},
        {"CoinsCount", "20000", coins, 9999},
        {"CoinsCount", "-50", coins, -50},
        {"Season", "9", [](const CProfile& p) { return p.Season; }, 4},
        {"Season", "-1", [](const CProfile& p) { return p.Season; }, 0},
        {"LastBuilding", "150", [](const CProfile& p) { return p.LastBuilding; }, 99},
        {"Clouds", "7", [](const CProfile& p) { return p.Clouds; }, 2},
        {"Rain", "5", [](const CProfile& p) { return p.Rain; }, 1},
        {"Fog", "-2", [](const CProfile& p) { return p.Fog; }, 0},
        {"CityPosition", "-100", [](const CProfile& p) { return p.CityPosition; }, 0},
        {"CityPosition", "5000", [](const CProfile& p) { return p.CityPosition; }, 2048},
        {"CityPosition", "x", [](const CProfile& p) { return p.CityPosition; }, 1024},
        {"AddedTime", "-5", [](const CProfile& p) { return p.AddedTime; }, 0},
        {"ComboCount", "-1", [](const CProfile& p) { return p.ComboCount; }, 0},
        {"SkipMahjongCount", "20000", [](const CProfile& p) { return p.SkipMahjongCount; }, 10000},
        {"TimedMode", "7", [](const CProfile& p) { return p.TimedMode; }, 1},
        {"InitStatus", "3", [](const CProfile& p) { return p.InitStatus; }, 1},
        {"InitStatus", "no", [](const CProfile& p) { return p.InitStatus; }, 1},
        {"TotalTime", "-3.5", [](const CProfile& p) { return static_cast<int>(p.TotalTime); }, 0},
        {"TotalTime", "nan", [](const CProfile& p) { return static_cast<int>(p.TotalTime); }, 0},
        {"TotalTime", "1e400", [](const CProfile& p) { return static_cast<int>(p.TotalTime); }, 0},
        {"TotalTime", "12,5", [](const CProfile& p) { return static_cast<int>(p.TotalTime); }, 12},
        {"CoinsCount", " -7 coins", coins, -7},
        {"TotalTime", "61.75", [](const CProfile& p) { return static_cast<int>(p.TotalTime * 4); }, 247},
    };
    WriteMatch3Levels(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attr) + "=\"" + c.value + "\"");
        WriteProfiles(std::string("<profile name=\"A\" ") + c.attr + "=\"" + c.value + "\" />");
        auto store = LoadStore();
        ASSERT_EQ(store->GetCount(), 1);
        EXPECT_EQ(c.field(*store->GetProfile(0)), c.expected);
    }
}

TEST_F(ProfilesStore, ChildrenWithBadIdsAreSkippedOneByOne) {
    WriteMatch3Levels(5);
    WriteProfiles(
        "<profile name=\"A\">"
        "<buildings id=\"100\" value=\"1\" /><buildings id=\"-1\" value=\"1\" /><buildings value=\"1\" />"
        "<buildings id=\"3\" value=\"x\" /><buildings id=\"4\" value=\"1\" />"
        "<achievement id=\"50\" value=\"1\" /><achievement id=\"7\" value=\"1\" /><achievement id=\"8\" value=\"0\" />"
        "<level num=\"0\" moves=\"5\" /><level num=\"101\" moves=\"5\" /><level num=\"2\" moves=\"-5\" time=\"9\" />"
        "<hintstatus num=\"10\" /><hintstatus num=\"3\" /><GhostStatus num=\"-1\" /><GhostStatus num=\"2\" />"
        "<RandomCoinStatus num=\"x\" /><RandomCoinStatus num=\"0\" />"
        "</profile><profile name=\"B\" />");
    auto store = LoadStore();
    ASSERT_EQ(store->GetCount(), 2);
    const CProfile& p = *store->GetProfile(0);
    int buildings = 0, achievements = 0, moves = 0, times = 0, flags = 0;
    for (int v : p.buildings) buildings += v;
    for (int v : p.achievements) achievements += v;
    for (int i = 0; i < PROFILE_BEST_LEVELS; ++i) moves += p.bestMoves[i], times += p.bestTime[i];
    for (int i = 0; i < PROFILE_FLAGS; ++i) flags += p.hintStatus[i] + p.ghostStatus[i] + p.randomCoinStatus[i];
    EXPECT_EQ(buildings, 1);
    EXPECT_EQ(p.buildings[4], 1);
    EXPECT_EQ(achievements, 2);
    EXPECT_EQ(p.achievements[7], 2);
    EXPECT_EQ(moves, 0);  // a negative count means nothing recorded
    EXPECT_EQ(times, 9);
    EXPECT_EQ(p.bestTime[1], 9);
    EXPECT_EQ(flags, 3);
    EXPECT_EQ(p.hintStatus[3] + p.ghostStatus[2] + p.randomCoinStatus[0], 3);
}

TEST_F(ProfilesStore, AnUnreadableFileIsNeverOverwritten) {
    WriteMatch3Levels(5);
    const std::string junk = "<profile name=\"Ann\" level=\"3\"";
    WriteProfiles(junk);
    auto store = LoadStore();
    EXPECT_EQ(store->GetCount(), 0);
    ASSERT_EQ(store->AddProfile("Bob", false), 0);
    store->SelectProfile(0);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadUserFile("Profiles.dat.bad"), junk);

    // A second damaged file goes beside the first instead of over it.
    const std::string junk2 = "garbage again";
    WriteProfiles(junk2);
    store = LoadStore();
    EXPECT_EQ(store->GetCount(), 0);
    EXPECT_EQ(ReadUserFile("Profiles.dat.bad"), junk);
    EXPECT_EQ(ReadUserFile("Profiles.dat.bad2"), junk2);
}

TEST_F(ProfilesStore, WhenEveryAsideNameIsTakenNothingIsOverwritten) {
    WriteMatch3Levels(5);
    folders_.user.Write("Profiles.dat.bad", "old 1");
    for (int n = 2; n <= 99; ++n) folders_.user.Write("Profiles.dat.bad" + std::to_string(n), "old " + std::to_string(n));
    const std::string junk = "<profile name=\"Ann\"";
    WriteProfiles(junk);
    auto store = LoadStore();
    EXPECT_EQ(store->GetCount(), 0);
    EXPECT_EQ(ReadUserFile("Profiles.dat.bad99"), "old 99");
    ASSERT_EQ(store->AddProfile("Bob", false), 0);
    store->SelectProfile(0);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(ReadUserFile(), junk);
    EXPECT_EQ(ReadUserFile("Profiles.dat.bad99"), "old 99");
}

TEST_F(ProfilesStore, WhenTheDroppedRecordsCannotBeKeptTheFileIsNotOverwritten) {
    WriteMatch3Levels(5);
    const std::string content = "<profile name=\"Ann\" /><profile name=\"ann\" level=\"4\" />";
    WriteProfiles(content);
    plat::SetWriteFailureForTests([](const std::string& path) { return path.find(".bad") != std::string::npos; });
    auto store = LoadStore();
    plat::SetWriteFailureForTests(nullptr);
    ASSERT_EQ(store->GetCount(), 1);
    store->SelectProfile(0);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(ReadUserFile(), content);
}

// ---------------------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------------------

TEST_F(ProfilesStore, AFailedWriteReportsFailureAndLeavesTheOldFile) {
    WriteMatch3Levels(5);
    CProfiles store;
    store.Load();
    store.AddProfile("Ann", false);
    store.SelectProfile(0);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadUserFile();

    store.AddProfile("Bob", true);
    store.SetCoins(1234);
    plat::SetWriteFailureForTests([](const std::string&) { return true; });
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadUserFile(), before);
    EXPECT_EQ(store.GetCount(), 2);  // still in memory
    EXPECT_EQ(TemporaryFilesLeft(), 0);

    plat::SetWriteFailureForTests(nullptr);
    ASSERT_TRUE(store.Save());
    auto loaded = LoadStore();
    ASSERT_EQ(loaded->GetCount(), 2);
    EXPECT_EQ(loaded->GetCoins(), 1234);
}

TEST_F(ProfilesStore, AKillDuringASaveLeavesTheOldOrTheNewFileWhole) {
    constexpr int kProfiles = 120;
    WriteMatch3Levels(30);
    CProfiles store;
    store.Load();
    // Big enough that writing it takes a while: every building and every saved level recorded.
    for (int i = 0; i < kProfiles; ++i) {
        ASSERT_EQ(store.AddProfile(("Player" + std::to_string(i)).c_str(), false), i);
        store.SelectProfile(i);
        for (int b = 1; b < PROFILE_BUILDINGS; ++b) store.SetBuilding(b, 1);
        for (int l = 1; l <= PROFILE_SAVED_LEVELS; ++l) store.SetLevelBest(l, 100 + l, 10 + l);
        store.SetCoins(1);
    }
    ASSERT_TRUE(store.Save());
    // Save number n of a child gives every profile this many coins.
    const auto coinsOfSave = [](int n) { return n + 1; };

    // Rounds 0 to 8 are killed by the parent at moments of its choosing; in rounds 9 to 11 the child kills
    // itself when the file layer starts writing, so some kills surely land inside a save.
    int killedMidWrite = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const int k = 1 + round % 3;
        const bool selfKill = round >= 9;
        RemoveTemporaryFiles();
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves until it is killed, telling the parent each time the file layer starts writing.
            close(pipeFds[0]);
            const int fd = pipeFds[1];
            plat::SetWriteFailureForTests([fd, k, selfKill, n = 0](const std::string&) mutable {
                if (selfKill && ++n == k) kill(getpid(), SIGKILL);
                const char byte = 1;
                if (write(fd, &byte, 1) != 1) _exit(1);
                return false;
            });
            for (int n = 1;; ++n) {
                for (int i = 0; i < kProfiles; ++i) {
                    store.SelectProfile(i);
                    store.SetCoins(coinsOfSave(n));
                }
                store.Save();
                if (n >= 20000) _exit(0);  // the parent kills it long before; a bound for an orphan
            }
        }
        close(pipeFds[1]);
        // Saves 1 .. k - 1 have finished when save k starts writing; then the child is killed.
        bool heard = true;
        for (int i = 0; i < (selfKill ? k - 1 : k) && heard; ++i) {
            char byte = 0;
            heard = read(pipeFds[0], &byte, 1) == 1;
        }
        if (!selfKill || !heard) {
            if (round >= 3) usleep(static_cast<useconds_t>((round / 3) * 300));
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);
        ASSERT_TRUE(heard) << "the child stopped saving";
        ASSERT_TRUE(WIFSIGNALED(status));
        if (TemporaryFilesLeft() > 0) ++killedMidWrite;

        auto loaded = LoadStore();
        ASSERT_EQ(loaded->GetCount(), kProfiles);
        EXPECT_FALSE(UserFileExists("Profiles.dat.bad"));
        loaded->SelectProfile(0);
        const int coins = loaded->GetCoins();
        EXPECT_GE(coins, k == 1 ? 1 : coinsOfSave(k - 1)) << "a finished save was lost";
        for (int i = 0; i < kProfiles; ++i) {
            loaded->SelectProfile(i);
            ASSERT_EQ(loaded->GetCoins(), coins) << "profile " << i << " is of another save";
            int time = 0, moves = 0;
            ASSERT_TRUE(loaded->GetLevelBest(PROFILE_SAVED_LEVELS, &time, &moves));
            ASSERT_EQ(time, 200);
        }
    }
    EXPECT_GE(killedMidWrite, 3) << "the kills did not land inside a save";
}

TEST_F(ProfilesStore, DeletingEveryPlayerWritesAFileWithoutProfiles) {
    WriteMatch3Levels(5);
    WriteProfiles("<meta active=\"0\" /><profile name=\"Ann\" /><profile name=\"Bob\" />");
    auto store = LoadStore();
    store->DeleteProfile(0);
    store->DeleteProfile(0);
    ASSERT_EQ(store->GetCount(), 0);
    ASSERT_TRUE(store->Save());
    auto loaded = LoadStore();
    EXPECT_EQ(loaded->GetCount(), 0);
    EXPECT_EQ(loaded->GetActiveIndex(), -1);
    EXPECT_FALSE(UserFileExists("Profiles.dat.bad"));
}

TEST_F(ProfilesStore, QuittingBeforeAnyProfileExistsWritesNoFile) {
    WriteMatch3Levels(5);
    auto store = LoadStore();
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(UserFileExists());
}
