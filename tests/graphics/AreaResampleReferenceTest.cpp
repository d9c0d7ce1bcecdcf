// SPDX-License-Identifier: GPL-3.0-or-later
// The area resampler against a plain one written here pixel by pixel: every destination pixel
// must come out with the very same bits, whatever the sizes, the kind, the bands and the way the
// source rows are laid out.
#include "graphics/AreaResample.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using fixture::PicterPtr;

constexpr std::uint32_t kKey = 0xFF00FF;

// Footprint of one destination pixel along one axis: its first source pixel and the length of
// each source pixel it covers.
struct Footprint {
    std::int32_t first = 0;
    std::vector<double> weights;
};

Footprint footprintOf(std::int32_t d, std::int32_t size, std::int32_t newSize) {
    const double low = static_cast<double>(std::int64_t{d} * size) / newSize;
    const double high = static_cast<double>((std::int64_t{d} + 1) * size) / newSize;
    Footprint footprint;
    footprint.first = static_cast<std::int32_t>(std::floor(low));
    const auto end = std::min(size, static_cast<std::int32_t>(std::ceil(high)));
    for (std::int32_t s = footprint.first; s < end; ++s) {
        footprint.weights.push_back(std::min(high, s + 1.0) - std::max(low, static_cast<double>(s)));
    }
    return footprint;
}

struct Sums {
    double keyArea = 0, colourArea = 0, blue = 0, green = 0, red = 0;
};

std::uint8_t rounded(double average) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<std::int32_t>(average + 0.5), 0, 255));
}

// Each destination pixel on its own: the weighted sums of each source row under it, left to
// right, then those rows' sums weighted top to bottom.
std::vector<std::uint32_t> referenceResample(const TRGBPicter& source, std::int32_t newWidth, std::int32_t newHeight,
                                             TPictureKind kind) {
    const std::uint8_t key[3] = {static_cast<std::uint8_t>(source.KeyBlue), static_cast<std::uint8_t>(source.KeyGreen),
                                 static_cast<std::uint8_t>(source.KeyRed)};
    std::vector<std::uint32_t> result;
    for (std::int32_t y = 0; y < newHeight; ++y) {
        const Footprint rows = footprintOf(y, source.Height, newHeight);
        for (std::int32_t x = 0; x < newWidth; ++x) {
            const Footprint columns = footprintOf(x, source.Width, newWidth);
            Sums total;
            for (std::size_t r = 0; r < rows.weights.size(); ++r) {
                Sums row;
                for (std::size_t c = 0; c < columns.weights.size(); ++c) {
                    const double w = columns.weights[c];
                    const std::uint8_t* p =
                        source.Bits +
                        (static_cast<std::size_t>(rows.first + static_cast<std::int32_t>(r)) * source.Width +
                         static_cast<std::size_t>(columns.first) + c) *
                            3;
                    if (kind == TPictureKind::Keyed && p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) {
                        row.keyArea += w;
                    } else {
                        row.colourArea += w;
                        row.blue += p[0] * w;
                        row.green += p[1] * w;
                        row.red += p[2] * w;
                    }
                }
                const double w = rows.weights[r];
                if (r == 0) {
                    total = {row.keyArea * w, row.colourArea * w, row.blue * w, row.green * w, row.red * w};
                } else {
                    total.keyArea += row.keyArea * w;
                    total.colourArea += row.colourArea * w;
                    total.blue += row.blue * w;
                    total.green += row.green * w;
                    total.red += row.red * w;
                }
            }
            std::uint8_t out[3] = {key[0], key[1], key[2]};
            if (!(total.keyArea > total.colourArea)) {
                const double perArea = 1.0 / total.colourArea;
                out[0] = rounded(total.blue * perArea);
                out[1] = rounded(total.green * perArea);
                out[2] = rounded(total.red * perArea);
                if (kind == TPictureKind::Keyed && std::equal(out, out + 3, key)) {
                    out[0] = out[0] == 255 ? 254 : out[0] + 1;
                }
            }
            if (kind == TPictureKind::Keyed && x == 0 && y == 0 && std::equal(key, key + 3, source.Bits)) {
                std::copy(key, key + 3, out);
            }
            result.push_back(std::uint32_t{out[2]} << 16 | std::uint32_t{out[1]} << 8 | out[0]);
        }
    }
    return result;
}

// Key-coloured runs of every length with hard edges against drawn pixels: full-range colours,
// colours one step from the key, and a few that are the key itself in the middle of colour.
std::vector<std::uint32_t> keyedArt(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels;
    bool inKey = true;
    std::int32_t left = 0;
    for (std::int32_t i = 0; i < width * height; ++i) {
        if (left-- <= 0) {
            inKey = !inKey;
            left = static_cast<std::int32_t>(random() % 9);
        }
        const std::uint32_t draw = random();
        if (inKey) {
            pixels.push_back(kKey);
        } else if (draw % 7 == 0) {
            pixels.push_back(kKey ^ (draw % 2 == 0 ? 0x000001 : 0x010000));
        } else {
            pixels.push_back(draw & 0xFFFFFF);
        }
    }
    pixels[0] = kKey;
    return pixels;
}

PicterPtr pictureOf(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    PicterPtr picture = fixture::MakePicture(width, height, keyedArt(width, height, seed));
    picture->KeyRed = 0xFF;
    picture->KeyGreen = 0x00;
    picture->KeyBlue = 0xFF;
    return picture;
}

struct SizeCase {
    std::int32_t width, height, newWidth, newHeight;
};

// Twins at one and a half and three times design size, shrinking by three quarters, odd sizes,
// single rows and columns, footprints of one pixel up to dozens.
constexpr SizeCase kSizeCases[] = {
    {200, 150, 151, 113}, // a 100 × 75 design picture's twin at 1.51 its design size
    {200, 150, 303, 227}, // the same at 3.03
    {1184, 96, 888, 72},  // the stage backdrop's width at 1.51
    {97, 61, 72, 45},     // three quarters
    {37, 101, 25, 67},    {13, 7, 40, 3},   {1, 40, 1, 97},   {50, 1, 17, 1},   {3, 3, 50, 50},
    {5, 5, 1, 1},         {300, 20, 7, 20}, {64, 64, 64, 31}, {41, 29, 61, 44},
};

// Where two pictures' pixels first differ, for a failure message that points at the pixel.
std::string firstDifference(const std::vector<std::uint32_t>& actual, const std::vector<std::uint32_t>& expected,
                            std::int32_t width) {
    if (actual.size() != expected.size()) {
        return std::to_string(actual.size()) + " pixels instead of " + std::to_string(expected.size());
    }
    const auto at =
        static_cast<std::int32_t>(std::mismatch(actual.begin(), actual.end(), expected.begin()).first - actual.begin());
    if (at == static_cast<std::int32_t>(actual.size())) {
        return "";
    }
    char text[96];
    std::snprintf(text, sizeof text, "pixel (%d, %d) is %06X instead of %06X", at % width, at / width,
                  static_cast<unsigned>(actual[static_cast<std::size_t>(at)]),
                  static_cast<unsigned>(expected[static_cast<std::size_t>(at)]));
    return text;
}

std::string describe(const SizeCase& c, TPictureKind kind) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) + " to " + std::to_string(c.newWidth) + "x" +
           std::to_string(c.newHeight) + (kind == TPictureKind::Keyed ? " keyed" : " opaque");
}

// Every path: in one piece and in bands on the processor's best instruction set, and in one
// piece on each instruction set the processor has.
TEST(AreaResampleReference, EveryPixelHasTheBitsOfThePlainResampler) {
    std::uint32_t seed = 1;
    for (const SizeCase& c : kSizeCases) {
        for (const TPictureKind kind : {TPictureKind::Keyed, TPictureKind::Opaque}) {
            SCOPED_TRACE(describe(c, kind));
            const PicterPtr source = pictureOf(c.width, c.height, seed);
            const std::vector<std::uint32_t> expected = referenceResample(*source, c.newWidth, c.newHeight, kind);
            for (const std::int32_t bands : {1, 3}) {
                const PicterPtr picture = pictureOf(c.width, c.height, seed);
                ResamplePicterAreaInBands(*picture, c.newWidth, c.newHeight, kind, bands);
                EXPECT_EQ(firstDifference(fixture::PixelsOf(*picture), expected, c.newWidth), "")
                    << "in " << bands << " bands";
            }
            for (const TVectorPath path : {TVectorPath::Portable, TVectorPath::Avx2}) {
                const PicterPtr picture = pictureOf(c.width, c.height, seed);
                if (ResamplePicterAreaUsing(*picture, c.newWidth, c.newHeight, kind, path)) {
                    EXPECT_EQ(firstDifference(fixture::PixelsOf(*picture), expected, c.newWidth), "")
                        << (path == TVectorPath::Portable ? "portable" : "avx2");
                }
            }
            ++seed;
        }
    }
}

// The loader reads a bottom-up file's rows in place, with one scratch for all its pictures:
// leftovers of a larger picture before must not show in the next.
TEST(AreaResampleReference, RowsReadBottomUpWithSharedScratchGiveTheSameBits) {
    TAreaResampleScratch scratch;
    std::uint32_t seed = 100;
    for (const SizeCase& c : kSizeCases) {
        for (const TPictureKind kind : {TPictureKind::Keyed, TPictureKind::Opaque}) {
            SCOPED_TRACE(describe(c, kind));
            const PicterPtr source = pictureOf(c.width, c.height, seed++);
            const std::size_t rowBytes = static_cast<std::size_t>(c.width) * kBytesPerPixel;
            // Rows turned over, each padded as a file's rows are.
            const std::size_t stride = (rowBytes + 3) / 4 * 4;
            std::vector<std::uint8_t> file(stride * static_cast<std::size_t>(c.height), 0xEE);
            for (std::int32_t y = 0; y < c.height; ++y) {
                std::memcpy(file.data() + static_cast<std::size_t>(c.height - 1 - y) * stride,
                            source->Bits + static_cast<std::size_t>(y) * rowBytes, rowBytes);
            }
            const TPixelRows rows{file.data() + static_cast<std::size_t>(c.height - 1) * stride,
                                  -static_cast<std::ptrdiff_t>(stride), c.width, c.height};
            const std::uint8_t key[kBytesPerPixel] = {0xFF, 0x00, 0xFF};
            std::uint8_t* bits = ResamplePixelsArea(rows, key, c.newWidth, c.newHeight, kind, 2, scratch);
            ASSERT_NE(bits, nullptr);
            TRGBPicter result;
            result.Bits = bits;
            result.Width = c.newWidth;
            result.Height = c.newHeight;
            EXPECT_EQ(firstDifference(fixture::PixelsOf(result),
                                      referenceResample(*source, c.newWidth, c.newHeight, kind), c.newWidth),
                      "");
            ReleasePixelBuffer(bits);
        }
    }
}

} // namespace
