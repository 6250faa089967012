// VorbisReader.cpp: the in-memory decoder's clean-up and reads.
#include "runtime/VorbisReader.h"

void CVorbisReader::Clear() {
    if (open) ov_clear(&vf);
    open = false;
}

long CVorbisReader::Read(void* out, int bytes) {
    if (!open || bytes <= 0) return 0;
    int section = 0;
    return ov_read(&vf, static_cast<char*>(out), bytes, 0 /* little-endian */, 2, 1 /* signed */, &section);
}
