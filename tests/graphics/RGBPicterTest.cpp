// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RGBPicter.h"
#include "graphics/Convolve5x5.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using fixture::PicterPtr;

constexpr TVectorPath kPaths[] = {TVectorPath::Portable, TVectorPath::Sse2, TVectorPath::Avx2};

std::vector<std::uint8_t> bytesOf(const TRGBPicter& picture) {
    return {picture.Bits, picture.Bits + static_cast<std::size_t>(picture.Width) * picture.Height * 3};
}

TEST(CreatePicter, FillsEveryPixelBlueByteFirstAndZeroesTheSlack) {
    struct Case {
        std::uint32_t fill;
        std::uint8_t blue, green, red;
    };
    const Case cases[] = {
        {0xFFFFFF, 255, 255, 255}, {255, 255, 0, 0}, {0, 0, 0, 0}, {0x123456, 0x56, 0x34, 0x12}, {0xFF000000, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        PicterPtr picture(CreatePicter(3, 2, c.fill));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width, 3);
        EXPECT_EQ(picture->Height, 2);
        EXPECT_TRUE(picture->Name.empty());
        for (std::size_t i = 0; i < 18; i += 3) {
            EXPECT_EQ(picture->Bits[i], c.blue);
            EXPECT_EQ(picture->Bits[i + 1], c.green);
            EXPECT_EQ(picture->Bits[i + 2], c.red);
        }
        const std::vector<std::uint8_t> slack(picture->Bits + 18, picture->Bits + 18 + kPixelSlackBytes);
        EXPECT_EQ(slack, std::vector<std::uint8_t>(kPixelSlackBytes, 0));
    }
}

TEST(CreatePicter, RefusesSizesItCannotMake) {
    EXPECT_EQ(CreatePicter(-1, 5, 0), nullptr);
    EXPECT_EQ(CreatePicter(5, -1, 0), nullptr);
    PicterPtr empty(CreatePicter(0, 0, 0xFFFFFF));
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->Bits, nullptr);
}

TEST(Convolve5x5, FlatAreaBecomesTenLevelsDarkerInsideTheBorder) {
    struct Case {
        std::uint8_t level;
        std::uint8_t inner;
    };
    const Case cases[] = {{255, 245}, {100, 90}, {11, 1}, {10, 0}, {5, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        const std::uint32_t grey = c.level * 0x010101u;
        PicterPtr picture(CreatePicter(10, 10, 0));
        std::memset(picture->Bits, c.level, 300);
        Convolve5x5(*picture);
        for (std::int32_t y = 0; y < 10; ++y) {
            for (std::int32_t x = 0; x < 10; ++x) {
                const bool inner = x >= 2 && x <= 7 && y >= 2 && y <= 7;
                EXPECT_EQ(fixture::PixelAt(*picture, x, y), inner ? c.inner * 0x010101u : grey) << x << "," << y;
            }
        }
    }
}

TEST(Convolve5x5, PicturesBelowFivePixelsStayAsTheyAre) {
    const struct { std::int32_t width, height; } sizes[] = {{4, 4}, {4, 9}, {9, 4}, {1, 1}, {0, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const auto pixels = fixture::PatternPixels(size.width, size.height);
        PicterPtr picture = fixture::MakePicture(size.width, size.height, pixels);
        const auto before = bytesOf(*picture);
        Convolve5x5(*picture);
        EXPECT_EQ(bytesOf(*picture), before);
        Convolve5x5Reference(*picture);
        EXPECT_EQ(bytesOf(*picture), before);
    }
}

TEST(Convolve5x5, ExtremeWindowsSaturateBothWays) {
    // The 5 × 5 picture has one filtered pixel; 255 under every positive weight gives the
    // largest sum the filter can see, 255 under every negative weight the smallest.
    const int positive[5][5] = {{1, 0, 1, 0, 1}, {0, 1, 1, 1, 0}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 0}, {1, 0, 1, 0, 1}};
    for (bool invert : {false, true}) {
        std::vector<std::uint32_t> pixels;
        for (const auto& row : positive) {
            for (int p : row) {
                pixels.push_back((p != 0) != invert ? 0xFFFFFF : 0);
            }
        }
        PicterPtr reference = fixture::MakePicture(5, 5, pixels);
        Convolve5x5Reference(*reference);
        EXPECT_EQ(fixture::PixelAt(*reference, 2, 2), invert ? 0u : 0xFFFFFFu);
        for (TVectorPath path : kPaths) {
            PicterPtr fast = fixture::MakePicture(5, 5, pixels);
            if (Convolve5x5Using(*fast, path)) {
                EXPECT_EQ(bytesOf(*fast), bytesOf(*reference)) << static_cast<int>(path);
            }
        }
    }
}

TEST(Convolve5x5, EqualsThePlainLoopOnRandomPictures) {
    // Odd sizes put the vector loops' ends at every offset; 0/255 noise reaches the large
    // sums that random grey levels rarely do.
    const struct {
        std::int32_t width, height;
    } sizes[] = {{5, 5},
                 {6, 5},
                 {7, 9},
                 {8, 7},
                 {11, 13},
                 {13, 6},
                 {17, 5},
                 {31, 17},
                 {101, 7},
                 {235, 13},
                 {848, 9},
                 {21, 6},
                 {22, 5},
                 {23, 7},
                 // Rows of several stretches, ending at other offsets within the last one.
                 {683, 6},
                 {1365, 5},
                 {2569, 6}};
    std::uint32_t seed = 1;
    for (const auto& size : sizes) {
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + (binary ? " binary" : ""));
            auto pixels = fixture::PatternPixels(size.width, size.height, seed++);
            if (binary) {
                for (auto& p : pixels) {
                    p = ((p & 1) ? 0xFF : 0) | ((p & 2) ? 0xFF00 : 0) | ((p & 4) ? 0xFF0000 : 0);
                }
            }
            PicterPtr reference = fixture::MakePicture(size.width, size.height, pixels);
            Convolve5x5Reference(*reference);
            PicterPtr fast = fixture::MakePicture(size.width, size.height, pixels);
            Convolve5x5(*fast);
            ASSERT_EQ(bytesOf(*fast), bytesOf(*reference));
            for (TVectorPath path : kPaths) {
                SCOPED_TRACE(static_cast<int>(path));
                PicterPtr picture = fixture::MakePicture(size.width, size.height, pixels);
                if (Convolve5x5Using(*picture, path)) {
                    ASSERT_EQ(bytesOf(*picture), bytesOf(*reference));
                }
            }
        }
    }
}

// Bands of rows filtered side by side must give the one-band result whatever the split: each
// band needs the original rows around it, which its neighbours overwrite.
TEST(Convolve5x5, BandsOfRowsGiveTheOneBandResult) {
    const struct { std::int32_t width, height; } sizes[] = {{5, 5}, {7, 6}, {9, 9}, {23, 12}, {31, 40}, {848, 713}};
    std::uint32_t seed = 100;
    for (const auto& size : sizes) {
        const auto pixels = fixture::PatternPixels(size.width, size.height, seed++);
        PicterPtr reference = fixture::MakePicture(size.width, size.height, pixels);
        Convolve5x5InBands(*reference, 1);
        for (std::int32_t bands : {2, 3, 4, 7, 1000}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " in " +
                         std::to_string(bands) + " bands");
            PicterPtr picture = fixture::MakePicture(size.width, size.height, pixels);
            Convolve5x5InBands(*picture, bands);
            ASSERT_EQ(bytesOf(*picture), bytesOf(*reference));
        }
        PicterPtr automatic = fixture::MakePicture(size.width, size.height, pixels);
        Convolve5x5(*automatic);
        ASSERT_EQ(bytesOf(*automatic), bytesOf(*reference));
    }
}

TEST(Convolve5x5, PortableAndBaselinePathsAlwaysRun) {
    PicterPtr picture(CreatePicter(6, 6, 0));
    EXPECT_TRUE(Convolve5x5Using(*picture, TVectorPath::Portable));
#if defined(__x86_64__)
    EXPECT_TRUE(Convolve5x5Using(*picture, TVectorPath::Sse2));
#endif
}

} // namespace
