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
        const double v = amplitude * 32767.0 * std::sin(2 * 3.14159265358979323846 * hz * static_cast<double>(f) / rate);
        for (int c = 0; c < channels; ++c) pcm[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(v);
    }
    std::vector<uint8_t> ogg;
    EncodeOggVorbis(pcm, channels, rate, 0.2f, ogg, serial);
    return std::string(ogg.begin(), ogg.end());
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
    return crossings < 2 ? 0.0 : (crossings - 1) * 44100.0 / static_cast<double>(last - first);
}

int PeakOf(const std::vector<int16_t>& pcm, size_t first, size_t last) {
    int peak = 0;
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
    plat::ClearResourcePathCache();
}
