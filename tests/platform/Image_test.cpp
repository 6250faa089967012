// Picture decoding: PNG and JPEG only, and PNG files cut short are refused before the decoder sees them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "support/TestFolders.h"

namespace {

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A chunk with its length and a correct CRC, so only its place in the file can be wrong.
std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(uint32_t(data.size())) + type + data + BigEndian(Crc32(type + data));
}

const std::string kSignature = "\x89PNG\r\n\x1A\n";

std::string Ihdr(uint32_t w, uint32_t h) {
    return Chunk("IHDR", BigEndian(w) + BigEndian(h) + std::string("\x08\x06\x00\x00\x00", 5));
}

std::string ValidPng() {
    CTempFolder folder;
    const uint32_t pixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};
    EXPECT_TRUE(plat::WritePng(folder.File("p.png"), 2, 2, pixels));
    return folder.Read("p.png");
}

}  // namespace

TEST(Image, APngCutAfterAnAncillaryChunkIsRefusedAtOnce) {
    const std::string cut = kSignature + Ihdr(2, 2) + Chunk("tEXt", std::string("a\0b", 3));
    ASSERT_EQ(cut.size(), 48u);
    // The system's decoder never returns on this file: it must not be handed it (a hang is the test
    // runner's timeout to catch).
    plat::ImageArgb image;
    EXPECT_FALSE(plat::DecodeImage(cut.data(), cut.size(), true, image));
    EXPECT_TRUE(image.pixels.empty());
}

TEST(Image, AWholePngDecodesAndEveryShorterCutIsRefused) {
    const std::string png = ValidPng();
    plat::ImageArgb image;
    ASSERT_TRUE(plat::DecodeImage(png.data(), png.size(), true, image));
    EXPECT_EQ(image.imageWidth, 2);
    EXPECT_EQ(image.pixels[1], 0xFF00FF00u);
    EXPECT_EQ(image.pixels[2], 0xFF0000FFu);
    for (size_t length = 0; length < png.size(); ++length) {
        plat::ImageArgb cut;
        EXPECT_FALSE(plat::DecodeImage(png.data(), length, false, cut)) << "cut at " << length;
    }
    // Bytes after the end chunk do no harm.
    const std::string trailing = png + "junk";
    EXPECT_TRUE(plat::DecodeImage(trailing.data(), trailing.size(), false, image));
}

TEST(Image, OnlyPngAndJpegAreTried) {
    const std::string png = ValidPng();
    const std::string idat = png.substr(8 + 25);  // the image data and end chunks of the valid file
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"XCF", std::string("gimp xcf file\0", 14) + BigEndian(100000) + BigEndian(100000) + std::string(16, '\0')},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"></svg>"},
        {"BMP", "BM" + std::string(60, '\0')},
        {"TGA-like bytes", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x20\0", 18) + std::string(16, '\xFF')},
        {"JPEG signature, no picture", "\xFF\xD8\xFF\xE0" + std::string(40, '\0')},
        {"PNG whose first chunk is not IHDR", kSignature + Chunk("tEXt", "ab") + Ihdr(2, 2) + idat},
        {"PNG claiming a huge picture", kSignature + Ihdr(100000, 100000) + idat},
        {"PNG with a chunk running past the end", kSignature + Ihdr(2, 2) + BigEndian(0x7FFFFFF0u) + "tEXt" + idat},
        {"PNG without image data", kSignature + Ihdr(2, 2) + Chunk("IEND", "")},
    };
    for (const auto& c : cases) {
        plat::ImageArgb image;
        EXPECT_FALSE(plat::DecodeImage(c.bytes.data(), c.bytes.size(), false, image)) << c.what;
    }
    // The same picture data behind its own header decodes: the checks above refuse the layout, not the data.
    const std::string rebuilt = kSignature + Ihdr(2, 2) + idat;
    plat::ImageArgb image;
    EXPECT_TRUE(plat::DecodeImage(rebuilt.data(), rebuilt.size(), false, image));
}
