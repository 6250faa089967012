// mkpack: builds a resource pack ("data.bin") from a folder.
// Usage: mkpack FOLDER OUTFILE
//
// Every regular file under FOLDER becomes one entry, named by its path relative to FOLDER with '\'
// between the components ("graph\cursor.png"), exactly as the game asks for it. Entries are sorted by
// name so the same folder always gives the same pack. The format and the scrambling are the game's own
// (runtime/PackFormat.h). Empty files cannot be entries (the format needs a size above 0) and are left
// out with a warning.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "runtime/PackFormat.h"

namespace fs = std::filesystem;

namespace {

struct InputFile {
    std::string name;  // the game's name, '\'-separated
    std::vector<uint8_t> bytes;
};

std::string GameName(const fs::path& relative) {
    std::string name;
    for (const fs::path& part : relative) {
        if (!name.empty()) name += '\\';
        name += part.string();
    }
    return name;
}

bool CollectFiles(const fs::path& root, std::vector<InputFile>& files) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, ec), end;
    if (ec) {
        std::fprintf(stderr, "mkpack: cannot read folder %s: %s\n", root.c_str(), ec.message().c_str());
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            std::fprintf(stderr, "mkpack: %s\n", ec.message().c_str());
            return false;
        }
        if (!it->is_regular_file()) continue;
        InputFile f;
        f.name = GameName(fs::relative(it->path(), root));
        if (!plat::ReadWholeFile(it->path().string(), f.bytes)) {
            std::fprintf(stderr, "mkpack: cannot read %s\n", it->path().c_str());
            return false;
        }
        if (f.bytes.empty()) {
            std::fprintf(stderr, "mkpack: warning: %s is empty and is left out\n", f.name.c_str());
            continue;
        }
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(), [](const InputFile& a, const InputFile& b) { return a.name < b.name; });
    return true;
}

bool BuildPack(const std::vector<InputFile>& files, std::vector<uint8_t>& out) {
    if (files.empty() || files.size() > pack::MaxEntries) {
        std::fprintf(stderr, "mkpack: a pack holds 1 to %u files, not %zu\n", pack::MaxEntries, files.size());
        return false;
    }
    uint64_t dirSize = 4;
    for (const InputFile& f : files) {
        if (f.name.size() > pack::MaxNameLen) {
            std::fprintf(stderr, "mkpack: name too long: %s\n", f.name.c_str());
            return false;
        }
        dirSize += pack::RecordHeaderSize + f.name.size();
    }
    if (dirSize > pack::MaxDirSize) {
        std::fprintf(stderr, "mkpack: directory of %llu bytes is too large\n", (unsigned long long)dirSize);
        return false;
    }
    uint64_t total = 4 + dirSize;
    for (const InputFile& f : files) total += f.bytes.size();
    if (total > UINT32_MAX) {
        std::fprintf(stderr, "mkpack: the pack would exceed 4 GiB\n");
        return false;
    }

    out.assign(size_t(total), 0);
    pack::WriteU32(out.data(), uint32_t(dirSize));
    uint8_t* dir = out.data() + 4;
    pack::WriteU32(dir, uint32_t(files.size()));
    size_t at = 4;
    uint32_t offset = uint32_t(4 + dirSize);
    for (const InputFile& f : files) {
        pack::WriteU32(dir + at, offset);
        pack::WriteU32(dir + at + 4, uint32_t(f.bytes.size()));
        pack::WriteU32(dir + at + 8, uint32_t(f.name.size()));
        std::copy(f.name.begin(), f.name.end(), dir + at + 12);
        at += pack::RecordHeaderSize + f.name.size();
        pack::Scramble(out.data() + offset, f.bytes.data(), f.bytes.size());
        offset += uint32_t(f.bytes.size());
    }
    pack::Scramble(dir, dir, size_t(dirSize));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkpack FOLDER OUTFILE\n");
        return 2;
    }
    std::vector<InputFile> files;
    std::vector<uint8_t> packBytes;
    if (!CollectFiles(argv[1], files) || !BuildPack(files, packBytes)) return 1;
    if (!plat::WriteFileAtomic(argv[2], packBytes.data(), packBytes.size())) {
        std::fprintf(stderr, "mkpack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
