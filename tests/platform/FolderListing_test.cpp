/*
 * Checks wildcard matching against a table of names and patterns, then folder listing against real
 * files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FolderListing.h"
#include "support/TestFolders.h"

// In "abcb" against "a*b" the star must stretch past the first b to reach the last one; stopping
// at the first would leave "cb" unmatched.
TEST(FolderListing, WildcardsMatchLikeWindowsPatternsWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"a.png", "*.png", true},     {"A.PNG", "*.png", true},    {"photo.Jpg", "*.jpg", true},
        {"a.png.txt", "*.png", false}, {"apng", "*.png", false},   {".png", "*.png", true},
        {"a.png", "?.png", true},     {"ab.png", "?.png", false},  {"x.pngx", "*.png", false},
        {"a.b.png", "*.png", true},   {"anything", "*", true},     {"", "*", true},
        {"ab", "a*b*", true},         {"abcb", "a*b", true},       {"abc", "a*b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// Matching ignores case but sorting does not: 'C' (0x43) comes before '_' (0x5F), which comes
// before 'a' (0x61).
TEST(FolderListing, ListsMatchingFilesInByteOrderAndSkipsFolders) {
    CTempFolder folder;
    for (const char* name : {"b.png", "a.png", "C.png", "_x.PNG", "z.jpg", "readme.txt"}) folder.Write(std::string("logo/") + name, "x");
    // Writing this file creates a folder whose own name fits "*.png", so only the skipping of
    // folders keeps it out.
    folder.Write("logo/sub.png/inner.png", "x");
    EXPECT_EQ(plat::ListFilesMatching(folder.File("logo"), "*.png"),
              (std::vector<std::string>{"C.png", "_x.PNG", "a.png", "b.png"}));
    EXPECT_EQ(plat::ListFilesMatching(folder.File("logo/"), "*.jpg"), (std::vector<std::string>{"z.jpg"}));
    EXPECT_TRUE(plat::ListFilesMatching(folder.File("missing"), "*.png").empty());
}
