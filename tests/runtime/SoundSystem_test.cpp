/*
 * Tests the sound system and its samples against a headless audio device that records the calls
 * made on each buffer and renders what would be heard. Fixture tests write Ogg tones, and where
 * needed a volumes file, through the harness, set the volumes in g_settings, initialise the
 * system, then fetch samples by name and play them. Buffer records are numbered in order of
 * creation, so once Init has made the music stream as record 0, the first sample loaded is record
 * 1. The volume rules and one restart case run without the fixture, the latter on a hand-written
 * buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/Audio.h"
#include "platform/ResourcePath.h"
#include "runtime/Globals.h"
#include "runtime/Settings.h"
#include "runtime/SoundSample.h"
#include "runtime/SoundSystem.h"
#include "support/OggFixtures.h"

namespace {

// The last two volume calls of a buffer: the game always sets attenuation + 1, then attenuation.
void ExpectVolumePair(const plat::CHeadlessAudio::BufferRecord& r, int attenuation) {
    // A failed ASSERT leaves only this helper, not the calling test. It guards the size() - 2
    // index below, which would wrap around with fewer than two calls.
    ASSERT_GE(r.volumeCalls.size(), 2u);
    EXPECT_EQ(r.volumeCalls[r.volumeCalls.size() - 2], attenuation + 1);
    EXPECT_EQ(r.volumeCalls.back(), attenuation);
}

// Member order matters here: the harness is built before the sound system and destroyed after it,
// so the device and folders outlast the system that uses them. Each test gets a fresh pair and
// calls StartSound itself, because files and settings often have to be in place before Init reads
// them.
class SoundSystemTest : public ::testing::Test {
protected:
    // Buffer 0 of the device is always the music's streaming buffer.
    static constexpr size_t Stream = 0;

    // Init is not done in a SetUp, so a test can prepare volumes.xml, the music volume or a
    // failing device first.
    void StartSound() { ASSERT_TRUE(sound.Init()); }

    CSoundHarness h;
    CSoundSystem sound;
};

}  // namespace

// The rows from 1 to 100 fit (percent - 100) * 100 / 3 truncated toward zero: 62 gives -3800 / 3 =
// -1266. Zero stands apart: the same formula would give -3333, but the expected value is -10000.
TEST(SoundVolumeRule, PercentToAttenuation) {
    struct Row {
        int percent, attenuation;
    };
    const Row rows[] = {
        {0, -10000}, {1, -3300}, {31, -2300}, {50, -1666}, {62, -1266}, {99, -33}, {100, 0},
        {-1, -10000}, {-500, -10000}, {101, 0}, {1000, 0},  // clamped to 0..100
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CSoundSystem::PercentToAttenuation(r.percent), r.attenuation) << r.percent;
        // No attenuation in the table is positive, so a 1 left in either variable shows that the
        // call did not write it.
        int music = 1, sound = 1;
        // The complement goes through the clamp too: for percent 1000 the sound argument is -900,
        // which must come out as -10000.
        CSoundSystem::PercentToAttenuation(r.percent, 100 - r.percent, &music, &sound);
        EXPECT_EQ(music, r.attenuation) << r.percent;
        EXPECT_EQ(sound, CSoundSystem::PercentToAttenuation(100 - r.percent)) << r.percent;
    }
}

// The product is cut toward zero, so 99.9 becomes 99 and -49.5 becomes -49. Converting a double
// that is out of range or NaN to int is undefined in C++, hence the limits of 1000 and -1000 and
// the 0 for NaN.
TEST(SoundVolumeRule, ScaledPercentTruncatesAndStaysDefined) {
    EXPECT_EQ(CSoundSystem::ScaledPercent(0.5, 62), 31);
    EXPECT_EQ(CSoundSystem::ScaledPercent(0.999, 100), 99);
    EXPECT_EQ(CSoundSystem::ScaledPercent(-0.5, 99), -49);
    EXPECT_EQ(CSoundSystem::ScaledPercent(1e30, 99), 1000);
    EXPECT_EQ(CSoundSystem::ScaledPercent(-1e30, 99), -1000);
    EXPECT_EQ(CSoundSystem::ScaledPercent(std::numeric_limits<double>::quiet_NaN(), 99), 0);
}

TEST_F(SoundSystemTest, InitMakesTheStreamAtTheSettingsMusicVolume) {
    g_settings->musicVol = 62;
    StartSound();
    EXPECT_TRUE(sound.initialised);
    ASSERT_EQ(h.audio.BufferCount(), 1u);
    const auto r = h.audio.Record(Stream);
    EXPECT_TRUE(r.streaming);
    // 264600 bytes are 1.5 seconds of 16-bit stereo at 44100 Hz, which takes 176400 bytes per
    // second.
    EXPECT_EQ(r.bytes, 264600u);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.rate, 44100);
    ExpectVolumePair(r, -1266);
    EXPECT_EQ(sound.musicState, 0);
    EXPECT_EQ(sound.currentType, -1);
    EXPECT_EQ(sound.pendingType, -1);
    EXPECT_EQ(sound.nextFadeDuration, 1500u);
    sound.Shutdown();
    // The device keeps the record of a released buffer, so it can still be read after Shutdown.
    EXPECT_TRUE(h.audio.Record(Stream).released);
    EXPECT_FALSE(h.audio.IsOpen());
}

TEST_F(SoundSystemTest, LoadsMonoAndStereoInTheirOwnFormat) {
    // Files lie in the sound folder, but GetSample takes the name without that folder.
    h.WriteResource("sound\\mono.ogg", MakeOggTone(1, 22050, 0.25));
    h.WriteResource("sound\\stereo.ogg", MakeOggTone(2, 44100, 0.25));
    StartSound();

    CSoundSample* mono = sound.GetSample("mono.ogg");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->bytesPerSecond, 22050 * 2);
    EXPECT_EQ(mono->buffer->Channels(), 1);
    EXPECT_EQ(mono->buffer->Rate(), 22050);
    // A quarter second of 16-bit mono at 22050 Hz is 11025 bytes. The tolerance of 64 bytes is 32
    // mono frames here and 16 stereo frames below.
    EXPECT_NEAR(mono->buffer->Bytes(), 22050 * 2 / 4, 64);
    EXPECT_EQ(mono->name, "mono.ogg");

    CSoundSample* stereo = sound.GetSample("stereo.ogg");
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->bytesPerSecond, 44100 * 4);
    EXPECT_EQ(stereo->buffer->Channels(), 2);
    EXPECT_NEAR(stereo->buffer->Bytes(), 44100 * 4 / 4, 64);
    EXPECT_EQ(sound.samples.size(), 2u);

    // Played, the mono sample lasts its own quarter second on the device.
    g_settings->soundVol = 100;
    // A restart delay of 0 starts the sample on every call, and a negative scale counts as 1.0.
    mono->Play(0, -1);
    h.audio.Render(44100 / 2);
    // The output is interleaved stereo, so a frame number is doubled to get an index. This range
    // covers the first 8820 frames, 0.2 seconds, while the tone is still sounding.
    EXPECT_GT(PeakOf(h.audio.output, 0, 2 * 44100 / 5), 5000);
    EXPECT_NEAR(ToneFrequency(h.audio.output, 1, 500, 10000), 440.0, 5.0);  // at its own pitch, on both sides
    // The tone ends after 11025 frames; from 100 frames later there must be complete silence.
    EXPECT_EQ(PeakOf(h.audio.output, 2 * (44100 / 4 + 100)), 0);
}

// 48000 Hz (a common export rate) plays at its pitch and for its length; more than two channels are mixed
// down to the device's stereo at load.
TEST_F(SoundSystemTest, SamplesOfOtherRatesAndChannelCountsPlayAtTheirPitch) {
    const struct {
        const char* name;
        int channels, rate;
        int bufferChannels, bufferRate;
    } cases[] = {
        {"s48.ogg", 2, 48000, 2, 48000},
        {"m48.ogg", 1, 48000, 1, 48000},
        {"three.ogg", 3, 22050, 2, 44100},
        {"four.ogg", 4, 48000, 2, 44100},  // (the encoder of the fixtures leaks on 5.1)
    };
    g_settings->soundVol = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.WriteResource(std::string("sound\\") + c.name, MakeOggTone(c.channels, c.rate, 0.25, 440.0));
        // Every case opens and shuts down the same system again, so this also checks that Init
        // works after Shutdown.
        StartSound();
        CSoundSample* sample = sound.GetSample(c.name);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->buffer->Channels(), c.bufferChannels);
        EXPECT_EQ(sample->buffer->Rate(), c.bufferRate);
        // Dropping earlier output makes frame 0 the start of this sample, which the frame ranges
        // below rely on.
        h.audio.output.clear();
        sample->Play(0, -1);
        h.audio.Render(44100 / 2);
        EXPECT_NEAR(ToneFrequency(h.audio.output, 0, 500, 10000), 440.0, 5.0);
        // Frames 10000 to 10800 lie just before the end at 11025. A sample played too fast would
        // already be silent here, and one played too slowly would still sound in the check after
        // it.
        EXPECT_GT(PeakOf(h.audio.output, 2 * 10000, 2 * 10800), 3000);
        EXPECT_LT(PeakOf(h.audio.output, 2 * (44100 / 4 + 300)), 100);
        sound.Shutdown();
    }
}

// Unreadable data, an empty file, a missing file and a null name all end the same way: a null
// result, with no entry left in the sample list.
TEST_F(SoundSystemTest, RefusedSamplesGiveNull) {
    h.WriteResource("sound\\garbage.ogg", std::string(300, 'x'));
    h.WriteResource("sound\\empty.ogg", "");
    StartSound();
    EXPECT_EQ(sound.GetSample("garbage.ogg"), nullptr);
    EXPECT_EQ(sound.GetSample("empty.ogg"), nullptr);
    EXPECT_EQ(sound.GetSample("missing.ogg"), nullptr);
    EXPECT_EQ(sound.GetSample(nullptr), nullptr);
    EXPECT_TRUE(sound.samples.empty());
    EXPECT_EQ(h.audio.BufferCount(), 1u);  // no buffer beyond the stream was made
}

// A chained stream whose second link is in another format: that link would be read as the first one's
// (wrong speed, channels mixed up); decoding stops at the link boundary, where the decoder reports a hole.
TEST_F(SoundSystemTest, ChainedSampleStopsAtTheFirstLink) {
    h.WriteResource("sound\\other.ogg", MakeOggTone(2, 44100, 0.2, 440.0, 0.5, 1) + MakeOggTone(1, 22050, 0.2, 660.0, 0.5, 2));
    StartSound();
    CSoundSample* other = sound.GetSample("other.ogg");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->buffer->Channels(), 2);
    // Only the first link counts: 0.2 seconds at 44100 Hz are 8820 frames of 4 bytes, 35280 bytes.
    EXPECT_NEAR(other->buffer->Bytes(), 8820 * 4, 128);
}

TEST_F(SoundSystemTest, NamesIgnoreCaseAndAFailedNameIsTriedAgain) {
    StartSound();
    // The failure must not be remembered, or the file written next would never be found under this
    // name.
    EXPECT_EQ(sound.GetSample("late.ogg"), nullptr);
    h.WriteResource("sound\\late.ogg", MakeOggTone(2, 44100, 0.05));
    CSoundSample* late = sound.GetSample("late.ogg");
    ASSERT_NE(late, nullptr);
    // The same pointer and a count of 1 show that the other spelling finds the loaded sample and
    // does not load a second copy.
    EXPECT_EQ(sound.GetSample("LATE.OGG"), late);
    EXPECT_EQ(sound.samples.size(), 1u);
}

// The sample itself is the same in each case; only volumes.xml changes. Whatever fails to give a
// usable row for exactly "s.ogg" leaves the factor at 1.0, while rows read before a syntax error
// still count.
TEST_F(SoundSystemTest, VolumesFileCases) {
    struct Case {
        const char* name;
        const char* xml;  // null: no file
        float expected;   // the factor of "s.ogg"
    };
    const Case cases[] = {
        {"listed", "<Sample file=\"s.ogg\" volume=\"0.5\"/>", 0.5f},
        {"no root, later element", "<Other/><Sample file=\"a.ogg\" volume=\"0.2\"/><Sample file=\"s.ogg\" volume=\"0.25\"/>", 0.25f},
        {"first match wins", "<Sample file=\"s.ogg\" volume=\"0.3\"/><Sample file=\"s.ogg\" volume=\"0.9\"/>", 0.3f},
        {"case counts in the table", "<Sample file=\"S.ogg\" volume=\"0.5\"/>", 1.0f},
        {"element name case counts", "<sample file=\"s.ogg\" volume=\"0.5\"/>", 1.0f},
        {"no volume", "<Sample file=\"s.ogg\"/>", 1.0f},
        {"volume not a number", "<Sample file=\"s.ogg\" volume=\"loud\"/>", 1.0f},
        {"no file", "<Sample volume=\"0.5\"/>", 1.0f},
        {"nested elements are not walked", "<Group><Sample file=\"s.ogg\" volume=\"0.5\"/></Group>", 1.0f},
        {"malformed after the row", "<Sample file=\"s.ogg\" volume=\"0.4\"/><Broken", 0.4f},
        {"ends inside a UTF-8 sequence", "<Sample file=\"s.ogg\" volume=\"0.4\"/>\xEF\xBB\xBF<a b=\"\xC4", 0.4f},
        {"volume read as the parser's query reads it", "<Sample file=\"s.ogg\" volume=\" 0.75dB\"/>", 0.75f},
        {"no file at all", nullptr, 1.0f},
    };
    h.WriteResource("sound\\s.ogg", MakeOggTone(2, 44100, 0.05));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate system per case keeps the volume table and the loaded sample of one case from
        // reaching the next.
        CSoundSystem s;
        if (c.xml) {
            h.WriteResource("sound\\volumes.xml", c.xml);
        } else {
            // The file is deleted directly and not through the harness, so the remembered resource
            // paths are cleared by hand.
            std::filesystem::remove(h.folders.program.File("sound/volumes.xml"));
            plat::ClearResourcePathCache();
        }
        ASSERT_TRUE(s.Init());
        CSoundSample* sample = s.GetSample("s.ogg");
        ASSERT_NE(sample, nullptr);
        EXPECT_FLOAT_EQ(sample->volume, c.expected);
        s.Shutdown();
    }
}

// The table holds 200 rows. The name that is too long takes no slot, so row1 follows directly at
// index 1 and row199 fills the last one, index 199.
TEST_F(SoundSystemTest, VolumesFileLimits) {
    std::string xml;
    const std::string name99(95, 'a');   // + ".ogg" = 99 characters: kept
    const std::string name100(96, 'b');  // 100 characters: skipped
    xml += "<Sample file=\"" + name99 + ".ogg\" volume=\"0.5\"/>";
    xml += "<Sample file=\"" + name100 + ".ogg\" volume=\"0.5\"/>";
    for (int i = 1; i < 200; ++i) xml += "<Sample file=\"row" + std::to_string(i) + ".ogg\" volume=\"0.1\"/>";
    xml += "<Sample file=\"late.ogg\" volume=\"0.5\"/>";  // the 201st row
    h.WriteResource("sound\\volumes.xml", xml);
    StartSound();
    EXPECT_STREQ(sound.volumeTable[0].file, (name99 + ".ogg").c_str());
    EXPECT_STREQ(sound.volumeTable[1].file, "row1.ogg");
    EXPECT_STREQ(sound.volumeTable[199].file, "row199.ogg");

    h.WriteResource("sound\\late.ogg", MakeOggTone(2, 44100, 0.05));
    CSoundSample* late = sound.GetSample("late.ogg");
    ASSERT_NE(late, nullptr);
    // Its row came after the table was full, so the sample loads normally but with the default
    // factor and not 0.5.
    EXPECT_FLOAT_EQ(late->volume, 1.0f);
}

// Sound 62 and factor 0.5: percent 31, attenuation -2300 (the pair -2299, -2300).
TEST_F(SoundSystemTest, PlaySetsTheVolumeFromFactorAndSettings) {
    h.WriteResource("sound\\volumes.xml", "<Sample file=\"half.ogg\" volume=\"0.5\"/>");
    h.WriteResource("sound\\half.ogg", MakeOggTone(2, 44100, 0.1));
    g_settings->soundVol = 62;
    StartSound();
    CSoundSample* s = sound.GetSample("half.ogg");
    ASSERT_NE(s, nullptr);
    s->Play(0, -1);
    ExpectVolumePair(h.audio.Record(1), -2300);
    s->Play(0, 2.0);  // 1.0 x 62
    ExpectVolumePair(h.audio.Record(1), -1266);
    const size_t calls = h.audio.Record(1).volumeCalls.size();
    // Even a scale barely below zero is replaced by 1.0 and not multiplied, which would have given
    // 0 percent and silence.
    s->Play(0, -0.0001);  // a negative scale means 1.0
    ExpectVolumePair(h.audio.Record(1), -2300);
    // Exactly one more pair was set, so the call did not set the volume twice.
    EXPECT_EQ(h.audio.Record(1).volumeCalls.size(), calls + 2);
}

// The delay is compared with the play position: 300 ms at 176400 bytes per second is 52920 bytes,
// or 13230 frames. A sample still playing before that point is left alone; otherwise it starts
// again from 0.
TEST_F(SoundSystemTest, RestartRule) {
    h.WriteResource("sound\\long.ogg", MakeOggTone(2, 44100, 1.0));
    StartSound();
    CSoundSample* s = sound.GetSample("long.ogg");
    ASSERT_NE(s, nullptr);
    auto plays = [&] { return h.audio.Record(1).plays; };

    s->Play(300, 1.0);
    EXPECT_EQ(plays(), 1);
    h.audio.Render(4410);  // 100 ms
    s->Play(300, 1.0);
    EXPECT_EQ(plays(), 1);  // within its first 300 ms: keeps playing, only the volume changed
    // Two plays make two pairs. The total of 4 also shows that loading sets no volume.
    EXPECT_EQ(h.audio.Record(1).volumeCalls.size(), 4u);
    // With the 4410 frames before, 13240 are now played, 10 frames beyond the threshold.
    h.audio.Render(44100 / 5 + 10);  // past 300 ms
    s->Play(300, 1.0);
    EXPECT_EQ(plays(), 2);
    EXPECT_EQ(h.audio.Record(1).positionCalls.back(), 0u);

    // No restart delay: every call starts again.
    h.audio.Render(100);
    s->Play(0, -1);
    s->Play(0, -1);
    EXPECT_EQ(plays(), 4);

    // A sample that is not playing restarts whatever the delay.
    s->Stop();
    s->Play(100000, 1.0);
    EXPECT_EQ(plays(), 5);
}

// 176400 bytes per second x 24348 ms passes 2^32: in 32 bits the threshold would wrap to 19 bytes.
TEST_F(SoundSystemTest, RestartThresholdIsComputedIn64Bits) {
    h.WriteResource("sound\\long.ogg", MakeOggTone(2, 44100, 1.0));
    StartSound();
    CSoundSample* s = sound.GetSample("long.ogg");
    ASSERT_NE(s, nullptr);
    s->Play(0, 1.0);
    // 1000 frames put the cursor at byte 4000, past the wrapped threshold but far below the true
    // one of 4294987 bytes. A second play would therefore reveal the overflow.
    h.audio.Render(1000);
    s->Play(24348, 1.0);
    EXPECT_EQ(h.audio.Record(1).plays, 1);
}

namespace {

// A short sample in its last moment: the audio thread ends it right after the first question asked of
// it, so its cursor goes back to 0 and it stops.
class CEndingBuffer final : public plat::IAudioBuffer {
public:
    void Release() override {}
    bool SetVolume(int) override { return true; }
    int GetVolume() override { return 0; }
    bool Play(bool) override {
        ++plays;
        return true;
    }
    bool Stop() override { return true; }
    uint32_t GetStatus() override {
        const uint32_t status = playing ? plat::AUDIO_STATUS_PLAYING : 0u;
        End();
        return status;
    }
    bool GetCurrentPosition(uint32_t* play, uint32_t* write) override {
        *play = *write = cursor;
        End();
        return true;
    }
    bool SetCurrentPosition(uint32_t offset) override {
        cursor = offset;
        return true;
    }
    bool Lock(uint32_t, uint32_t, void**, uint32_t*, void**, uint32_t*, uint32_t) override { return false; }
    bool Unlock(void*, uint32_t, void*, uint32_t) override { return false; }
    uint32_t Bytes() const override { return 35280; }
    int Channels() const override { return 2; }
    int Rate() const override { return 44100; }

    bool playing = true;
    // Byte 35000 of 35280 is near the end, yet below the 52920 bytes of a 300 ms delay, so the
    // position alone would argue against a restart.
    uint32_t cursor = 35000;
    int plays = 0;

private:
    // Status and cursor change together, as they do when a sample runs out on the device.
    void End() {
        playing = false;
        cursor = 0;
    }
};

}  // namespace

// A 0.2 s sample asked to play with a 300 ms delay just as it ends: it has ended, so it starts again.
TEST(SoundSampleRestart, ASampleThatEndsWhileAskedIsRestarted) {
    CEndingBuffer buffer;
    CSoundSample sample;
    sample.buffer = &buffer;
    sample.bytesPerSecond = 44100 * 4;
    sample.Play(300, 1.0);
    EXPECT_EQ(buffer.plays, 1);
    EXPECT_EQ(buffer.cursor, 0u);
    // The buffer lives on the test's stack, so it is detached before the sample is destroyed.
    sample.buffer = nullptr;
}

TEST_F(SoundSystemTest, NullSampleHelpersDoNothing) {
    // Null is accepted because GetSample returns null for a sample it cannot load, and its result
    // is passed straight to these helpers.
    PlaySample(nullptr, 300, 1.0);
    EXPECT_FALSE(IsSamplePlaying(nullptr));
    StopSample(nullptr);

    h.WriteResource("sound\\s.ogg", MakeOggTone(2, 44100, 0.5));
    StartSound();
    CSoundSample* s = sound.GetSample("s.ogg");
    PlaySample(s);
    EXPECT_TRUE(IsSamplePlaying(s));
    StopSample(s);
    EXPECT_FALSE(IsSamplePlaying(s));
}

// With sound at 62, "a.ogg" gets 0.5 x 62 = 31 percent, or -2300, and "b.ogg", which has no row,
// gets the full 62, or -1266. ApplyVolumes differs from SetVolumes only in taking the music
// percent from the settings, here 50.
TEST_F(SoundSystemTest, SetVolumesMusicFromArgumentSamplesFromSettings) {
    h.WriteResource("sound\\volumes.xml", "<Sample file=\"a.ogg\" volume=\"0.5\"/>");
    h.WriteResource("sound\\a.ogg", MakeOggTone(2, 44100, 0.05));
    h.WriteResource("sound\\b.ogg", MakeOggTone(1, 22050, 0.05));
    g_settings->soundVol = 62;
    g_settings->musicVol = 50;
    StartSound();
    ASSERT_NE(sound.GetSample("a.ogg"), nullptr);
    ASSERT_NE(sound.GetSample("b.ogg"), nullptr);

    sound.SetVolumes(1);
    ExpectVolumePair(h.audio.Record(Stream), -3300);
    ExpectVolumePair(h.audio.Record(1), -2300);
    ExpectVolumePair(h.audio.Record(2), -1266);
    sound.ApplyVolumes();
    ExpectVolumePair(h.audio.Record(Stream), -1666);

    sound.SetStreamVolume(99, 0);  // the sound percent does not count
    EXPECT_EQ(h.audio.Record(Stream).volumeCalls.back(), -33);
    // The samples keep their volume although 0 was passed for sound.
    ExpectVolumePair(h.audio.Record(1), -2300);
}

// The player's "Settings.dat" drives both volumes.
TEST_F(SoundSystemTest, VolumesFollowSettingsFile) {
    h.folders.user.Write("Settings.dat", "[Audio]\nSoundVol=40\nMusicVol=30\n");
    // The settings are loaded before Init, which gives the stream its first volume from them.
    ASSERT_TRUE(g_settings->Load());
    h.WriteResource("sound\\volumes.xml", "<Sample file=\"a.ogg\" volume=\"0.5\"/>");
    h.WriteResource("sound\\a.ogg", MakeOggTone(2, 44100, 0.05));
    StartSound();
    ExpectVolumePair(h.audio.Record(Stream), CSoundSystem::PercentToAttenuation(30));
    PlaySample(sound.GetSample("a.ogg"));
    // 0.5 x 40 = 20 percent.
    ExpectVolumePair(h.audio.Record(1), CSoundSystem::PercentToAttenuation(20));

    // The options dialog's way: new volumes reach the stream and every sample at once.
    g_soundSystem = &sound;
    // Sound comes first, then music: the stream goes to 10 percent and the sample to 0.5 x 80 =
    // 40.
    g_settings->SetVolumes(80, 10);
    g_soundSystem = nullptr;
    ExpectVolumePair(h.audio.Record(Stream), CSoundSystem::PercentToAttenuation(10));
    ExpectVolumePair(h.audio.Record(1), CSoundSystem::PercentToAttenuation(40));
}

// No device: Init fails, and afterwards every operation returns at once.
TEST_F(SoundSystemTest, NoDeviceEveryOperationDoesNothing) {
    h.audio.available = false;
    // Sample and music files do exist, so the missing device is the only reason for the null
    // results and the silence.
    h.WriteResource("sound\\s.ogg", MakeOggTone(2, 44100, 0.05));
    h.WriteResource("music\\Quillmoor2Menu.ogg", MakeOggTone(2, 44100, 0.5));
    EXPECT_FALSE(sound.Init());
    EXPECT_FALSE(sound.initialised);
    EXPECT_EQ(sound.GetSample("s.ogg"), nullptr);
    EXPECT_FALSE(sound.LoadSample("s.ogg"));
    PlaySample(sound.GetSample("s.ogg"), 300, 1.0);
    sound.SetVolumes(50);
    sound.ApplyVolumes();
    sound.SetStreamVolume(50, 50);
    sound.QueueMusicVolume();
    sound.SetMusic(1, 1000);
    sound.Update(0.016);
    // A second music change after an Update would need a fade if music were running; here the
    // state stays 0 and no music thread appears.
    sound.SetMusic(2, 1000);
    sound.Update(0.016);
    EXPECT_EQ(sound.musicState, 0);
    EXPECT_FALSE(sound.musicThreadExists);
    EXPECT_TRUE(sound.playlist.empty());
    EXPECT_EQ(h.audio.BufferCount(), 0u);
    sound.Shutdown();
    // Shutdown must be harmless after a failed Init and when called twice.
    sound.Shutdown();
}

// The streaming buffer cannot be made: the same silent run, and the device is closed again.
TEST_F(SoundSystemTest, StreamFailureLeavesNoDevice) {
    // The stream is the first buffer Init asks for, so allowing none makes exactly that one fail
    // while the device itself is available.
    h.audio.buffersBeforeFailure = 0;
    EXPECT_FALSE(sound.Init());
    EXPECT_FALSE(h.audio.IsOpen());
    EXPECT_EQ(sound.GetSample("s.ogg"), nullptr);
    sound.SetMusic(1, 1000);
    sound.Update(0.016);
    EXPECT_EQ(sound.musicState, 0);
}
