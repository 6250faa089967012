// Picture decoding: PNG and JPEG only, and PNG files cut short are refused before the decoder sees them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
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

// Runs the check in a child process: a decoder that never returns fails the test instead of hanging it.
void ExpectFinishesWithin(std::chrono::seconds limit, const std::function<bool()>& check) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(check() ? 0 : 1);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the decode did not return";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

TEST(Image, APngCutAfterAnAncillaryChunkIsRefusedAtOnce) {
    const std::string cut = kSignature + Ihdr(2, 2) + Chunk("tEXt", std::string("a\0b", 3));
    ASSERT_EQ(cut.size(), 48u);
    ExpectFinishesWithin(std::chrono::seconds(10), [&] {
        plat::ImageArgb image;
        return !plat::DecodeImage(cut.data(), cut.size(), true, image) && image.pixels.empty();
    });
}

TEST(Image, AWholePngDecodesAndEveryShorterCutIsRefused) {
    const std::string png = ValidPng();
    plat::ImageArgb image;
    ASSERT_TRUE(plat::DecodeImage(png.data(), png.size(), true, image));
    EXPECT_EQ(image.imageWidth, 2);
    EXPECT_EQ(image.pixels[1], 0xFF00FF00u);
    EXPECT_EQ(image.pixels[2], 0xFF0000FFu);
    ExpectFinishesWithin(std::chrono::seconds(30), [&] {
        for (size_t length = 0; length < png.size(); ++length) {
            plat::ImageArgb cut;
            if (plat::DecodeImage(png.data(), length, false, cut)) return false;
        }
        return true;
    });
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
