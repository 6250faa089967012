// The game's files come from "data.bin", and the same files laid out loose work the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "media/BitmapFont.h"
#include "media/Picture.h"
#include "platform/Files.h"
#include "platform/ResourcePath.h"
#include "runtime/DataPack.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/ScreenFrame.h"
#include "support/EngineHarness.h"
#include "support/EngineRun.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

struct DemoFile {
    std::string name;  // the game's name, '\'-separated
    std::string bytes;
};

// Lists the non-empty demo files under the names the game asks for. The relative path
// graph/demo/a.png, for example, becomes graph\demo\a.png, the form in which pack entries are
// looked up.
std::vector<DemoFile> DemoFiles() {
    std::vector<DemoFile> files;
    const fs::path root = QM_DEMO_DATA_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string name;
        for (const fs::path& part : fs::relative(entry.path(), root)) name += (name.empty() ? "" : "\\") + part.string();
        std::vector<uint8_t> bytes;
        plat::ReadWholeFile(entry.path().string(), bytes);
        // A pack cannot hold an entry of size 0, so an empty file would be missing from the pack
        // run and spoil the comparison.
        if (!bytes.empty()) files.push_back({name, std::string(bytes.begin(), bytes.end())});
    }
    return files;
}

// The real engine on SDL's offscreen driver, with the program folder redirected.
class DataPackGameTest : public ::testing::Test {
protected:
    DataPackGameTest() : video(&sdl), run(&video), folders(run.folders), initiated(run.initiated) {}

    void OpenPack() { packOpened = run.OpenPack(); }

    // Everything the game reads of the demo data, as one comparable record.
    std::string ReadEverything(const std::vector<DemoFile>& files) {
        // Both runs produce this text from the same list of files, so comparing two strings
        // compares everything that was loaded, and a failure message shows which step differed.
        std::string record;
        for (const DemoFile& f : files) {
            char* text = CResourceCache::LoadTextFile(f.name.c_str());
            // The loader returns a buffer that the caller frees, with a zero byte behind the
            // content. Both the bytes and that terminator are checked; a null result counts as a
            // difference, and free accepts it.
            const bool same = text && std::memcmp(text, f.bytes.data(), f.bytes.size()) == 0 && text[f.bytes.size()] == '\0';
            record += f.name + (same ? " ok\n" : " DIFFERS\n");
            std::free(text);
        }
        CResourceCache cache;
        // The global points at a cache on this function's stack while the frame and the textures
        // load. It is set back to null before the return, since the cache dies there.
        g_resources = &cache;
        {
            // The inner block destroys the frame while the cache is still alive and still the
            // global one.
            CScreenFrame frame;
            record += frame.Init() ? "frame ok\n" : "frame missing\n";
            if (frame.cursor) record += "cursor " + std::to_string(int(frame.cursor->width)) + "x" + std::to_string(int(frame.cursor->height)) + "\n";
        }
        record += cache.LoadFonts() ? "fonts ok\n" : "fonts failed\n";
        record += cache.GetFont("main") ? "font main\n" : "no font main\n";
        record += cache.LoadTexturePack("graph\\demo\\demo_pack.xml") ? "pack ok\n" : "pack failed\n";
        if (CPicture* gem = cache.GetTexture("demo\\gem_red")) record += "gem " + std::to_string(int(gem->width)) + "\n";
        g_resources = nullptr;
        return record;
    }

    // The order of these members matters, because C++ constructs them as declared: video takes the
    // address of sdl, run takes that of video, and the two references bind to members of run.
    // Moving run below the references would bind them through an object not yet constructed.
    plat::CSdlVideo sdl;
    CScriptedVideo video;
    CEngineRun run;
    CScopedGameFolders& folders;
    const bool& initiated;
    bool packOpened = false;
};

}  // namespace

TEST_F(DataPackGameTest, PackAndLooseFilesGiveTheSameGame) {
    ASSERT_TRUE(initiated);
    // The list comes from the source folder and not from the program folder, so it is the same
    // yardstick for both runs.
    const std::vector<DemoFile> files = DemoFiles();
    ASSERT_FALSE(files.empty());

    // 1. Only data.bin in the program folder.
    fs::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"));
    OpenPack();
    ASSERT_TRUE(packOpened);
    const std::string fromPack = ReadEverything(files);
    EXPECT_EQ(fromPack.find("DIFFERS"), std::string::npos) << fromPack;
    EXPECT_NE(fromPack.find("frame ok\ncursor 42x55\n"), std::string::npos) << fromPack;
    EXPECT_NE(fromPack.find("fonts ok\nfont main\npack ok\ngem 60\n"), std::string::npos) << fromPack;

    // 2. No data.bin, the same files loose (the resolver's listings forgotten, as in a new run).
    fs::remove(folders.program.File("data.bin"));
    // Opening again with the file gone has to fail; otherwise the second record could still be
    // served from the pack and prove nothing about loose files.
    OpenPack();
    EXPECT_FALSE(packOpened);
    fs::copy(QM_DEMO_DATA_DIR, folders.program.Path(), fs::copy_options::recursive);
    // The first run may have left listings of a folder without these files, so they are dropped
    // after the copy and before the first loose lookup.
    plat::ClearResourcePathCache();
    EXPECT_EQ(ReadEverything(files), fromPack);
}

TEST_F(DataPackGameTest, PackEntriesWinOverLooseFiles) {
    ASSERT_TRUE(initiated);
    fs::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"));
    // The loose file has the same name as a pack entry but a content of its own, so the text that
    // comes back tells which source was used.
    folders.program.Write("fonts/fonts.xml", "loose");
    OpenPack();
    char* text = CResourceCache::LoadTextFile("fonts\\fonts.xml");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text), "loose");
    std::free(text);
}

namespace {
std::vector<std::string> g_askedPack;
// Stands in for the pack reader: it notes the name and reports a miss, so the test sees exactly
// which requests get as far as the pack.
void* SpyPack(const char* name, uint32_t* size) {
    g_askedPack.push_back(name);
    return nullptr;
}
}  // namespace

TEST_F(DataPackGameTest, AbsoluteNamesNeverReachThePack) {
    g_packRead = SpyPack;
    g_askedPack.clear();
    // The first three names are refused for a leading backslash, a leading slash and a drive
    // letter, which counts even without a slash behind it. The last is relative and must be the
    // single name recorded.
    for (const char* name : {"\\graph\\a.png", "/graph/a.png", "C:graph", "graph\\a.png"}) {
        g_hge->Resource_Free(g_hge->Resource_Load(name, nullptr));
    }
    EXPECT_EQ(g_askedPack, std::vector<std::string>{"graph\\a.png"});
}

// The "logo" folder is the one loose folder: the logo screen lists it on disk.
TEST(DataPackGameFolder, HoldsOnlyTheProgramThePackAndTheLogoPictures) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(QM_GAME_DIR)) names.insert(entry.path().filename().string());
    // Comparing whole sets makes a stray extra file fail the test just as a missing one does.
    EXPECT_EQ(names, (std::set<std::string>{"quillmoor3", "data.bin", "logo"}));
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(std::string(QM_GAME_DIR) + "/logo")) {
        const std::string ext = entry.path().extension().string();
        EXPECT_TRUE(entry.is_regular_file() && (ext == ".png" || ext == ".jpg")) << entry.path();
        ++pictures;
    }
    EXPECT_GE(pictures, 1);
}
