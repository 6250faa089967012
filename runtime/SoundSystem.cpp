// SoundSystem.cpp: the device, the samples, the volume table and the volume rule.
// The music half of the class is in SoundSystemMusic.cpp.
#include "runtime/SoundSystem.h"

#include <tinyxml.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/hge.h"
#include "platform/Audio.h"
#include "platform/PcmConverter.h"
#include "runtime/Globals.h"
#include "runtime/ResourceCache.h"
#include "runtime/Settings.h"
#include "runtime/SoundSample.h"
#include "runtime/VorbisReader.h"
#include "runtime/Xml.h"

namespace {

// Decodes Ogg Vorbis effects whole into static buffers, keeps them in a list, and turns percent
// settings into attenuations for the effects and the music stream. A sample request searches the
// list, and on a miss decodes the resource through a reader over its bytes in memory, then copies
// the PCM into a device buffer. Init has to succeed first, because loading and volume changes
// return early without it. The stream's volume and the queued volume are shared with the music
// thread under the lock, while the sample list is used without it. Shutdown joins that thread
// before it releases what the thread uses.
constexpr const char* VolumesFile = "sound\\volumes.xml";
constexpr const char* SampleFolder = "sound\\";
constexpr int DecodeChunk = 32768;
// A tiny file can decode to a huge run of silence; no sample of the game comes near this.
constexpr size_t MaxSampleBytes = 64u << 20;

// Only ASCII letters are folded, and both strings must be non-null. A shorter string differs at
// its terminator: "a" against "ab" compares 0 with 'b' and returns false.
bool EqualsIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
        if (!x) return true;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------------------------------------

CSoundSystem::CSoundSystem()
    : decoderA(std::make_unique<CVorbisReader>()), decoderB(std::make_unique<CVorbisReader>()) {
    // An empty file name marks an unused row, so the table must be zeroed before anything searches
    // it.
    std::memset(volumeTable, 0, sizeof(volumeTable));
}

CSoundSystem::~CSoundSystem() { Shutdown(); }

bool CSoundSystem::Init() {
    nextTrack = 0;
    lastTrack = -1;
    previousTrack = -1;
    silenceCount = 0;
    currentType = -1;
    pendingType = -1;
    musicState = MUSIC_IDLE;
    nextFadeDuration = 1500;

    device = plat::Audio();
    int bytesPerSecond = 0;
    // StreamBytes is 3 x 88200 = 264600 bytes, which is 1.5 seconds of this format.
    if (device->Open() && CreateBuffer(&stream, true, 2, 44100, StreamBytes, &bytesPerSecond)) {
        pendingVolumeSet = false;
        // Must be set before SetVolumes, which otherwise returns without touching the stream.
        initialised = true;
        SetVolumes(MusicVolumeSetting());
        // The result is ignored on purpose of the flow here: Init still succeeds when the volume
        // table cannot be read.
        LoadVolumes();
        return true;
    }

    ReleaseSamples();
    if (stream) stream->Release();
    stream = nullptr;
    device->Close();
    device = nullptr;
    return false;
}

void CSoundSystem::Shutdown() {
    if (musicThreadExists) {
        // Cuts short the thread's wait between steps, so the join need not sit out the full
        // interval.
        stopEvent.Set();
        if (musicThread.joinable()) musicThread.join();
        // The event stays set until reset, and a later music thread would leave its loop at the
        // first wait.
        stopEvent.Reset();
        musicThreadExists = false;
        musicThreadEnded = false;
    }
    // No lock is needed once the thread is joined. The state must return to idle because building
    // a playlist and starting a thread both refuse any other state.
    musicState = MUSIC_IDLE;
    current = nullptr;
    next = nullptr;
    // The decoders read the playlist's file bytes in place, so they are closed before
    // ClearPlaylist gives those bytes back.
    decoderA->Clear();
    decoderB->Clear();

    ReleaseSamples();
    ClearPlaylist();
    if (stream) stream->Release();
    stream = nullptr;
    // A failed Init has already closed the device and cleared the pointer. With the pointers and
    // flags reset here, a second call, such as the destructor's after an explicit Shutdown, finds
    // nothing left to release.
    if (initialised && device) device->Close();
    device = nullptr;
    initialised = false;
}

// ---------------------------------------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------------------------------------

CSoundSample* CSoundSystem::GetSample(const char* name) {
    if (!name) return nullptr;
    for (CSoundSample* sample : samples) {
        if (EqualsIgnoringCase(sample->name.c_str(), name)) return sample;
    }
    // A failure is not remembered, so a name that cannot be loaded is tried again on the next
    // request.
    if (!LoadSample(name)) return nullptr;
    // A successful LoadSample appends its sample, so the last entry is the one asked for.
    return samples.back();
}

// Does not check whether the name is already loaded; GetSample does that before calling.
bool CSoundSystem::LoadSample(const char* name) {
    if (!initialised || !name || !g_hge) return false;
    const std::string resource = std::string(SampleFolder) + name;
    uint32_t size = 0;
    // These bytes are not copied by the reader and must stay allocated until it is cleared below.
    void* bytes = g_hge->Resource_Load(resource.c_str(), &size);
    if (!bytes) return false;

    bool ok = false;
    plat::IAudioBuffer* buffer = nullptr;
    int bytesPerSecond = 0;
    CVorbisReader reader;
    if (OpenDecoder(reader, bytes, size) && reader.channels >= 1 && reader.rate > 0) {
        std::vector<uint8_t> pcm;
        char chunk[DecodeChunk];
        bool tooLong = false;
        for (;;) {
            const long got = reader.Read(chunk, DecodeChunk);
            // End of data and a decoding error both stop the loop, and whatever was decoded before
            // is kept.
            if (got <= 0) break;
            // The mixer plays the device-format copy: that is the size that counts, not the decoded one.
            const size_t decoded = pcm.size() + static_cast<size_t>(got);
            // Tested before the chunk is appended, so the vector never grows past either limit.
            if (decoded > MaxSampleBytes ||
                plat::DeviceBytesFor(decoded, reader.channels, static_cast<int>(reader.rate)) > plat::AUDIO_MAX_STATIC_DEVICE_BYTES) {
                tooLong = true;
                break;
            }
            pcm.insert(pcm.end(), chunk, chunk + got);
        }
        int channels = reader.channels;
        int rate = static_cast<int>(reader.rate);
        // The buffers take one or two channels; more are mixed down to the device's stereo here, once.
        if (!tooLong && channels > 2) {
            std::vector<int16_t> stereo;
            tooLong = !plat::ConvertToDevice(pcm.data(), pcm.size(), channels, rate,
                                             plat::AUDIO_MAX_STATIC_DEVICE_BYTES, stereo);
            pcm.assign(reinterpret_cast<const uint8_t*>(stereo.data()),
                       reinterpret_cast<const uint8_t*>(stereo.data() + stereo.size()));
            channels = plat::AUDIO_DEVICE_CHANNELS;
            rate = plat::AUDIO_DEVICE_RATE;
        }
        const uint32_t length = static_cast<uint32_t>(pcm.size());
        if (!tooLong && length > 0 && CreateBuffer(&buffer, false, channels, rate, length, &bytesPerSecond)) {
            void* part1 = nullptr;
            void* part2 = nullptr;
            uint32_t bytes1 = 0, bytes2 = 0;
            if (buffer->Lock(0, length, &part1, &bytes1, &part2, &bytes2, plat::AUDIO_LOCK_ENTIRE)) {
                // The copy needs the whole range in one piece. A split lock counts as a failure,
                // yet is still unlocked.
                if (bytes1 == length) {
                    std::memcpy(part1, pcm.data(), length);
                    ok = true;
                }
                buffer->Unlock(part1, bytes1, part2, bytes2);
            }
        }
    }
    // The reader points into the resource, so it is closed before the resource is freed.
    reader.Clear();
    g_hge->Resource_Free(bytes);
    if (!ok) {
        // The buffer exists here when it was created but could not be locked in one piece.
        if (buffer) buffer->Release();
        return false;
    }

    auto* sample = new CSoundSample;
    sample->buffer = buffer;
    sample->bytesPerSecond = bytesPerSecond;
    // Stored without the folder prefix, the same form that GetSample and the volume table compare.
    sample->name = name;
    // The table matches exactly: "Click.ogg" is found by GetSample as "click.ogg" but keeps factor 1.0.
    for (const CSampleVolume& row : volumeTable) {
        // Unused rows are skipped, and the first matching row wins when a file is listed twice.
        if (row.file[0] && std::strcmp(row.file, name) == 0) {
            sample->volume = row.volume;
            break;
        }
    }
    samples.push_back(sample);
    return true;
}

// The list owns its samples, so pointers handed out by GetSample are invalid after this.
void CSoundSystem::ReleaseSamples() {
    for (CSoundSample* sample : samples) delete sample;
    samples.clear();
}

bool CSoundSystem::CreateBuffer(plat::IAudioBuffer** buffer, bool streaming, int channels, int rate, uint32_t bytes,
                                int* bytesPerSecond) {
    if (!buffer || !device) return false;
    *buffer = device->CreateBuffer(channels, rate, bytes, streaming);
    if (!*buffer) return false;
    // Two bytes per 16-bit sample: stereo at 44100 Hz gives 2 x 2 x 44100 = 176400. It is written
    // only on success.
    if (bytesPerSecond) *bytesPerSecond = channels * 2 * rate;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Volume table and volumes
// ---------------------------------------------------------------------------------------------------------

bool CSoundSystem::LoadVolumes() {
    // Cleared first, so a failed load leaves no old rows. Samples already loaded keep the factor
    // they were given; only later loads consult the new table.
    std::memset(volumeTable, 0, sizeof(volumeTable));
    char* text = CResourceCache::LoadTextFile(VolumesFile);
    if (!text) return false;
    TiXmlDocument doc;
    const bool parsed = ParseXml(doc, text, std::strlen(text));
    std::free(text);

    int rows = 0;
    // The Sample elements are read as top-level siblings, not as children of a root element. Rows
    // read from a document that failed to parse are kept, although the result is then false.
    for (const TiXmlElement* e = doc.FirstChildElement(); e && rows < VolumeTableRows; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "Sample") != 0) continue;
        const char* file = e->Attribute("file");
        double volume = 0;
        if (!file || !XmlQueryDouble(e, "volume", &volume)) continue;
        const size_t length = std::strlen(file);
        // A name needs room for its terminator, so 99 characters is the longest accepted. Skipped
        // elements use up no row.
        if (length >= sizeof(volumeTable[0].file)) continue;
        std::memcpy(volumeTable[rows].file, file, length + 1);
        volumeTable[rows].volume = static_cast<float>(volume);
        ++rows;
    }
    return parsed;
}

int CSoundSystem::PercentToAttenuation(int percent) {
    if (percent <= 0) return -10000;
    if (percent >= 100) return 0;
    // Linear in hundredths of a decibel and truncated toward zero: 50 percent gives -1666.67,
    // hence -1666. At 1 percent the result is about -3300, and 0 then drops straight to -10000.
    return static_cast<int>((0 - (100 - percent) * 3333.3333333333335) / 100);
}

void CSoundSystem::PercentToAttenuation(int musicPercent, int soundPercent, int* musicAttenuation,
                                        int* soundAttenuation) {
    if (musicAttenuation) *musicAttenuation = PercentToAttenuation(musicPercent);
    if (soundAttenuation) *soundAttenuation = PercentToAttenuation(soundPercent);
}

int CSoundSystem::ScaledPercent(double factor, int percent) {
    const double v = factor * percent;
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    // Far outside 0..100 the rule clamps anyway; this only keeps the conversion to int defined.
    if (v <= -1000.0) return -1000;
    if (v >= 1000.0) return 1000;
    // Truncates rather than rounds: factor 0.5 at 75 percent is 37.5, giving 37.
    return static_cast<int>(v);
}

void CSoundSystem::SetBufferVolume(plat::IAudioBuffer* buffer, int attenuation) {
    if (!buffer) return;
    buffer->SetVolume(attenuation + 1);
    buffer->SetVolume(attenuation);
}

// Without settings loaded, the sound plays at full volume.
int CSoundSystem::SoundVolumeSetting() { return g_settings ? g_settings->soundVol : 100; }

int CSoundSystem::MusicVolumeSetting() { return g_settings ? g_settings->musicVol : 100; }

void CSoundSystem::SetVolumes(int musicPercent) {
    if (!initialised) return;
    {
        std::lock_guard<std::mutex> hold(lock);
        SetBufferVolume(stream, PercentToAttenuation(musicPercent));
        // A volume queued before this one is stale: the music thread must not apply it afterwards.
        pendingVolumeSet = false;
    }
    const int sound = SoundVolumeSetting();
    for (CSoundSample* sample : samples) {
        // A factor of 1.5 at 80 percent gives 120, which the attenuation rule caps at 0, so a
        // factor cannot push a sample above full volume.
        SetBufferVolume(sample->buffer, PercentToAttenuation(ScaledPercent(sample->volume, sound)));
    }
}

void CSoundSystem::ApplyVolumes() { SetVolumes(MusicVolumeSetting()); }

void CSoundSystem::SetStreamVolume(int musicPercent, int soundPercent) {
    if (!initialised) return;
    std::lock_guard<std::mutex> hold(lock);
    // While a fade runs, its next step overwrites this level.
    if (stream) stream->SetVolume(PercentToAttenuation(musicPercent));
    pendingVolumeSet = false;
}

void CSoundSystem::QueueMusicVolume() {
    if (!initialised) return;
    std::lock_guard<std::mutex> hold(lock);
    // Computed from the setting at the time of the call. A second call before the music thread
    // gets to it replaces the first value.
    pendingVolume = PercentToAttenuation(MusicVolumeSetting());
    pendingVolumeSet = true;
}

// ---------------------------------------------------------------------------------------------------------
// The in-memory decoder
// ---------------------------------------------------------------------------------------------------------

size_t CSoundSystem::VorbisRead(void* out, size_t size, size_t count, void* source) {
    // Follows the fread contract: it returns whole items read, and 0 at the end of the data.
    auto* reader = static_cast<CVorbisReader*>(source);
    if (!reader || !out || size == 0) return 0;
    const size_t left = reader->size - reader->position;
    size_t wanted = left;
    // Dividing avoids overflow in size * count. With 1000 bytes left, a request for 4096 items of
    // size 1 fails the test and is cut to 1000.
    if (count <= left / size) wanted = size * count;
    std::memcpy(out, reader->data + reader->position, wanted);
    reader->position += wanted;
    return wanted / size;
}

bool CSoundSystem::OpenDecoder(CVorbisReader& reader, const void* bytes, size_t size) {
    // The music decoders are reused from track to track, so the previous stream is dropped first.
    reader.Clear();
    reader.data = static_cast<const uint8_t*>(bytes);
    reader.size = bytes ? size : 0;
    reader.position = 0;
    reader.ended = false;
    if (!bytes) return false;
    // A read callback only: no seeking, so the decoder reads the bytes once, front to back.
    const ov_callbacks callbacks{&CSoundSystem::VorbisRead, nullptr, nullptr, nullptr};
    // The library keeps the reader's address and passes it to VorbisRead as the source, so an open
    // reader must not be moved.
    if (ov_open_callbacks(&reader, &reader.vf, nullptr, 0, callbacks) != 0) return false;
    reader.open = true;
    const vorbis_info* info = ov_info(&reader.vf, -1);
    if (!info) {
        reader.Clear();
        return false;
    }
    reader.channels = info->channels;
    reader.rate = info->rate;
    return true;
}

uint32_t CSoundSystem::TickCount() {
    using namespace std::chrono;
    // The cast wraps after about 49.7 days. Unsigned subtraction still gives the right elapsed
    // time: from 4294967290 to 5 is 11 ms.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
