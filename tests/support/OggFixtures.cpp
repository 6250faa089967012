/*
 * Makes Ogg Vorbis data in memory and measures PCM, so sound tests need no stored audio. Tones go
 * from a computed sine through the encoder to file bytes; a header can then be rewritten to claim
 * another rate, with its page checksum recomputed. The harness puts its own engine, settings,
 * cache and audio device in the globals and clears them at the end, and gives the pack hook back
 * its earlier value.
 */
#include "support/OggFixtures.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "engine/EngineHooks.h"
#include "engine/hge.h"
#include "platform/ResourcePath.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Settings.h"
#include "tools/mkdemo/OggEncoder.h"

std::string MakeOggTone(int channels, int rate, double seconds, double hz, double amplitude, int serial) {
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f) {
        // The amplitude must stay within 0 to 1: at 1 the peak is 32767, the largest int16_t.
        const double v = amplitude * 32767.0 * std::sin(2 * 3.14159265358979323846 * hz * static_cast<double>(f) / rate);
        for (int c = 0; c < channels; ++c) pcm[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(v);
    }
    std::vector<uint8_t> ogg;
    EncodeOggVorbis(pcm, channels, rate, 0.2f, ogg, serial);
    return std::string(ogg.begin(), ogg.end());
}

namespace {

// Ogg's page checksum: CRC-32 with the polynomial 0x04C11DB7, no reflection, initial 0.
uint32_t OggCrc(const std::string& bytes) {
    uint32_t crc = 0;
    for (unsigned char c : bytes) {
        crc ^= static_cast<uint32_t>(c) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

}  // namespace

std::string WithClaimedRate(const std::string& ogg, uint32_t rate) {
    // The first page holds the identification packet alone: 27 header bytes, the segment table, then
    // 0x01 "vorbis", the version (4 bytes), the channels (1) and the rate (4, little-endian).
    if (ogg.size() < 27 || ogg.compare(0, 4, "OggS") != 0) return "";
    const size_t segments = static_cast<unsigned char>(ogg[26]);
    size_t body = 0;
    // The page body is the sum of the segment lengths. A 30-byte identification packet in one
    // segment gives packet 28 and pageEnd 58.
    for (size_t i = 0; i < segments && 27 + i < ogg.size(); ++i) body += static_cast<unsigned char>(ogg[27 + i]);
    const size_t packet = 27 + segments, pageEnd = packet + body;
    // The rate's last byte is byte 15 of the packet, so the body needs at least 16.
    if (pageEnd > ogg.size() || body < 16 || ogg.compare(packet, 7, "\x01vorbis") != 0) return "";
    std::string out = ogg;
    // Offset 12 skips the 7-byte tag, the version and the channel count; 48000 (0xBB80) is stored
    // as 80 BB 00 00.
    for (int i = 0; i < 4; ++i) out[packet + 12 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
    // The checksum is computed with its own four bytes at zero and over the first page alone;
    // later pages keep theirs.
    for (int i = 0; i < 4; ++i) out[22 + i] = 0;
    const uint32_t crc = OggCrc(out.substr(0, pageEnd));
    for (int i = 0; i < 4; ++i) out[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return out;
}

std::string MakeOggSilence(double seconds) { return MakeOggTone(2, 44100, seconds, 440.0, 0.0); }

double ToneFrequency(const std::vector<int16_t>& stereo, int channel, size_t fromFrame, size_t toFrame) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t f = fromFrame + 1; f < toFrame && f * 2 + 1 < stereo.size(); ++f) {
        if (stereo[(f - 1) * 2 + channel] < 0 && stereo[f * 2 + channel] >= 0) {
            if (crossings == 0) first = f;
            last = f;
            ++crossings;
        }
    }
    // Three crossings at frames 100, 200 and 300 span two periods: 2 * 44100 / 200 = 441 Hz.
    return crossings < 2 ? 0.0 : (crossings - 1) * 44100.0 / static_cast<double>(last - first);
}

int PeakOf(const std::vector<int16_t>& pcm, size_t first, size_t last) {
    int peak = 0;
    // As an int, -32768 gives 32768, which int16_t cannot hold.
    for (size_t i = first; i < last && i < pcm.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    return peak;
}

CSoundHarness::CSoundHarness() : savedPackRead_(g_packRead) {
    // A pack left by an earlier run of the shell would answer before the test's loose files.
    g_packRead = nullptr;
    plat::SetAudioForTests(&audio);
    g_hge = hgeCreate(HGE_VERSION);
    g_settings = new CSettings;
    g_resources = new CResourceCache;
}

CSoundHarness::~CSoundHarness() {
    delete g_resources;
    g_resources = nullptr;
    delete g_settings;
    g_settings = nullptr;
    if (g_hge) g_hge->Release();
    g_hge = nullptr;
    plat::SetAudioForTests(nullptr);
    g_packRead = savedPackRead_;
}

void CSoundHarness::WriteResource(const std::string& name, const std::string& bytes) {
    std::string relative = name;
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    folders.program.Write(relative, bytes);
    // Emptied after the write, so the next lookup does not rest on one made before the file
    // existed.
    plat::ClearResourcePathCache();
}
