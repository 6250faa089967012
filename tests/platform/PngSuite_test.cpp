// The image decoder against PngSuite: every valid file to its reference pixels, every corrupt one refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace {

const std::string kSuite = std::string(QM_SOURCE_DIR) + "/tests/fixtures/pngsuite/";

// A file that cannot be opened gives an empty string, not an error, so callers have to check for
// that themselves.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// 64-bit FNV-1a: xor the byte first, then multiply. Changing the order or a constant would make
// the stored hashes useless.
uint64_t Fnv1a64(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

// The decoded picture as r, g, b, a bytes, row by row.
std::vector<uint8_t> RgbaOf(const plat::ImageArgb& image) {
    std::vector<uint8_t> rgba;
    rgba.reserve(image.pixels.size() * 4);
    // Alpha sits in the top byte of a pixel but goes last here: 0x80FF0000 becomes FF 00 00 80.
    for (uint32_t p : image.pixels) {
        rgba.push_back(uint8_t(p >> 16));
        rgba.push_back(uint8_t(p >> 8));
        rgba.push_back(uint8_t(p));
        rgba.push_back(uint8_t(p >> 24));
    }
    return rgba;
}

// One line of the reference list. The pixel count is width times height, not bytes, and stays 0
// for a refused file.
struct SuiteEntry {
    std::string name;
    bool refused = false;
    size_t pixels = 0;
    bool near = false;      // 16-bit: against to8/<name>.rgba, each byte within 1
    std::string hash;       // 8-bit: the exact pixels' hash
};

// A line is a name followed by "refused", or by a pixel count and then either "near" or a hash.
// Lines with fewer than two fields are skipped.
std::vector<SuiteEntry> ReadReference() {
    std::vector<SuiteEntry> entries;
    std::ifstream in(kSuite + "reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        SuiteEntry e;
        std::string second;
        if (!(fields >> e.name >> second)) continue;
        if (second == "refused") {
            e.refused = true;
        } else {
            e.pixels = std::strtoull(second.c_str(), nullptr, 10);
            std::string third;
            fields >> third;
            e.near = third == "near";
            if (!e.near) e.hash = third;
        }
        entries.push_back(e);
    }
    return entries;
}

}  // namespace

TEST(PngSuite, ValidFilesDecodeToTheirPixelsAndCorruptOnesAreRefused) {
    const std::vector<SuiteEntry> entries = ReadReference();
    // A missing list reads as no entries, and the loop would then pass without checking anything.
    ASSERT_EQ(entries.size(), 175u) << "the suite is missing from " << kSuite;
    int refused = 0;
    for (const SuiteEntry& e : entries) {
        SCOPED_TRACE(e.name);
        const std::string file = ReadBytes(kSuite + "png/" + e.name + ".png");
        // Without this, a missing corrupt sample would reach the decoder as empty input, be
        // refused, and count as a success.
        ASSERT_FALSE(file.empty());
        plat::ImageArgb image;
        const bool decoded = plat::DecodeImage(file.data(), file.size(), false, image);
        if (e.refused) {
            EXPECT_FALSE(decoded);
            ++refused;
            continue;
        }
        ASSERT_TRUE(decoded);
        ASSERT_EQ(static_cast<size_t>(image.width) * image.height, e.pixels);
        const std::vector<uint8_t> rgba = RgbaOf(image);
        if (!e.near) {
            char hash[17];
            // Sixteen digits with leading zeros kept, plus the terminator, fill the 17 bytes. The
            // comparison is by text, so the padding must match the list.
            std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a64(rgba)));
            EXPECT_EQ(hash, e.hash) << "the pixels differ from the reference";
            continue;
        }
        const std::string expected = ReadBytes(kSuite + "to8/" + e.name + ".rgba");
        ASSERT_EQ(expected.size(), rgba.size());
        int off = 0;
        for (size_t i = 0; i < rgba.size(); ++i) {
            // The counter moves only when the difference exceeds 1, so it counts every bad byte
            // while just the first three are printed.
            if (std::abs(int(rgba[i]) - int(uint8_t(expected[i]))) > 1 && off++ < 3)
                ADD_FAILURE() << "byte " << i << " (pixel " << i / 4 << ", channel " << i % 4 << "): "
                              << int(rgba[i]) << " against " << int(uint8_t(expected[i]));
        }
        EXPECT_EQ(off, 0) << "bytes more than 1 from the reference";
    }
    // Guards the list itself: a corrupt file no longer marked as refused would change this count.
    EXPECT_EQ(refused, 14);
}

// The two grey pictures with a tRNS grey level: grey pixels, the keyed level transparent.
TEST(PngSuite, GreyPicturesWithAKeyLevelKeepTheirGreyAndTheirTransparency) {
    for (const char* name : {"tbbn0g04", "tbwn0g16"}) {
        SCOPED_TRACE(name);
        const std::string file = ReadBytes(kSuite + "png/" + name + ".png");
        plat::ImageArgb image;
        ASSERT_TRUE(plat::DecodeImage(file.data(), file.size(), false, image));
        int transparent = 0, opaque = 0;
        for (uint32_t p : image.pixels) {
            // Narrowing to a byte keeps the low eight bits, so no masks are needed: 0xFF336699
            // gives a = FF, r = 33, g = 66, b = 99.
            const uint8_t a = p >> 24, r = p >> 16, g = p >> 8, b = p;
            EXPECT_EQ(r, g);
            EXPECT_EQ(g, b);
            if (a == 0) ++transparent;
            else if (a == 255) ++opaque;
        }
        EXPECT_GT(transparent, 0);
        EXPECT_GT(opaque, 0);
        // The sum reaches the picture's size only if no pixel is partly transparent, since other
        // alpha values are counted in neither.
        EXPECT_EQ(transparent + opaque, image.width * image.height);
    }
}
