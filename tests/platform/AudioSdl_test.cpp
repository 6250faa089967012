/*
 * Runs the SDL audio device without sound hardware by choosing its driver through environment
 * variables set before Open. One test fills a locked buffer, plays it out, closes the device and
 * counts samples in the raw file; the other names a driver that does not exist and expects Open
 * and CreateBuffer to fail.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "support/OggFixtures.h"
#include "support/ScopedEnv.h"
#include "support/TestFolders.h"

namespace {

// Joins each byte pair low byte first, so the result does not depend on the host's byte order. An
// odd last byte is dropped.
std::vector<int16_t> ReadPcm(const std::string& path) {
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile(path, bytes);
    std::vector<int16_t> pcm(bytes.size() / 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
    return pcm;
}

}  // namespace

// The real device on SDL's disk driver: what the mixer plays ends up in the file, at 44100 Hz stereo.
TEST(AudioSdl, DiskDriverRecordsWhatPlays) {
    CTempFolder temp;
    const std::string file = temp.File("out.raw");
    CScopedEnv driver("SDL_AUDIODRIVER", "disk");
    CScopedEnv path("SDL_DISKAUDIOFILE", file);
    CScopedEnv delay("SDL_DISKAUDIODELAY", "5");

    plat::CSdlAudio sdl;
    ASSERT_TRUE(sdl.Open());
    EXPECT_TRUE(sdl.Open());  // already open: nothing changes
    plat::IAudioBuffer* b = sdl.CreateBuffer(2, 44100, 4410 * 4, false);
    ASSERT_NE(b, nullptr);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_TRUE(b->Lock(0, 0, &p1, &n1, &p2, &n2, plat::AUDIO_LOCK_ENTIRE));
    auto* s = static_cast<int16_t*>(p1);
    for (uint32_t i = 0; i < n1 / 2; ++i) s[i] = 6000;
    b->Unlock(p1, n1, p2, n2);
    b->SetVolume(-2000);
    b->Play(false);
    // Waits at most 6000 x 10 ms, one minute, so a device that never finishes fails the status
    // check below instead of hanging the run.
    for (int i = 0; i < 6000 && (b->GetStatus() & plat::AUDIO_STATUS_PLAYING); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(b->GetStatus(), 0u);
    b->Release();
    sdl.Close();
    EXPECT_FALSE(sdl.IsOpen());

    const std::vector<int16_t> pcm = ReadPcm(file);
    ASSERT_GE(pcm.size(), 4410u * 2);
    int count = 0;
    // The file may also hold silence, so matching samples are counted wherever they lie. An exact
    // 8820 means none was lost or played twice.
    for (int16_t v : pcm) count += v == 600;  // 6000 at -20 dB
    EXPECT_EQ(count, 4410 * 2);
}

// No usable driver: Open fails, and no buffer can be made.
TEST(AudioSdl, NoDeviceRefusesEverything) {
    CScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    plat::CSdlAudio sdl;
    EXPECT_FALSE(sdl.Open());
    EXPECT_FALSE(sdl.IsOpen());
    EXPECT_EQ(sdl.CreateBuffer(2, 44100, 400, false), nullptr);
    sdl.Close();
}
