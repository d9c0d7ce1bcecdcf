// SPDX-License-Identifier: GPL-3.0-or-later
// Every resource the game asks for is compiled in, under its exact name, in its exact form.
#include "graphics/Zlib.h"
#include "platform/Resources.h"
#include "platform/qt/CompiledResources.h"
#include "platform/qt/CursorFile.h"
#include "platform/qt/WavImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PictureSize {
    std::string name;
    std::int32_t width;
    std::int32_t height;
};

// The fixed-size pictures (the face and costume parts are checked by their own rule).
std::vector<PictureSize> fixedSizePictures() {
    std::vector<PictureSize> pictures = {
        {"ABC1", 345, 470},      {"ABC2", 287, 473},      {"ABC3", 328, 460},       {"ABC4", 506, 498},
        {"ABC5", 327, 382},      {"ABC6", 251, 459},      {"ABC7", 322, 437},       {"ABC8", 322, 372},
        {"ABC9", 351, 336},      {"ABC10", 235, 405},     {"ABC11", 592, 673},      {"ABC12", 578, 430},
        {"ABC13", 72, 52},       {"ABC14", 37, 47},       {"ABC15", 98, 52},        {"ABC16", 35, 55},
        {"ABC18", 32, 32},       {"ABC19", 32, 32},       {"SMLBUTTON31", 250, 18}, {"SMLBUTTON34", 26, 26},
        {"SMLBUTTON35", 26, 26}, {"SMLBUTTON47", 19, 18}, {"SMLBUTTON48", 19, 18},  {"TTLB", 269, 39},
        {"ICONMAIN", 32, 32},
    };
    constexpr int kFruitButtonPictures = 30;
    constexpr std::int32_t kFruitButtonSide = 75;
    for (int i = 1; i <= kFruitButtonPictures; ++i) {
        pictures.push_back({"SMLBUTTON" + std::to_string(i), kFruitButtonSide, kFruitButtonSide});
    }
    constexpr std::int32_t kToolbarSide = 32;
    for (int i : {32, 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 49, 50, 51, 52}) {
        pictures.push_back({"SMLBUTTON" + std::to_string(i), kToolbarSide, kToolbarSide});
    }
    return pictures;
}

constexpr int kPartPictures = 36;
// Parts are at most this big, except the one walking stick.
constexpr std::int32_t kPartMinSide = 9;
constexpr std::int32_t kPartMaxWidth = 139;
constexpr std::int32_t kPartMaxHeight = 78;
constexpr std::int32_t kWalkingStickWidth = 103;
constexpr std::int32_t kWalkingStickHeight = 197;
// The one picture the game may go without.
const char* const kOptionalPicture = "SMLBUTTON46";

struct SoundFile {
    const char* name;
    std::int32_t bits;
    double minSeconds;
    double maxSeconds;
};

// Short names last a fraction of a second; the pocket phrase about two.
const SoundFile kSounds[] = {
    {"SNDLEMON", 8, 0.25, 1.5},    {"SNDCHERRY", 8, 0.25, 1.5},  {"SNDAPPLE", 8, 0.25, 1.5},
    {"SNDPUMPKIN", 8, 0.25, 1.5},  {"SNDPEACH", 8, 0.25, 1.5},   {"SNDPINEAPPLE", 8, 0.25, 1.5},
    {"SNDTOMATO", 8, 0.25, 1.5},   {"SNDORANGE", 8, 0.25, 1.5},  {"SNDWATERMELON", 8, 0.25, 1.5},
    {"SNDPEAR", 16, 0.25, 1.5},    {"SNDBOWTIE", 8, 0.25, 1.5},  {"SNDEAR", 8, 0.25, 1.5},
    {"SNDEYE", 8, 0.25, 1.5},      {"SNDEYEBROW", 8, 0.25, 1.5}, {"SNDHAT", 8, 0.25, 1.5},
    {"SNDMUSTACHE", 8, 0.25, 1.5}, {"SNDPOCKET", 8, 1.5, 2.5},   {"SNDWALKINGSTICK", 8, 0.25, 1.5},
    {"SNDWATCH", 8, 0.25, 1.5},    {"SNDNOSE", 8, 0.25, 1.5},    {"SNDMOUTH", 8, 0.25, 1.5},
};

const char* const kTables[] = {"ZZSM", "ZZXM", "ZZQ"};
const char* const kCursor = "CURGRABHAND";

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Checks the picture resource is a zlib stream of a bottom-up, uncompressed 24-bit bitmap
// with its rows at offset 54 or 64 and all of them in the file; returns its size.
Bitmap checkBitmap(const std::string& name) {
    const auto resource = platform::findResource(name);
    if (!resource) {
        ADD_FAILURE() << name << ": picture missing (no resources/images/" << name << ".zbmp compiled in)";
        return {};
    }
    std::vector<std::uint8_t> file;
    try {
        file = DecompressStream(*resource);
    } catch (const TDecompressionError& e) {
        ADD_FAILURE() << name << ": not a zlib stream: " << e.what();
        return {};
    }
    constexpr std::size_t kHeaders = 54;
    if (file.size() < kHeaders || file[0] != 'B' || file[1] != 'M') {
        ADD_FAILURE() << name << ": not a bitmap file";
        return {};
    }
    const std::uint32_t offset = le32(file, 10);
    const auto width = static_cast<std::int32_t>(le32(file, 18));
    const auto height = static_cast<std::int32_t>(le32(file, 22));
    EXPECT_TRUE(offset == 54 || offset == 64) << name << ": pixel data at offset " << offset;
    EXPECT_EQ(le32(file, 14), 40u) << name << ": information header size";
    EXPECT_EQ(le16(file, 26), 1u) << name << ": planes";
    EXPECT_EQ(le16(file, 28), 24u) << name << ": bits per pixel";
    EXPECT_EQ(le32(file, 30), 0u) << name << ": compression";
    EXPECT_GT(width, 0) << name;
    EXPECT_GT(height, 0) << name << ": rows must run bottom-up";
    if (width > 0 && height > 0) {
        const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        EXPECT_GE(file.size(), offset + stride * static_cast<std::size_t>(height)) << name << ": rows missing";
    }
    return {width, height};
}

class ResourceCatalogue : public ::testing::Test {
protected:
    platform::CompiledResources compiled;
    platform::ScopedResourceProvider scope{&compiled};
};

TEST_F(ResourceCatalogue, EveryFixedSizePictureHasItsExactSize) {
    for (const PictureSize& p : fixedSizePictures()) {
        const Bitmap bitmap = checkBitmap(p.name);
        if (bitmap.width != 0) {
            EXPECT_EQ(bitmap.width, p.width) << p.name;
            EXPECT_EQ(bitmap.height, p.height) << p.name;
        }
    }
}

TEST_F(ResourceCatalogue, PartsFitTheirLimitsWithExactlyOneWalkingStick) {
    int walkingSticks = 0;
    for (int i = 1; i <= kPartPictures; ++i) {
        const std::string name = "MOVING" + std::to_string(i);
        const Bitmap bitmap = checkBitmap(name);
        if (bitmap.width == 0) {
            continue;
        }
        if (bitmap.width == kWalkingStickWidth && bitmap.height == kWalkingStickHeight) {
            ++walkingSticks;
            continue;
        }
        EXPECT_GE(bitmap.width, kPartMinSide) << name;
        EXPECT_GE(bitmap.height, kPartMinSide) << name;
        EXPECT_LE(bitmap.width, kPartMaxWidth) << name;
        EXPECT_LE(bitmap.height, kPartMaxHeight) << name;
    }
    EXPECT_EQ(walkingSticks, 1);
}

TEST_F(ResourceCatalogue, OptionalPictureIsABitmapWhenPresent) {
    if (platform::findResource(kOptionalPicture)) {
        checkBitmap(kOptionalPicture);
    }
}

TEST_F(ResourceCatalogue, EverySoundIsMonoPcmAt44100HzWithAnEvenDataChunk) {
    constexpr std::size_t kHeader = 44;
    constexpr std::uint32_t kSampleRate = 44100;
    for (const SoundFile& s : kSounds) {
        SCOPED_TRACE(s.name);
        const auto resource = platform::findResource(s.name);
        ASSERT_TRUE(resource) << s.name << ": sound missing";
        const std::vector<std::uint8_t> wav(resource->begin(), resource->end());
        ASSERT_GE(wav.size(), kHeader);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        EXPECT_EQ(le32(wav, 4), wav.size() - 8) << "RIFF size";
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le32(wav, 16), 16u) << "fmt size";
        EXPECT_EQ(le16(wav, 20), 1u) << "PCM";
        EXPECT_EQ(le16(wav, 22), 1u) << "channels";
        EXPECT_EQ(le32(wav, 24), kSampleRate);
        const std::uint32_t blockAlign = static_cast<std::uint32_t>(s.bits) / 8;
        EXPECT_EQ(le32(wav, 28), kSampleRate * blockAlign) << "byte rate";
        EXPECT_EQ(le16(wav, 32), blockAlign) << "block align";
        EXPECT_EQ(le16(wav, 34), static_cast<std::uint32_t>(s.bits)) << "bits per sample";
        EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
        const std::uint32_t dataBytes = le32(wav, 40);
        EXPECT_EQ(dataBytes, wav.size() - kHeader) << "data chunk fills the file";
        EXPECT_EQ(dataBytes % 2, 0u) << "odd data length: a player would read a pad byte";
        const double seconds = static_cast<double>(dataBytes) / blockAlign / kSampleRate;
        EXPECT_GE(seconds, s.minSeconds);
        EXPECT_LE(seconds, s.maxSeconds);

        // And the game's own reader takes it as it is.
        const auto parsed = ParseWavImage(*resource);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->BitsPerSample, s.bits);
        EXPECT_EQ(parsed->Samples.size(), dataBytes);
    }
}

TEST_F(ResourceCatalogue, TablesAndCursorArePresent) {
    for (const char* table : kTables) {
        const auto resource = platform::findResource(table);
        ASSERT_TRUE(resource) << table << ": table missing (resources/layout/" << table << ".ztab)";
        EXPECT_NO_THROW(DecompressStream(*resource)) << table;
    }
    const auto cursor = platform::findResource(kCursor);
    ASSERT_TRUE(cursor) << kCursor << ": cursor missing";
    EXPECT_TRUE(CursorFromFile(*cursor)) << kCursor << ": not a cursor file";
}

TEST_F(ResourceCatalogue, NamesAreFoundWithoutRegardToCase) {
    EXPECT_TRUE(platform::findResource("SndLemon"));
    EXPECT_TRUE(platform::findResource("zzsm"));
}

// A resource the game never asks for is a misspelt file name.
TEST_F(ResourceCatalogue, NothingIsCompiledInThatTheGameDoesNotUse) {
    std::set<std::string> known{kOptionalPicture, kCursor, "RESOURCEINDEX"};
    for (const PictureSize& p : fixedSizePictures()) {
        known.insert(p.name);
    }
    for (int i = 1; i <= kPartPictures; ++i) {
        known.insert("MOVING" + std::to_string(i));
    }
    for (const SoundFile& s : kSounds) {
        known.insert(s.name);
    }
    known.insert(std::begin(kTables), std::end(kTables));

    const auto index = platform::findResource("RESOURCEINDEX");
    ASSERT_TRUE(index);
    std::istringstream names(std::string(index->begin(), index->end()));
    std::vector<std::string> unknown;
    for (std::string name; std::getline(names, name);) {
        if (!name.empty() && known.count(name) == 0) {
            unknown.push_back(name);
        }
    }
    EXPECT_TRUE(unknown.empty()) << "unexpected resource " << (unknown.empty() ? "" : unknown.front()) << " and "
                                 << (unknown.empty() ? 0 : unknown.size() - 1) << " more";
}

} // namespace
