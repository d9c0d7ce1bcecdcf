// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/CursorFile.h"
#include "platform/qt/WavImage.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

struct WavLayout {
    std::uint16_t format = 1;
    std::uint16_t bits = 8;
    std::uint32_t dataBytes = 5; // what the header claims
    std::size_t samplesPresent = 5;
    bool extraChunk = false;
};

std::vector<std::uint8_t> makeWav(const WavLayout& layout) {
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 0); // the riff size is not relied on
    putTag(out, "WAVE");
    if (layout.extraChunk) {
        putTag(out, "LIST");
        put32(out, 3);
        out.insert(out.end(), {1, 2, 3, 0}); // odd size, padded
    }
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, layout.format);
    put16(out, 1);
    put32(out, 44100);
    put32(out, 44100 * layout.bits / 8);
    put16(out, layout.bits / 8);
    put16(out, layout.bits);
    putTag(out, "data");
    put32(out, layout.dataBytes);
    for (std::size_t i = 0; i < layout.samplesPresent; ++i) {
        out.push_back(static_cast<std::uint8_t>(0x80 + i));
    }
    return out;
}

TEST(WavImage, ReadsPcmFormatAndSamples) {
    struct Case {
        const char* what;
        WavLayout layout;
        bool valid;
        std::size_t samples;
    };
    const Case cases[] = {
        {"8-bit", {}, true, 5},
        {"16-bit", {.bits = 16, .dataBytes = 4, .samplesPresent = 4}, true, 4},
        {"a padded chunk before the format", {.extraChunk = true}, true, 5},
        {"data claims more than the file holds", {.dataBytes = 1000}, true, 5},
        {"compressed format", {.format = 2}, false, 0},
        {"24-bit", {.bits = 24}, false, 0},
    };
    for (const Case& c : cases) {
        const auto bytes = makeWav(c.layout);
        const auto wav = ParseWavImage(bytes);
        ASSERT_EQ(wav.has_value(), c.valid) << c.what;
        if (wav) {
            EXPECT_EQ(wav->Channels, 1);
            EXPECT_EQ(wav->SampleRate, 44100);
            EXPECT_EQ(wav->BitsPerSample, c.layout.bits);
            EXPECT_EQ(wav->Samples.size(), c.samples) << c.what;
            EXPECT_EQ(wav->Samples[0], 0x80);
        }
    }
}

TEST(WavImage, RejectsWhatIsNotAWholeHeader) {
    const auto good = makeWav({});
    for (std::size_t cut : {0U, 4U, 11U, 12U, 20U, 35U}) {
        const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(ParseWavImage(truncated).has_value()) << cut;
    }
    auto notWave = good;
    notWave[8] = 'X';
    EXPECT_FALSE(ParseWavImage(notWave).has_value());
}

TEST(WavImage, FileEndingInAChunkWithoutItsPadByteHasNoSound) {
    // The last chunk has an odd size and the file stops before its pad byte: stepping over
    // the pad must not take the reader past the end of the bytes.
    std::vector<std::uint8_t> bytes;
    putTag(bytes, "RIFF");
    put32(bytes, 0);
    putTag(bytes, "WAVE");
    putTag(bytes, "LIST");
    put32(bytes, 3);
    bytes.insert(bytes.end(), {1, 2, 3});
    EXPECT_FALSE(ParseWavImage(bytes).has_value());
}

std::vector<std::uint8_t> cursorFileAround(const std::vector<std::uint8_t>& png, std::uint16_t type, std::uint16_t hotX,
                                           std::uint16_t hotY, std::uint32_t offsetDelta);

std::vector<std::uint8_t> makeCursorFile(std::uint16_t type, std::uint16_t hotX, std::uint16_t hotY,
                                         std::uint32_t offsetDelta = 0) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(5, 7, Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return cursorFileAround(std::vector<std::uint8_t>(png.begin(), png.end()), type, hotX, hotY, offsetDelta);
}

std::vector<std::uint8_t> cursorFileAround(const std::vector<std::uint8_t>& png, std::uint16_t type, std::uint16_t hotX,
                                           std::uint16_t hotY, std::uint32_t offsetDelta) {
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, type);
    put16(out, 1);
    out.insert(out.end(), {32, 32, 0, 0});
    put16(out, hotX);
    put16(out, hotY);
    put32(out, static_cast<std::uint32_t>(png.size()));
    put32(out, 22 + offsetDelta);
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

TEST(CursorFile, TakesTheImageAndItsHotSpot) {
    const auto cursor = CursorFromFile(makeCursorFile(2, 5, 7));
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->hotSpot(), QPoint(5, 7));
    EXPECT_EQ(cursor->pixmap().size(), QSize(32, 32));

    EXPECT_FALSE(CursorFromFile(makeCursorFile(1, 5, 7)).has_value()) << "an icon file is not a cursor";
    EXPECT_FALSE(CursorFromFile(makeCursorFile(2, 5, 7, 4)).has_value()) << "image past the end";
    EXPECT_FALSE(CursorFromFile(makeCursorFile(2, 40, 7)).has_value()) << "hot spot outside the image";
    auto file = makeCursorFile(2, 5, 7);
    file.resize(30);
    EXPECT_FALSE(CursorFromFile(file).has_value());
}

// Whether a shared library of the toolkit's image-format plugins is mapped into this process.
bool imageFormatPluginLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/imageformats/") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Each plugin costs the start a library load and its memory; the cursor is a PNG, which the
// toolkit reads itself.
TEST(CursorFile, ReadsItsPngWithoutLoadingImageFormatPlugins) {
    // An 8 × 8 PNG, transparent but for the pixel at (5, 7), written out by hand: the toolkit's
    // PNG writer would load the plugins itself.
    const std::vector<std::uint8_t> png{
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x06, 0x00, 0x00, 0x00, 0xc4, 0x0f, 0xbe, 0x8b, 0x00, 0x00, 0x00,
        0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0x18, 0xd1, 0xe0, 0x3f, 0x8c, 0x01, 0x00, 0x09, 0xff,
        0x01, 0x00, 0x86, 0x43, 0x1f, 0x39, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const auto file = cursorFileAround(png, 2, 5, 7, 0);
    if (imageFormatPluginLoaded()) {
        GTEST_SKIP() << "an earlier test of this process loaded the plugins";
    }
    const auto cursor = CursorFromFile(file);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->pixmap().toImage().pixelColor(5, 7), QColor(Qt::black));
    EXPECT_EQ(cursor->pixmap().toImage().pixelColor(4, 7).alpha(), 0);
    EXPECT_FALSE(imageFormatPluginLoaded());
}

} // namespace
