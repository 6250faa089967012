// SoundSample.cpp: playing one sample, and the null-safe forms callers use.
#include "runtime/SoundSample.h"

#include "platform/Audio.h"
#include "runtime/SoundSystem.h"

CSoundSample::~CSoundSample() { ReleaseBuffer(); }

void CSoundSample::ReleaseBuffer() {
    if (buffer) buffer->Release();
    buffer = nullptr;
}

void CSoundSample::Play(uint32_t minRestartMs, double volumeScale) {
    if (!buffer) return;
    const double scale = volumeScale < 0 ? 1.0 : volumeScale;
    const double v = scale * volume;

    // A sample still in its first minRestartMs keeps playing; 64 bits, since a long delay on a 44100 Hz
    // stereo sample passes 2^32. The cursor is read before the status: a sample that ends between the
    // two reads (on the audio thread) has its cursor back at 0, which must not pass for "just started".
    bool restart = true;
    if (minRestartMs > 0) {
        uint32_t play = 0, write = 0;
        const uint64_t threshold = static_cast<uint64_t>(bytesPerSecond > 0 ? bytesPerSecond : 0) * minRestartMs / 1000;
        if (buffer->GetCurrentPosition(&play, &write) && play < threshold &&
            (buffer->GetStatus() & plat::AUDIO_STATUS_PLAYING)) {
            restart = false;
        }
    }

    if (v >= 0) {
        const int percent = CSoundSystem::ScaledPercent(v, CSoundSystem::SoundVolumeSetting());
        CSoundSystem::SetBufferVolume(buffer, CSoundSystem::PercentToAttenuation(percent));
    }
    if (restart) {
        buffer->SetCurrentPosition(0);
        buffer->Play(false);
    }
}

bool CSoundSample::IsPlaying() const { return buffer && (buffer->GetStatus() & plat::AUDIO_STATUS_PLAYING) != 0; }

void CSoundSample::Stop() {
    if (buffer) buffer->Stop();
}

void PlaySample(CSoundSample* sample, uint32_t minRestartMs, double volumeScale) {
    if (sample) sample->Play(minRestartMs, volumeScale);
}

bool IsSamplePlaying(const CSoundSample* sample) { return sample && sample->IsPlaying(); }

void StopSample(CSoundSample* sample) {
    if (sample) sample->Stop();
}
