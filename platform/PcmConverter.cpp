// PcmConverter.cpp: SDL_AudioStream behind the sound's format conversion.
#include "platform/PcmConverter.h"

#include <SDL.h>

#include <climits>
#include <vector>

#include "platform/Audio.h"

namespace plat {

namespace {

SDL_AudioStream* NewStream(int channels, int rate) {
    // The range is checked before the cast to Uint8, which would otherwise turn 258 channels into
    // 2.
    if (channels < 1 || channels > 8 || rate <= 0) return nullptr;
    return SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(channels), rate, AUDIO_S16LSB,
                              static_cast<Uint8>(AUDIO_DEVICE_CHANNELS), AUDIO_DEVICE_RATE);
}

// The resampler holds back the end of what it was given, even when flushed: a tenth of a second of silence
// behind the source brings the last of the real sound out.
bool PutTail(SDL_AudioStream* stream, int channels, int rate) {
    // Counted in source frames, then multiplied by the channels: 22050 Hz gives 2205 + 64 = 2269
    // frames. The added 64 keeps some silence even at rates where rate / 10 is 0.
    const std::vector<int16_t> silence(static_cast<size_t>(rate / 10 + 64) * static_cast<size_t>(channels), 0);
    return SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size() * 2)) == 0;
}

}  // namespace

uint64_t DeviceBytesFor(uint64_t bytes, int channels, int rate) {
    if (channels < 1 || channels > 8 || rate <= 0) return 0;
    // A trailing partial frame is dropped, then the device frames are rounded up. For 401 bytes of
    // 48000 Hz stereo that is 100 frames, 91.875 at 44100 Hz, so 92 frames or 368 bytes.
    const uint64_t frames = bytes / (static_cast<uint64_t>(channels) * 2);
    const uint64_t deviceFrames = (frames * AUDIO_DEVICE_RATE + static_cast<uint64_t>(rate) - 1) / static_cast<uint64_t>(rate);
    return deviceFrames * AUDIO_DEVICE_CHANNELS * 2;
}

bool ConvertToDevice(const void* pcm, size_t bytes, int channels, int rate, size_t maxBytes, std::vector<int16_t>& out) {
    out.clear();
    if (!pcm || bytes == 0 || bytes > INT_MAX) return false;
    // Checked before anything is allocated. An unsupported format gives 0 here and passes, and
    // NewStream then refuses it.
    if (DeviceBytesFor(bytes, channels, rate) > maxBytes) return false;
    SDL_AudioStream* stream = NewStream(channels, rate);
    if (!stream) return false;
    const size_t wanted = static_cast<size_t>(DeviceBytesFor(bytes, channels, rate));
    // The order matters: source, then silence, then the flush that makes the remainder available.
    bool ok = SDL_AudioStreamPut(stream, pcm, static_cast<int>(bytes)) == 0 && PutTail(stream, channels, rate) &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        // Reading at most wanted bytes leaves the surplus silence from PutTail in the stream,
        // where it is freed, so the result keeps the length of the source.
        out.assign(wanted / 2, 0);
        const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(wanted));
        ok = got > 0;
        // Short only where the converter gave less than the estimate: the rest stays silent.
    }
    SDL_FreeAudioStream(stream);
    if (!ok) out.clear();
    return ok && !out.empty();
}

CPcmStream::~CPcmStream() { Close(); }

bool CPcmStream::Open(int channels, int rate) {
    // An earlier stream is freed first, so an object can be opened again. The format is remembered
    // because Flush has to build its silence in it.
    Close();
    stream_ = NewStream(channels, rate);
    channels_ = channels;
    rate_ = rate;
    return stream_ != nullptr;
}

void CPcmStream::Close() {
    if (stream_) SDL_FreeAudioStream(static_cast<SDL_AudioStream*>(stream_));
    // Cleared so that a second Close, or the destructor after one, does nothing.
    stream_ = nullptr;
}

bool CPcmStream::Put(const void* pcm, int bytes) {
    if (!stream_ || !pcm || bytes <= 0) return false;
    return SDL_AudioStreamPut(static_cast<SDL_AudioStream*>(stream_), pcm, bytes) == 0;
}

void CPcmStream::Flush() {
    if (!stream_) return;
    PutTail(static_cast<SDL_AudioStream*>(stream_), channels_, rate_);
    SDL_AudioStreamFlush(static_cast<SDL_AudioStream*>(stream_));
}

int CPcmStream::Available() const {
    return stream_ ? SDL_AudioStreamAvailable(static_cast<SDL_AudioStream*>(stream_)) : 0;
}

int CPcmStream::Get(void* out, int bytes) {
    if (!stream_ || !out || bytes <= 0) return 0;
    const int got = SDL_AudioStreamGet(static_cast<SDL_AudioStream*>(stream_), out, bytes);
    // SDL reports an error as a negative count; the caller sees 0, the same as when nothing is
    // ready.
    return got > 0 ? got : 0;
}

}  // namespace plat
