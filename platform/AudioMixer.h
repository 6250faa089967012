// AudioMixer.h: the software mixer behind the sound device (Audio.h).
//
// Stands in for DirectSound's own mixing: it owns the sound buffers and adds every playing one, at its
// gain, into the device's 44100 Hz stereo 16-bit output. One lock of its own guards the buffers, so the
// main thread, the music thread and the audio callback can all touch them. Used by the real SDL device
// (from its audio callback) and by the headless test double (from the test).
//
// Limitations: no panning, no frequency changes, no 3-D; the sum is clipped to 16 bits.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Audio.h"

namespace plat {

class CMixerBuffer;

class CAudioMixer {
public:
    CAudioMixer() = default;
    // Buffers not yet released are freed here.
    ~CAudioMixer();
    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;

    // See IAudioDevice::CreateBuffer.
    IAudioBuffer* CreateBuffer(int channels, int rate, uint32_t bytes, bool streaming);
    // Writes frames of interleaved stereo: the sum of every playing buffer, clipped.
    void Mix(int16_t* out, int frames);
    size_t BufferCount();

    // A static buffer's bytes in the device's format (stereo, 44100 Hz), by SDL's converter; empty when
    // the format cannot be converted or the result would pass AUDIO_MAX_STATIC_DEVICE_BYTES.
    static std::vector<int16_t> ConvertToDeviceFormat(const uint8_t* pcm, uint32_t bytes, int channels, int rate);

private:
    friend class CMixerBuffer;
    void Remove(CMixerBuffer* buffer);

    std::mutex lock_;
    std::vector<CMixerBuffer*> buffers_;
    std::vector<float> sum_;
};

}  // namespace plat
