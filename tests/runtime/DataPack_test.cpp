/*
 * Builds pack files byte by byte, opens them with CDataPack and checks what is accepted and what
 * is read back. PackLayout describes a pack, and Build turns it into bytes with correct sizes and
 * offsets wherever no field is overridden. Further tests count the process's descriptors and
 * mappings, look entries up by name, and run the real packing tool so that writer and reader agree
 * on one format. A buffer returned by Read belongs to the caller and is released with free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/DataPack.h"
#include "runtime/PackFormat.h"
#include "support/TestFolders.h"

namespace {

// A hand-built pack: records laid out by Build, with every field open to tampering.
struct PackRecord {
    std::string name;
    std::string bytes;
    // Overrides, -1 keeps the honest value.
    long long offset = -1, size = -1, nameLen = -1;
};

struct PackLayout {
    std::vector<PackRecord> records;
    long long dirSize = -1;    // the honest size unless set
    long long count = -1;      // the number of records unless set
    std::string dirTrailer;    // bytes behind the last record in the block
    long long truncateTo = -1; // cut the file to this many bytes
    long long appendZeros = 0; // bytes added behind the entries
};

// Grows the string when the four bytes do not fit yet, so writing at the current end appends a
// number and writing further back overwrites one.
void PutU32(std::string& s, size_t at, uint32_t v) {
    if (s.size() < at + 4) s.resize(at + 4);
    pack::WriteU32(reinterpret_cast<uint8_t*>(&s[at]), v);
}

// The file is a plain 32-bit directory size, the scrambled directory block, then the scrambled
// entries. The block holds the count and, for each record, offset, size, name length and name.
// OneEntry gives a block of 4 + 12 + 16 = 32 bytes, so its entry starts at 36 and its 12 bytes end
// the file at 48.
std::string Build(const PackLayout& layout) {
    std::string block(4, '\0');
    PutU32(block, 0, uint32_t(layout.count >= 0 ? layout.count : (long long)layout.records.size()));
    size_t honestDir = 4;
    for (const PackRecord& r : layout.records) honestDir += 12 + r.name.size();
    honestDir += layout.dirTrailer.size();
    // Offsets count from the start of the file, so the leading size field adds 4 to the length of
    // the block.
    uint32_t offset = uint32_t(4 + honestDir);
    for (const PackRecord& r : layout.records) {
        const size_t at = block.size();
        PutU32(block, at, uint32_t(r.offset >= 0 ? r.offset : offset));
        PutU32(block, at + 4, uint32_t(r.size >= 0 ? r.size : (long long)r.bytes.size()));
        PutU32(block, at + 8, uint32_t(r.nameLen >= 0 ? r.nameLen : (long long)r.name.size()));
        block += r.name;
        // The running offset follows the real bytes, not the overrides, so a false size or offset
        // in one record leaves the records after it correct.
        offset += uint32_t(r.bytes.size());
    }
    block += layout.dirTrailer;
    // Scrambling works in place and has to wait until the block is complete, trailer included,
    // because text added later would stay plain.
    pack::Scramble(block.data(), block.data(), block.size());

    std::string file(4, '\0');
    PutU32(file, 0, uint32_t(layout.dirSize >= 0 ? layout.dirSize : (long long)block.size()));
    file += block;
    for (const PackRecord& r : layout.records) {
        std::string b = r.bytes;
        pack::Scramble(b.data(), b.data(), b.size());
        file += b;
    }
    file.append(size_t(layout.appendZeros), '\0');
    // Cutting comes last, so it applies to the finished file and leaves the size field claiming
    // the full directory.
    if (layout.truncateTo >= 0) file.resize(size_t(layout.truncateTo));
    return file;
}

PackLayout OneEntry() {
    PackLayout s;
    s.records.push_back({"graph\\cursor.png", "CURSOR-BYTES"});
    return s;
}

// Copies the entry and frees the buffer from Read. A miss becomes the text "<null>", which lets
// callers compare hits and misses in the same way. sizeOut is left alone on a miss.
std::string ReadEntry(const CDataPack& pack, const char* name, uint32_t* sizeOut = nullptr) {
    uint32_t size = 0;
    void* data = pack.Read(name, &size);
    if (!data) return "<null>";
    std::string s(static_cast<char*>(data), size);
    std::free(data);
    if (sizeOut) *sizeOut = size;
    return s;
}

}  // namespace

TEST(DataPack, ScramblingIsOneMaskByteOnEveryByteAndItsOwnInverse) {
    const uint8_t src[7] = {0, 1, 2, 0xFF, 0x80, 0x7F, 0x55};
    // The lengths run from 0 to 7, which covers an empty input, one shorter than a 32-bit word,
    // exactly one word, and a word with one to three bytes over.
    for (size_t n = 0; n <= sizeof src; ++n) {
        uint8_t out[7] = {}, back[7] = {};
        CDataPack::Unscramble(out, src, uint32_t(n));
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(out[i], uint8_t(src[i] ^ pack::MaskByte)) << n << " bytes, byte " << i;
        CDataPack::Unscramble(back, out, uint32_t(n));
        EXPECT_EQ(std::memcmp(back, src, n), 0);
    }
}

// Most cases start from the valid pack and spoil one thing, so a refusal can be put down to that
// field. The limits on count and name length also have the largest accepted value as a case: 9999
// and 999.
TEST(DataPack, ValidationOfHandBuiltPacks) {
    struct Case {
        const char* what;
        PackLayout layout;
        bool opens;
    };
    std::vector<Case> cases;
    cases.push_back({"a valid pack", OneEntry(), true});
    {
        PackLayout s = OneEntry();
        s.dirSize = 0;
        cases.push_back({"dirSize 0", s, false});
    }
    {
        PackLayout s = OneEntry();
        s.dirSize = 3;
        cases.push_back({"dirSize under 4, too short for the count", s, false});
    }
    {
        PackLayout s = OneEntry();
        s.dirSize = 1048576;
        // The zeros make the file long enough for the claimed directory, and its one record is
        // still valid. The refusal must therefore come from a limit on the directory size itself.
        s.appendZeros = 1048576;
        cases.push_back({"dirSize 1048576", s, false});
    }
    {
        PackLayout s = OneEntry();
        // The whole file has 48 bytes, so at most 44 can follow the size field.
        s.dirSize = 100000;
        cases.push_back({"dirSize larger than the file minus 4", s, false});
    }
    cases.push_back({"an empty file", PackLayout{{}, -1, -1, "", 0}, false});
    {
        PackLayout s = OneEntry();
        s.truncateTo = 3;
        cases.push_back({"a file of 3 bytes", s, false});
    }
    {
        PackLayout s = OneEntry();
        s.count = 0;
        cases.push_back({"count 0", s, false});
    }
    {
        PackLayout s = OneEntry();
        s.count = 10000;
        cases.push_back({"count 10000", s, false});
    }
    {
        PackLayout s = OneEntry();
        // The block ends right behind the first record, so reading a second one would run past the
        // directory.
        s.count = 2;
        cases.push_back({"count beyond the records in the block", s, false});
    }
    {
        PackLayout s = OneEntry();
        s.records[0].size = 0;
        cases.push_back({"a record of size 0", s, false});
    }
    {
        PackLayout s = OneEntry();
        s.records[0].size = 13;  // the entry holds 12 bytes and ends the file
        cases.push_back({"offset + size one past the end", s, false});
    }
    {
        PackLayout s = OneEntry();
        // Added in 32 bits, 0xFFFFFFF0 + 0x20 gives 0x10, which lies inside the 48-byte file. The
        // range check has to hold without that wrap.
        s.records[0].offset = 0xFFFFFFF0;
        s.records[0].size = 0x20;
        cases.push_back({"offset + size wrapping around 32 bits", s, false});
    }
    {
        PackLayout s = OneEntry();
        s.records[0].nameLen = 0;
        cases.push_back({"nameLen 0", s, false});
    }
    {
        PackLayout s;
        // Here the length is honest and the name really is in the block, so only the limit on name
        // length can refuse it.
        s.records.push_back({std::string(1000, 'n'), "x"});
        cases.push_back({"nameLen 1000", s, false});
    }
    {
        PackLayout s;
        s.records.push_back({std::string(999, 'n'), "x"});
        cases.push_back({"nameLen 999", s, true});
    }
    {
        PackLayout s = OneEntry();
        // The name starts at byte 16 of the 32-byte block, so a length of 17 would end at 33.
        s.records[0].nameLen = 17;  // one byte more than the block holds
        cases.push_back({"nameLen beyond the block", s, false});
    }
    {
        PackLayout s = OneEntry();
        // The trailer is included in the directory size and pushes the entry back, so the file
        // stays consistent. The count, not the end of the block, decides where the records stop.
        s.dirTrailer = "junk behind the records";
        cases.push_back({"bytes behind the last record are ignored", s, true});
    }
    {
        PackLayout s;
        for (int i = 0; i < 9999; ++i) s.records.push_back({"f" + std::to_string(i), "b"});
        cases.push_back({"count 9999", s, true});
    }

    CTempFolder folder;
    for (const Case& c : cases) {
        folder.Write("data.bin", Build(c.layout));
        CDataPack pack;
        EXPECT_EQ(pack.OpenFile(folder.File("data.bin")), c.opens) << c.what;
        EXPECT_EQ(pack.IsOpen(), c.opens) << c.what;
        if (!c.opens) {
            // A pack that failed serves nothing, not even records read before the fault.
            EXPECT_EQ(pack.Read(c.layout.records.empty() ? "x" : c.layout.records[0].name.c_str()), nullptr) << c.what;
        }
    }
}

namespace {

// Walking the folder needs a descriptor of its own, which is counted each time. It cancels out as
// long as two results are compared with each other.
size_t OpenDescriptors() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0 : 1;
    return n;
}

// Linux lists the path of a mapped file in this table, so finding the path means that the mapping
// still exists.
bool IsMapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(path) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(DataPack, AFailedOpenKeepsNoHandleAndNoMapping) {
    CTempFolder folder;
    PackLayout bad = OneEntry();
    bad.count = 0;  // fails after the file is mapped
    folder.Write("data.bin", Build(bad));
    // Taken before the first attempt; twenty failed opens in a row would make even one leaked
    // descriptor each plain to see.
    const size_t before = OpenDescriptors();
    for (int i = 0; i < 20; ++i) {
        CDataPack pack;
        EXPECT_FALSE(pack.OpenFile(folder.File("data.bin")));
        // The pack object is still alive here, so the mapping must have been released by the
        // failed open and not by the destructor.
        EXPECT_FALSE(IsMapped(folder.File("data.bin")));
    }
    EXPECT_EQ(OpenDescriptors(), before);

    folder.Write("data.bin", Build(OneEntry()));
    CDataPack good;
    ASSERT_TRUE(good.OpenFile(folder.File("data.bin")));
    EXPECT_TRUE(IsMapped(folder.File("data.bin")));
    EXPECT_EQ(OpenDescriptors(), before);  // the mapping alone keeps the file
}

// The entry occupies bytes 36 to 47 of a 48-byte file. Offset plus size equals the file size,
// which is allowed; one more is refused above.
TEST(DataPack, EntryEndingExactlyAtTheFileEndIsValid) {
    CTempFolder folder;
    const std::string bytes = Build(OneEntry());
    folder.Write("data.bin", bytes);
    CDataPack pack;
    ASSERT_TRUE(pack.OpenFile(folder.File("data.bin")));
    EXPECT_EQ(ReadEntry(pack, "graph\\cursor.png"), "CURSOR-BYTES");
}

TEST(DataPack, NamesMatchByteForByteAndTheFirstOfTwoRecordsCounts) {
    PackLayout s;
    s.records.push_back({"graph\\cursor.png", "first"});
    s.records.push_back({"graph\\cursor.png", "second"});
    s.records.push_back({"five\\bytes", "12345"});
    s.records.push_back({"three", "abc"});
    CTempFolder folder;
    folder.Write("data.bin", Build(s));
    CDataPack pack;
    ASSERT_TRUE(pack.OpenFile(folder.File("data.bin")));
    // Four records went in, but the repeated name counts once.
    EXPECT_EQ(pack.EntryCount(), 3u);

    EXPECT_EQ(ReadEntry(pack, "graph\\cursor.png"), "first");
    EXPECT_EQ(ReadEntry(pack, "graph/cursor.png"), "<null>");
    EXPECT_EQ(ReadEntry(pack, "Graph\\Cursor.png"), "<null>");
    // One whole word and one trailing byte; trailing bytes only.
    EXPECT_EQ(ReadEntry(pack, "five\\bytes"), "12345");
    EXPECT_EQ(ReadEntry(pack, "three"), "abc");

    // A value that no entry here has as its size, so any write to it during a miss would show.
    uint32_t size = 777;
    EXPECT_EQ(pack.Read("missing", &size), nullptr);
    EXPECT_EQ(size, 777u);  // untouched on a miss
    void* data = pack.Read("three", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 3u);
    std::free(data);
    data = pack.Read("three");  // the size is optional
    EXPECT_NE(data, nullptr);
    std::free(data);
}

TEST(DataPack, MissingPackIsNotOpenAndServesNothing) {
    // Redirects the program folder to a temporary one, so Open looks there and finds no pack.
    CScopedGameFolders folders;
    CDataPack pack;
    EXPECT_FALSE(pack.Open());
    EXPECT_EQ(pack.Read("graph\\cursor.png"), nullptr);
}

TEST(DataPack, OpenFindsDataBinInTheProgramFolder) {
    CScopedGameFolders folders;
    folders.program.Write("data.bin", Build(OneEntry()));
    CDataPack pack;
    ASSERT_TRUE(pack.Open());
    EXPECT_EQ(ReadEntry(pack, "graph\\cursor.png"), "CURSOR-BYTES");
}

TEST(DataPack, RoundTripThroughMkpack) {
    CTempFolder src, out;
    // The first content contains zero bytes, so its length of 11 is given explicitly; a plain
    // literal would end at the first zero. The short ones have 1, 4 and 5 bytes: less than a word,
    // one word, and a word with one byte over.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"graph/cursor.png", std::string("\x89PNG\r\n\x1a\n\0\0\x01", 11)},
        {"fonts/fonts.xml", "<font name=\"main\"/>"},
        {"sub/Dir/Deep.XML", "deep"},
        {"one", "1"},
        {"four", "4444"},
        {"five", "55555"},
    };
    for (const auto& f : files) src.Write(f.first, f.second);
    src.Write("empty.txt", "");  // cannot be an entry

    // The tool takes the source folder and the output file. An exit status of 0 is required even
    // though one source file is empty and gets left out.
    const std::string cmd = std::string(QM_MKPACK) + " " + src.Path() + " " + out.File("data.bin") + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    CDataPack pack;
    ASSERT_TRUE(pack.OpenFile(out.File("data.bin")));
    EXPECT_EQ(pack.EntryCount(), files.size());
    for (const auto& f : files) {
        std::string name = f.first;
        // The tool stores names with backslashes and keeps their case, so sub/Dir/Deep.XML is
        // asked for as sub\Dir\Deep.XML.
        for (char& c : name) c = c == '/' ? '\\' : c;
        EXPECT_EQ(ReadEntry(pack, name.c_str()), f.second) << name;
    }
    EXPECT_EQ(ReadEntry(pack, "graph/cursor.png"), "<null>");
    EXPECT_EQ(ReadEntry(pack, "empty.txt"), "<null>");
}

TEST(DataPack, MkpackRefusesAnEmptyFolder) {
    CTempFolder src, out;
    const std::string cmd = std::string(QM_MKPACK) + " " + src.Path() + " " + out.File("data.bin") + " 2>/dev/null";
    // With nothing to pack the tool has to report failure, in line with the reader, which refuses
    // a count of 0.
    EXPECT_NE(std::system(cmd.c_str()), 0);
}
