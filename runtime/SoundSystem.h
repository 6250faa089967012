// SoundSystem.h: the game's sound effects and its streamed music (g_soundSystem).
//
// Samples are short Ogg Vorbis files under "sound\", decoded whole into static buffers on first request
// and played at their factor from "sound\volumes.xml" under the player's sound volume. The music streams
// one playlist at a time (1 menu and city, 2 match-3, 3 mahjong and find-the-difference) through one
// looping buffer of three half-second sections, which a music thread of its own refills while it plays;
// a change of playlist fades the music out, lets the thread end, and the next frame's Update starts the
// waiting playlist in a new thread with a fade-in.
//
// Threads: the main thread calls everything public; the music thread runs MusicThreadProc. They share
// musicState, the fade fields, pendingVolumeSet and pendingVolume and the streaming buffer's volume,
// under `lock`; the playlist, the decoders and the track order belong to the thread while it runs and
// are touched by the main thread only while no thread exists.
//
// Linux differences: the thread runs at normal priority (a raised one needs privileges); the end of the
// thread is an atomic flag it sets last, after which Update joins it; without a sound device every
// operation returns at once and nothing plays.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSoundSample;
struct CResourceFile;
struct CVorbisReader;

namespace plat {
class IAudioBuffer;
class IAudioDevice;
}  // namespace plat

struct CSampleVolume {
    char file[100];  // NUL-terminated
    float volume;
};

struct CMusicTrack {
    std::string name;
    CResourceFile* file = nullptr;  // held in the resource cache
};

class CSoundSystem {
public:
    enum { MUSIC_IDLE = 0, MUSIC_PLAYING = 1, MUSIC_FADING_OUT = 2, MUSIC_FADING_IN = 3, MUSIC_ENDED = 4 };

    static constexpr int VolumeTableRows = 200;
    static constexpr uint32_t StreamSectionBytes = 88200;  // 0.5 s of 44100 Hz 16-bit stereo
    static constexpr int StreamSections = 3;
    static constexpr uint32_t StreamBytes = StreamSectionBytes * StreamSections;
    static constexpr uint32_t FadeInMs = 1500;
    static constexpr uint32_t MusicWaitMs = 50;

    CSoundSystem();
    ~CSoundSystem();
    CSoundSystem(const CSoundSystem&) = delete;
    CSoundSystem& operator=(const CSoundSystem&) = delete;

    // -----------------------------------------------------------------------------------------------------
    // Device, samples, volumes
    // -----------------------------------------------------------------------------------------------------

    // Opens the device and the streaming buffer, sets the music volume and reads "sound\volumes.xml";
    // false when there is no device (the system then stays silent and every call does nothing).
    bool Init();
    // Stops and joins the music thread, releases the samples, the playlist, the buffer and the device.
    void Shutdown();

    // The loaded sample of that name (letter case ignored), else loaded now; null when it cannot be.
    CSoundSample* GetSample(const char* name);
    bool LoadSample(const char* name);
    bool LoadVolumes();
    // The music at musicPercent, every sample at its factor times the settings' sound volume.
    void SetVolumes(int musicPercent);
    void ApplyVolumes();
    // The music volume at once, from the options dialog's live slider (soundPercent does not count).
    void SetStreamVolume(int musicPercent, int soundPercent);
    // The settings' music volume, applied by the music thread when no fade runs.
    void QueueMusicVolume();

    // The one volume rule: percent (clamped to 0..100) to hundredths of a decibel, -10000 at 0.
    static int PercentToAttenuation(int percent);
    // Both volumes at once, as the options dialog asks for them.
    static void PercentToAttenuation(int musicPercent, int soundPercent, int* musicAttenuation, int* soundAttenuation);
    // trunc(factor x percent) as a percent, safe for any factor (NaN gives 0).
    static int ScaledPercent(double factor, int percent);
    // Every volume change is made twice, attenuation + 1 and then attenuation, as the game always did.
    static void SetBufferVolume(plat::IAudioBuffer* buffer, int attenuation);
    static int SoundVolumeSetting();
    static int MusicVolumeSetting();

    bool CreateBuffer(plat::IAudioBuffer** buffer, bool streaming, int channels, int rate, uint32_t bytes,
                      int* bytesPerSecond);
    void ReleaseSamples();

    // Opens reader over size bytes; true when the stream and its format could be read.
    static bool OpenDecoder(CVorbisReader& reader, const void* bytes, size_t size);
    static size_t VorbisRead(void* out, size_t size, size_t count, void* reader);

    // -----------------------------------------------------------------------------------------------------
    // Music
    // -----------------------------------------------------------------------------------------------------

    // type < 1 is silence; fadeMs is the fade-out of the music now playing.
    void SetMusic(int type, uint32_t fadeMs);
    // Per frame: starts the waiting playlist, joins an ended music thread.
    void Update(double dt);

    void BuildPlaylist(int type);
    bool LoadTrack(const char* name);
    void ClearPlaylist();
    // These three expect the caller to hold `lock`.
    void StartMusic();
    bool StartMusicThread();
    void StartFadeOut();

    // The music thread's parts. A test may run them itself (with manualMusicThread set) on a fake clock.
    // Steps before the loop: first track, decoders, the three sections, play.
    void MusicBegin();
    // One wake-up: fades, the queued volume, section refills, the next track. False when the loop ends.
    bool MusicStep(uint32_t nowMs);
    // After the loop: decoders closed, buffer stopped, musicState 4.
    void MusicEnd();
    bool FadeRamp(uint32_t nowMs);
    bool FillSection(int section);
    void SwapDecoders();
    bool PrepareNextTrack();
    // A music track other than the last two where the playlist allows it.
    int DrawMusicTrack();
    int MusicTrackCount() const;

    // Milliseconds of a monotonic clock, wrapping like GetTickCount.
    static uint32_t TickCount();

    // -----------------------------------------------------------------------------------------------------
    // State (shared fields are guarded by lock)
    // -----------------------------------------------------------------------------------------------------

    int musicState = MUSIC_IDLE;
    double fadeFrom = 0, fadeTo = 0, fadeDelta = 0;
    int currentType = -1, pendingType = -1;
    bool fadeStart = false;
    uint32_t fadeStartTick = 0;
    uint32_t fadeDuration = 0;
    uint32_t nextFadeDuration = 1500;

    std::vector<CSoundSample*> samples;
    plat::IAudioDevice* device = nullptr;
    std::mutex lock;
    bool initialised = false;

    // A manual-reset event the music thread waits on.
    class CStopEvent {
    public:
        void Set();
        void Reset();
        // True when set within ms.
        bool WaitFor(uint32_t ms);

    private:
        std::mutex mutex_;
        std::condition_variable changed_;
        bool set_ = false;
    };
    CStopEvent stopEvent;
    std::thread musicThread;
    bool musicThreadExists = false;
    std::atomic<bool> musicThreadEnded{false};  // the thread's last act
    bool manualMusicThread = false;             // tests: no thread is created, the test runs the steps

    bool pendingVolumeSet = false;
    int pendingVolume = 0;

    std::vector<CMusicTrack> playlist;
    int silenceTrack = -1;  // index of "silence.ogg" in the playlist, -1 without it
    int nextTrack = 0, lastTrack = -1, previousTrack = -1, silenceCount = 0;
    CVorbisReader* current = nullptr;
    CVorbisReader* next = nullptr;
    std::unique_ptr<CVorbisReader> decoderA, decoderB;
    int currentSection = 0;

    plat::IAudioBuffer* stream = nullptr;
    CSampleVolume volumeTable[VolumeTableRows];

private:
    static void MusicThreadProc(CSoundSystem* self);
    void MusicLoop();
};
