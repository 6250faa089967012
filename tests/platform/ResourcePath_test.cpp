/*
 * Checks how resource names are screened and resolved to files on disk, and how whole files are
 * written, read and listed. The tests that touch the disk work in temporary folders of their own.
 * The resolver's cache, the write-failure hook and the environment are shared by the whole
 * process, so a test clears or restores what it relies on. The writer test runs real threads
 * against one path to show that a reader meets only complete contents.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/ResourcePath.h"
#include "support/TestFolders.h"

// Dots count only when they are a whole path component: "a..b\\c" passes, while "graph/../x" is
// refused even though it would stay below the root.
TEST(ResourcePath, SafeNames) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"graph\\cursor.png", true}, {"level/001.xml", true}, {"a..b\\c", true},
        {"", false},                 {"\\abs", false},        {"/etc/passwd", false},
        {"C:\\game\\x", false},      {"..\\x", false},        {"graph\\..\\..\\x", false},
        {"graph/../x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::IsSafeResourceName(c.name), c.safe) << c.name;
}

TEST(ResourcePath, ResolvesEachComponentWithoutRegardToCase) {
    CTempFolder root;
    root.Write("Graph/IFace/Side_Pattern.PNG", "x");
    root.Write("level/001.xml", "y");
    // The resolver remembers folder listings between calls, so they are dropped once the files
    // exist and before the first lookup.
    plat::ClearResourcePathCache();

    EXPECT_EQ(plat::ResolveResourcePath(root.Path(), "level\\001.xml"), root.File("level/001.xml"));
    EXPECT_EQ(plat::ResolveResourcePath(root.Path(), "graph\\iface\\side_pattern.png"),
              root.File("Graph/IFace/Side_Pattern.PNG"));
    EXPECT_EQ(plat::ResolveResourcePath(root.Path(), "GRAPH/IFACE/SIDE_PATTERN.png"),
              root.File("Graph/IFace/Side_Pattern.PNG"));
    EXPECT_EQ(plat::ResolveResourcePath(root.Path(), "graph\\missing.png"), "");
    EXPECT_EQ(plat::ResolveResourcePath(root.Path(), "graph"), "");  // a folder is not a resource
    EXPECT_EQ(plat::ResolveResourcePath(root.Path(), "graph\\..\\level\\001.xml"), "");
}

TEST(Files, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    CTempFolder folder;
    const std::string path = folder.File("Settings.dat");
    ASSERT_TRUE(plat::WriteFileAtomic(path, "old", 3));

    // The hook holds for the whole process until it is set to null. Left in place, it would make
    // the successful write further down fail too.
    plat::SetWriteFailureForTests([](const std::string&) { return true; });
    EXPECT_FALSE(plat::WriteFileAtomic(path, "new content", 11));
    plat::SetWriteFailureForTests(nullptr);
    EXPECT_EQ(folder.Read("Settings.dat"), "old");
    EXPECT_EQ(plat::ListDirectory(folder.Path()), std::vector<std::string>{"Settings.dat"});  // no temporary left

    ASSERT_TRUE(plat::WriteFileAtomic(path, "new content", 11));
    EXPECT_EQ(folder.Read("Settings.dat"), "new content");

    EXPECT_FALSE(plat::WriteFileAtomic(folder.File("no/such/folder/x"), "x", 1));
}

TEST(Files, TwoWritersOfOneFileNeverTearIt) {
    // Two running copies of the game saving the same file at once: every save succeeds and every read
    // sees one writer's content whole.
    CTempFolder folder;
    const std::string path = folder.File("Profiles.dat");
    // One letter fills each content, so a mixture of both writers or a shortened file equals
    // neither string and is counted as torn.
    const std::string contents[2] = {std::string(256 * 1024, 'a'), std::string(256 * 1024, 'b')};
    ASSERT_TRUE(plat::WriteFileAtomic(path, contents[0].data(), contents[0].size()));
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 40; ++i) {
                if (!plat::WriteFileAtomic(path, contents[w].data(), contents[w].size())) ++failures;
            }
        });
    }
    int torn = 0;
    std::thread reader([&] {
        while (!done) {
            std::vector<uint8_t> bytes;
            // A read that fails is tried again and not counted; the test judges only contents that
            // were really delivered.
            if (!plat::ReadWholeFile(path, bytes)) continue;
            const std::string text(bytes.begin(), bytes.end());
            if (text != contents[0] && text != contents[1]) ++torn;
        }
    });
    for (std::thread& t : writers) t.join();
    // The flag goes up after both writers have ended, so the reader overlaps all their saves.
    // Joining the reader then makes the plain int torn readable here.
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(plat::ListDirectory(folder.Path()), std::vector<std::string>{"Profiles.dat"});
}

TEST(Files, UserFolderFollowsXdgAndIsCreated) {
    CTempFolder home;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", (home.Path() + "data").c_str(), 1);
    EXPECT_EQ(plat::UserFolder(), home.Path() + "data/Quillmoor3/");
    EXPECT_TRUE(plat::IsDirectory(home.Path() + "data/Quillmoor3"));
    if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}
