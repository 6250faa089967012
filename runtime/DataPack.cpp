// DataPack.cpp: mapping the pack, checking its directory, serving entries.
#include "runtime/DataPack.h"

#include <cstdlib>
#include <vector>

#include "platform/Files.h"
#include "runtime/Globals.h"
#include "runtime/PackFormat.h"

bool CDataPack::Open() { return OpenFile(plat::ProgramFolder() + "data.bin"); }

bool CDataPack::OpenFile(const std::string& path) {
    // Cleared first, so that Read refuses every name if any later step fails.
    ok_ = false;
    directory_.clear();
    if (!file_.Open(path)) return false;
    // Offsets are u32, so a larger file could not be addressed by its directory anyway.
    if (file_.Size() > UINT32_MAX) {
        file_.Close();
        return false;
    }
    fileSize_ = uint32_t(file_.Size());
    if (!ReadDirectory()) {
        // A bad record can follow good ones, so the entries already added are dropped.
        directory_.clear();
        file_.Close();
        fileSize_ = 0;
        return false;
    }
    ok_ = true;
    return true;
}

// Every size check comes before the bytes it guards are read, so a truncated or hostile pack is refused
// without reading past the mapping.
bool CDataPack::ReadDirectory() {
    if (fileSize_ < 4) return false;
    const uint8_t* view = file_.Data();
    const uint32_t dirSize = pack::ReadU32(view);
    // Subtracting from fileSize_, known to be at least 4, cannot wrap, whereas dirSize + 4 could.
    if (dirSize < 4 || dirSize > pack::MaxDirSize || dirSize > fileSize_ - 4) return false;

    std::vector<uint8_t> block(dirSize);
    // Only the leading size field is stored plain; the count and records become readable here.
    Unscramble(block.data(), view + 4, dirSize);

    const uint32_t count = pack::ReadU32(block.data());
    if (count == 0 || count > pack::MaxEntries) return false;

    uint32_t remaining = dirSize - 4;
    size_t at = 4;
    for (uint32_t n = 0; n < count; ++n) {
        // Equality fails too, because a name of at least one byte must follow the header.
        if (remaining <= pack::RecordHeaderSize) return false;
        const uint32_t offset = pack::ReadU32(&block[at]);
        const uint32_t size = pack::ReadU32(&block[at + 4]);
        // Offsets count from the start of the file. With a 100-byte file and offset 90, size 10
        // passes and 11 fails; offset + size might overflow instead.
        if (size == 0 || offset > fileSize_ || size > fileSize_ - offset) return false;
        const uint32_t nameLen = pack::ReadU32(&block[at + 8]);
        remaining -= pack::RecordHeaderSize;
        at += pack::RecordHeaderSize;
        if (nameLen == 0 || nameLen > pack::MaxNameLen || nameLen > remaining) return false;
        directory_.emplace(std::string(reinterpret_cast<const char*>(&block[at]), nameLen),
                           PackEntry{offset, size});
        remaining -= nameLen;
        at += nameLen;
    }
    return true;
}

// Returns a malloc'd copy that the caller must release with free. On failure the result is null
// and *size is left untouched.
void* CDataPack::Read(const char* name, uint32_t* size) const {
    if (!ok_ || !name) return nullptr;
    const auto it = directory_.find(name);
    if (it == directory_.end()) return nullptr;
    const PackEntry& e = it->second;
    void* out = std::malloc(e.size);
    if (!out) return nullptr;
    // No range check is needed here, since ReadDirectory admitted only entries that lie inside the
    // file.
    Unscramble(out, file_.Data() + e.offset, e.size);
    if (size) *size = e.size;
    return out;
}

// Reading applies the same pack::Scramble transform, so it depends on that transform undoing
// itself.
void CDataPack::Unscramble(void* dst, const void* src, uint32_t size) { pack::Scramble(dst, src, size); }

// Null can mean that no pack is set as well as that the entry could not be read.
void* ReadFromResourcePack(const char* name, uint32_t* size) {
    return g_resourcePack ? g_resourcePack->Read(name, size) : nullptr;
}
