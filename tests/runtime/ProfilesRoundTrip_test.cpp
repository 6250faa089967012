// "Profiles.dat" saved and loaded again gives back the same players, whatever bytes their names hold; a
// file whose records cannot all be carried over is kept aside as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/ProfilesTestFixture.h"

namespace {

using ProfilesRoundTrip = CProfilesFixture;

// What a load gives, reduced to what a player would miss.
struct Loaded {
    std::vector<std::string> names;
    std::vector<int> levels;
    std::vector<int> coins;
    std::string active;
    bool operator==(const Loaded&) const = default;
};

Loaded Summary(const CProfiles& store) {
    Loaded out;
    for (int i = 0; i < store.GetCount(); ++i) {
        out.names.push_back(store.GetProfile(i)->name);
        out.levels.push_back(store.GetProfile(i)->level);
        out.coins.push_back(store.GetProfile(i)->CoinsCount);
    }
    out.active = store.GetActiveName();
    return out;
}

std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

// Every name a player can end up with (typed, read from an old file, decoded from a reference) comes
// back byte for byte, and a second save writes the very same file.
TEST_F(ProfilesRoundTrip, AnyNameBytesComeBackAfterSaveAndLoad) {
    std::vector<std::string> names = {
        "Ann",
        "Zo\xC3\xAB",             // UTF-8
        "Zo\xEB",                 // Latin-1, the lead byte of a three-byte sequence in UTF-8
        "Ren\xE9" "e",            // Latin-1 inside a name
        "\xE9",                   // Latin-1 alone: the quote behind it would be taken into the sequence
        "\xF0\x9F\x8E\xB2 Dice",  // four-byte UTF-8
        "\xC3",                   // a cut UTF-8 sequence
        "&#x41;",                 // looks like a reference, is not one
        "&amp; <b> \"q\" 'a'",
        "  spaced  ",
        "tab\tand\nnewline\r",
        "\x7F\x80\xFF",
        "\xEF\xBB\xBF" "bom",
    };
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) name += static_cast<char>(1 + random() % 255);
        names.push_back(name);
    }
    WriteMatch3Levels(5);
    CProfiles store;
    store.Load();
    std::vector<std::string> added;
    for (const std::string& name : names) {
        if (store.AddProfile(name.c_str(), false) >= 0) added.push_back(name);
    }
    ASSERT_GT(added.size(), 250u);
    store.SelectProfile(3);
    ASSERT_TRUE(store.Save());
    const std::string firstSave = ReadUserFile();

    auto loaded = LoadStore();
    ASSERT_EQ(loaded->GetCount(), static_cast<int>(added.size()));
    for (int i = 0; i < loaded->GetCount(); ++i) {
        EXPECT_EQ(loaded->GetProfile(i)->name, added[static_cast<size_t>(i)]) << Printable(added[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(loaded->GetActiveName(), added[3]);
    EXPECT_FALSE(UserFileExists("Profiles.dat.bad"));
    ASSERT_TRUE(loaded->Save());
    EXPECT_EQ(ReadUserFile(), firstSave);
}

// The file keeps the plain declaration while every name is UTF-8, as the game always wrote it.
TEST_F(ProfilesRoundTrip, TheDeclarationSaysHowNamesAreRead) {
    const struct {
        const char* name;
        const char* declaration;
    } cases[] = {
        {"Ann", "<?xml version=\"1.0\" ?>\n"},
        {"Zo\xC3\xAB", "<?xml version=\"1.0\" ?>\n"},
        {"Zo\xEB", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"},
    };
    WriteMatch3Levels(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.name));
        CProfiles store;
        store.AddProfile(c.name, false);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadUserFile().substr(0, std::strlen(c.declaration)), c.declaration);
    }
}

// Files as players have them. After two loads and saves, every player is still there exactly as the first
// load read them, or the file as it was is kept aside.
TEST_F(ProfilesRoundTrip, FilesSurviveTwoLoadsAndSavesOrAreKeptAside) {
    const std::string decl = "<?xml version=\"1.0\" ?>\n";
    struct Case {
        const char* label;
        std::string file;
        Loaded expected;  // of the first load
        bool keptAside;
    };
    const std::vector<Case> cases = {
        {"Latin-1 names from Windows, no declaration",
         "<meta active=\"1\" /><profile name=\"Zo\xEB\" level=\"3\" /><profile name=\"Ren\xE9" "e\" />",
         {{"Zo\xEB", "Ren\xE9" "e"}, {3, 1}, {30, 30}, "Ren\xE9" "e"}, false},
        {"Latin-1 inside a name under the plain declaration",
         decl + "<meta active=\"0\" /><profile name=\"Ren\xE9" "e Dupont\" CoinsCount=\"80\" />",
         {{"Ren\xE9" "e Dupont"}, {1}, {80}, "Ren\xE9" "e Dupont"}, false},
        {"character references without a declaration",
         "<meta active=\"0\" /><profile name=\"Ren&#233;e\" /><profile name=\"&#x263A;\" />",
         {{"Ren\xE9" "e", ":"}, {1, 1}, {30, 30}, "Ren\xE9" "e"}, false},
        {"character references under the plain declaration",
         decl + "<meta active=\"0\" /><profile name=\"Ren&#233;e\" /><profile name=\"&#x263A;\" />",
         {{"Ren\xC3\xA9" "e", "\xE2\x98\xBA"}, {1, 1}, {30, 30}, "Ren\xC3\xA9" "e"}, false},
        {"a record nested in another",
         decl + "<meta active=\"0\" /><profile name=\"Ann\"><profile name=\"Kid\" /></profile>",
         {{"Ann"}, {1}, {30}, "Ann"}, true},
        {"cut inside a UTF-8 sequence", decl + "<meta active=\"0\" /><profile name=\"Zo\xC3", {}, true},
        {"ten bytes ending inside a UTF-8 sequence", "\xEF\xBB\xBF<a b=\"\xC4", {}, true},
        {"trailing bytes cut inside a UTF-8 sequence", decl + "<profile name=\"Ann\" />\n\xE2\x98",
         {{"Ann"}, {1}, {30}, "Ann"}, true},
        {"a level beyond the table", decl + "<meta active=\"0\" /><profile name=\"Ann\" level=\"150\" />",
         {{"Ann"}, {150}, {30}, "Ann"}, false},
        {"a skipped record before the active one",
         decl + "<meta active=\"2\" /><profile name=\"Ann\" /><profile level=\"4\" /><profile name=\"Bob\" level=\"3\" />",
         {{"Ann", "Bob"}, {1, 3}, {30, 30}, "Bob"}, true},
        {"a duplicate before the active one",
         decl + "<meta active=\"2\" /><profile name=\"Ann\" /><profile name=\"ann\" /><profile name=\"Bob\" />",
         {{"Ann", "Bob"}, {1, 1}, {30, 30}, "Bob"}, true},
    };
    WriteMatch3Levels(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RemoveTemporaryFiles();
        for (const std::string& name : plat::ListDirectory(folders_.user.Path())) plat::RemoveFile(folders_.user.File(name));
        WriteProfiles(c.file);

        auto first = LoadStore();
        EXPECT_EQ(Summary(*first), c.expected);
        first->Save();
        auto second = LoadStore();
        second->Save();
        auto third = LoadStore();
        EXPECT_EQ(Summary(*second), Summary(*first));
        EXPECT_EQ(Summary(*third), Summary(*first));

        bool aside = false;
        for (const std::string& name : plat::ListDirectory(folders_.user.Path())) {
            if (name.rfind("Profiles.dat.bad", 0) == 0) aside = aside || ReadUserFile(name) == c.file;
        }
        EXPECT_EQ(aside, c.keptAside);
    }
}
