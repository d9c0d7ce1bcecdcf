// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures for screens with more device pixels than design pixels: the area filter, and the
// loader's choice between a picture and its twice-size twin.
#include "graphics/AreaResample.h"
#include "graphics/ListOfImages.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fixture::PicterPtr;
using platform::ResourceScale;

constexpr std::uint32_t kMagenta = 0xFF00FF;

// A picture built in code whose key is its top-left pixel, as the store's pictures have.
PicterPtr keyedPicture(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels) {
    PicterPtr picture = fixture::MakePicture(width, height, pixels);
    picture->KeyRed = static_cast<std::int32_t>((pixels[0] >> 16) & 0xFF);
    picture->KeyGreen = static_cast<std::int32_t>((pixels[0] >> 8) & 0xFF);
    picture->KeyBlue = static_cast<std::int32_t>(pixels[0] & 0xFF);
    return picture;
}

std::uint32_t keyOf(const TRGBPicter& picture) {
    return static_cast<std::uint32_t>(picture.KeyRed) << 16 | static_cast<std::uint32_t>(picture.KeyGreen) << 8 |
           static_cast<std::uint32_t>(picture.KeyBlue);
}

// Drawn art on a magenta ground: a ring of dim colours (red and blue never above 0x7F, so any
// blend with the key shows), one-pixel spokes, and a hole in the middle.
std::vector<std::uint32_t> ringArt(std::int32_t width, std::int32_t height) {
    const auto colours = fixture::PatternPixels(width, height, 7);
    std::vector<std::uint32_t> pixels(colours.size(), kMagenta);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - width / 2.0) / (width / 2.0);
            const double dy = (y + 0.5 - height / 2.0) / (height / 2.0);
            const double radius = std::sqrt(dx * dx + dy * dy);
            const bool spoke = x == width / 3 || y == height / 4;
            if ((radius > 0.35 && radius < 0.9) || (spoke && radius < 0.9)) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                pixels[i] = (colours[i] & 0x7F7F7F) | 0x008000;
            }
        }
    }
    return pixels;
}

// ---------------------------------------------------------------- the filter's arithmetic

TEST(AreaResample, FourByFourFixturesShowTheFilterArithmetic) {
    constexpr std::uint32_t K = kMagenta;
    constexpr std::uint32_t G = 0x00C800;
    constexpr std::uint32_t g = 0x006400;
    struct Case {
        const char* what;
        TPictureKind kind;
        std::vector<std::uint32_t> source; // 4 × 4, top row first
        std::int32_t width, height;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"halving averages each 2 x 2 block, halves rounding up",
         TPictureKind::Opaque,
         {10, 20, 0, 0, //
          30, 40, 0, 1, //
          1, 1, 0, 1,   //
          1, 0, 0, 1},
         2,
         2,
         {25, 0, 1, 1}},
        {"a third of a pixel counts for a third",
         TPictureKind::Opaque,
         {0, 40, 80, 120, 0, 40, 80, 120, 0, 40, 80, 120, 0, 40, 80, 120},
         3,
         3,
         {10, 60, 110, 10, 60, 110, 10, 60, 110}},
        {"an opaque picture blends key-coloured pixels like any other",
         TPictureKind::Opaque,
         {K, K, G, G, K, G, G, G, G, G, G, G, G, G, G, G},
         2,
         2,
         {0xBF32BF, G, G, G}},
        {"keyed: mostly key is key, a tie is colour, colours average without the key",
         TPictureKind::Keyed,
         {K, K, K, G,          //
          K, G, g, K,          //
          K, 0x30, 0x60, 0x61, //
          0x90, 0x60, 0x61, 0x60},
         2,
         2,
         {K, 0x009600, 0x60, 0x61}},
        {"keyed: an average landing on the key moves one step in blue",
         TPictureKind::Keyed,
         {0x808080, 0x808080, 0x80807F, 0x808081, //
          0x808080, 0x808080, 0x808081, 0x80807F, //
          0x808080, 0x808080, 0x808080, 0x808080, //
          0x808080, 0x808080, 0x808080, 0x808080},
         2,
         2,
         {0x808080, 0x808081, 0x808080, 0x808080}},
        {"keyed: enlarging by 1.5 splits a column between two pixels",
         TPictureKind::Keyed,
         {K, K, 30, 90, K, K, 30, 90, K, K, 30, 90, K, K, 30, 90},
         6,
         2,
         {K, K, K, 30, 60, 90, K, K, K, 30, 60, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PicterPtr picture = keyedPicture(4, 4, c.source);
        ResamplePicterArea(*picture, c.width, c.height, c.kind);
        ASSERT_EQ(picture->Width, c.width);
        ASSERT_EQ(picture->Height, c.height);
        EXPECT_EQ(fixture::PixelsOf(*picture), c.expected);
        EXPECT_EQ(keyOf(*picture), c.source[0]);
    }
}

// Split into bands of rows, shrunk or enlarged, keyed or opaque, a picture is resampled to the
// pixels of one piece: bands whose first rows share source rows with the band above included.
TEST(AreaResample, BandsGiveThePixelsOfOnePiece) {
    struct Case {
        std::int32_t width, height, newWidth, newHeight;
    };
    for (const Case c : {Case{80, 60, 53, 39}, Case{80, 60, 121, 91}, Case{37, 101, 25, 67}, Case{40, 30, 40, 97}}) {
        for (const TPictureKind kind : {TPictureKind::Keyed, TPictureKind::Opaque}) {
            const PicterPtr onePiece = keyedPicture(c.width, c.height, ringArt(c.width, c.height));
            ResamplePicterAreaInBands(*onePiece, c.newWidth, c.newHeight, kind, 1);
            for (const std::int32_t bands : {2, 3, 7, 1000}) {
                const PicterPtr banded = keyedPicture(c.width, c.height, ringArt(c.width, c.height));
                ResamplePicterAreaInBands(*banded, c.newWidth, c.newHeight, kind, bands);
                EXPECT_EQ(fixture::PixelsOf(*banded), fixture::PixelsOf(*onePiece))
                    << c.width << "x" << c.height << " to " << c.newWidth << "x" << c.newHeight << " in " << bands;
            }
        }
    }
}

TEST(AreaResample, TheTopLeftPixelStaysTheKeyAndEmptySizesAreSafe) {
    // At 8 -> 5 the top-left footprint is mostly drawn, but the key must stay the top-left pixel.
    std::vector<std::uint32_t> pixels(64, 0x00C800);
    pixels[0] = kMagenta;
    PicterPtr picture = keyedPicture(8, 8, pixels);
    ResamplePicterArea(*picture, 5, 5);
    EXPECT_EQ(fixture::PixelAt(*picture, 0, 0), kMagenta);
    EXPECT_EQ(fixture::PixelAt(*picture, 1, 0), 0x00C800u);

    ResamplePicterArea(*picture, 0, 3);
    EXPECT_EQ(picture->Width, 0);
    EXPECT_EQ(picture->Height, 3);
    EXPECT_NE(picture->Bits, nullptr);
    ResamplePicterArea(*picture, 2, 2); // from nothing: black, as the nearest-pixel resize gives
    EXPECT_EQ(fixture::PixelsOf(*picture), std::vector<std::uint32_t>(4, 0));
}

// ---------------------------------------------------------------- the one-bit edge rule

// What the rule allows for one output pixel, worked out from the source pixels its footprint
// covers, in two dimensions at once.
struct Footprint {
    double keyArea = 0;
    double colourArea = 0;
    std::uint32_t low[3] = {255, 255, 255};
    std::uint32_t high[3] = {0, 0, 0};
};

Footprint footprintOf(const TRGBPicter& source, std::uint32_t key, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height) {
    const double left = static_cast<double>(x) * source.Width / width;
    const double right = static_cast<double>(x + 1) * source.Width / width;
    const double top = static_cast<double>(y) * source.Height / height;
    const double bottom = static_cast<double>(y + 1) * source.Height / height;
    Footprint footprint;
    for (std::int32_t sy = static_cast<std::int32_t>(top); sy < std::min<double>(bottom, source.Height); ++sy) {
        for (std::int32_t sx = static_cast<std::int32_t>(left); sx < std::min<double>(right, source.Width); ++sx) {
            const double area = (std::min(right, sx + 1.0) - std::max(left, double(sx))) *
                                (std::min(bottom, sy + 1.0) - std::max(top, double(sy)));
            if (area <= 0) {
                continue;
            }
            const std::uint8_t* p = source.Bits + (static_cast<std::size_t>(sy) * source.Width + sx) * 3;
            const std::uint32_t pixel = std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
            if (pixel == key) {
                footprint.keyArea += area;
                continue;
            }
            footprint.colourArea += area;
            for (int channel = 0; channel < 3; ++channel) {
                const std::uint32_t value = (pixel >> (8 * channel)) & 0xFF;
                footprint.low[channel] = std::min(footprint.low[channel], value);
                footprint.high[channel] = std::max(footprint.high[channel], value);
            }
        }
    }
    return footprint;
}

// Every output pixel is the key exactly when most of its footprint is key-coloured, and an
// opaque one lies within the range of the footprint's opaque source pixels in every channel:
// a blend with the key would leave that range.
void expectOneBitEdges(const TRGBPicter& source, const TRGBPicter& result) {
    const std::uint32_t key = keyOf(source);
    ASSERT_EQ(keyOf(result), key);
    EXPECT_EQ(fixture::PixelAt(result, 0, 0), key);
    std::int32_t transparent = 0;
    std::vector<std::string> faults;
    for (std::int32_t y = 0; y < result.Height; ++y) {
        for (std::int32_t x = 0; x < result.Width; ++x) {
            const Footprint footprint = footprintOf(source, key, x, y, result.Width, result.Height);
            const double margin = 1e-9 * (footprint.keyArea + footprint.colourArea);
            if (std::abs(footprint.keyArea - footprint.colourArea) <= margin || (x == 0 && y == 0)) {
                continue; // a tie within rounding can go either way
            }
            const std::uint32_t pixel = fixture::PixelAt(result, x, y);
            bool sound = true;
            if (footprint.keyArea > footprint.colourArea) {
                ++transparent;
                sound = pixel == key;
            } else {
                sound = pixel != key;
                for (int channel = 0; channel < 3; ++channel) {
                    const std::uint32_t value = (pixel >> (8 * channel)) & 0xFF;
                    sound = sound && value >= footprint.low[channel] && value <= footprint.high[channel];
                }
            }
            if (!sound && faults.size() < 5) {
                faults.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << "first wrong pixels: " << testing::PrintToString(faults);
    EXPECT_GT(transparent, 0);
}

TEST(AreaResample, KeepsOneBitEdgesWhenShrinkingAndEnlargingDrawnArt) {
    // The twice-size art brought to 1.5 and to 3 times the design size of 30 x 22.
    const struct { std::int32_t width, height; } sizes[] = {{45, 33}, {90, 66}, {31, 23}, {59, 43}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const PicterPtr source = keyedPicture(60, 44, ringArt(60, 44));
        PicterPtr result = keyedPicture(60, 44, ringArt(60, 44));
        ResamplePicterArea(*result, size.width, size.height);
        ASSERT_EQ(result->Width, size.width);
        ASSERT_EQ(result->Height, size.height);
        expectOneBitEdges(*source, *result);
    }
}

// ---------------------------------------------------------------- the loader

class TwinLoading : public ::testing::Test {
protected:
    static constexpr std::int32_t kWidth = 30;
    static constexpr std::int32_t kHeight = 22;

    platform::MemoryResources resources;
    platform::ScopedResourceProvider provider{&resources};
    platform::CapturedMessages messages;
    TListOfImages store;
    std::vector<std::uint32_t> design = ringArt(kWidth, kHeight);
    std::vector<std::uint32_t> twin = ringArt(2 * kWidth, 2 * kHeight);

    void SetUp() override {
        // The twin is drawn with other colours, so that it is plain which picture was used.
        for (std::uint32_t& pixel : twin) {
            pixel = pixel == kMagenta ? pixel : pixel ^ 0x000055;
        }
        fixture::AddBmpResource(resources, "PIC", kWidth, kHeight, design);
    }

    void addTwin(std::int32_t width, std::int32_t height) {
        resources.add("PIC", fixture::MakeBmpResource(width, height, fixture::PatternPixels(width, height, 3)),
                      ResourceScale::Double);
    }
    void addTwin() {
        resources.add("PIC", fixture::MakeBmpResource(2 * kWidth, 2 * kHeight, twin), ResourceScale::Double);
    }

    const TRGBPicter& load(double scale, TPictureKind kind = TPictureKind::Keyed) {
        store.ScaleFactor = scale;
        return store.Items(store.AddImage("pic", kind));
    }
};

TEST_F(TwinLoading, AtHalfScaleTheTwinIsUsedByteForByte) {
    addTwin();
    for (TPictureKind kind : {TPictureKind::Keyed, TPictureKind::Opaque}) {
        const TRGBPicter& picture = load(0.5, kind);
        ASSERT_EQ(picture.Width, 2 * kWidth);
        ASSERT_EQ(picture.Height, 2 * kHeight);
        EXPECT_EQ(fixture::PixelsOf(picture), twin);
        EXPECT_EQ(keyOf(picture), kMagenta);
        EXPECT_EQ(picture.Name, "pic");
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(TwinLoading, AtScaleOneAndAboveTheTwinIsIgnoredAndPixelsAreNearestAsBefore) {
    addTwin();
    for (double scale : {1.0, 1.2732, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        PicterPtr expected = keyedPicture(kWidth, kHeight, design);
        ResizePicter(*expected, static_cast<std::int32_t>(kWidth / scale), static_cast<std::int32_t>(kHeight / scale));
        const TRGBPicter& picture = load(scale, TPictureKind::Opaque);
        ASSERT_EQ(picture.Width, expected->Width);
        ASSERT_EQ(picture.Height, expected->Height);
        EXPECT_EQ(fixture::PixelsOf(picture), fixture::PixelsOf(*expected));
        EXPECT_EQ(keyOf(picture), kMagenta);
    }
}

TEST_F(TwinLoading, BelowScaleOneTheSizeFollowsTheDesignPictureAndATwinOnlyOfExactlyTwiceItsSize) {
    enum class Twin { Matching, Missing, TooWide, TooShort };
    const struct {
        Twin twin;
        double scale;
        TPictureKind kind;
    } cases[] = {
        {Twin::Matching, 1 / 1.5, TPictureKind::Keyed},  {Twin::Matching, 1 / 3.0, TPictureKind::Keyed},
        {Twin::Matching, 1 / 1.5, TPictureKind::Opaque}, {Twin::Missing, 1 / 1.5, TPictureKind::Keyed},
        {Twin::Missing, 0.5, TPictureKind::Keyed},       {Twin::TooWide, 0.5, TPictureKind::Keyed},
        {Twin::TooShort, 1 / 3.0, TPictureKind::Opaque},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("twin " + std::to_string(static_cast<int>(c.twin)) + " at " + std::to_string(c.scale) +
                     (c.kind == TPictureKind::Keyed ? " keyed" : " opaque"));
        resources = platform::MemoryResources();
        fixture::AddBmpResource(resources, "PIC", kWidth, kHeight, design);
        switch (c.twin) {
        case Twin::Matching:
            addTwin();
            break;
        case Twin::Missing:
            break;
        case Twin::TooWide:
            addTwin(2 * kWidth + 1, 2 * kHeight);
            break;
        case Twin::TooShort:
            addTwin(2 * kWidth, 2 * kHeight - 2);
            break;
        }
        const std::int32_t width = static_cast<std::int32_t>(std::trunc(kWidth / c.scale));
        const std::int32_t height = static_cast<std::int32_t>(std::trunc(kHeight / c.scale));
        PicterPtr expected = c.twin == Twin::Matching ? keyedPicture(2 * kWidth, 2 * kHeight, twin)
                                                      : keyedPicture(kWidth, kHeight, design);
        ResamplePicterArea(*expected, width, height, c.kind);

        const TRGBPicter& picture = load(c.scale, c.kind);
        ASSERT_EQ(picture.Width, width);
        ASSERT_EQ(picture.Height, height);
        EXPECT_EQ(fixture::PixelsOf(picture), fixture::PixelsOf(*expected));
        EXPECT_EQ(keyOf(picture), kMagenta);
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(TwinLoading, LoadedPicturesKeepOneBitEdgesAtOneAndAHalfAndThreeTimesDesignSize) {
    addTwin();
    const PicterPtr source = keyedPicture(2 * kWidth, 2 * kHeight, twin);
    for (double factor : {1.5, 3.0}) {
        SCOPED_TRACE(factor);
        expectOneBitEdges(*source, load(1 / factor));
    }
}

TEST_F(TwinLoading, AMissingPictureIsReportedEvenWhenItsTwinExists) {
    resources = platform::MemoryResources();
    addTwin();
    const TRGBPicter& picture = load(0.5);
    EXPECT_EQ(picture.Width, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Error loading image");
}

TEST_F(TwinLoading, PlainImagesKeepTheirSizeBelowScaleOne) {
    store.ScaleFactor = 0.5;
    const TRGBPicter& picture = store.Items(store.AddPlainImage(848, 713, 0xFFFFFF));
    EXPECT_EQ(picture.Width, 848);
    EXPECT_EQ(picture.Height, 713);
}

// ---------------------------------------------------------------- the shipped art

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedArt, EveryKeyedPictureKeepsOneBitEdgesAtOneAndAHalfAndThreeTimesItsSize) {
    const std::filesystem::path root = PIPPA_SOURCE_DIR "/resources";
    platform::MemoryResources resources;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root / "2x")) {
        const std::string name = entry.path().stem().string();
        // The stage backdrop is opaque everywhere and drawn in copy mode.
        if (entry.path().extension() == ".zbmp" && name != "ABC11") {
            names.push_back(name);
            resources.add(name, fileBytes(root / "images" / entry.path().filename()));
            resources.add(name, fileBytes(entry.path()), ResourceScale::Double);
        }
    }
    ASSERT_GT(names.size(), 100u);
    platform::ScopedResourceProvider provider(&resources);
    platform::CapturedMessages messages;
    for (const std::string& name : names) {
        TRGBPicter twin;
        LoadPicterFromResource(twin, name, 0.5);
        for (double factor : {1.5, 3.0}) {
            SCOPED_TRACE(name + " at " + std::to_string(factor));
            TRGBPicter picture;
            LoadPicterFromResource(picture, name, 1 / factor);
            expectOneBitEdges(twin, picture);
            ReleasePixelBuffer(picture.Bits);
        }
        ReleasePixelBuffer(twin.Bits);
    }
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
