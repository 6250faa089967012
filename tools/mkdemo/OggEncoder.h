// OggEncoder.h: 16-bit PCM to Ogg Vorbis with libvorbisenc, for the demo sounds and the tests' fixtures.
#pragma once

#include <cstdint>
#include <vector>

// interleaved holds frames x channels samples; quality is libvorbisenc's VBR quality (-0.1 .. 1.0).
// The stream serial number is fixed unless given, so the same input always gives the same bytes; streams
// chained one after another need serials of their own. False when the encoder refuses the format (the
// output is then empty).
bool EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate, float quality,
                     std::vector<uint8_t>& out, int serial = 0x514d33);
