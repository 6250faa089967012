// AudioMixer.cpp: sound buffers with DirectSound's behaviour, and their mix.
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/PcmConverter.h"

namespace plat {

// ---------------------------------------------------------------------------------------------------------
// Buffers
// ---------------------------------------------------------------------------------------------------------

class CMixerBuffer final : public IAudioBuffer {
public:
    // Channels, rate and size arrive already checked by CreateBuffer, so the size is a whole
    // number of frames and the divisions here and in the frame helpers leave no remainder.
    CMixerBuffer(CAudioMixer& mixer, int channels, int rate, uint32_t bytes)
        : mixer_(mixer), channels_(channels), rate_(rate), bytes_(bytes),
          frameBytes_(static_cast<uint32_t>(channels) * 2), data_(bytes / 2, 0) {
        // Must be set before the DeviceFrames call below, which reads it.
        direct_ = channels == AUDIO_DEVICE_CHANNELS && rate == AUDIO_DEVICE_RATE;
        if (!direct_) converted_.assign(DeviceFrames(bytes / frameBytes_) * AUDIO_DEVICE_CHANNELS, 0);
    }

    // Removes the buffer from the mixer and deletes it, so the pointer is dead once this returns.
    void Release() override { mixer_.Remove(this); }

    // An out-of-range volume is refused rather than clamped, and the old volume and gain stay. The
    // gain is worked out here so that mixing needs no power function.
    bool SetVolume(int v) override {
        if (v < AUDIO_VOLUME_SILENT || v > AUDIO_VOLUME_FULL) return false;
        std::lock_guard<std::mutex> hold(mixer_.lock_);
        volume_ = v;
        gain_ = static_cast<float>(AttenuationToGain(v));
        return true;
    }
    int GetVolume() override {
        std::lock_guard<std::mutex> hold(mixer_.lock_);
        return volume_;
    }

    // Does not rewind: playback goes on from the cursor, and a second call on a playing buffer
    // only changes whether it loops.
    bool Play(bool looping) override {
        std::lock_guard<std::mutex> hold(mixer_.lock_);
        playing_ = true;
        looping_ = looping;
        return true;
    }
    // Leaves the cursor where it is, so a later Play resumes from there.
    bool Stop() override {
        std::lock_guard<std::mutex> hold(mixer_.lock_);
        playing_ = false;
        return true;
    }
    uint32_t GetStatus() override {
        std::lock_guard<std::mutex> hold(mixer_.lock_);
        // A stopped buffer reports 0 even if looping_ is still set from its last Play.
        if (!playing_) return 0;
        return AUDIO_STATUS_PLAYING | (looping_ ? AUDIO_STATUS_LOOPING : 0u);
    }

    bool GetCurrentPosition(uint32_t* play, uint32_t* write) override {
        std::lock_guard<std::mutex> hold(mixer_.lock_);
        // The cursor counts device frames, while callers think in bytes of the buffer's own
        // format. Both positions get the same value, as no write lead is modelled.
        const uint32_t own = OwnFrame(cursor_) * frameBytes_;
        if (play) *play = own;
        if (write) *write = own;
        return true;
    }
    bool SetCurrentPosition(uint32_t offset) override {
        if (offset >= bytes_) return false;
        std::lock_guard<std::mutex> hold(mixer_.lock_);
        // An offset inside a frame falls back to that frame's start: with 4-byte frames, offset 7
        // gives frame 1.
        cursor_ = DeviceFrames(offset / frameBytes_);
        if (cursor_ >= MixFrames()) cursor_ = 0;
        return true;
    }

    // Hands out a scratch copy, not the live samples, so the mix can keep reading data_ while the
    // caller writes. Nothing reaches the buffer until Unlock. A range past the end wraps to the
    // start: in a 1000-byte buffer, offset 900 with 300 bytes gives parts of 100 and 200 bytes.
    bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2,
              uint32_t flags) override {
        if (flags & AUDIO_LOCK_ENTIRE) {
            offset = 0;
            bytes = bytes_;
        }
        if (!part1 || !bytes1 || offset >= bytes_ || bytes == 0 || bytes > bytes_) return false;
        std::lock_guard<std::mutex> hold(mixer_.lock_);
        // One lock at a time: a second would resize scratch_ under the pointers already handed
        // out.
        if (locked_) return false;
        locked_ = true;
        lockOffset_ = offset;
        lockBytes1_ = std::min(bytes, bytes_ - offset);
        lockBytes2_ = bytes - lockBytes1_;
        // Rounded up to whole samples, so 5 bytes take 3 samples.
        scratch_.resize((bytes + 1) / 2);
        uint8_t* scratch = AsBytes(scratch_);
        // The scratch starts with the current contents, so bytes the caller leaves alone are
        // written back unchanged.
        std::memcpy(scratch, AsBytes(data_) + offset, lockBytes1_);
        if (lockBytes2_) std::memcpy(scratch + lockBytes1_, AsBytes(data_), lockBytes2_);
        *part1 = scratch;
        *bytes1 = lockBytes1_;
        if (part2) *part2 = lockBytes2_ ? scratch + lockBytes1_ : nullptr;
        if (bytes2) *bytes2 = lockBytes2_;
        return true;
    }
    // Commits the scratch bytes into data_, then rebuilds the device-format copy if the buffer
    // needs one. part1 must be the pointer Lock returned, and the byte counts are capped at what
    // was locked. Until the new copy is swapped in, the mix goes on playing the old one.
    bool Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) override {
        std::vector<int16_t> source;
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> hold(mixer_.lock_);
            if (!locked_ || part1 != scratch_.data()) return false;
            locked_ = false;
            const uint8_t* scratch = AsBytes(scratch_);
            std::memcpy(AsBytes(data_) + lockOffset_, scratch, std::min(bytes1, lockBytes1_));
            if (part2 && lockBytes2_) std::memcpy(AsBytes(data_), scratch + lockBytes1_, std::min(bytes2, lockBytes2_));
            if (direct_) return true;
            // Snapshot taken under the lock, because another Lock and Unlock may change data_
            // while this one converts.
            source = data_;
            generation = ++generation_;
        }
        // Samples are locked once, at load: converting here keeps the audio callback cheap, and converting
        // outside the lock keeps the mix (and every other buffer) from waiting for it.
        std::vector<int16_t> converted =
            CAudioMixer::ConvertToDeviceFormat(reinterpret_cast<const uint8_t*>(source.data()), bytes_, channels_, rate_);
        // The old samples end up in the local vector, declared before this guard, so they are
        // freed after the mutex is released.
        std::lock_guard<std::mutex> hold(mixer_.lock_);
        // A later unlock converted newer bytes meanwhile: its result stands.
        if (generation == generation_) converted_.swap(converted);
        return true;
    }

    uint32_t Bytes() const override { return bytes_; }
    int Channels() const override { return channels_; }
    int Rate() const override { return rate_; }

    // Adds this buffer into sum (stereo floats); called by the mixer with its lock held.
    void MixInto(float* sum, int frames) {
        // A stopped buffer adds nothing; a playing one with zero gain skips the sample work but
        // still moves its cursor.
        if (!playing_ || gain_ == 0.0f) {
            if (playing_) Advance(frames);
            return;
        }
        const int16_t* source = direct_ ? data_.data() : converted_.data();
        const uint64_t total = MixFrames();
        for (int f = 0; f < frames; ++f) {
            // Reached when a loop wraps inside this block. It also catches a cursor left past the
            // end when Unlock swapped in a shorter copy.
            if (cursor_ >= total) {
                cursor_ = 0;
                if (!looping_) {
                    playing_ = false;
                    return;
                }
            }
            const int16_t* frame = source + cursor_ * AUDIO_DEVICE_CHANNELS;
            // The sum stays in 16-bit sample units, not -1 to 1, and Mix clips it once at the end.
            sum[f * 2] += frame[0] * gain_;
            sum[f * 2 + 1] += frame[1] * gain_;
            ++cursor_;
        }
        // Without this, a sound ending exactly on the block's last frame would still report itself
        // as playing until the next mix.
        if (cursor_ >= total) {
            cursor_ = 0;
            if (!looping_) playing_ = false;
        }
    }

private:
    // A silent buffer still moves on, so its cursor and status stay true.
    void Advance(int frames) {
        const uint64_t total = MixFrames();
        if (total == 0) return;
        const uint64_t end = cursor_ + static_cast<uint64_t>(frames);
        if (end < total) {
            cursor_ = end;
        } else if (looping_) {
            // The remainder covers a block longer than the sound: from cursor 0, 1000 frames over
            // a 300-frame loop end at 100.
            cursor_ = end % total;
        } else {
            cursor_ = 0;
            playing_ = false;
        }
    }

    static uint8_t* AsBytes(std::vector<int16_t>& v) { return reinterpret_cast<uint8_t*>(v.data()); }

    uint64_t MixFrames() const { return direct_ ? bytes_ / frameBytes_ : converted_.size() / AUDIO_DEVICE_CHANNELS; }
    uint64_t DeviceFrames(uint64_t ownFrames) const {
        if (direct_) return ownFrames;
        // Rounds up so that a partial last frame still has room: 100 frames at 32000 Hz are 137.8
        // device frames, so 138.
        return (ownFrames * AUDIO_DEVICE_RATE + static_cast<uint64_t>(rate_) - 1) / static_cast<uint64_t>(rate_);
    }
    uint32_t OwnFrame(uint64_t deviceFrame) const {
        if (direct_) return static_cast<uint32_t>(deviceFrame);
        // Rounds down, undoing DeviceFrames: at 32000 Hz, frame 50 becomes device frame 69, and 69
        // comes back as 50. The cap is needed at the end, where device frame 138 of a 100-frame
        // buffer would give 100, one past the last.
        const uint64_t own = deviceFrame * static_cast<uint64_t>(rate_) / AUDIO_DEVICE_RATE;
        const uint64_t last = bytes_ / frameBytes_ - 1;
        return static_cast<uint32_t>(std::min(own, last));
    }

    // Its lock_ guards the changing state below, so a buffer must not outlive its mixer.
    CAudioMixer& mixer_;
    const int channels_;
    const int rate_;
    const uint32_t bytes_;
    const uint32_t frameBytes_;
    bool direct_ = true;             // already in the device's format: mixed from data_ itself
    std::vector<int16_t> data_;      // the buffer in its own format
    std::vector<int16_t> converted_;  // static buffers in another format: the device-format copy
    uint64_t cursor_ = 0;            // in device frames of what is mixed
    bool playing_ = false;
    bool looping_ = false;
    int volume_ = AUDIO_VOLUME_FULL;
    float gain_ = 1.0f;
    bool locked_ = false;
    uint64_t generation_ = 0;  // counts the unlocks whose bytes need converting
    // The range of the open Lock: the first part starts at lockOffset_, the second always at byte
    // 0.
    uint32_t lockOffset_ = 0, lockBytes1_ = 0, lockBytes2_ = 0;
    std::vector<int16_t> scratch_;  // what Lock hands out (16-bit aligned)
};

// ---------------------------------------------------------------------------------------------------------
// The mixer
// ---------------------------------------------------------------------------------------------------------

double AttenuationToGain(int hundredthsDb) {
    if (hundredthsDb <= AUDIO_VOLUME_SILENT) return 0.0;
    if (hundredthsDb >= AUDIO_VOLUME_FULL) return 1.0;
    // Amplitude gain is 10^(dB/20), and the input is in hundredths of a dB, hence 2000. For
    // example, -600 gives about 0.5 and -2000 gives 0.1.
    return std::pow(10.0, hundredthsDb / 2000.0);
}

CAudioMixer::~CAudioMixer() {
    // Deletes directly instead of through Release, which would erase from the vector being walked.
    // No lock is taken, so mixing must have ended by now.
    for (CMixerBuffer* buffer : buffers_) delete buffer;
}

// Returns null for a refused format or size. The mixer keeps ownership, and the caller gives the
// buffer back with Release.
IAudioBuffer* CAudioMixer::CreateBuffer(int channels, int rate, uint32_t bytes, bool streaming) {
    if (channels != 1 && channels != 2) return nullptr;
    if (rate < AUDIO_RATE_MIN || rate > AUDIO_RATE_MAX) return nullptr;
    const uint32_t frameBytes = static_cast<uint32_t>(channels) * 2;
    if (bytes == 0 || bytes % frameBytes != 0) return nullptr;
    // Streaming buffers must already be in the device's format, so they are mixed directly and
    // never converted.
    if (streaming && (channels != AUDIO_DEVICE_CHANNELS || rate != AUDIO_DEVICE_RATE)) return nullptr;
    // What is mixed is the device-format copy: its size is what must fit, not the buffer's own.
    if (!streaming && DeviceBytesFor(bytes, channels, rate) > AUDIO_MAX_STATIC_DEVICE_BYTES) return nullptr;
    // Built before the lock is taken, so allocating and zeroing the samples does not hold up the
    // mix.
    auto* buffer = new CMixerBuffer(*this, channels, rate, bytes);
    std::lock_guard<std::mutex> hold(lock_);
    buffers_.push_back(buffer);
    return buffer;
}

void CAudioMixer::Remove(CMixerBuffer* buffer) {
    {
        // Mix holds this lock for its whole pass, so once the pointer is erased no mix can still
        // be using it and the delete can follow outside the lock.
        std::lock_guard<std::mutex> hold(lock_);
        buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
    }
    delete buffer;
}

size_t CAudioMixer::BufferCount() {
    std::lock_guard<std::mutex> hold(lock_);
    return buffers_.size();
}

void CAudioMixer::Mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> hold(lock_);
    // The member vector keeps its capacity between calls, so blocks of a steady size do not
    // allocate.
    sum_.assign(static_cast<size_t>(frames) * AUDIO_DEVICE_CHANNELS, 0.0f);
    for (CMixerBuffer* buffer : buffers_) buffer->MixInto(sum_.data(), frames);
    for (size_t i = 0; i < sum_.size(); ++i) {
        // Clipping comes after all buffers are added: two samples of 30000 sum to 60000 and come
        // out as 32767.
        const float s = std::clamp(sum_[i], -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(s));
    }
}

std::vector<int16_t> CAudioMixer::ConvertToDeviceFormat(const uint8_t* pcm, uint32_t bytes, int channels, int rate) {
    std::vector<int16_t> out;
    if (!ConvertToDevice(pcm, bytes, channels, rate, AUDIO_MAX_STATIC_DEVICE_BYTES, out)) out.clear();
    return out;
}

}  // namespace plat
