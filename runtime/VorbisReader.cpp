// VorbisReader.cpp: the in-memory decoder's clean-up and reads.
#include "runtime/VorbisReader.h"

void CVorbisReader::Clear() {
    // The flag limits ov_clear to an opened decoder and makes a second call harmless; the
    // destructor calls Clear again.
    if (open) ov_clear(&vf);
    open = false;
    converter.Close();
    sourceEnded = false;
}

long CVorbisReader::Read(void* out, int bytes) {
    if (!open || bytes <= 0) return 0;
    int section = 0;
    return ov_read(&vf, static_cast<char*>(out), bytes, 0 /* little-endian */, 2, 1 /* signed */, &section);
}

long CVorbisReader::ReadForDevice(void* out, int bytes) {
    if (!converter.IsOpen()) return Read(out, bytes);
    // A 16-bit stereo frame takes 4 bytes: a request for 4099 becomes 4096, and one below 4
    // returns 0.
    bytes -= bytes % 4;
    if (bytes <= 0) return 0;
    for (;;) {
        const int ready = converter.Available();
        if (ready >= bytes || (sourceEnded && ready > 0)) return converter.Get(out, bytes);
        if (sourceEnded) return 0;
        char chunk[8192];
        const long got = Read(chunk, sizeof chunk);
        // End, fault and a refused Put all finish the source; after the flush, the loop hands out
        // what remains, then 0.
        if (got <= 0 || !converter.Put(chunk, static_cast<int>(got))) {
            sourceEnded = true;
            converter.Flush();
        }
    }
}
