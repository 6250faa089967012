// Audio.h: the sound device and its sound buffers.
//
// Stands in for DirectSound 8: one device (DirectSoundCreate8 on the default device) and 16-bit PCM
// buffers with volume control, as the sound system uses them: static buffers for samples, one streaming
// buffer for the music; set volume, status, play position, play once or looping, stop, lock, unlock,
// release. Real: one SDL2 audio device at 44100 Hz, stereo, 16-bit, and a software mixer (AudioMixer.h)
// that mixes every playing buffer in SDL's audio callback. Test double: CHeadlessAudio, the same mixer
// with no device behind it; the test renders the output itself and reads a record of every call.
//
// Linux differences and limitations:
// - There is no cooperative level: the device needs no window.
// - A static buffer keeps its bytes, its cursor and its bytes per second in its own format; where that
//   format differs from the device's it is converted once by SDL's converter (PcmConverter.h) when it is
//   unlocked, outside the mixer's lock, and the cursor is mapped between the two. A static buffer whose
//   device-format copy would pass AUDIO_MAX_STATIC_DEVICE_BYTES is refused.
// - Streaming buffers are mixed as they are written, so they exist only in the device's format;
//   CreateBuffer refuses any other.
// - Lock hands out a copy of the region, written back on Unlock under the mixer's lock, so the audio
//   thread never reads bytes while the caller writes them. One lock at a time per buffer.
// - Three threads touch buffers (main, music, audio): every buffer operation takes the mixer's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

class CAudioMixer;

constexpr int AUDIO_DEVICE_RATE = 44100;
constexpr int AUDIO_DEVICE_CHANNELS = 2;
// Volumes are attenuations in hundredths of a decibel.
constexpr int AUDIO_VOLUME_SILENT = -10000;
constexpr int AUDIO_VOLUME_FULL = 0;
// Rates a buffer may have (DirectSound's limits).
constexpr int AUDIO_RATE_MIN = 100;
constexpr int AUDIO_RATE_MAX = 200000;
// The largest device-format copy of a static buffer: far beyond any sound effect, yet a tiny file that
// claims a very low rate cannot make the mixer ask for gigabytes.
constexpr uint64_t AUDIO_MAX_STATIC_DEVICE_BYTES = 64u << 20;

// GetStatus bits.
enum : uint32_t {
    AUDIO_STATUS_PLAYING = 0x1,
    AUDIO_STATUS_LOOPING = 0x4,
};

// Lock flags: the whole buffer, whatever offset and size say.
enum : uint32_t {
    AUDIO_LOCK_ENTIRE = 0x2,
};

// 10^(v / 2000); exactly 0 at -10000 and below.
double AttenuationToGain(int hundredthsDb);

class IAudioBuffer {
public:
    // Stops the buffer and frees it; the pointer is dead afterwards.
    virtual void Release() = 0;

    // False (volume unchanged) outside -10000..0.
    virtual bool SetVolume(int hundredthsDb) = 0;
    virtual int GetVolume() = 0;
    // Plays from the current position; a buffer played once stops at its end and goes back to 0.
    virtual bool Play(bool looping) = 0;
    // Stops where it is; the position stays.
    virtual bool Stop() = 0;
    virtual uint32_t GetStatus() = 0;
    // Byte offsets in the buffer's own format; write follows play.
    virtual bool GetCurrentPosition(uint32_t* play, uint32_t* write) = 0;
    // False for an offset at or past the end.
    virtual bool SetCurrentPosition(uint32_t offset) = 0;
    // bytes from offset, wrapping at the end into part 2 (null when it does not wrap).
    virtual bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                      uint32_t* bytes2, uint32_t flags) = 0;
    // Takes the pointers Lock gave; the bytes written count from that moment on.
    virtual bool Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) = 0;

    virtual uint32_t Bytes() const = 0;
    virtual int Channels() const = 0;
    virtual int Rate() const = 0;

protected:
    virtual ~IAudioBuffer() = default;
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;

    // The default output device; false when there is none. Opening an open device does nothing.
    virtual bool Open() = 0;
    // Stops the output; buffers still alive stay valid but are no longer heard.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // A buffer of 16-bit signed little-endian PCM, silent, stopped, at position 0 and full volume; 1 or 2
    // channels, rate AUDIO_RATE_MIN..AUDIO_RATE_MAX, bytes a positive multiple of a frame (static buffers
    // within AUDIO_MAX_STATIC_DEVICE_BYTES once converted); streaming buffers only at 44100 Hz stereo.
    // Null when refused or when the device is not open.
    virtual IAudioBuffer* CreateBuffer(int channels, int rate, uint32_t bytes, bool streaming) = 0;
};

// The real device: SDL2 audio, mixed in SDL's audio callback.
class CSdlAudio final : public IAudioDevice {
public:
    CSdlAudio();
    ~CSdlAudio() override;
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return deviceId_ != 0; }
    IAudioBuffer* CreateBuffer(int channels, int rate, uint32_t bytes, bool streaming) override;

private:
    static void Callback(void* self, uint8_t* stream, int length);

    std::unique_ptr<CAudioMixer> mixer_;
    uint32_t deviceId_ = 0;  // SDL_AudioDeviceID
};

// The test double: no device, a mixer the test runs with Render, and a record of each buffer's calls.
class CHeadlessAudio final : public IAudioDevice {
public:
    struct BufferRecord {
        int channels = 0;
        int rate = 0;
        uint32_t bytes = 0;
        bool streaming = false;
        std::vector<int> volumeCalls;  // every SetVolume argument, accepted or not
        int plays = 0;
        int loopingPlays = 0;
        int stops = 0;
        std::vector<uint32_t> positionCalls;  // every SetCurrentPosition argument
        int locks = 0;
        bool released = false;
    };

    CHeadlessAudio();
    ~CHeadlessAudio() override;

    bool Open() override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    IAudioBuffer* CreateBuffer(int channels, int rate, uint32_t bytes, bool streaming) override;

    // Mixes frames of stereo output and appends them to output.
    void Render(int frames);
    // A copy of the record of the index-th buffer created (in creation order).
    BufferRecord Record(size_t index) const;
    size_t BufferCount() const;

    bool available = true;  // false: Open fails, as with no sound card
    int buffersBeforeFailure = -1;  // >= 0: that many buffers are created, then creation fails
    std::vector<int16_t> output;    // interleaved stereo

private:
    class CRecordingBuffer;

    std::unique_ptr<CAudioMixer> mixer_;
    mutable std::mutex recordLock_;
    std::vector<BufferRecord> records_;
    bool open_ = false;
};

// The device the sound system uses; a CSdlAudio unless a test set another (nullptr restores it).
IAudioDevice* Audio();
void SetAudioForTests(IAudioDevice* device);

}  // namespace plat
