#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/Shell.h"
#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "platform/Files.h"
#include "runtime/DataPack.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Settings.h"
#include "runtime/SoundSystem.h"
#include "support/EngineHarness.h"
#include "support/EngineRun.h"
#include "support/OggFixtures.h"
#include "support/ScopedEnv.h"
#include "support/TestFolders.h"

namespace {

// The engine, the pack of the program folder, default settings and a cache, as the shell makes them; a
// pack an earlier shell run left behind is put back afterwards.
struct CGameGlobals {
    CGameGlobals() : earlierPack(g_resourcePack), earlierRead(g_packRead) {
        g_hge = hgeCreate(HGE_VERSION);
        g_resourcePack = new CDataPack;
        g_resourcePack->Open();
        g_packRead = ReadFromResourcePack;
        g_settings = new CSettings;
        g_resources = new CResourceCache;
    }
    ~CGameGlobals() {
        delete g_resources;
        g_resources = nullptr;
        delete g_settings;
        g_settings = nullptr;
        delete g_resourcePack;
        g_resourcePack = earlierPack;
        g_packRead = earlierRead;
        g_hge->Release();
        g_hge = nullptr;
    }
    CDataPack* earlierPack;
    PackReadHook earlierRead;
};

}  // namespace

// The demo data's menu music through the real SDL device on the disk driver: after the fade-in the file
// holds music, not silence.
TEST(SoundDevice, MenuMusicReachesTheDiskDriver) {
    CScopedGameFolders folders;
    std::error_code failed;
    std::filesystem::copy_file(std::string(QM_GAME_DIR) + "/data.bin", folders.program.File("data.bin"), failed);
    ASSERT_FALSE(failed) << failed.message();
    const std::string raw = folders.user.File("music.raw");
    CScopedEnv driver("SDL_AUDIODRIVER", "disk");
    CScopedEnv file("SDL_DISKAUDIOFILE", raw);

    {
        CGameGlobals globals;
        ASSERT_TRUE(g_resourcePack->IsOpen());
        CSoundSystem sound;
        ASSERT_TRUE(sound.Init());
        EXPECT_NE(sound.GetSample("mouse_click.ogg"), nullptr);
        sound.SetMusic(1, 1500);
        EXPECT_EQ(sound.playlist.size(), 1u);
        // Frames until the device has written 2.5 s, past most of the 1.5 s fade-in; the bound is a
        // generous one, for a busy machine.
        const uintmax_t wanted = 44100u * 4 * 5 / 2;
        auto written = [&] {
            std::error_code error;
            const uintmax_t size = std::filesystem::file_size(raw, error);
            return error ? 0 : size;
        };
        for (int frame = 0; frame < 3000 && written() < wanted; ++frame) {
            sound.Update(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        sound.Shutdown();
    }

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(raw, bytes));
    ASSERT_GE(bytes.size(), 44100u * 4);  // at least a second went out
    std::vector<int16_t> pcm(bytes.size() / 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
    EXPECT_GT(PeakOf(pcm, pcm.size() / 2), 2000);  // the later half, past most of the fade-in
}

// No sound device at all: the real program starts, runs its frames and shuts down as usual.
TEST(SoundDevice, GameRunsOnWithoutADevice) {
    CScopedGameFolders folders;
    CScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    plat::CScriptedClock clock;
    int frames = 0;
    EXPECT_EQ(RunGameForFrames(folders, 5, clock, &frames), 0);
    EXPECT_GE(frames, 5);
    EXPECT_EQ(g_soundSystem, nullptr);
}
