// SoundSystemMusic.cpp: the music half of CSoundSystem: playlists, the per-frame state machine, the
// fades, and the music thread that decodes the tracks into the streaming buffer's three sections.
#include <chrono>
#include <cstring>
#include <iterator>
#include <random>
#include <system_error>

#include "engine/hge.h"
#include "platform/Audio.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/SoundSystem.h"
#include "runtime/VorbisReader.h"

namespace {

const char* const MenuTracks[] = {"music\\Quillmoor2Menu.ogg"};
const char* const Match3Tracks[] = {
    "music\\Quillmoor2M3-SorrelinM3-1.ogg", "music\\Quillmoor2M3-SorrelinM3-2.ogg",
    "music\\Quillmoor2M3-SorrelinM3-3.ogg", "music\\Quillmoor2M3-SorrelinM3-4.ogg",
    "music\\Quillmoor2M3-SorrelinM3-5.ogg", "music\\Quillmoor2M3-SorrelinM3-6.ogg",
    "music\\silence.ogg",
};
const char* const ModeTracks[] = {"music\\Quillmoor2_SHOG.ogg"};

constexpr const char* SilenceFile = "silence.ogg";

// The file name after the last folder separator.
const char* FilePart(const char* name) {
    const char* slash = std::strrchr(name, '\\');
    return slash ? slash + 1 : name;
}

// The engine's generator, which is safe on this thread; a private one when there is no engine, so that a
// draw with exclusions can still end.
int RandomInt(int min, int max) {
    if (g_hge) return g_hge->Random_Int(min, max);
    thread_local std::minstd_rand fallback;
    return std::uniform_int_distribution<int>(min, max)(fallback);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Main thread: choosing the music
// ---------------------------------------------------------------------------------------------------------

void CSoundSystem::SetMusic(int type, uint32_t fadeMs) {
    if (!initialised) return;
    std::lock_guard<std::mutex> hold(lock);
    // Once a fade-out runs (or has ended), the type that counts is the one waiting for it.
    const bool waiting = musicState == MUSIC_FADING_OUT || musicState == MUSIC_ENDED;
    if (type == (waiting ? pendingType : currentType)) return;
    pendingType = type;
    switch (musicState) {
    case MUSIC_IDLE:
        currentType = type;
        pendingType = -1;
        BuildPlaylist(type);
        if (currentType > 0) StartMusic();
        break;
    case MUSIC_PLAYING:
    case MUSIC_FADING_IN:
        nextFadeDuration = fadeMs;
        StartFadeOut();
        break;
    case MUSIC_ENDED:
        nextFadeDuration = fadeMs;
        break;
    default:
        break;
    }
}

void CSoundSystem::Update(double dt) {
    if (!initialised) return;
    std::lock_guard<std::mutex> hold(lock);
    if (musicState == MUSIC_IDLE && pendingType > 0) {
        BuildPlaylist(pendingType);
        currentType = pendingType;
        pendingType = -1;
        StartMusic();
    }
    // The thread sets its flag as its very last act, so the join cannot wait.
    if (musicState == MUSIC_ENDED && musicThreadExists && musicThreadEnded.load(std::memory_order_acquire)) {
        if (musicThread.joinable()) musicThread.join();
        musicThreadExists = false;
        musicThreadEnded = false;
        currentType = -1;
        musicState = MUSIC_IDLE;
        stopEvent.Reset();
    }
}

void CSoundSystem::StartMusic() {
    if (currentType <= 0 || musicState != MUSIC_IDLE || !stream) return;
    fadeFrom = -10000;
    fadeTo = PercentToAttenuation(MusicVolumeSetting());
    fadeDelta = fadeTo - fadeFrom;
    fadeStart = true;
    fadeStartTick = TickCount();
    fadeDuration = FadeInMs;
    stream->SetVolume(-10000);
    if (StartMusicThread()) musicState = MUSIC_FADING_IN;
}

bool CSoundSystem::StartMusicThread() {
    if (!stream || musicState != MUSIC_IDLE || playlist.empty() || musicThreadExists) return false;
    musicThreadEnded = false;
    if (!manualMusicThread) {
        try {
            musicThread = std::thread(&CSoundSystem::MusicThreadProc, this);
        } catch (const std::system_error&) {
            return false;
        }
    }
    musicThreadExists = true;
    return true;
}

void CSoundSystem::StartFadeOut() {
    if (musicState != MUSIC_PLAYING && musicState != MUSIC_FADING_OUT && musicState != MUSIC_FADING_IN) return;
    // From the full settings volume, even when a fade-in had not got there yet.
    fadeFrom = PercentToAttenuation(MusicVolumeSetting());
    fadeTo = -10000;
    fadeDelta = fadeTo - fadeFrom;
    fadeStart = true;
    fadeStartTick = TickCount();
    musicState = MUSIC_FADING_OUT;
    fadeDuration = nextFadeDuration;
}

// ---------------------------------------------------------------------------------------------------------
// Playlists (main thread, only while no music thread exists)
// ---------------------------------------------------------------------------------------------------------

void CSoundSystem::BuildPlaylist(int type) {
    if (musicThreadExists || musicState != MUSIC_IDLE) return;
    ClearPlaylist();
    const char* const* tracks = nullptr;
    size_t count = 0;
    switch (type) {
    case 1:
        tracks = MenuTracks;
        count = std::size(MenuTracks);
        break;
    case 2:
        tracks = Match3Tracks;
        count = std::size(Match3Tracks);
        break;
    case 3:
        tracks = ModeTracks;
        count = std::size(ModeTracks);
        break;
    default:
        break;
    }
    for (size_t i = 0; i < count; ++i) LoadTrack(tracks[i]);
    currentType = type;
}

bool CSoundSystem::LoadTrack(const char* name) {
    if (!name || !g_resources) return false;
    // The track holds the cache's bytes until ClearPlaylist gives them back.
    CResourceFile* file = g_resources->GetFile(name);
    if (file && !file->data) {
        g_resources->ReleaseFile(file);
        file = nullptr;
    }
    if (!file) return false;
    if (std::strcmp(FilePart(name), SilenceFile) == 0) silenceTrack = static_cast<int>(playlist.size());
    playlist.push_back(CMusicTrack{name, file});
    return true;
}

void CSoundSystem::ClearPlaylist() {
    // Each track holds a reference of its own: the cache frees the bytes once no playlist uses them.
    for (CMusicTrack& track : playlist) {
        if (g_resources && track.file) g_resources->ReleaseFile(track.file);
    }
    playlist.clear();
    silenceTrack = -1;
}

// ---------------------------------------------------------------------------------------------------------
// The music thread
// ---------------------------------------------------------------------------------------------------------

void CSoundSystem::MusicThreadProc(CSoundSystem* self) {
    self->MusicLoop();
    self->musicThreadEnded.store(true, std::memory_order_release);
}

void CSoundSystem::MusicLoop() {
    MusicBegin();
    while (MusicStep(TickCount())) {
        if (stopEvent.WaitFor(MusicWaitMs)) break;
    }
    MusicEnd();
}

void CSoundSystem::MusicBegin() {
    nextTrack = playlist.size() >= 2 ? DrawMusicTrack() : 0;
    silenceCount = 0;
    current = nullptr;
    next = nullptr;
    if (PrepareNextTrack()) {
        SwapDecoders();
        PrepareNextTrack();
    }
    currentSection = 0;
    for (int section = 0; section < StreamSections; ++section) FillSection(section);
    // The last run stopped wherever it was; this one starts with section 0.
    stream->SetCurrentPosition(0);
    stream->Play(true);
}

bool CSoundSystem::MusicStep(uint32_t nowMs) {
    {
        std::lock_guard<std::mutex> hold(lock);
        if (musicState == MUSIC_FADING_IN) {
            if (fadeStart) {
                fadeStartTick = nowMs;
                fadeStart = false;
            } else if (FadeRamp(nowMs)) {
                musicState = MUSIC_PLAYING;
            }
        } else if (musicState == MUSIC_FADING_OUT) {
            if (fadeStart) {
                fadeStartTick = nowMs;
                fadeStart = false;
            } else if (FadeRamp(nowMs)) {
                musicState = MUSIC_ENDED;
                return false;
            }
        } else if (pendingVolumeSet) {
            stream->SetVolume(pendingVolume);
            pendingVolumeSet = false;
        }
    }

    uint32_t play = 0, write = 0;
    stream->GetCurrentPosition(&play, &write);
    const int playing = static_cast<int>(play / StreamSectionBytes) % StreamSections;
    while (currentSection != playing) {
        FillSection(currentSection);
        currentSection = (currentSection + 1) % StreamSections;
    }
    PrepareNextTrack();
    return true;
}

void CSoundSystem::MusicEnd() {
    if (decoderA->open) decoderA->Clear();
    if (decoderB->open) decoderB->Clear();
    current = nullptr;
    next = nullptr;
    stream->Stop();
    // Every way out ends in state 4, so Update (or the shut-down) always knows the thread is done.
    std::lock_guard<std::mutex> hold(lock);
    musicState = MUSIC_ENDED;
}

bool CSoundSystem::FadeRamp(uint32_t nowMs) {
    const uint32_t elapsed = nowMs - fadeStartTick;
    if (elapsed < fadeDuration) {
        const double v = fadeFrom + fadeDelta * elapsed / fadeDuration + 0.5;
        stream->SetVolume(static_cast<int>(v));
        return false;
    }
    stream->SetVolume(static_cast<int>(fadeTo + 0.5));
    return true;
}

bool CSoundSystem::FillSection(int section) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    if (!stream->Lock(static_cast<uint32_t>(section) * StreamSectionBytes, StreamSectionBytes, &part1, &bytes1, &part2,
                      &bytes2, 0)) {
        return false;
    }
    auto* out = static_cast<uint8_t*>(part1);
    uint32_t filled = 0;
    if (current && !current->ended) {
        while (filled < bytes1) {
            const long got = current->ReadForDevice(out + filled, static_cast<int>(bytes1 - filled));
            if (got <= 0) {
                current->ended = true;
                break;
            }
            filled += static_cast<uint32_t>(got);
        }
    }
    // A track ends on silence to the end of its section; the next one starts with the next section.
    std::memset(out + filled, 0, bytes1 - filled);
    if (part2) std::memset(part2, 0, bytes2);
    stream->Unlock(part1, bytes1, part2, bytes2);
    SwapDecoders();
    return true;
}

void CSoundSystem::SwapDecoders() {
    if (current && !current->ended) return;
    if (current && current->open) current->Clear();
    current = next;
    next = nullptr;
}

bool CSoundSystem::PrepareNextTrack() {
    if (next || playlist.empty()) return false;
    const int count = static_cast<int>(playlist.size());
    if (nextTrack < 0 || nextTrack >= count) nextTrack = 0;

    CVorbisReader* decoder = current == decoderA.get() ? decoderB.get() : decoderA.get();
    const CMusicTrack& track = playlist[static_cast<size_t>(nextTrack)];
    bool ok = OpenDecoder(*decoder, track.file->data, track.file->size);
    // A rate the sample buffers refuse is refused here too: a track claiming a few hertz would make the
    // converter turn each packet of it into hundreds of megabytes of device frames.
    if (ok && (decoder->rate < plat::AUDIO_RATE_MIN || decoder->rate > plat::AUDIO_RATE_MAX)) {
        decoder->Clear();
        ok = false;
    }
    // The buffer plays 44100 Hz stereo only: a track in another format is converted as it is read.
    if (ok && (decoder->channels != plat::AUDIO_DEVICE_CHANNELS || decoder->rate != plat::AUDIO_DEVICE_RATE) &&
        !decoder->converter.Open(decoder->channels, static_cast<int>(decoder->rate))) {
        decoder->Clear();
        ok = false;
    }
    if (ok) next = decoder;

    // The order moves on whether or not the track opened.
    if (count == 1) {
        nextTrack = 0;
    } else if (nextTrack == silenceTrack) {
        if (--silenceCount <= 0) nextTrack = DrawMusicTrack();
    } else {
        previousTrack = lastTrack;
        lastTrack = nextTrack;
        if (silenceTrack >= 0) {
            silenceCount = RandomInt(4, 6);
            nextTrack = silenceTrack;
        } else {
            nextTrack = DrawMusicTrack();
        }
    }
    return ok;
}

int CSoundSystem::MusicTrackCount() const {
    return static_cast<int>(playlist.size()) - (silenceTrack >= 0 ? 1 : 0);
}

int CSoundSystem::DrawMusicTrack() {
    const int music = MusicTrackCount();
    if (music <= 0) return silenceTrack >= 0 ? silenceTrack : 0;
    // The last two tracks are kept out only where enough others remain, so the draw always ends.
    const bool avoidLast = music >= 2;
    const bool avoidPrevious = music >= 3;
    for (;;) {
        int r = RandomInt(0, music - 1);
        // Draws count music tracks only; the silence track's index is stepped over.
        if (silenceTrack >= 0 && r >= silenceTrack) ++r;
        if (avoidLast && r == lastTrack) continue;
        if (avoidPrevious && r == previousTrack) continue;
        return r;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The stop event
// ---------------------------------------------------------------------------------------------------------

void CSoundSystem::CStopEvent::Set() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void CSoundSystem::CStopEvent::Reset() {
    std::lock_guard<std::mutex> hold(mutex_);
    set_ = false;
}

bool CSoundSystem::CStopEvent::WaitFor(uint32_t ms) {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return set_; });
}
