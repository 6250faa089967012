// VorbisReader.h: an Ogg Vorbis decoder over bytes held in memory.
//
// The record the sound system decodes samples and music tracks with (CSoundSystem::OpenDecoder). The
// decoder is given a read callback only, so it never seeks: samples and tracks are read front to back.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include "platform/PcmConverter.h"

struct CVorbisReader {
    OggVorbis_File vf{};
    bool open = false;
    bool ended = false;  // ov_read gave nothing more
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    int channels = 0;
    long rate = 0;
    // Open when the stream is read for the device in another format (music tracks).
    plat::CPcmStream converter;
    bool sourceEnded = false;  // the converter has had the whole stream

    CVorbisReader() = default;
    ~CVorbisReader() { Clear(); }
    CVorbisReader(const CVorbisReader&) = delete;
    CVorbisReader& operator=(const CVorbisReader&) = delete;

    // Frees the decoder state and the converter when open; the bytes belong to the caller.
    void Clear();
    // Up to bytes of 16-bit signed little-endian PCM; 0 or less at the end or on a fault.
    long Read(void* out, int bytes);
    // As Read, in the device's format (44100 Hz stereo) through the converter when it is open; whole
    // frames. 0 at the end.
    long ReadForDevice(void* out, int bytes);
};
