// DataPack.h: the resource pack "data.bin" beside the program (g_resourcePack).
//
// The whole pack is mapped read-only at start-up and its directory read; each Read hands out an
// unscrambled malloc copy of one entry. Names match byte for byte ("graph\cursor.png" only under exactly
// that name). The engine's Resource_Load asks the pack first (through g_packRead) and falls back to loose
// files, so a missing pack or entry is never an error by itself. Format: runtime/PackFormat.h.
//
// Linux differences: a failed open closes whatever it had already obtained (the mapping and the file);
// the pack is then simply unusable, as it would be on Windows.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/MappedFile.h"

struct PackEntry {
    uint32_t offset = 0;
    uint32_t size = 0;
};

class CDataPack {
public:
    CDataPack() = default;
    CDataPack(const CDataPack&) = delete;
    CDataPack& operator=(const CDataPack&) = delete;

    // "data.bin" in the program folder.
    bool Open();
    bool OpenFile(const std::string& path);
    bool IsOpen() const { return ok_; }

    // A malloc copy of the entry (freed with free), its size through size when given; null when the pack
    // is not open or has no entry of exactly that name (size then untouched).
    void* Read(const char* name, uint32_t* size = nullptr) const;
    size_t EntryCount() const { return directory_.size(); }

    static void Unscramble(void* dst, const void* src, uint32_t size);

private:
    bool ReadDirectory();

    plat::CMappedFile file_;
    uint32_t fileSize_ = 0;
    bool ok_ = false;
    std::map<std::string, PackEntry> directory_;
};

// What the shell installs as g_packRead: CDataPack::Read of g_resourcePack, null without a pack.
void* ReadFromResourcePack(const char* name, uint32_t* size);
