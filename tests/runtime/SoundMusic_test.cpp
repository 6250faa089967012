#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/hge.h"
#include "platform/Audio.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Settings.h"
#include "runtime/SoundSystem.h"
#include "runtime/VorbisReader.h"
#include "support/OggFixtures.h"

namespace {

const char* const Match3Names[] = {
    "music\\Quillmoor2M3-SorrelinM3-1.ogg", "music\\Quillmoor2M3-SorrelinM3-2.ogg",
    "music\\Quillmoor2M3-SorrelinM3-3.ogg", "music\\Quillmoor2M3-SorrelinM3-4.ogg",
    "music\\Quillmoor2M3-SorrelinM3-5.ogg", "music\\Quillmoor2M3-SorrelinM3-6.ogg",
};
constexpr const char* MenuName = "music\\Quillmoor2Menu.ogg";
constexpr const char* SilenceName = "music\\silence.ogg";
constexpr size_t Stream = 0;

// The bytes of one section of the streaming buffer, as 16-bit samples.
std::vector<int16_t> ReadSection(plat::IAudioBuffer* stream, int section) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    std::vector<int16_t> pcm;
    if (!stream->Lock(section * CSoundSystem::StreamSectionBytes, CSoundSystem::StreamSectionBytes, &p1, &n1, &p2, &n2, 0)) {
        return pcm;
    }
    pcm.resize(n1 / 2);
    std::memcpy(pcm.data(), p1, n1);
    stream->Unlock(p1, n1, p2, n2);
    return pcm;
}

class MusicTest : public ::testing::Test {
protected:
    MusicTest() {
        g_hge->Random_Seed(1234);
        g_settings->musicVol = 62;
    }

    void WriteTrack(const char* name, double seconds, double hz = 440.0) {
        h.WriteResource(name, MakeOggTone(2, 44100, seconds, hz));
    }
    void WriteMatch3(const std::vector<int>& musicTracks, bool silence) {
        for (int i : musicTracks) WriteTrack(Match3Names[i], 0.05, 300.0 + 50 * i);
        if (silence) h.WriteResource(SilenceName, MakeOggSilence(0.05));
    }
    int State() {
        std::lock_guard<std::mutex> hold(sound.lock);
        return sound.musicState;
    }

    CSoundHarness h;
    CSoundSystem sound;
};

// The tracks the preparation chooses, in order: each is opened, then dropped so that the next is prepared.
std::vector<int> PreparedOrder(CSoundSystem& s, int count) {
    std::vector<int> order;
    s.nextTrack = s.playlist.size() >= 2 ? s.DrawMusicTrack() : 0;
    for (int i = 0; i < count; ++i) {
        const int track = s.nextTrack;
        EXPECT_TRUE(s.PrepareNextTrack()) << "track " << track;
        order.push_back(track);
        if (s.next) s.next->Clear();
        s.next = nullptr;
    }
    return order;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The state machine
// ---------------------------------------------------------------------------------------------------------

TEST_F(MusicTest, SetMusicAndUpdateStateMachine) {
    WriteTrack(MenuName, 0.05);
    struct Row {
        const char* name;
        int state, current, pending;
        bool threadEnded;
        std::function<void(CSoundSystem&)> call;
        int expectState, expectCurrent, expectPending;
        uint32_t expectNextFade;
        bool expectFadeStarted;
    };
    auto setMusic = [](int type, uint32_t fade) { return [=](CSoundSystem& s) { s.SetMusic(type, fade); }; };
    auto update = [](CSoundSystem& s) { s.Update(0.016); };
    const Row rows[] = {
        {"idle: the menu starts at once", 0, -1, -1, false, setMusic(1, 1000), 3, 1, -1, 1500, true},
        {"idle: silence builds nothing", 0, -1, -1, false, setMusic(0, 1000), 0, 0, -1, 1500, false},
        {"idle: a playlist without files stays idle", 0, -1, -1, false, setMusic(3, 1000), 0, 3, -1, 1500, true},
        {"idle: the same type again", 0, 1, -1, false, setMusic(1, 1000), 0, 1, -1, 1500, false},
        {"playing: the same type", 1, 1, -1, false, setMusic(1, 1000), 1, 1, -1, 1500, false},
        {"playing: another type fades out", 1, 1, -1, false, setMusic(2, 1000), 2, 1, 2, 1000, true},
        {"fading in: another type fades out", 3, 1, -1, false, setMusic(2, 700), 2, 1, 2, 700, true},
        {"playing: silence fades out", 1, 2, -1, false, setMusic(0, 1000), 2, 2, 0, 1000, true},
        {"fading out: a new waiting type", 2, 1, 2, false, setMusic(3, 500), 2, 1, 3, 1500, false},
        {"fading out: the waiting type again", 2, 1, 2, false, setMusic(2, 500), 2, 1, 2, 1500, false},
        {"fading out: back to the current type", 2, 1, 2, false, setMusic(1, 500), 2, 1, 1, 1500, false},
        {"ended: the waiting type again", 4, 1, 2, false, setMusic(2, 500), 4, 1, 2, 1500, false},
        {"ended: a new waiting type", 4, 1, 2, false, setMusic(3, 800), 4, 1, 3, 800, false},
        {"update idle: the waiting type starts", 0, -1, 1, false, update, 3, 1, -1, 1500, true},
        {"update idle: a waiting silence starts nothing", 0, -1, 0, false, update, 0, -1, 0, 1500, false},
        {"update ended: the thread is joined", 4, 1, 2, true, update, 0, -1, 2, 1500, false},
        {"update ended: the thread is still running", 4, 1, 2, false, update, 4, 1, 2, 1500, false},
        {"update playing: nothing", 1, 1, -1, false, update, 1, 1, -1, 1500, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CSoundSystem s;
        s.manualMusicThread = true;
        ASSERT_TRUE(s.Init());
        s.musicState = r.state;
        s.currentType = r.current;
        s.pendingType = r.pending;
        s.musicThreadExists = r.state != 0;
        s.musicThreadEnded = r.threadEnded;
        r.call(s);
        EXPECT_EQ(s.musicState, r.expectState);
        EXPECT_EQ(s.currentType, r.expectCurrent);
        EXPECT_EQ(s.pendingType, r.expectPending);
        EXPECT_EQ(s.nextFadeDuration, r.expectNextFade);
        EXPECT_EQ(s.fadeStart, r.expectFadeStarted);
        EXPECT_EQ(s.musicThreadExists, s.musicState != 0);
        s.Shutdown();
    }
}

TEST_F(MusicTest, FadeFieldsOfStartAndFadeOut) {
    WriteTrack(MenuName, 0.05);
    sound.manualMusicThread = true;
    ASSERT_TRUE(sound.Init());
    sound.SetMusic(1, 1000);
    EXPECT_EQ(sound.fadeFrom, -10000);
    EXPECT_EQ(sound.fadeTo, -1266);
    EXPECT_EQ(sound.fadeDelta, 8734);
    EXPECT_EQ(sound.fadeDuration, 1500u);  // a fade-in always lasts 1.5 s
    EXPECT_EQ(h.audio.Record(Stream).volumeCalls.back(), -10000);
    ASSERT_EQ(sound.playlist.size(), 1u);

    // Interrupting the fade-in: the fade-out starts from the full settings volume.
    sound.SetMusic(2, 400);
    EXPECT_EQ(sound.fadeFrom, -1266);
    EXPECT_EQ(sound.fadeTo, -10000);
    EXPECT_EQ(sound.fadeDelta, -8734);
    EXPECT_EQ(sound.fadeDuration, 400u);
}

TEST_F(MusicTest, FadeRamp) {
    ASSERT_TRUE(sound.Init());
    struct Row {
        double from, to;
        uint32_t start, duration, now;
        int volume;
        bool done;
    };
    const Row rows[] = {
        {-10000, -1266, 1000, 1500, 1000, -9999, false},
        {-10000, -1266, 1000, 1500, 1750, -5632, false},
        {-10000, -1266, 1000, 1500, 2499, -1271, false},
        {-10000, -1266, 1000, 1500, 2500, -1265, true},
        {-10000, -1266, 1000, 1500, 9000, -1265, true},
        {-10000, -1266, 0xFFFFFF00u, 1500, 0x100, -7018, false},  // the tick count wrapped
        {-1266, -10000, 0, 1000, 500, -5632, false},
        {-1266, -10000, 0, 1000, 1000, -9999, true},
        {0, -10000, 0, 0, 0, -9999, true},  // no time at all: at the end at once
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.now);
        sound.fadeFrom = r.from;
        sound.fadeTo = r.to;
        sound.fadeDelta = r.to - r.from;
        sound.fadeStartTick = r.start;
        sound.fadeDuration = r.duration;
        EXPECT_EQ(sound.FadeRamp(r.now), r.done);
        EXPECT_EQ(h.audio.Record(Stream).volumeCalls.back(), r.volume);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Track order
// ---------------------------------------------------------------------------------------------------------

TEST(MusicOrder, TrackOrderWithASeededGenerator) {
    struct Case {
        const char* name;
        std::vector<int> files;  // which of the six match-3 tracks exist
        bool silence;
    };
    const Case cases[] = {
        {"all six and silence", {0, 1, 2, 3, 4, 5}, true},
        {"one music track and silence", {3}, true},
        {"two music tracks and silence", {1, 4}, true},
        {"three music tracks and silence", {0, 2, 5}, true},
        {"two music tracks, no silence", {0, 5}, false},
        {"three music tracks, no silence", {1, 2, 3}, false},
        {"only silence", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoundHarness local;  // a program folder of this case's files only
        for (int i : c.files) local.WriteResource(Match3Names[i], MakeOggTone(2, 44100, 0.05));
        if (c.silence) local.WriteResource(SilenceName, MakeOggSilence(0.05));
        g_hge->Random_Seed(99);
        CSoundSystem s;
        ASSERT_TRUE(s.Init());
        s.BuildPlaylist(2);
        const int music = static_cast<int>(c.files.size());
        ASSERT_EQ(static_cast<int>(s.playlist.size()), music + (c.silence ? 1 : 0));
        EXPECT_EQ(s.silenceTrack, c.silence ? music : -1);

        const std::vector<int> order = PreparedOrder(s, 120);
        std::vector<int> musicPlayed;
        int silenceRun = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            const int t = order[i];
            ASSERT_GE(t, 0);
            ASSERT_LT(t, static_cast<int>(s.playlist.size()));
            if (t == s.silenceTrack && music > 0) {
                ++silenceRun;
                continue;
            }
            if (music == 0) continue;
            if (!musicPlayed.empty()) {
                // Four to six silences between music tracks, none without a silence track.
                if (c.silence) {
                    EXPECT_GE(silenceRun, 4) << "at " << i;
                    EXPECT_LE(silenceRun, 6) << "at " << i;
                } else {
                    EXPECT_EQ(silenceRun, 0);
                }
                const size_t n = musicPlayed.size();
                if (music >= 2) {
                    EXPECT_NE(t, musicPlayed[n - 1]) << "at " << i;
                }
                if (music >= 3 && n >= 2) {
                    EXPECT_NE(t, musicPlayed[n - 2]) << "at " << i;
                }
            }
            silenceRun = 0;
            musicPlayed.push_back(t);
        }
        EXPECT_GE(musicPlayed.size(), music > 0 ? 10u : 0u);

        // The same seed gives the same order.
        g_hge->Random_Seed(99);
        s.lastTrack = -1;
        s.previousTrack = -1;
        s.silenceCount = 0;
        EXPECT_EQ(PreparedOrder(s, 120), order);
        s.Shutdown();
    }
}

// A track of another rate or mono is converted as it streams: the section holds it at its own pitch and
// length, on both channels.
TEST_F(MusicTest, TracksOfOtherFormatsAreConvertedWhileStreaming) {
    const struct {
        int channels, rate;
    } cases[] = {{1, 22050}, {2, 48000}, {1, 44100}, {2, 44100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " x " << c.rate);
        CSoundSystem local;
        local.ClearPlaylist();
        h.WriteResource(MenuName, MakeOggTone(c.channels, c.rate, 0.3, 660.0));
        ASSERT_TRUE(local.Init());
        local.BuildPlaylist(1);
        ASSERT_EQ(local.playlist.size(), 1u);
        ASSERT_TRUE(local.PrepareNextTrack());
        local.SwapDecoders();
        ASSERT_NE(local.current, nullptr);
        ASSERT_TRUE(local.FillSection(0));
        const std::vector<int16_t> s0 = ReadSection(local.stream, 0);
        const size_t end = 13230;  // 0.3 s of device frames
        EXPECT_NEAR(ToneFrequency(s0, 0, 500, end - 500), 660.0, 5.0);
        EXPECT_NEAR(ToneFrequency(s0, 1, 500, end - 500), 660.0, 5.0);
        EXPECT_GT(PeakOf(s0, 2 * (end - 400), 2 * (end - 100)), 8000);
        EXPECT_LT(PeakOf(s0, 2 * (end + 300)), 100);
        local.Shutdown();
    }
}

// A track that claims a rate of a few hertz is refused as a sample of that rate is: converting it would
// turn each packet into hundreds of megabytes. From the lowest rate a sample may have on, a track plays,
// and one section's step leaves the converter holding a few megabytes at most.
TEST_F(MusicTest, ATrackOfATinyClaimedRateIsRefused) {
    const struct {
        uint32_t claimed;
        bool plays;
    } cases[] = {{1, false}, {7, false}, {plat::AUDIO_RATE_MIN - 1, false}, {plat::AUDIO_RATE_MIN, true}, {300, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.claimed << " Hz");
        CSoundSystem local;
        local.ClearPlaylist();
        const std::string track = WithClaimedRate(MakeOggTone(1, 8000, 0.5, 440.0), c.claimed);
        ASSERT_FALSE(track.empty());
        h.WriteResource(MenuName, track);
        ASSERT_TRUE(local.Init());
        local.BuildPlaylist(1);
        EXPECT_EQ(local.PrepareNextTrack(), c.plays);
        local.SwapDecoders();
        if (c.plays) {
            ASSERT_NE(local.current, nullptr);
            EXPECT_EQ(local.current->rate, static_cast<long>(c.claimed));
            for (int section = 0; section < 3; ++section) {
                ASSERT_TRUE(local.FillSection(section % 2));
                EXPECT_LT(local.current ? local.current->converter.Available() : 0, 8 << 20);
            }
        } else {
            EXPECT_EQ(local.current, nullptr);
        }
        local.Shutdown();
    }
}

// Tracks hold their cache entries only while they are in the playlist.
TEST_F(MusicTest, ClearingThePlaylistGivesTheTracksBackToTheCache) {
    WriteMatch3({0, 1, 2}, true);
    WriteTrack(MenuName, 0.05);
    // Whether the cache holds the file now (a lookup of the cache counts as a holder, so it gives it back).
    auto cached = [](const char* name) {
        CResourceFile* file = g_resources->GetFile(name, true);
        if (file) g_resources->ReleaseFile(file);
        return file != nullptr;
    };
    ASSERT_TRUE(sound.Init());
    sound.BuildPlaylist(2);
    ASSERT_EQ(sound.playlist.size(), 4u);
    EXPECT_TRUE(cached(Match3Names[0]));
    sound.BuildPlaylist(2);  // rebuilt: the old records give theirs back first
    sound.BuildPlaylist(1);
    EXPECT_FALSE(cached(Match3Names[0]));
    EXPECT_FALSE(cached(SilenceName));
    EXPECT_TRUE(cached(MenuName));
    sound.Shutdown();
    EXPECT_FALSE(cached(MenuName));
}

// A volume queued (focus regained) and then overtaken by an explicit one must not apply afterwards.
TEST_F(MusicTest, SettingTheVolumesDropsTheQueuedOne) {
    WriteTrack(MenuName, 3.0);
    sound.manualMusicThread = true;
    ASSERT_TRUE(sound.Init());
    sound.SetMusic(1, 1000);
    sound.MusicBegin();
    EXPECT_TRUE(sound.MusicStep(1000));
    EXPECT_TRUE(sound.MusicStep(3000));
    ASSERT_EQ(sound.musicState, 1);
    auto lastVolume = [&] { return h.audio.Record(Stream).volumeCalls.back(); };

    g_settings->musicVol = 30;
    sound.QueueMusicVolume();
    sound.SetVolumes(80);
    EXPECT_TRUE(sound.MusicStep(3050));
    EXPECT_EQ(lastVolume(), CSoundSystem::PercentToAttenuation(80));

    sound.QueueMusicVolume();
    sound.SetStreamVolume(90, 50);
    EXPECT_TRUE(sound.MusicStep(3100));
    EXPECT_EQ(lastVolume(), CSoundSystem::PercentToAttenuation(90));

    sound.QueueMusicVolume();  // with nothing after it, the queued volume applies
    EXPECT_TRUE(sound.MusicStep(3150));
    EXPECT_EQ(lastVolume(), CSoundSystem::PercentToAttenuation(30));
    sound.SetMusic(0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Section filling
// ---------------------------------------------------------------------------------------------------------

// Track a (0.3 s) ends inside section 0, which is then silent to its end; track b (0.8 s) starts with
// section 1, fills it whole and ends 0.3 s into section 2.
TEST_F(MusicTest, SectionFillingAcrossTwoTracks) {
    h.WriteResource("music\\a.ogg", MakeOggTone(2, 44100, 0.3, 440.0));
    h.WriteResource("music\\b.ogg", MakeOggTone(2, 44100, 0.8, 660.0));
    ASSERT_TRUE(sound.Init());
    ASSERT_TRUE(sound.LoadTrack("music\\a.ogg"));
    ASSERT_TRUE(sound.LoadTrack("music\\b.ogg"));
    EXPECT_EQ(sound.silenceTrack, -1);
    sound.nextTrack = 0;
    ASSERT_TRUE(sound.PrepareNextTrack());
    sound.SwapDecoders();
    CVorbisReader* a = sound.current;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sound.nextTrack, 1);
    ASSERT_TRUE(sound.PrepareNextTrack());
    CVorbisReader* b = sound.next;
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);

    const size_t aEnd = 13230 * 2;  // 0.3 s of stereo samples
    ASSERT_TRUE(sound.FillSection(0));
    std::vector<int16_t> s0 = ReadSection(sound.stream, 0);
    EXPECT_GT(PeakOf(s0, 0, aEnd - 200), 8000);
    EXPECT_EQ(PeakOf(s0, aEnd), 0);
    EXPECT_EQ(sound.current, b);  // a ended: b took its place
    EXPECT_EQ(sound.next, nullptr);
    EXPECT_FALSE(a->open);

    ASSERT_TRUE(sound.FillSection(1));
    std::vector<int16_t> s1 = ReadSection(sound.stream, 1);
    EXPECT_GT(PeakOf(s1, 0, 2000), 8000);
    EXPECT_GT(PeakOf(s1, s1.size() - 2000), 8000);
    EXPECT_EQ(sound.current, b);  // still going

    ASSERT_TRUE(sound.FillSection(2));
    std::vector<int16_t> s2 = ReadSection(sound.stream, 2);
    EXPECT_GT(PeakOf(s2, 0, aEnd - 200), 8000);
    EXPECT_EQ(PeakOf(s2, aEnd), 0);
    EXPECT_EQ(sound.current, nullptr);  // nothing was prepared after b

    ASSERT_TRUE(sound.FillSection(0));
    EXPECT_EQ(PeakOf(ReadSection(sound.stream, 0)), 0);  // no decoder: a silent section
}

// A track whose chained second part is 22050 Hz would play at twice its speed: the track ends where the
// other format begins.
TEST_F(MusicTest, ChainedTrackEndsWhereTheFormatChanges) {
    h.WriteResource("music\\c.ogg", MakeOggTone(2, 44100, 0.3, 440.0, 0.5, 1) + MakeOggTone(2, 22050, 0.3, 660.0, 0.5, 2));
    ASSERT_TRUE(sound.Init());
    ASSERT_TRUE(sound.LoadTrack("music\\c.ogg"));
    ASSERT_TRUE(sound.PrepareNextTrack());
    sound.SwapDecoders();
    ASSERT_NE(sound.current, nullptr);
    ASSERT_TRUE(sound.FillSection(0));
    const std::vector<int16_t> s0 = ReadSection(sound.stream, 0);
    const size_t end = 13230 * 2;
    EXPECT_GT(PeakOf(s0, 0, end - 200), 8000);
    EXPECT_EQ(PeakOf(s0, end), 0);
}

// ---------------------------------------------------------------------------------------------------------
// The thread's loop, step by step on a fake clock and the headless buffer
// ---------------------------------------------------------------------------------------------------------

TEST_F(MusicTest, LoopStepsFadeRefillAndEnd) {
    WriteTrack(MenuName, 3.0);
    sound.manualMusicThread = true;
    ASSERT_TRUE(sound.Init());
    sound.SetMusic(1, 1000);
    ASSERT_EQ(sound.musicState, 3);

    sound.MusicBegin();
    auto rec = [&] { return h.audio.Record(Stream); };
    EXPECT_EQ(rec().locks, 3);  // the three sections
    EXPECT_EQ(rec().positionCalls.back(), 0u);
    EXPECT_EQ(rec().loopingPlays, 1);
    EXPECT_NE(sound.current, nullptr);
    EXPECT_NE(sound.next, nullptr);  // the single track, opened again for its repetition

    // Fade-in: the first wake-up takes the start time, the later ones ramp.
    EXPECT_TRUE(sound.MusicStep(1000));
    EXPECT_FALSE(sound.fadeStart);
    EXPECT_EQ(sound.fadeStartTick, 1000u);
    sound.QueueMusicVolume();  // focus regained during the fade-in: waits for its end
    EXPECT_TRUE(sound.MusicStep(1750));
    EXPECT_EQ(rec().volumeCalls.back(), -5632);
    EXPECT_TRUE(sound.pendingVolumeSet);
    EXPECT_TRUE(sound.MusicStep(2500));
    EXPECT_EQ(sound.musicState, 1);
    EXPECT_EQ(rec().volumeCalls.back(), -1265);
    EXPECT_TRUE(sound.MusicStep(2550));
    EXPECT_FALSE(sound.pendingVolumeSet);
    EXPECT_EQ(rec().volumeCalls.back(), -1266);

    // Refills follow the play cursor out of each section, round the loop.
    h.audio.Render(22050 + 100);
    EXPECT_TRUE(sound.MusicStep(2600));
    EXPECT_EQ(rec().locks, 4);
    EXPECT_EQ(sound.currentSection, 1);
    EXPECT_GT(PeakOf(h.audio.output), 1000);  // the track is heard
    h.audio.Render(44100);
    EXPECT_TRUE(sound.MusicStep(2650));
    EXPECT_EQ(rec().locks, 6);
    EXPECT_EQ(sound.currentSection, 0);
    EXPECT_TRUE(sound.MusicStep(2700));
    EXPECT_EQ(rec().locks, 6);

    // Fade-out to another type, then the loop ends in state 4.
    sound.SetMusic(2, 1000);
    EXPECT_EQ(sound.musicState, 2);
    EXPECT_TRUE(sound.MusicStep(3000));
    EXPECT_TRUE(sound.MusicStep(3500));
    EXPECT_EQ(rec().volumeCalls.back(), -5632);
    EXPECT_FALSE(sound.MusicStep(4000));
    EXPECT_EQ(sound.musicState, 4);
    sound.MusicEnd();
    EXPECT_EQ(rec().stops, 1);
    EXPECT_FALSE(sound.decoderA->open);
    EXPECT_FALSE(sound.decoderB->open);
    EXPECT_EQ(sound.current, nullptr);

    // Update joins only once the thread says it has ended, and the waiting type starts a frame later.
    sound.Update(0.016);
    EXPECT_EQ(sound.musicState, 4);
    sound.musicThreadEnded = true;
    sound.Update(0.016);
    EXPECT_EQ(sound.musicState, 0);
    EXPECT_EQ(sound.currentType, -1);
    EXPECT_EQ(sound.pendingType, 2);
    WriteMatch3({0, 1, 2}, true);
    sound.Update(0.016);
    EXPECT_EQ(sound.musicState, 3);
    EXPECT_EQ(sound.currentType, 2);
    EXPECT_EQ(sound.playlist.size(), 4u);

    // A new run starts from the buffer's beginning, wherever the last one stopped.
    uint32_t play = 0, write = 0;
    sound.stream->GetCurrentPosition(&play, &write);
    EXPECT_NE(play, 0u);
    sound.MusicBegin();
    sound.stream->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
}

// ---------------------------------------------------------------------------------------------------------
// The real thread
// ---------------------------------------------------------------------------------------------------------

// Start, fade-in, a change of type with its fade-out, the join, the waiting type's start; then an exit
// through the stop event, which also leaves in state 4; then shut-down.
TEST_F(MusicTest, RealThreadRun) {
    WriteTrack(MenuName, 3.0);
    WriteMatch3({0, 1, 2}, true);
    ASSERT_TRUE(sound.Init());

    // Runs frames (rendering the device as it goes) until done() or maxFrames have run. The music thread
    // wakes every 50 ms: the bound is generous so a busy machine does not fail the run.
    auto runUntil = [&](const std::function<bool()>& done, int maxFrames) {
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            h.audio.Render(441);
            sound.Update(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };

    sound.SetMusic(1, 300);
    EXPECT_EQ(State(), 3);
    EXPECT_TRUE(sound.musicThread.joinable());
    ASSERT_TRUE(runUntil([&] { return State() == 1; }, 6000));
    const size_t faded = h.audio.output.size();
    runUntil([] { return false; }, 20);
    EXPECT_GT(PeakOf(h.audio.output, faded), 2000);  // the menu track at the settings' volume

    sound.SetMusic(2, 300);
    EXPECT_EQ(State(), 2);
    ASSERT_TRUE(runUntil([&] { return State() == 0; }, 6000));
    EXPECT_FALSE(sound.musicThreadExists);
    EXPECT_FALSE(sound.musicThread.joinable());
    EXPECT_EQ(sound.currentType, -1);
    EXPECT_EQ(sound.pendingType, 2);
    EXPECT_EQ(h.audio.Record(Stream).stops, 1);

    sound.Update(0.01);  // the frame after the join
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(sound.currentType, 2);
    EXPECT_TRUE(sound.musicThread.joinable());

    // Stopped by the event (no frames meanwhile), the thread too leaves in state 4 and Update joins it.
    sound.stopEvent.Set();
    for (int i = 0; i < 6000 && !sound.musicThreadEnded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(sound.musicThreadEnded);
    EXPECT_EQ(State(), 4);
    sound.Update(0.01);
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(sound.musicThread.joinable());

    sound.SetMusic(1, 300);
    EXPECT_EQ(State(), 3);
    sound.Shutdown();
    EXPECT_EQ(sound.musicState, 0);
    EXPECT_FALSE(sound.musicThreadExists);
    EXPECT_FALSE(sound.musicThread.joinable());
}

// Shut-down while music plays: the thread is stopped and joined, nothing is left.
TEST_F(MusicTest, ShutdownStopsAPlayingThread) {
    WriteTrack(MenuName, 1.0);
    ASSERT_TRUE(sound.Init());
    sound.SetMusic(1, 1000);
    ASSERT_TRUE(sound.musicThread.joinable());
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    sound.Shutdown();
    EXPECT_FALSE(sound.musicThread.joinable());
    EXPECT_EQ(sound.musicState, 0);
    EXPECT_TRUE(h.audio.Record(Stream).released);
}
