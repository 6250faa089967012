// MappedFile.h: a whole file mapped read-only into memory.
//
// Stands in for CreateFileW + CreateFileMappingA + MapViewOfFile (read access, random access hint).
// Real: POSIX open + fstat + mmap(PROT_READ, MAP_PRIVATE) + madvise(MADV_RANDOM).
// Limitations: an empty file cannot be mapped, so opening one fails. Every handle obtained is closed
// again when a later step fails; the descriptor is closed as soon as the mapping exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return data_ != nullptr; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace plat
