// SoundSample.h: one sound effect, decoded whole into a static sound buffer (CSoundSystem::GetSample).
//
// Samples play at their volume factor from "sound\volumes.xml" under the player's sound volume. Every
// caller may hold a null sample (a missing file, or no sound device): the free functions below take
// such a pointer and do nothing with it.
#pragma once

#include <cstdint>
#include <string>

namespace plat {
class IAudioBuffer;
}

class CSoundSample {
public:
    CSoundSample() = default;
    ~CSoundSample();
    CSoundSample(const CSoundSample&) = delete;
    CSoundSample& operator=(const CSoundSample&) = delete;

    // Sets the volume (unless the scaled factor is negative) and, unless the sample is still within its
    // first minRestartMs of playing, starts it again from the beginning. volumeScale < 0 means 1.0.
    void Play(uint32_t minRestartMs, double volumeScale);
    bool IsPlaying() const;
    // Stops without rewinding.
    void Stop();
    // Releases the buffer; the sample then does nothing.
    void ReleaseBuffer();

    float volume = 1.0f;  // factor from the volume table
    std::string name;     // as it was asked for, without "sound\"
    plat::IAudioBuffer* buffer = nullptr;
    int bytesPerSecond = 0;  // of the buffer's own format
};

// Null-safe forms for callers: a null sample plays nothing, is not playing and stops nothing.
void PlaySample(CSoundSample* sample, uint32_t minRestartMs = 0, double volumeScale = -1.0);
bool IsSamplePlaying(const CSoundSample* sample);
void StopSample(CSoundSample* sample);
