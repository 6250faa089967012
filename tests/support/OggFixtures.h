// OggFixtures.h: tiny Ogg Vorbis files made in the test, and a sound-system harness.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "support/TestFolders.h"

class CSoundSystem;

// A sine tone of the given length (amplitude 0..1 of full scale) in channels x rate, as file bytes.
// serial: the Ogg stream's serial number; two files chained one after the other need different ones.
std::string MakeOggTone(int channels, int rate, double seconds, double hz = 440.0, double amplitude = 0.5,
                        int serial = 0x514d33);
// The same file claiming another sample rate in its Vorbis header (the first page's checksum made good
// again), as a damaged or hostile file would; empty when the bytes hold no Vorbis header.
std::string WithClaimedRate(const std::string& ogg, uint32_t rate);
// Silence of the given length, 44100 Hz stereo.
std::string MakeOggSilence(double seconds);

// The frequency of one channel of 44100 Hz stereo frames, from its rising zero crossings between two
// frames; 0 with fewer than two crossings.
double ToneFrequency(const std::vector<int16_t>& stereo, int channel, size_t fromFrame, size_t toFrame);

// Largest absolute sample value of interleaved PCM in [first, last).
int PeakOf(const std::vector<int16_t>& pcm, size_t first = 0, size_t last = SIZE_MAX);

// Everything the sound system reaches, redirected: program and user folders in temporary folders (loose
// files under program), the headless audio device, an engine for Resource_Load and Random_Int, default
// settings (sound 99, music 62), a resource cache, and no resource pack. Tear-down in reverse order.
class CSoundHarness {
public:
    CSoundHarness();
    ~CSoundHarness();
    CSoundHarness(const CSoundHarness&) = delete;
    CSoundHarness& operator=(const CSoundHarness&) = delete;

    // A resource under the program folder by its game name ("sound\click.ogg").
    void WriteResource(const std::string& name, const std::string& bytes);

    CScopedGameFolders folders;
    plat::CHeadlessAudio audio;

private:
    void* (*savedPackRead_)(const char*, uint32_t*);
};
