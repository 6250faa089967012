// PackFormat.h: the layout of the resource pack "data.bin", shared by the game and tools/mkpack.
//
// All integers are u32 little-endian:
//   offset 0            dirSize, plain; 1 to MaxDirSize, and 4 + dirSize within the file
//   offset 4            the directory block of dirSize bytes, scrambled as one run:
//                         u32 count (1 to MaxEntries), then count records back to back:
//                         u32 offset (from the file start), u32 size (> 0), u32 nameLen (1 to MaxNameLen),
//                         nameLen bytes of name (no terminator; the game's name, e.g. "graph\cursor.png")
//   anywhere behind     each entry's bytes, scrambled by itself as one run from its own offset
// Bytes of the block behind the last record are ignored; of two records with one name the first counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pack {

constexpr uint8_t MaskByte = 0xA7;
constexpr uint32_t MaxDirSize = 0xFFFFF;
constexpr uint32_t MaxEntries = 9999;
constexpr uint32_t MaxNameLen = 999;
constexpr uint32_t RecordHeaderSize = 12;

// XOR with the mask byte, a whole 32-bit word at a time and then the 0 to 3 trailing bytes. Its own
// inverse: the tool scrambles with it and the game unscrambles with it. dst may equal src.
inline void Scramble(void* dst, const void* src, size_t size) {
    constexpr uint32_t wordMask = 0x01010101u * MaskByte;
    auto* d = static_cast<uint8_t*>(dst);
    const auto* s = static_cast<const uint8_t*>(src);
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        uint32_t w;
        std::memcpy(&w, s + i, 4);
        w ^= wordMask;
        std::memcpy(d + i, &w, 4);
    }
    for (; i < size; ++i) d[i] = uint8_t(s[i] ^ MaskByte);
}

inline uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void WriteU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace pack
