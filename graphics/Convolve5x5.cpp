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
// The fast version uses the kernel's symmetry. Rows -2 and +2 of the kernel are equal,
// and so are rows -1 and +1, and every row is symmetric about its centre. With the
// vertical sums o = r[-2] + r[+2], i = r[-1] + r[+1] and c = r[0] of a column, the three
// column mixtures
//
//     U = o - 3i + c,   V = -3o + i + 5c,   W = o + 5i + 8c
//
// give the window sum S = U[-2] + U[+2] + V[-1] + V[+1] + W[0] (in pixels to the side),
// which costs far fewer operations than 25 products. U, V and W lie in -1530..5100 and
// every partial sum of S in -6120..10200, so 16-bit lanes hold them all. The filter keeps
// copies of the two rows above the current one, taken as it reads them and before it
// overwrites them, which is all the in-place update needs. Bands of rows can run on several
// threads at once: each starts from copies of the original rows around it. Row kernels exist for AVX2, for
// the SSE2 baseline of x86-64 and in plain C++; the best one the processor runs is used.
#include "graphics/Convolve5x5.h"
#include "graphics/RGBPicter.h"
#include "graphics/RowBands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PIPPA_X86_VECTORS 1
#endif

namespace {

constexpr std::int32_t kRadius = 2;
constexpr std::int32_t kMinSize = 2 * kRadius + 1;
constexpr auto kChannels = static_cast<std::int32_t>(kBytesPerPixel);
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

// The source rows around the current one and the column mixtures of one row. Rows y and
// below are still the picture's own; the kernel copies row y to `saved` as it reads it,
// since the result overwrites it and the next two rows still need the original.
struct RowWork {
    std::array<const std::uint8_t*, kMinSize> rows; // y - 2 .. y + 2
    std::uint8_t* saved;
    std::int16_t* u;
    std::int16_t* v;
    std::int16_t* w;
    std::int32_t rowBytes;
};

// U, V and W of the byte columns from..rowBytes - 1.
void mixColumnsFrom(const RowWork& work, std::int32_t from) {
    const auto& r = work.rows;
    for (std::int32_t b = from; b < work.rowBytes; ++b) {
        const int o = r[0][b] + r[4][b];
        const int i = r[1][b] + r[3][b];
        const int c = r[2][b];
        work.saved[b] = r[2][b];
        work.u[b] = static_cast<std::int16_t>(o - 3 * i + c);
        work.v[b] = static_cast<std::int16_t>(-3 * o + i + 5 * c);
        work.w[b] = static_cast<std::int16_t>(o + 5 * i + 8 * c);
    }
}

// Result bytes from..rowBytes - kBorderBytes - 1 of the row.
void filterFrom(const RowWork& work, std::int32_t from, std::uint8_t* out) {
    constexpr std::int32_t n = kPixelStep;
    for (std::int32_t b = from; b < work.rowBytes - kBorderBytes; ++b) {
        out[b] = finish(work.u[b - 2 * n] + work.u[b + 2 * n] + work.v[b - n] + work.v[b + n] + work.w[b]);
    }
}

void filterRowPortable(const RowWork& work, std::uint8_t* out) {
    mixColumnsFrom(work, 0);
    filterFrom(work, kBorderBytes, out);
}

#if defined(PIPPA_X86_VECTORS)
void filterRowSse2(const RowWork& work, std::uint8_t* out) {
    constexpr std::int32_t kLanes = 8;
    constexpr std::int32_t n = kPixelStep;
    const auto& r = work.rows;
    const __m128i zero = _mm_setzero_si128();
    const __m128i three = _mm_set1_epi16(3);
    const __m128i five = _mm_set1_epi16(5);
    auto widened = [&](const std::uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    auto store = [](std::int16_t* p, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), value); };
    auto load = [](const std::int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };

    std::int32_t b = 0;
    for (; b + kLanes <= work.rowBytes; b += kLanes) {
        const __m128i o = _mm_add_epi16(widened(r[0] + b), widened(r[4] + b));
        const __m128i i = _mm_add_epi16(widened(r[1] + b), widened(r[3] + b));
        const __m128i centre = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r[2] + b));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(work.saved + b), centre);
        const __m128i c = _mm_unpacklo_epi8(centre, zero);
        store(work.u + b, _mm_sub_epi16(_mm_add_epi16(o, c), _mm_mullo_epi16(i, three)));
        store(work.v + b, _mm_sub_epi16(_mm_add_epi16(i, _mm_mullo_epi16(c, five)), _mm_mullo_epi16(o, three)));
        store(work.w + b, _mm_add_epi16(_mm_add_epi16(o, _mm_mullo_epi16(i, five)), _mm_slli_epi16(c, 3)));
    }
    mixColumnsFrom(work, b);

    const __m128i darkening = _mm_set1_epi16(kDarkening);
    auto result = [&](std::int32_t at) {
        const __m128i sum =
            _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(load(work.u + at - 2 * n), load(work.u + at + 2 * n)),
                                        _mm_add_epi16(load(work.v + at - n), load(work.v + at + n))),
                          load(work.w + at));
        return _mm_sub_epi16(_mm_srai_epi16(sum, kDivisorShift), darkening);
    };
    const std::int32_t end = work.rowBytes - kBorderBytes;
    b = kBorderBytes;
    // The widest read, 8 lanes from b + 8 + 2n, stays inside the row while b + 16 <= end.
    for (; b + 2 * kLanes <= end; b += 2 * kLanes) {
        // Unsigned saturation is exactly the clamp to 0..255.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b), _mm_packus_epi16(result(b), result(b + kLanes)));
    }
    filterFrom(work, b, out);
}

#define PIPPA_AVX2 __attribute__((target("avx2"), always_inline)) inline

PIPPA_AVX2 __m256i widened256(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
PIPPA_AVX2 __m256i load256(const std::int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
PIPPA_AVX2 void store256(std::int16_t* p, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), value);
}
// (S >> 4) - 10 for the sixteen window sums from byte column at.
PIPPA_AVX2 __m256i result256(const RowWork& work, std::int32_t at) {
    constexpr std::int32_t n = kPixelStep;
    const __m256i sum =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(load256(work.u + at - 2 * n), load256(work.u + at + 2 * n)),
                                          _mm256_add_epi16(load256(work.v + at - n), load256(work.v + at + n))),
                         load256(work.w + at));
    return _mm256_sub_epi16(_mm256_srai_epi16(sum, kDivisorShift), _mm256_set1_epi16(kDarkening));
}

__attribute__((target("avx2"))) void filterRowAvx2(const RowWork& work, std::uint8_t* out) {
    constexpr std::int32_t kLanes = 16;
    const auto& r = work.rows;
    const __m256i three = _mm256_set1_epi16(3);
    const __m256i five = _mm256_set1_epi16(5);
    // The whole row is mixed before any result is made: results read mixtures up to six
    // columns to either side, and reading them straight after their stores, across two of
    // them, would stall on the store buffer at every step.
    std::int32_t b = 0;
    for (; b + kLanes <= work.rowBytes; b += kLanes) {
        const __m256i o = _mm256_add_epi16(widened256(r[0] + b), widened256(r[4] + b));
        const __m256i i = _mm256_add_epi16(widened256(r[1] + b), widened256(r[3] + b));
        const __m128i centre = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[2] + b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(work.saved + b), centre);
        const __m256i c = _mm256_cvtepu8_epi16(centre);
        store256(work.u + b, _mm256_sub_epi16(_mm256_add_epi16(o, c), _mm256_mullo_epi16(i, three)));
        store256(work.v + b,
                 _mm256_sub_epi16(_mm256_add_epi16(i, _mm256_mullo_epi16(c, five)), _mm256_mullo_epi16(o, three)));
        store256(work.w + b,
                 _mm256_add_epi16(_mm256_add_epi16(o, _mm256_mullo_epi16(i, five)), _mm256_slli_epi16(c, 3)));
    }
    mixColumnsFrom(work, b);

    const std::int32_t end = work.rowBytes - kBorderBytes;
    b = kBorderBytes;
    // The widest read, 16 lanes from b + 16 + 2n, stays inside the row while b + 32 <= end.
    for (; b + 2 * kLanes <= end; b += 2 * kLanes) {
        // The pack works within each 128-bit half; the permutation puts the four quarters
        // back in order.
        const __m256i packed = _mm256_packus_epi16(result256(work, b), result256(work, b + kLanes));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    filterFrom(work, b, out);
}
#undef PIPPA_AVX2
#endif

using RowFilter = void (*)(const RowWork&, std::uint8_t*);

RowFilter rowFilterFor(TVectorPath path) {
    switch (path) {
    case TVectorPath::Portable:
        return filterRowPortable;
#if defined(PIPPA_X86_VECTORS)
    case TVectorPath::Sse2:
        return filterRowSse2;
    case TVectorPath::Avx2:
        return __builtin_cpu_supports("avx2") ? filterRowAvx2 : nullptr;
#endif
    default:
        return nullptr;
    }
}

TVectorPath bestPath() {
    static const TVectorPath best = [] {
        for (TVectorPath path : {TVectorPath::Avx2, TVectorPath::Sse2}) {
            if (rowFilterFor(path) != nullptr) {
                return path;
            }
        }
        return TVectorPath::Portable;
    }();
    return best;
}

// The original rows just above and just below a band, taken before any band is filtered:
// the neighbouring bands overwrite them in place while this one still needs them.
struct BandEdges {
    std::vector<std::uint8_t> above; // rows top - 2 and top - 1
    std::vector<std::uint8_t> below; // rows bottom and bottom + 1
};

// Filters rows [top, bottom) in place; rows outside the band are read from the two rows
// above and the two below.
void convolveBand(TRGBPicter& picture, RowFilter filterRow, std::int32_t top, std::int32_t bottom,
                  const std::uint8_t* above, const std::uint8_t* below) {
    const std::int32_t rowBytes = picture.Width * kChannels;
    auto row = [&](std::int32_t y) { return picture.Bits + static_cast<std::size_t>(y) * rowBytes; };
    auto source = [&](std::int32_t y) -> const std::uint8_t* {
        return y < bottom ? row(y) : below + static_cast<std::size_t>(y - bottom) * rowBytes;
    };

    // Originals of rows y - 2 and y - 1, which the filter has overwritten by the time it
    // reaches row y, in a ring of three: row r lives in slot r mod 3, and row y goes into
    // the slot that row y - 3 no longer needs.
    constexpr std::int32_t kSavedRows = kRadius + 1;
    std::vector<std::uint8_t> ring(static_cast<std::size_t>(kSavedRows) * rowBytes);
    auto slot = [&](std::int32_t y) { return ring.data() + static_cast<std::size_t>(y % kSavedRows) * rowBytes; };
    for (std::int32_t i = 0; i < kRadius; ++i) {
        std::memcpy(slot(top - kRadius + i), above + static_cast<std::size_t>(i) * rowBytes, rowBytes);
    }
    std::vector<std::int16_t> mixtures(3 * static_cast<std::size_t>(rowBytes));
    RowWork work{{}, nullptr, mixtures.data(), mixtures.data() + rowBytes, mixtures.data() + 2 * rowBytes, rowBytes};

    for (std::int32_t y = top; y < bottom; ++y) {
        work.rows = {slot(y - 2), slot(y - 1), row(y), source(y + 1), source(y + 2)};
        work.saved = slot(y);
        filterRow(work, row(y));
    }
}

// The filtered rows, kRadius..Height - kRadius - 1, split into bands that run side by side.
void convolve(TRGBPicter& picture, RowFilter filterRow, std::int32_t bands) {
    const std::int32_t rowBytes = picture.Width * kChannels;
    const std::int32_t filtered = picture.Height - 2 * kRadius;
    bands = std::clamp(bands, 1, filtered);
    auto row = [&](std::int32_t y) { return picture.Bits + static_cast<std::size_t>(y) * rowBytes; };
    auto copyRows = [&](std::int32_t first) {
        return std::vector<std::uint8_t>(row(first), row(first) + static_cast<std::size_t>(kRadius) * rowBytes);
    };
    std::vector<BandEdges> edges(static_cast<std::size_t>(bands));
    for (std::int32_t band = 0; band < bands; ++band) {
        const TRowBand rows = RowBandAt(filtered, bands, band);
        edges[static_cast<std::size_t>(band)] = {copyRows(kRadius + rows.Top - kRadius),
                                                 copyRows(kRadius + rows.Bottom)};
    }
    ForEachRowBand(filtered, bands, [&](std::int32_t band, TRowBand rows) {
        const BandEdges& edge = edges[static_cast<std::size_t>(band)];
        convolveBand(picture, filterRow, kRadius + rows.Top, kRadius + rows.Bottom, edge.above.data(),
                     edge.below.data());
    });
}

// Below this many rows a band is not worth a thread's wake-up.
constexpr std::int32_t kMinBandRows = 64;

} // namespace

void Convolve5x5(TRGBPicter& picture) {
    Convolve5x5InBands(picture, RowBandCount(picture.Height, kMinBandRows));
}

void Convolve5x5InBands(TRGBPicter& picture, std::int32_t bands) {
    if (picture.Bits != nullptr && picture.Width >= kMinSize && picture.Height >= kMinSize) {
        convolve(picture, rowFilterFor(bestPath()), bands);
    }
}

TRowBand Convolve5x5FilteredRows(const TRGBPicter& picture, TRowBand rows) {
    if (picture.Bits == nullptr || picture.Width < kMinSize || picture.Height < kMinSize) {
        return {rows.Top, rows.Top};
    }
    const std::int32_t top = std::max(rows.Top, kRadius);
    return {top, std::max(top, std::min(rows.Bottom, picture.Height - kRadius))};
}

void Convolve5x5Rows(TRGBPicter& picture, TRowBand rows, const std::uint8_t* above, const std::uint8_t* below) {
    const TRowBand filtered = Convolve5x5FilteredRows(picture, rows);
    if (filtered.Top < filtered.Bottom) {
        convolveBand(picture, rowFilterFor(bestPath()), filtered.Top, filtered.Bottom, above, below);
    }
}

bool Convolve5x5Using(TRGBPicter& picture, TVectorPath path) {
    const RowFilter filterRow = rowFilterFor(path);
    if (filterRow == nullptr) {
        return false;
    }
    if (picture.Bits != nullptr && picture.Width >= kMinSize && picture.Height >= kMinSize) {
        convolve(picture, filterRow, 1);
    }
    return true;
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
