// Audio.cpp: the SDL2 sound device, the headless test double and the device the game uses.
#include "platform/Audio.h"

#include <SDL.h>

#include "platform/AudioMixer.h"

namespace plat {

// ---------------------------------------------------------------------------------------------------------
// The SDL device
// ---------------------------------------------------------------------------------------------------------

CSdlAudio::CSdlAudio() : mixer_(std::make_unique<CAudioMixer>()) {}

// Closing comes first because the callback uses mixer_, which is destroyed only after this body
// has run.
CSdlAudio::~CSdlAudio() { Close(); }

// Opens the device once; a second call returns at the first line, so the SDL audio subsystem is
// not initialised twice for one Close.
bool CSdlAudio::Open() {
    if (deviceId_) return true;
    // SDL counts initialisations, so each success here needs one SDL_QuitSubSystem: in the failure
    // branch below, or in Close.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = AUDIO_DEVICE_RATE;
    want.format = AUDIO_S16LSB;
    want.channels = AUDIO_DEVICE_CHANNELS;
    want.samples = 1024;  // about 23 ms: short enough for clicks, long enough not to starve
    want.callback = &CSdlAudio::Callback;
    // SDL hands this pointer back to the static Callback, so the object must stay at the same
    // address while the device is open.
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always runs at 44100.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceId_ = id;
    // SDL opens a device paused; the callback starts running only after this call.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

// Does nothing when already closed, so the destructor may follow an explicit Close. The mixer is
// kept, which leaves existing buffers valid and lets a later Open play them again.
void CSdlAudio::Close() {
    if (!deviceId_) return;
    // Closing waits for the audio thread, so no callback runs afterwards.
    SDL_CloseAudioDevice(deviceId_);
    deviceId_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

IAudioBuffer* CSdlAudio::CreateBuffer(int channels, int rate, uint32_t bytes, bool streaming) {
    if (!deviceId_) return nullptr;
    return mixer_->CreateBuffer(channels, rate, bytes, streaming);
}

void CSdlAudio::Callback(void* self, uint8_t* stream, int length) {
    // SDL gives the length in bytes, the mixer wants frames. A stereo 16-bit frame is 4 bytes, so
    // a request of 4096 bytes is 1024 frames.
    static_cast<CSdlAudio*>(self)->mixer_->Mix(reinterpret_cast<int16_t*>(stream), length / 4);
}

// ---------------------------------------------------------------------------------------------------------
// The headless double
// ---------------------------------------------------------------------------------------------------------

// Forwards to a mixer buffer and writes down each call.
class CHeadlessAudio::CRecordingBuffer final : public IAudioBuffer {
public:
    // Holds an index instead of a pointer to its record, because records_ may move its elements
    // when another buffer is added. The owner must outlive this object.
    CRecordingBuffer(CHeadlessAudio& owner, size_t index, IAudioBuffer* inner)
        : owner_(owner), index_(index), inner_(inner) {}

    // The only way to destroy the wrapper, since its destructor is private. The record stays
    // behind with released set, so a test can still read it afterwards.
    void Release() override {
        Note([](BufferRecord& r) { r.released = true; });
        inner_->Release();
        delete this;
    }
    bool SetVolume(int v) override {
        Note([v](BufferRecord& r) { r.volumeCalls.push_back(v); });
        return inner_->SetVolume(v);
    }
    int GetVolume() override { return inner_->GetVolume(); }
    // A looping start counts in both plays and loopingPlays, so one-shot starts are the difference
    // between them.
    bool Play(bool looping) override {
        Note([looping](BufferRecord& r) {
            ++r.plays;
            if (looping) ++r.loopingPlays;
        });
        return inner_->Play(looping);
    }
    bool Stop() override {
        Note([](BufferRecord& r) { ++r.stops; });
        return inner_->Stop();
    }
    uint32_t GetStatus() override { return inner_->GetStatus(); }
    bool GetCurrentPosition(uint32_t* play, uint32_t* write) override { return inner_->GetCurrentPosition(play, write); }
    bool SetCurrentPosition(uint32_t offset) override {
        Note([offset](BufferRecord& r) { r.positionCalls.push_back(offset); });
        return inner_->SetCurrentPosition(offset);
    }
    bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2,
              uint32_t flags) override {
        // Counted before forwarding, so a lock the mixer refuses is counted too. Unlock leaves no
        // record.
        Note([](BufferRecord& r) { ++r.locks; });
        return inner_->Lock(offset, bytes, part1, bytes1, part2, bytes2, flags);
    }
    bool Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) override {
        return inner_->Unlock(part1, bytes1, part2, bytes2);
    }
    uint32_t Bytes() const override { return inner_->Bytes(); }
    int Channels() const override { return inner_->Channels(); }
    int Rate() const override { return inner_->Rate(); }

private:
    ~CRecordingBuffer() override = default;

    template <class F>
    void Note(F change) {
        // The lock covers only the change to the record and is released before the call goes on to
        // the inner buffer, so it is never held while the mixer works.
        std::lock_guard<std::mutex> hold(owner_.recordLock_);
        change(owner_.records_[index_]);
    }

    CHeadlessAudio& owner_;
    size_t index_;
    IAudioBuffer* inner_;
};

CHeadlessAudio::CHeadlessAudio() : mixer_(std::make_unique<CAudioMixer>()) {}

CHeadlessAudio::~CHeadlessAudio() = default;

bool CHeadlessAudio::Open() {
    // available is read only here: clearing it later does not close an open device, but the next
    // Open then fails and leaves it closed.
    open_ = available;
    return open_;
}

IAudioBuffer* CHeadlessAudio::CreateBuffer(int channels, int rate, uint32_t bytes, bool streaming) {
    if (!open_) return nullptr;
    // A value of 2 lets two buffers through and then refuses each further one. A negative value
    // never reaches 0, so it sets no limit.
    if (buffersBeforeFailure == 0) return nullptr;
    IAudioBuffer* inner = mixer_->CreateBuffer(channels, rate, bytes, streaming);
    if (!inner) return nullptr;
    // Counted down only after the mixer has made the buffer, so a refused format does not use up
    // the allowance.
    if (buffersBeforeFailure > 0) --buffersBeforeFailure;
    // Held until the return, so the index taken from size() belongs to the record just added.
    std::lock_guard<std::mutex> hold(recordLock_);
    BufferRecord record;
    record.channels = channels;
    record.rate = rate;
    record.bytes = bytes;
    record.streaming = streaming;
    records_.push_back(record);
    return new CRecordingBuffer(*this, records_.size() - 1, inner);
}

void CHeadlessAudio::Render(int frames) {
    if (frames <= 0) return;
    const size_t start = output.size();
    output.resize(start + static_cast<size_t>(frames) * AUDIO_DEVICE_CHANNELS);
    // The pointer is taken after the resize, which may move the samples. 100 frames add 200
    // values, left and right in turn.
    mixer_->Mix(output.data() + start, frames);
}

CHeadlessAudio::BufferRecord CHeadlessAudio::Record(size_t index) const {
    std::lock_guard<std::mutex> hold(recordLock_);
    // An index past the end gives an empty record, which looks like a buffer that was never used.
    return index < records_.size() ? records_[index] : BufferRecord{};
}

size_t CHeadlessAudio::BufferCount() const {
    std::lock_guard<std::mutex> hold(recordLock_);
    return records_.size();
}

// ---------------------------------------------------------------------------------------------------------
// The device in use
// ---------------------------------------------------------------------------------------------------------

namespace {
IAudioDevice* g_audioOverride = nullptr;
}  // namespace

IAudioDevice* Audio() {
    // Built on the first call, even when an override is set, but no sound device is opened until
    // Open is called.
    static CSdlAudio real;
    return g_audioOverride ? g_audioOverride : &real;
}

// The pointer is not owned: the test must keep its device alive until it sets another or nullptr.
// Buffers already created stay with the device that made them.
void SetAudioForTests(IAudioDevice* device) { g_audioOverride = device; }

}  // namespace plat
