#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Audio.h"
#include "platform/AudioMixer.h"
#include "platform/PcmConverter.h"
#include "support/OggFixtures.h"

namespace {

// Fills a buffer with one constant value per channel through Lock/Unlock, as the game writes.
void FillConstant(plat::IAudioBuffer* buffer, int16_t left, int16_t right) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_TRUE(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, plat::AUDIO_LOCK_ENTIRE));
    ASSERT_EQ(n1, buffer->Bytes());
    auto* s = static_cast<int16_t*>(p1);
    for (uint32_t i = 0; i < n1 / 2; ++i) s[i] = (buffer->Channels() == 1 || i % 2 == 0) ? left : right;
    ASSERT_TRUE(buffer->Unlock(p1, n1, p2, n2));
}

uint32_t PlayCursor(plat::IAudioBuffer* buffer) {
    uint32_t play = 0, write = 0;
    EXPECT_TRUE(buffer->GetCurrentPosition(&play, &write));
    return play;
}

class AudioMixerTest : public ::testing::Test {
protected:
    AudioMixerTest() { EXPECT_TRUE(audio.Open()); }
    plat::CHeadlessAudio audio;
};

}  // namespace

TEST(AudioGain, HundredthsOfADecibel) {
    EXPECT_DOUBLE_EQ(plat::AttenuationToGain(0), 1.0);
    EXPECT_NEAR(plat::AttenuationToGain(-2000), 0.1, 1e-12);
    EXPECT_NEAR(plat::AttenuationToGain(-600), 0.501187, 1e-6);
    EXPECT_NEAR(plat::AttenuationToGain(-9999), 1.00115e-5, 1e-9);
    EXPECT_EQ(plat::AttenuationToGain(-10000), 0.0);
    EXPECT_EQ(plat::AttenuationToGain(-20000), 0.0);
}

// The one check that a played sample reaches the output, at its gain, and stops at its end.
TEST_F(AudioMixerTest, PlayedSampleReachesOutputAtItsGain) {
    plat::IAudioBuffer* b = audio.CreateBuffer(2, 44100, 1000 * 4, false);
    ASSERT_NE(b, nullptr);
    FillConstant(b, 10000, -8000);
    ASSERT_TRUE(b->SetVolume(-600));
    ASSERT_TRUE(b->Play(false));
    EXPECT_EQ(b->GetStatus(), plat::AUDIO_STATUS_PLAYING);

    audio.Render(1500);
    const double g = plat::AttenuationToGain(-600);
    EXPECT_NEAR(audio.output[0], 10000 * g, 1.0);
    EXPECT_NEAR(audio.output[1], -8000 * g, 1.0);
    EXPECT_NEAR(audio.output[999 * 2], 10000 * g, 1.0);
    EXPECT_EQ(audio.output[1000 * 2], 0);  // played once: over after 1000 frames
    EXPECT_EQ(b->GetStatus(), 0u);
    EXPECT_EQ(PlayCursor(b), 0u);
    b->Release();
}

TEST_F(AudioMixerTest, TwoBuffersAddAndClip) {
    plat::IAudioBuffer* a = audio.CreateBuffer(2, 44100, 400, false);
    plat::IAudioBuffer* b = audio.CreateBuffer(2, 44100, 400, false);
    FillConstant(a, 30000, 1000);
    FillConstant(b, 30000, 2000);
    a->Play(false);
    b->Play(false);
    audio.Render(10);
    EXPECT_EQ(audio.output[0], 32767);
    EXPECT_EQ(audio.output[1], 3000);
    a->Release();
    b->Release();
}

TEST_F(AudioMixerTest, SilenceLoopStopAndStatus) {
    plat::IAudioBuffer* b = audio.CreateBuffer(2, 44100, 100 * 4, true);
    ASSERT_NE(b, nullptr);
    FillConstant(b, 1000, 1000);
    EXPECT_TRUE(b->SetVolume(-10000));
    EXPECT_FALSE(b->SetVolume(1));       // outside the range: refused, volume kept
    EXPECT_FALSE(b->SetVolume(-10001));
    EXPECT_EQ(b->GetVolume(), -10000);
    b->Play(true);
    EXPECT_EQ(b->GetStatus(), plat::AUDIO_STATUS_PLAYING | plat::AUDIO_STATUS_LOOPING);
    audio.Render(250);
    EXPECT_EQ(PeakOf(audio.output), 0);  // -10000 is silence
    EXPECT_EQ(PlayCursor(b), 50u * 4);   // a silent buffer still moves, and loops

    b->SetVolume(0);
    b->Stop();
    EXPECT_EQ(b->GetStatus(), 0u);
    EXPECT_EQ(PlayCursor(b), 50u * 4);  // stopping does not rewind
    audio.Render(10);
    EXPECT_EQ(PeakOf(audio.output, 250 * 2), 0);
    b->Play(true);
    audio.Render(60);
    EXPECT_EQ(PlayCursor(b), 10u * 4);  // went on from where it stopped, through the end
    EXPECT_EQ(PeakOf(audio.output, 260 * 2), 1000);

    EXPECT_TRUE(b->SetCurrentPosition(99 * 4));
    EXPECT_FALSE(b->SetCurrentPosition(100 * 4));
    EXPECT_EQ(PlayCursor(b), 99u * 4);
    b->Release();
}

// Mono 22050 Hz: converted once for the device, but cursor and sizes stay in the sample's own format.
TEST_F(AudioMixerTest, OtherFormatIsConvertedAndKeepsItsOwnCursor) {
    plat::IAudioBuffer* b = audio.CreateBuffer(1, 22050, 22050 * 2, false);  // one second
    ASSERT_NE(b, nullptr);
    FillConstant(b, 12000, 12000);
    b->Play(false);
    audio.Render(4410);  // 0.1 s of device time
    EXPECT_EQ(PlayCursor(b), 2205u * 2);
    EXPECT_NEAR(audio.output[2000], 12000, 50);
    EXPECT_EQ(audio.output[2001], audio.output[2000]);  // mono plays on both channels
    audio.Render(44100);
    // It lasts one second, not half of one: the rest of this second is sound, then silence.
    EXPECT_NEAR(audio.output[(44100 - 50) * 2], 12000, 50);
    EXPECT_EQ(audio.output[44100 * 2], 0);
    EXPECT_EQ(b->GetStatus(), 0u);

    EXPECT_TRUE(b->SetCurrentPosition(11025 * 2));  // half way, in the sample's bytes
    b->Play(false);
    audio.Render(22050);
    EXPECT_EQ(b->GetStatus(), 0u);  // half a second of device time played the rest
    b->Release();
}

// A second of a 1000 Hz tone (500 Hz on the right of a stereo source) comes out as a second of device
// frames at the same pitch and loudness; mono plays on both channels.
TEST(AudioConvert, OtherRatesAndMonoBecomeTheDeviceFormatAtTheirPitch) {
    const struct {
        int channels, rate;
    } cases[] = {{1, 22050}, {2, 48000}, {1, 11025}, {2, 22050}, {1, 48000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " x " << c.rate);
        std::vector<int16_t> source(static_cast<size_t>(c.rate) * c.channels);
        for (int f = 0; f < c.rate; ++f) {
            for (int ch = 0; ch < c.channels; ++ch) {
                const double hz = ch == 0 ? 1000.0 : 500.0;
                source[static_cast<size_t>(f) * c.channels + ch] = int16_t(10000 * std::sin(2 * M_PI * hz * f / c.rate));
            }
        }
        std::vector<int16_t> out;
        ASSERT_TRUE(plat::ConvertToDevice(source.data(), source.size() * 2, c.channels, c.rate, 1u << 24, out));
        ASSERT_EQ(out.size(), 44100u * 2);
        EXPECT_NEAR(ToneFrequency(out, 0, 2000, 42000), 1000.0, 10.0);
        EXPECT_NEAR(ToneFrequency(out, 1, 2000, 42000), c.channels == 1 ? 1000.0 : 500.0, 10.0);
        EXPECT_NEAR(PeakOf(out, 2 * 2000, 2 * 42000), 10000, 300);
        // The last of the tone is there: the converter's held-back end came out.
        EXPECT_GT(PeakOf(out, 2 * 43600), 5000);
    }
    std::vector<int16_t> out;
    const std::vector<int16_t> second(22050, 100);
    EXPECT_FALSE(plat::ConvertToDevice(second.data(), second.size() * 2, 1, 22050, 44100 * 4 - 4, out));  // over the cap
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(plat::ConvertToDevice(second.data(), second.size() * 2, 0, 22050, 1u << 24, out));
}

// Fed in pieces of any size, the stream gives what the whole conversion gives.
TEST(AudioConvert, AStreamFedInPiecesKeepsPitchAndLength) {
    constexpr int rate = 22050;
    std::vector<int16_t> source(rate / 2);
    for (size_t f = 0; f < source.size(); ++f) source[f] = int16_t(9000 * std::sin(2 * M_PI * 800.0 * double(f) / rate));
    plat::CPcmStream stream;
    ASSERT_TRUE(stream.Open(1, rate));
    std::vector<int16_t> out;
    size_t at = 0;
    for (size_t piece = 1; at < source.size(); piece = piece * 3 % 1999 + 1) {
        const size_t n = std::min(piece, source.size() - at);
        ASSERT_TRUE(stream.Put(source.data() + at, int(n * 2)));
        at += n;
        int16_t chunk[512];
        while (int got = stream.Get(chunk, sizeof chunk)) out.insert(out.end(), chunk, chunk + got / 2);
    }
    stream.Flush();
    int16_t chunk[512];
    while (int got = stream.Get(chunk, sizeof chunk)) out.insert(out.end(), chunk, chunk + got / 2);
    // Half a second of tone, all of it, then the silence the flush adds.
    ASSERT_GE(out.size(), 2u * 22050);
    EXPECT_NEAR(ToneFrequency(out, 0, 1000, 20000), 800.0, 10.0);
    EXPECT_GT(PeakOf(out, 2 * 21900, 2 * 22050), 5000);
    EXPECT_EQ(PeakOf(out, 2 * 22050 + 2 * 200), 0);
    EXPECT_FALSE(plat::CPcmStream().Open(0, rate));
}

TEST_F(AudioMixerTest, LockOfASectionAndAWrappingLock) {
    plat::IAudioBuffer* b = audio.CreateBuffer(2, 44100, 64, true);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_TRUE(b->Lock(48, 32, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(n1, 16u);
    EXPECT_EQ(n2, 16u);
    ASSERT_NE(p2, nullptr);
    void* q1 = nullptr;
    uint32_t m1 = 0;
    EXPECT_FALSE(b->Lock(0, 4, &q1, &m1, nullptr, nullptr, 0));  // one lock at a time
    std::memset(p1, 0x11, n1);
    std::memset(p2, 0x22, n2);
    ASSERT_TRUE(b->Unlock(p1, n1, p2, n2));

    ASSERT_TRUE(b->Lock(0, 64, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(n1, 64u);
    EXPECT_EQ(p2, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(p1);
    EXPECT_EQ(bytes[0], 0x22);
    EXPECT_EQ(bytes[15], 0x22);
    EXPECT_EQ(bytes[16], 0x00);
    EXPECT_EQ(bytes[48], 0x11);
    EXPECT_EQ(bytes[63], 0x11);
    ASSERT_TRUE(b->Unlock(p1, n1, p2, n2));
    EXPECT_FALSE(b->Unlock(p1, n1, p2, n2));  // not locked any more

    EXPECT_FALSE(b->Lock(64, 4, &p1, &n1, &p2, &n2, 0));
    EXPECT_FALSE(b->Lock(0, 65, &p1, &n1, &p2, &n2, 0));
    b->Release();
}

TEST_F(AudioMixerTest, RefusedBuffers) {
    EXPECT_EQ(audio.CreateBuffer(3, 44100, 600, false), nullptr);
    EXPECT_EQ(audio.CreateBuffer(0, 44100, 600, false), nullptr);
    EXPECT_EQ(audio.CreateBuffer(2, 50, 600, false), nullptr);
    EXPECT_EQ(audio.CreateBuffer(2, 44100, 0, false), nullptr);
    EXPECT_EQ(audio.CreateBuffer(2, 44100, 6, false), nullptr);   // not whole frames
    EXPECT_EQ(audio.CreateBuffer(1, 22050, 600, true), nullptr);  // streaming only in the device format
    // 80 KB at 100 Hz mono would be 70 MB on the device.
    EXPECT_EQ(audio.CreateBuffer(1, 100, 80000, false), nullptr);
    plat::IAudioBuffer* low = audio.CreateBuffer(1, 100, 20000, false);
    ASSERT_NE(low, nullptr);
    low->Release();
    EXPECT_EQ(audio.BufferCount(), 1u);  // the one within the cap

    audio.Close();
    EXPECT_EQ(audio.CreateBuffer(2, 44100, 600, false), nullptr);
    plat::CHeadlessAudio none;
    none.available = false;
    EXPECT_FALSE(none.Open());
    EXPECT_EQ(none.CreateBuffer(2, 44100, 600, false), nullptr);
}
