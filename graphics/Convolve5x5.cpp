// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed 5×5 sharpening filter. The weights (top to bottom, left to right) are
//
//     1 -3  1 -3  1
//    -3  1  5  1 -3
//     1  5  8  5  1
//    -3  1  5  1 -3
//     1 -3  1 -3  1
//
// and the result of a window sum S is S div 16 - 10 when S > 0, otherwise S, clamped to
// 0..255. The positive weights add up to 40 and the negative ones to -24, so every sum
// and every partial sum lies in -6120..10200 and fits a signed 16-bit lane.
//
// The fast version uses the kernel's symmetry: rows -2 and +2 are equal, and so are rows
// -1 and +1, so it first adds those source rows (outer, inner, centre) and then applies
// three symmetric one-dimensional rows to the sums. It keeps copies of only the two
// rows above the current one, which is all the in-place update needs.
#include "graphics/RGBPicter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::int32_t kRadius = 2;
constexpr std::int32_t kMinSize = 2 * kRadius + 1;
constexpr std::int32_t kChannels = 3;
constexpr std::int32_t kPixelStep = kChannels; // one pixel to the side, same channel
constexpr std::int32_t kBorderBytes = kRadius * kPixelStep;
constexpr std::int32_t kDivisorShift = 4; // div 16
constexpr std::int32_t kDarkening = 10;
constexpr std::int32_t kMaxLevel = 255;

constexpr std::array<std::array<int, kMinSize>, kMinSize> kWeights{{
    {1, -3, 1, -3, 1},
    {-3, 1, 5, 1, -3},
    {1, 5, 8, 5, 1},
    {-3, 1, 5, 1, -3},
    {1, -3, 1, -3, 1},
}};

// S div 16 - 10 for positive S, S otherwise, clamped. For S <= 0 the shifted value minus
// ten is negative as well, so one arithmetic shift covers both cases.
inline std::uint8_t finish(int sum) {
    return static_cast<std::uint8_t>(std::clamp((sum >> kDivisorShift) - kDarkening, 0, kMaxLevel));
}

struct RowSums {
    std::vector<std::int16_t> outer;  // rows -2 and +2
    std::vector<std::int16_t> inner;  // rows -1 and +1
    std::vector<std::int16_t> centre; // row 0
};

void sumRows(const std::uint8_t* above2, const std::uint8_t* above1, const std::uint8_t* row,
             const std::uint8_t* below1, const std::uint8_t* below2, std::int32_t rowBytes, RowSums& sums) {
    std::int32_t b = 0;
#if defined(__SSE2__)
    constexpr std::int32_t kLanes = 16;
    const __m128i zero = _mm_setzero_si128();
    for (; b + kLanes <= rowBytes; b += kLanes) {
        auto load = [b](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + b)); };
        const __m128i a2 = load(above2);
        const __m128i a1 = load(above1);
        const __m128i r0 = load(row);
        const __m128i b1 = load(below1);
        const __m128i b2 = load(below2);
        auto store = [b](std::vector<std::int16_t>& v, std::int32_t half, __m128i value) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v.data() + b + half), value);
        };
        store(sums.outer, 0, _mm_add_epi16(_mm_unpacklo_epi8(a2, zero), _mm_unpacklo_epi8(b2, zero)));
        store(sums.outer, 8, _mm_add_epi16(_mm_unpackhi_epi8(a2, zero), _mm_unpackhi_epi8(b2, zero)));
        store(sums.inner, 0, _mm_add_epi16(_mm_unpacklo_epi8(a1, zero), _mm_unpacklo_epi8(b1, zero)));
        store(sums.inner, 8, _mm_add_epi16(_mm_unpackhi_epi8(a1, zero), _mm_unpackhi_epi8(b1, zero)));
        store(sums.centre, 0, _mm_unpacklo_epi8(r0, zero));
        store(sums.centre, 8, _mm_unpackhi_epi8(r0, zero));
    }
#endif
    for (; b < rowBytes; ++b) {
        sums.outer[b] = static_cast<std::int16_t>(above2[b] + below2[b]);
        sums.inner[b] = static_cast<std::int16_t>(above1[b] + below1[b]);
        sums.centre[b] = row[b];
    }
}

inline int windowSum(const std::int16_t* o, const std::int16_t* i, const std::int16_t* c) {
    constexpr int n = kPixelStep;
    const int ones = o[-2 * n] + o[2 * n] + o[0] + i[-n] + i[n] + c[-2 * n] + c[2 * n];
    const int threes = o[-n] + o[n] + i[-2 * n] + i[2 * n];
    const int fives = i[0] + c[-n] + c[n];
    return ones - 3 * threes + 5 * fives + 8 * c[0];
}

#if defined(__SSE2__)
// Eight window sums at once, in 16-bit lanes (see the range note at the top).
inline __m128i windowSum8(const std::int16_t* o, const std::int16_t* i, const std::int16_t* c) {
    constexpr int n = kPixelStep;
    auto load = [](const std::int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i ones = _mm_add_epi16(
        _mm_add_epi16(_mm_add_epi16(load(o - 2 * n), load(o + 2 * n)), _mm_add_epi16(load(o), load(i - n))),
        _mm_add_epi16(_mm_add_epi16(load(i + n), load(c - 2 * n)), load(c + 2 * n)));
    const __m128i threes =
        _mm_add_epi16(_mm_add_epi16(load(o - n), load(o + n)), _mm_add_epi16(load(i - 2 * n), load(i + 2 * n)));
    const __m128i fives = _mm_add_epi16(_mm_add_epi16(load(i), load(c - n)), load(c + n));
    const __m128i threeTimes = _mm_add_epi16(_mm_slli_epi16(threes, 1), threes);
    const __m128i fiveTimes = _mm_add_epi16(_mm_slli_epi16(fives, 2), fives);
    const __m128i eightTimes = _mm_slli_epi16(load(c), 3);
    return _mm_add_epi16(_mm_sub_epi16(ones, threeTimes), _mm_add_epi16(fiveTimes, eightTimes));
}
#endif

// Filters the bytes kBorderBytes..rowBytes - kBorderBytes - 1 of one row into out.
void filterRow(const RowSums& sums, std::int32_t rowBytes, std::uint8_t* out) {
    const std::int16_t* o = sums.outer.data();
    const std::int16_t* i = sums.inner.data();
    const std::int16_t* c = sums.centre.data();
    const std::int32_t end = rowBytes - kBorderBytes;
    std::int32_t b = kBorderBytes;
#if defined(__SSE2__)
    constexpr std::int32_t kLanes = 16;
    const __m128i darkening = _mm_set1_epi16(kDarkening);
    // The widest read is 8 lanes from b + 8 + 2 * kPixelStep, which must stay inside the row.
    for (; b + kLanes <= end; b += kLanes) {
        const __m128i low = _mm_sub_epi16(_mm_srai_epi16(windowSum8(o + b, i + b, c + b), kDivisorShift), darkening);
        const __m128i high =
            _mm_sub_epi16(_mm_srai_epi16(windowSum8(o + b + 8, i + b + 8, c + b + 8), kDivisorShift), darkening);
        // Unsigned saturation is exactly the clamp to 0..255.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b), _mm_packus_epi16(low, high));
    }
#endif
    for (; b < end; ++b) {
        out[b] = finish(windowSum(o + b, i + b, c + b));
    }
}

} // namespace

void Convolve5x5(TRGBPicter& picture) {
    if (picture.Bits == nullptr || picture.Width < kMinSize || picture.Height < kMinSize) {
        return;
    }
    const std::int32_t rowBytes = picture.Width * kChannels;
    auto row = [&](std::int32_t y) { return picture.Bits + static_cast<std::size_t>(y) * rowBytes; };

    RowSums sums{std::vector<std::int16_t>(rowBytes), std::vector<std::int16_t>(rowBytes),
                 std::vector<std::int16_t>(rowBytes)};
    // Originals of the two rows above the current one: by the time a row is filtered
    // those have been overwritten in the picture.
    std::vector<std::uint8_t> saved(2 * static_cast<std::size_t>(rowBytes));
    std::uint8_t* above2 = saved.data();
    std::uint8_t* above1 = saved.data() + rowBytes;
    std::memcpy(above2, row(0), rowBytes);
    std::memcpy(above1, row(1), rowBytes);

    for (std::int32_t y = kRadius; y < picture.Height - kRadius; ++y) {
        std::uint8_t* current = row(y);
        sumRows(above2, above1, current, row(y + 1), row(y + 2), rowBytes, sums);
        std::memcpy(above2, current, rowBytes);
        std::swap(above2, above1);
        filterRow(sums, rowBytes, current);
    }
}

void Convolve5x5Reference(TRGBPicter& picture) {
    if (picture.Bits == nullptr || picture.Width < kMinSize || picture.Height < kMinSize) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(picture.Width) * picture.Height * kChannels;
    const std::vector<std::uint8_t> source(picture.Bits, picture.Bits + bytes);
    auto at = [&](std::int32_t x, std::int32_t y, std::int32_t channel) {
        return static_cast<int>(source[(static_cast<std::size_t>(y) * picture.Width + x) * kChannels + channel]);
    };
    for (std::int32_t y = kRadius; y < picture.Height - kRadius; ++y) {
        for (std::int32_t x = kRadius; x < picture.Width - kRadius; ++x) {
            for (std::int32_t channel = 0; channel < kChannels; ++channel) {
                int sum = 0;
                for (std::int32_t dy = -kRadius; dy <= kRadius; ++dy) {
                    for (std::int32_t dx = -kRadius; dx <= kRadius; ++dx) {
                        sum += kWeights[dy + kRadius][dx + kRadius] * at(x + dx, y + dy, channel);
                    }
                }
                const int result = sum > 0 ? sum / (1 << kDivisorShift) - kDarkening : sum;
                picture.Bits[(static_cast<std::size_t>(y) * picture.Width + x) * kChannels + channel] =
                    static_cast<std::uint8_t>(std::clamp(result, 0, kMaxLevel));
            }
        }
    }
}
