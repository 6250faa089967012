// PcmConverter.h: 16-bit PCM of any rate and channel count to the sound device's format (44100 Hz stereo).
//
// SDL's audio stream converter does the work (SDL_AudioStream: a band-limited resampler and SDL's channel
// mixing, mono to both channels). Two forms: a whole buffer at once (samples, converted once at load) and
// a stream fed piece by piece (music tracks of another format, converted while they play). Neither is
// ever called under the mixer's lock: the conversion is slow next to a mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// The size in device-format bytes that bytes of PCM in that format become, rounded up; for the caps
// callers set before converting. 0 for a format no conversion takes.
uint64_t DeviceBytesFor(uint64_t bytes, int channels, int rate);

// Converts bytes of 16-bit signed PCM into out (interleaved stereo at 44100 Hz). False, out empty, for a
// format SDL cannot convert or when the result would pass maxBytes.
bool ConvertToDevice(const void* pcm, size_t bytes, int channels, int rate, size_t maxBytes, std::vector<int16_t>& out);

class CPcmStream {
public:
    CPcmStream() = default;
    ~CPcmStream();
    CPcmStream(const CPcmStream&) = delete;
    CPcmStream& operator=(const CPcmStream&) = delete;

    // Starts a conversion from that format; false (and closed) when SDL cannot convert it.
    bool Open(int channels, int rate);
    void Close();
    bool IsOpen() const { return stream_ != nullptr; }
    // Source PCM in; false on a fault.
    bool Put(const void* pcm, int bytes);
    // The source has ended: what the resampler held back becomes available, followed by a tenth of a
    // second of silence.
    void Flush();
    // Device-format bytes ready to be taken.
    int Available() const;
    // Up to bytes of device-format PCM; the count taken (0 when none is ready).
    int Get(void* out, int bytes);

private:
    void* stream_ = nullptr;  // SDL_AudioStream
    int channels_ = 0, rate_ = 0;
};

}  // namespace plat
