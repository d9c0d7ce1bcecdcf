// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DrawPicter.h"
#include "graphics/DeviceBitmap.h"
#include "graphics/GraphicsEx.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using fixture::PicterPtr;

TEST(DrawPicter, CopiesTheVisiblePartAndClipsTheRest) {
    // Every target pixel either shows the source pixel at its offset from (x, y) or keeps
    // its own value; a 0x7F7F7F margin shows anything written outside the clip.
    const auto sourcePixels = fixture::PatternPixels(40, 30, 5);
    const PicterPtr source = fixture::MakePicture(40, 30, sourcePixels);
    const struct {
        std::int32_t targetWidth, targetHeight, x, y;
    } cases[] = {
        {60, 50, -10, -5},
        {60, 50, 0, 0},
        {40, 50, 0, 0},
        {40, 30, 0, 0},
        {40, 20, 0, 0},
        {60, 50, 5, 7},
        {60, 50, 30, 40},
        {60, 50, 60, 0},
        {60, 50, 0, 50},
        {60, 50, -40, 0},
        {60, 50, 0, -30},
        {60, 50, -39, -29},
        {20, 10, -5, -5},
        {60, 50, INT_MAX, INT_MAX},
        {60, 50, INT_MIN, INT_MIN},
        {60, 50, INT_MAX, 0},
        {60, 50, 0, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        PicterPtr target(CreatePicter(c.targetWidth, c.targetHeight, 0x7F7F7F));
        DrawPicter(c.x, c.y, *source, *target, dmCopy);
        for (std::int32_t ty = 0; ty < c.targetHeight; ++ty) {
            for (std::int32_t tx = 0; tx < c.targetWidth; ++tx) {
                const std::int64_t sx = std::int64_t{tx} - c.x;
                const std::int64_t sy = std::int64_t{ty} - c.y;
                const bool inside = sx >= 0 && sy >= 0 && sx < 40 && sy < 30;
                const std::uint32_t expected = inside ? sourcePixels[sy * 40 + sx] : 0x7F7F7Fu;
                ASSERT_EQ(fixture::PixelAt(*target, tx, ty), expected) << tx << "," << ty;
            }
        }
        // Nothing lands in the slack after the target's pixels.
        const std::size_t bytes = static_cast<std::size_t>(c.targetWidth) * c.targetHeight * 3;
        EXPECT_EQ(std::vector<std::uint8_t>(target->Bits + bytes, target->Bits + bytes + kPixelSlackBytes),
                  std::vector<std::uint8_t>(kPixelSlackBytes, 0));
    }
}

TEST(DrawPicter, CombinesEachByteByMode) {
    const struct {
        std::int32_t mode;
        std::uint8_t target, source, expected;
    } cases[] = {
        {dmCopy, 0x5A, 0xC3, 0xC3},   {dmAnd, 0x5A, 0xC3, 0x42},
        {dmOr, 0x5A, 0xC3, 0xDB},     {dmXor, 0x5A, 0xC3, 0x99},
        {dmHalfBlend, 255, 255, 254}, {dmHalfBlend, 1, 1, 0},
        {dmHalfBlend, 200, 100, 150}, {dmHalfBlend, 100, 201, 150},
        {4, 0x5A, 0xC3, 0x5A},        {256, 0x5A, 0xC3, 0x5A},
        {8, 0x5A, 0xC3, 0x5A},        {0, 0x5A, 0xC3, 0x5A},
        {-1, 0x5A, 0xC3, 0x5A},       {dmCopy | dmXor, 0x5A, 0xC3, 0x5A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + std::to_string(c.target) + " " +
                     std::to_string(c.source));
        const std::uint32_t t = c.target * 0x010101u;
        PicterPtr source(CreatePicter(2, 2, c.source * 0x010101u));
        // At (1, 1) the general path runs; at (0, 0) on an equal width the block copy may.
        for (const std::int32_t at : {0, 1}) {
            PicterPtr target(CreatePicter(2, 3, t));
            DrawPicter(at, at, *source, *target, c.mode);
            EXPECT_EQ(fixture::PixelAt(*target, 1, 1), c.expected * 0x010101u);
            EXPECT_EQ(fixture::PixelAt(*target, at, at), c.expected * 0x010101u);
            EXPECT_EQ(fixture::PixelAt(*target, 0, 2), t);
        }
    }
}

TEST(DrawPicter, ColourKeySkipsExactlyTheTransparentColour) {
    // Key 0x102030; the tolerance plays no part in drawing.
    const std::vector<std::uint32_t> pixels = {0x102030, 0x112030, 0x101F30, 0x102031, 0x000000, 0xFFFFFF};
    PicterPtr source = fixture::MakePicture(3, 2, pixels);
    source->KeyRed = 0x10;
    source->KeyGreen = 0x20;
    source->KeyBlue = 0x30;
    source->KeyTolerance = 5;
    PicterPtr target(CreatePicter(3, 2, 0xABCDEF));
    DrawPicter(0, 0, *source, *target, dmColorKey);
    EXPECT_EQ(fixture::PixelsOf(*target),
              (std::vector<std::uint32_t>{0xABCDEF, 0x112030, 0x101F30, 0x102031, 0x000000, 0xFFFFFF}));
}

// Rows are taken in blocks of pixels with a rest at the end: runs of key, of colour and of
// pixels one channel off the key, at widths around the block edges and drawn at offsets
// that clip, must give what a pixel-by-pixel colour key gives, and write nothing past the span.
TEST(DrawPicter, ColourKeyOfLongRowsMatchesPixelByPixelOnEveryRun) {
    constexpr std::uint32_t kKey = 0x102030;
    // The key, three pixels that match it in all but one channel, and one that shares only bytes
    // with the key at the wrong places.
    constexpr std::uint32_t kNearKey[] = {0x112030, 0x102130, 0x102031, 0x302010};
    const std::int32_t widths[] = {1, 15, 16, 17, 31, 32, 33, 47, 48, 49, 100};
    const std::int32_t offsets[] = {0, 3, -5, -20};
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (const std::int32_t width : widths) {
        // Row 0 all key, row 1 all colour, the others runs of random length and kind.
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = 0; y < 6; ++y) {
            for (std::int32_t x = 0; x < width;) {
                const std::uint32_t kind = y == 0 ? 0 : y == 1 ? 1 : next() % 3;
                const std::int32_t run = y < 2 ? width : 1 + static_cast<std::int32_t>(next() % 24);
                for (std::int32_t i = 0; i < run && x < width; ++i, ++x) {
                    pixels.push_back(kind == 0 ? kKey : kind == 1 ? next() & 0xFFFFFF : kNearKey[next() % 4]);
                }
            }
        }
        PicterPtr source = fixture::MakePicture(width, 6, pixels);
        source->KeyRed = 0x10;
        source->KeyGreen = 0x20;
        source->KeyBlue = 0x30;
        for (const std::int32_t offset : offsets) {
            const std::int32_t targetWidth = width + 8;
            PicterPtr target(CreatePicter(targetWidth, 6, 0xABCDEF));
            std::vector<std::uint32_t> expected = fixture::PixelsOf(*target);
            for (std::int32_t y = 0; y < 6; ++y) {
                for (std::int32_t x = 0; x < width; ++x) {
                    const std::int32_t at = x + offset;
                    const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
                    if (at >= 0 && at < targetWidth && pixel != kKey) {
                        expected[static_cast<std::size_t>(y * targetWidth + at)] = pixel;
                    }
                }
            }
            DrawPicter(offset, 0, *source, *target, dmColorKey);
            EXPECT_EQ(fixture::PixelsOf(*target), expected) << "width " << width << ", at " << offset;
        }
    }
}

class RecordingContext : public TDeviceContext {
public:
    void drawBgr24(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                   std::int32_t bytesPerRow) override {
        shownBits = bits;
        shownWidth = width;
        shownHeight = height;
        shownBytesPerRow = bytesPerRow;
        ++calls;
    }
    const std::uint8_t* shownBits = nullptr;
    std::int32_t shownWidth = 0, shownHeight = 0, shownBytesPerRow = 0;
    int calls = 0;
};

TEST(GraphicsEx, StartsBlackAndShowsItsRowsUnpadded) {
    TGraphicsEx buffer(848, 714);
    ASSERT_NE(buffer.Picter, nullptr);
    EXPECT_EQ(buffer.Picter->Width, 848);
    EXPECT_EQ(buffer.Picter->Height, 714);
    const std::size_t bytes = 848u * 714u * 3u;
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.Picter->Bits, buffer.Picter->Bits + bytes),
              std::vector<std::uint8_t>(bytes, 0));

    RecordingContext context;
    buffer.Show(context);
    EXPECT_EQ(context.calls, 1);
    EXPECT_EQ(context.shownBits, buffer.Picter->Bits);
    EXPECT_EQ(context.shownWidth, 848);
    EXPECT_EQ(context.shownHeight, 714);
    // 848 × 3 is a multiple of four: the rows a display reads are the picture's rows.
    EXPECT_EQ(context.shownBytesPerRow, 848 * 3);
    EXPECT_EQ(context.shownBytesPerRow % 4, 0);
}

TEST(ToDeviceBitmap, PadsTopDownRowsWithZeros) {
    const auto pixels = fixture::PatternPixels(5, 2, 4);
    PicterPtr picture = fixture::MakePicture(5, 2, pixels);
    const TDeviceBitmap bitmap = ToDeviceBitmap(*picture);
    EXPECT_EQ(bitmap.Width, 5);
    EXPECT_EQ(bitmap.Height, 2);
    EXPECT_EQ(bitmap.Stride, 16);
    ASSERT_EQ(bitmap.Bits.size(), 32u);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(0, std::memcmp(bitmap.Bits.data() + y * 16, picture->Bits + y * 15, 15));
        EXPECT_EQ(bitmap.Bits[y * 16 + 15], 0);
    }
    PicterPtr four(CreatePicter(4, 1, 0x010203));
    EXPECT_EQ(ToDeviceBitmap(*four).Stride, 12);
}

} // namespace
