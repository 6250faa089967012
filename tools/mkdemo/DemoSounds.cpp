// DemoSounds.cpp: the demo data's sounds: a few short effects and the music of the three playlists.
//
// Everything is synthesised (sines with a few harmonics, plucked envelopes, a little noise) and encoded
// as 44100 Hz stereo Ogg Vorbis. Music tracks are short loops: their bars add up to the exact length and
// every note tail that runs past the end is folded back to the start, so the loop has no seam.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoImage.h"
#include "tools/mkdemo/MkDemo.h"
#include "tools/mkdemo/OggEncoder.h"

namespace {

constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;

// A stereo float signal, folded (loops) or cut (effects) at its end.
struct Signal {
    explicit Signal(double seconds) : frames(static_cast<size_t>(seconds * Rate)), left(frames), right(frames) {}
    size_t frames;
    std::vector<float> left, right;
    bool loop = false;

    // Equal-power pan, -1 left .. 1 right.
    void Add(size_t frame, double value, double pan) {
        if (frame >= frames) {
            if (!loop) return;
            frame %= frames;
        }
        if (pan != lastPan) {
            lastPan = pan;
            panLeft = std::cos((pan + 1) * Pi / 4);
            panRight = std::sin((pan + 1) * Pi / 4);
        }
        left[frame] += static_cast<float>(value * panLeft);
        right[frame] += static_cast<float>(value * panRight);
    }
    double lastPan = 2, panLeft = 0, panRight = 0;
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A sine oscillator by rotation: no sin() per sample. Harmonics 2 and 3 come from the Chebyshev forms.
struct Oscillator {
    explicit Oscillator(double hz) : stepC(std::cos(2 * Pi * hz / Rate)), stepS(std::sin(2 * Pi * hz / Rate)) {}
    double c = 1, s = 0;
    double stepC, stepS;
    void Next() {
        const double nc = c * stepC - s * stepS;
        s = s * stepC + c * stepS;
        c = nc;
    }
    double Second() const { return 2 * s * c; }
    double Third() const { return s * (3 - 4 * s * s); }
};

// A plucked or bell-like note: a few harmonics under an exponential decay, with a short attack.
void Pluck(Signal& s, double start, double hz, double seconds, double gain, double pan, double decay = 4.0,
           double brightness = 0.35) {
    const size_t first = static_cast<size_t>(start * Rate);
    const size_t count = static_cast<size_t>(seconds * Rate);
    const size_t attack = Rate / 250, release = Rate / 50;
    const double d1 = std::exp(-decay / Rate), d2 = std::exp(-(decay + 2) / Rate), d3 = std::exp(-(decay + 4) / Rate);
    double e1 = 1, e2 = brightness, e3 = brightness * 0.4;
    Oscillator o(hz);
    for (size_t i = 0; i < count; ++i) {
        double shape = 1.0;
        if (i < attack) shape = static_cast<double>(i) / attack;
        if (i + release > count) shape *= static_cast<double>(count - i) / release;
        const double v = e1 * o.s + e2 * o.Second() + e3 * o.Third();
        s.Add(first + i, gain * shape * v, pan);
        o.Next();
        e1 *= d1;
        e2 *= d2;
        e3 *= d3;
    }
}

// A soft sustained note: slow attack and release, two slightly detuned voices for some movement.
void Pad(Signal& s, double start, double hz, double seconds, double gain, double pan) {
    const size_t first = static_cast<size_t>(start * Rate);
    const size_t count = static_cast<size_t>(seconds * Rate);
    const double ramp = std::fmin(0.4, seconds / 3) * Rate;
    Oscillator a(hz), b(hz * 1.003);
    for (size_t i = 0; i < count; ++i) {
        const double env = std::fmin(1.0, std::fmin(i / ramp, (count - i) / ramp));
        const double v = 0.5 * (a.s + b.s) + 0.25 * a.Second() + 0.08 * b.Third();
        s.Add(first + i, gain * env * v, pan);
        a.Next();
        b.Next();
    }
}

// Filtered noise with a decay: clicks, pops and whooshes.
void Noise(Signal& s, double start, double seconds, double gain, double smoothing, double decay, uint32_t seed) {
    const size_t first = static_cast<size_t>(start * Rate);
    const size_t count = static_cast<size_t>(seconds * Rate);
    double y = 0;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double white = (seed >> 8) / 8388608.0 - 1.0;
        y += (white - y) * smoothing;
        const double t = static_cast<double>(i) / Rate;
        s.Add(first + i, gain * y * std::exp(-decay * t), 0.0);
    }
}

bool WriteSignal(const std::string& outDir, const std::string& name, const Signal& s, float quality = 0.3f) {
    // Scaled so the loudest point sits a little under full scale.
    float peak = 0;
    for (size_t i = 0; i < s.frames; ++i) peak = std::fmax(peak, std::fmax(std::fabs(s.left[i]), std::fabs(s.right[i])));
    const double scale = peak > 0 ? 0.7 * 32767.0 / peak : 0.0;
    std::vector<int16_t> pcm(s.frames * 2);
    for (size_t i = 0; i < s.frames; ++i) {
        pcm[i * 2] = static_cast<int16_t>(std::lrint(s.left[i] * scale));
        pcm[i * 2 + 1] = static_cast<int16_t>(std::lrint(s.right[i] * scale));
    }
    std::vector<uint8_t> ogg;
    if (!EncodeOggVorbis(pcm, 2, Rate, quality, ogg)) {
        std::fprintf(stderr, "mkdemo: cannot encode %s\n", name.c_str());
        return false;
    }
    return WriteDemoBytes(outDir, name, ogg);
}

// ---------------------------------------------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------------------------------------------

// One short effect: its length and what sounds in it.
struct Effect {
    const char* name;  // under "sound\"
    double seconds;
    void (*build)(Signal& s);
};

bool WriteEffects(const std::string& out, std::initializer_list<Effect> effects) {
    bool ok = true;
    for (const Effect& e : effects) {
        Signal s(e.seconds);
        e.build(s);
        ok = WriteSignal(out, std::string("sound\\") + e.name, s) && ok;
    }
    return ok;
}

bool MakeEffects(const std::string& out) {
    return WriteEffects(out, {
        {"mouse_click.ogg", 0.06, [](Signal& s) {
            Noise(s, 0, 0.03, 0.6, 0.6, 160, 7);
            Pluck(s, 0, 2400, 0.05, 0.5, 0, 90, 0.1);
        }},
        {"hint_appears.ogg", 0.7, [](Signal& s) {
            Pluck(s, 0.00, NoteHz(88), 0.6, 0.5, -0.3, 6);
            Pluck(s, 0.09, NoteHz(95), 0.6, 0.5, 0.3, 6);
        }},
        {"coin_taken.ogg", 0.45, [](Signal& s) {
            Pluck(s, 0.00, NoteHz(83), 0.10, 0.5, 0, 8, 0.8);
            Pluck(s, 0.07, NoteHz(88), 0.38, 0.5, 0, 9, 0.8);
        }},
        {"achievement_appears.ogg", 1.2, [](Signal& s) {
            const int notes[] = {72, 76, 79, 84};
            for (int i = 0; i < 4; ++i) Pluck(s, i * 0.09, NoteHz(notes[i]), 1.2 - i * 0.09, 0.4, -0.4 + i * 0.27, 3.5);
        }},
        {"level_complete_transfer.ogg", 0.15, [](Signal& s) {
            Pluck(s, 0, NoteHz(91), 0.15, 0.5, 0, 25);
        }},
        {"LevelCompleteFanfares.ogg", 2.0, [](Signal& s) {
            const int chord[] = {60, 64, 67, 72};
            for (int i = 0; i < 3; ++i) Pluck(s, i * 0.14, NoteHz(chord[i] + 7), 0.3, 0.4, 0, 6, 0.6);
            for (int i = 0; i < 4; ++i) Pad(s, 0.42, NoteHz(chord[i]), 1.55, 0.25, -0.3 + i * 0.2);
            Pluck(s, 0.42, NoteHz(48), 1.5, 0.5, 0, 2);
        }},
        {"collapse3a.ogg", 0.35, [](Signal& s) {
            Noise(s, 0, 0.3, 0.7, 0.08, 14, 11);
            Pluck(s, 0, 180, 0.25, 0.5, 0, 18, 0.2);
        }},
        {"second_collapse.ogg", 0.35, [](Signal& s) {
            Noise(s, 0, 0.3, 0.6, 0.05, 16, 23);
            Pluck(s, 0, 130, 0.25, 0.5, 0, 16, 0.2);
        }},
        {"city_building_appears.ogg", 1.3, [](Signal& s) {
            for (int i = 0; i < 8; ++i) Pluck(s, i * 0.06, NoteHz(84 + (i * 5) % 12), 0.8, 0.25, (i % 2) ? 0.5 : -0.5, 5);
            Noise(s, 0, 1.0, 0.15, 0.3, 3, 5);
        }},
        {"can_use_hint.ogg", 0.9, [](Signal& s) {
            Pluck(s, 0, NoteHz(93), 0.9, 0.5, 0, 4, 0.5);
        }},
        // Find-the-difference: a bright chime for a find, a low double thud for a miss, a rising shimmer for the
        // hint's trail and a soft bell where it lands, and the tick of a coin reaching the counter.
        {"hog_open.ogg", 0.6, [](Signal& s) {
            Pluck(s, 0.00, NoteHz(84), 0.5, 0.45, -0.2, 6);
            Pluck(s, 0.06, NoteHz(91), 0.5, 0.45, 0.2, 6);
        }},
        {"hog_false.ogg", 0.35, [](Signal& s) {
            Pluck(s, 0.00, 150, 0.15, 0.55, 0, 20, 0.3);
            Pluck(s, 0.12, 120, 0.2, 0.55, 0, 20, 0.3);
        }},
        {"hog_trail.ogg", 1.4, [](Signal& s) {
            for (int i = 0; i < 10; ++i) Pluck(s, i * 0.11, NoteHz(76 + i), 0.4, 0.22, -0.6 + i * 0.13, 7);
            Noise(s, 0, 1.2, 0.08, 0.4, 3, 31);
        }},
        {"hog_trail_finish.ogg", 1.0, [](Signal& s) {
            Pluck(s, 0, NoteHz(88), 1.0, 0.45, 0, 3.5, 0.6);
            Pluck(s, 0, NoteHz(95), 1.0, 0.25, 0, 3.5, 0.6);
        }},
        {"blocks_coin_taked.ogg", 0.3, [](Signal& s) {
            Pluck(s, 0.00, NoteHz(96), 0.25, 0.4, 0.3, 12, 0.8);
        }},
    });
}

// The mahjong tiles: wooden knocks for a pick and a refusal, a two-note chime for a pair, a rising
// rattle as the pyramid flies in, and the coin's ring.
bool MakeMahjongEffects(const std::string& out) {
    return WriteEffects(out, {
        {"blocks_tile_good.ogg", 0.12, [](Signal& s) {
            Noise(s, 0, 0.05, 0.5, 0.35, 60, 31);
            Pluck(s, 0, 820, 0.1, 0.55, 0, 40, 0.3);
        }},
        {"blocks_tile_incorrect.ogg", 0.25, [](Signal& s) {
            Pluck(s, 0, 190, 0.22, 0.6, 0, 14, 0.6);
            Pluck(s, 0.08, 150, 0.16, 0.5, 0, 16, 0.6);
        }},
        {"blocks_complete_combo.ogg", 0.7, [](Signal& s) {
            Pluck(s, 0.00, NoteHz(79), 0.6, 0.45, -0.2, 6);
            Pluck(s, 0.07, NoteHz(86), 0.6, 0.45, 0.2, 6);
            Noise(s, 0, 0.05, 0.3, 0.35, 60, 37);
        }},
        {"blocks_blocked_tile.ogg", 0.15, [](Signal& s) {
            Pluck(s, 0, 240, 0.14, 0.5, 0, 20, 0.5);
        }},
        {"blocks_coin_taked.ogg", 0.45, [](Signal& s) {
            Pluck(s, 0.00, NoteHz(88), 0.12, 0.45, 0, 8, 0.8);
            Pluck(s, 0.06, NoteHz(93), 0.38, 0.45, 0, 9, 0.8);
        }},
        {"blocks_tile_spawn.ogg", 1.6, [](Signal& s) {
            for (int i = 0; i < 14; ++i) {
                Noise(s, i * 0.1, 0.04, 0.35, 0.35, 70, 41 + i);
                Pluck(s, i * 0.1, 600 + 40 * i, 0.08, 0.3, (i % 2) ? 0.4 : -0.4, 40, 0.3);
            }
        }},
    });
}

// ---------------------------------------------------------------------------------------------------------
// Music
// ---------------------------------------------------------------------------------------------------------

// A loop of bars over a chord progression: pad chords, a bass note per bar, an arpeggio in eighths.
struct TrackRecipe {
    const char* name;
    int root;            // MIDI note of the key
    double bpm;
    int chords[4][3];    // semitones above the root, one triad per bar
    int pattern[8];      // arpeggio: chord tone index (0..2, +3 one octave up), -1 a rest
    double arpDecay;
};

bool MakeTrack(const std::string& out, const TrackRecipe& t) {
    const double beat = 60.0 / t.bpm;
    const double bar = 4 * beat;
    Signal s(bar * 4);
    s.loop = true;
    for (int b = 0; b < 4; ++b) {
        const double start = b * bar;
        const int* chord = t.chords[b];
        for (int k = 0; k < 3; ++k) Pad(s, start, NoteHz(t.root + chord[k]), bar + 0.3, 0.10, -0.5 + k * 0.5);
        Pluck(s, start, NoteHz(t.root - 12 + chord[0]), bar * 0.9, 0.45, 0.0, 1.6, 0.2);
        Pluck(s, start + 2 * beat, NoteHz(t.root - 12 + chord[0]), bar * 0.45, 0.30, 0.0, 2.0, 0.2);
        for (int e = 0; e < 8; ++e) {
            const int p = t.pattern[e];
            if (p < 0) continue;
            const int note = t.root + 12 + chord[p % 3] + (p >= 3 ? 12 : 0);
            Pluck(s, start + e * beat / 2, NoteHz(note), beat * 1.5, 0.22, (e % 2) ? 0.35 : -0.35, t.arpDecay);
        }
    }
    return WriteSignal(out, std::string("music\\") + t.name, s);
}

bool MakeMusic(const std::string& out) {
    const TrackRecipe tracks[] = {
        // The menu: a calm loop in C, I - vi - IV - V.
        {"Quillmoor2Menu.ogg", 60, 84, {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}, {0, 1, 2, 3, 2, 1, 0, -1}, 3.0},
        {"Quillmoor2M3-SorrelinM3-1.ogg", 62, 100, {{0, 4, 7}, {-5, -1, 2}, {-3, 0, 4}, {-7, -3, 0}}, {0, 2, 1, 3, 0, 2, 1, 3}, 4.0},
        {"Quillmoor2M3-SorrelinM3-2.ogg", 57, 92, {{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-5, -2, 2}}, {0, 1, 2, 1, 3, 1, 2, 1}, 3.5},
        {"Quillmoor2M3-SorrelinM3-3.ogg", 65, 108, {{0, 4, 7}, {-7, -3, 0}, {-3, 0, 4}, {-5, -1, 2}}, {3, 2, 1, 0, 1, 2, 3, -1}, 4.5},
        {"Quillmoor2M3-SorrelinM3-4.ogg", 55, 96, {{0, 4, 7}, {2, 5, 9}, {-7, -3, 0}, {-5, -1, 2}}, {0, -1, 1, 2, 0, -1, 2, 3}, 4.0},
        {"Quillmoor2M3-SorrelinM3-5.ogg", 64, 88, {{0, 3, 7}, {-2, 2, 5}, {-4, 0, 3}, {-5, -1, 2}}, {0, 1, 2, 3, 0, 1, 2, 3}, 3.0},
        {"Quillmoor2M3-SorrelinM3-6.ogg", 58, 104, {{0, 4, 7}, {-3, 0, 4}, {2, 5, 9}, {-5, -1, 2}}, {2, 1, 0, 1, 2, 3, 2, 1}, 4.0},
        // Mahjong and find-the-difference: slower, in A minor.
        {"Quillmoor2_SHOG.ogg", 57, 76, {{0, 3, 7}, {-2, 2, 5}, {-4, 0, 3}, {-5, -2, 2}}, {0, -1, 2, -1, 1, -1, 3, -1}, 2.5},
    };
    bool ok = true;
    for (const TrackRecipe& t : tracks) ok = MakeTrack(out, t) && ok;

    // One second between the match-3 tracks.
    Signal silence(1.0);
    ok = WriteSignal(out, "music\\silence.ogg", silence) && ok;
    return ok;
}

}  // namespace

bool GenerateDemoSounds(const std::string& outDir) {
    bool ok = MakeEffects(outDir);
    ok = MakeMahjongEffects(outDir) && ok;
    ok = MakeMusic(outDir) && ok;
    return ok;
}
