/*
 * Exercises the settings file from text to disk and back. Parse or Load fills a CIniFile, the
 * getters look values up by section and key with a default, SetInt edits the stored text, and Save
 * writes it out. The last two tests use a temporary folder to check what reaches the disk and what
 * failure leaves behind.
 */
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Ini.h"
#include "support/TestFolders.h"

using plat::CIniFile;

TEST(Ini, NamesIgnoreLetterCaseAndMissingKeysGiveTheDefault) {
    CIniFile ini;
    ini.Parse("; comment\r\n[Audio]\r\nSoundVol = 40 \r\n MusicVol=7\r\n[Graphics]\nFullscreen=0\n");
    EXPECT_EQ(ini.GetInt("audio", "SOUNDVOL", 99), 40);
    EXPECT_EQ(ini.GetInt("AUDIO", "musicvol", 62), 7);
    EXPECT_EQ(ini.GetInt("graphics", "fullscreen", 1), 0);
    EXPECT_EQ(ini.GetInt("Audio", "Missing", 62), 62);
    EXPECT_EQ(ini.GetInt("Missing", "SoundVol", 5), 5);
    // A key of another section is not found through this one.
    EXPECT_EQ(ini.GetInt("Graphics", "SoundVol", -1), -1);
}

// Reading stops at the first character that does not fit, so "42abc" gives 42 and "abc" gives 0,
// not the default. Values beyond 32 bits clamp to the nearest limit.
TEST(Ini, IntegersAreReadAsWindowsReadsThem) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"12", 12}, {"-7", -7}, {"+3", 3}, {"42abc", 42}, {"abc", 0}, {"0x1F", 31},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"", 55},  // empty: the default
    };
    for (const Case& c : cases) {
        CIniFile ini;
        ini.Parse(std::string("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(ini.GetInt("S", "K", 55), c.expected) << "value \"" << c.value << "\"";
    }
}

TEST(Ini, QuotedStringsLoseTheirQuotesAndFirstKeyWins) {
    CIniFile ini;
    ini.Parse("[S]\nName=\"Ann Lee\"\nOther='x'\nName=second\n");
    EXPECT_EQ(ini.GetString("S", "name", ""), "Ann Lee");
    EXPECT_EQ(ini.GetString("S", "other", ""), "x");
    EXPECT_EQ(ini.GetString("S", "none", "def"), "def");
}

TEST(Ini, WritingKeepsEveryOtherLine) {
    CIniFile ini;
    ini.Parse("; keep me\n[Audio]\nSoundVol=1\nExtra=yes\n\n[Other]\nX=2\n");
    ini.SetInt("audio", "soundvol", 80);   // replaced in place, the stored spelling kept
    ini.SetInt("Audio", "MusicVol", 30);   // appended to its section, before the blank line
    ini.SetInt("Graphics", "Widescreen", 1);  // a new section at the end
    // The input had bare line feeds, yet every line comes out with CR LF, and a blank line is put
    // before the new section.
    EXPECT_EQ(ini.Text(),
              "; keep me\r\n[Audio]\r\nSoundVol=80\r\nExtra=yes\r\nMusicVol=30\r\n\r\n[Other]\r\nX=2\r\n"
              "\r\n[Graphics]\r\nWidescreen=1\r\n");
}

TEST(Ini, SaveIsAtomicAndReportsTheRealResult) {
    CTempFolder folder;
    const std::string path = folder.File("Settings.dat");
    folder.Write("Settings.dat", "[Audio]\r\nSoundVol=5\r\n");

    CIniFile ini;
    ASSERT_TRUE(ini.Load(path));
    ini.SetInt("Audio", "SoundVol", 77);
    // With every write made to fail, Save must return false. The object still holds 77, so the
    // second Save succeeds without setting the value again.
    plat::SetWriteFailureForTests([](const std::string&) { return true; });
    EXPECT_FALSE(ini.Save(path));
    plat::SetWriteFailureForTests(nullptr);
    EXPECT_EQ(folder.Read("Settings.dat"), "[Audio]\r\nSoundVol=5\r\n");  // the old file intact

    EXPECT_TRUE(ini.Save(path));
    CIniFile back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.GetInt("Audio", "SoundVol", 0), 77);
}

TEST(Ini, UnreadableFileIsEmpty) {
    CTempFolder folder;
    CIniFile ini;
    EXPECT_FALSE(ini.Load(folder.File("none.ini")));
    EXPECT_EQ(ini.GetInt("A", "B", 9), 9);
    // Save does not create missing parent folders; it reports failure.
    EXPECT_FALSE(ini.Save(folder.File("no/such/folder/x.ini")));
}
