// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/AreaResample.h"

#include "graphics/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define PIPPA_AREA_AVX2 1
#else
#define PIPPA_AREA_AVX2 0
#endif

namespace {

constexpr std::uint8_t kMaxChannel = 255;

// Below this many destination rows a band is not worth a thread's wake-up: the many small
// pictures are resampled in one piece.
constexpr std::int32_t kMinBandRows = 128;

// Each destination column's sums over a source row: the area covered by key-coloured pixels,
// the area covered by the others and the others' weighted blue and green side by side (a
// quad: one vector of four doubles), and their weighted red in a plane apart. A source row is
// laid out the same way before it is summed.
constexpr std::size_t kQuad = 4;
constexpr std::size_t kValuesPerColumn = kQuad + 1;
enum QuadLane : std::size_t { KeyArea, ColourArea, Blue, Green };
// Destination columns finished at a time on the vector path; the sums rows are padded to it.
constexpr std::size_t kBlock = 4;

// The source pixels under each destination pixel along one axis, with the length of the
// footprint each one covers. Destination pixel d covers [d × size / newSize, (d + 1) × size /
// newSize) in source pixels; the bounds are computed from integers so that the last footprint
// ends exactly at the source's edge.
struct AxisTaps {
    std::vector<std::int32_t> first; // first source index of each destination pixel
    std::vector<std::int32_t> count; // number of source pixels it covers
    std::vector<std::size_t> offset; // where its weights start in weights
    std::vector<double> weights;
    std::int32_t widest = 0;

    AxisTaps(std::int32_t size, std::int32_t newSize) {
        first.reserve(static_cast<std::size_t>(newSize));
        count.reserve(static_cast<std::size_t>(newSize));
        offset.reserve(static_cast<std::size_t>(newSize));
        for (std::int32_t d = 0; d < newSize; ++d) {
            const double low = static_cast<double>(std::int64_t{d} * size) / newSize;
            const double high = static_cast<double>((std::int64_t{d} + 1) * size) / newSize;
            const auto begin = static_cast<std::int32_t>(std::floor(low));
            const auto end = std::min(size, static_cast<std::int32_t>(std::ceil(high)));
            first.push_back(begin);
            offset.push_back(weights.size());
            std::int32_t taken = 0;
            for (std::int32_t s = begin; s < end; ++s) {
                weights.push_back(std::min(high, s + 1.0) - std::max(low, static_cast<double>(s)));
                ++taken;
            }
            count.push_back(taken);
            widest = std::max(widest, taken);
        }
    }
};

// The column taps laid out for a loop of a fixed length: every destination column has
// `taps` entries, its own pixels first and then weight-0 repeats of its last one; the columns
// that only pad a row to whole blocks have weight 0 throughout. Adding a product with 0 leaves
// a sum of non-negative terms exactly as it was, so the padding changes no bit; it only spares
// the loop a length per column.
struct PaddedTaps {
    std::int32_t taps = 0;
    std::vector<std::int32_t> index;
    std::vector<double> weights;

    PaddedTaps(const AxisTaps& axis, std::size_t paddedSize) : taps(axis.widest) {
        const std::size_t size = paddedSize * static_cast<std::size_t>(taps);
        index.reserve(size);
        weights.reserve(size);
        for (std::size_t d = 0; d < paddedSize; ++d) {
            const bool real = d < axis.first.size();
            for (std::int32_t t = 0; t < taps; ++t) {
                const bool own = real && t < axis.count[d];
                index.push_back(real ? axis.first[d] + (own ? t : axis.count[d] - 1) : 0);
                weights.push_back(own ? axis.weights[axis.offset[d] + static_cast<std::size_t>(t)] : 0.0);
            }
        }
    }
};

// The nearest channel value to an average (halves round up); averages lie in 0..255 up to rounding.
std::uint8_t roundedChannel(double average) {
    const auto value = static_cast<std::int32_t>(average + 0.5);
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(value, 0, kMaxChannel));
}

void storePixel(std::uint32_t pixel, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(pixel);
    out[1] = static_cast<std::uint8_t>(pixel >> 8);
    out[2] = static_cast<std::uint8_t>(pixel >> 16);
}

// One band's share of the scratch memory. The horizontal sums of the few source rows one
// destination row spans are kept in a ring of that many slots (plus one): rows are needed in
// rising order, so a row still in use is never evicted.
struct RowRing {
    std::size_t size = 0;
    double* sums = nullptr;         // size slots of sums rows
    std::int32_t* row = nullptr;    // the source row in each slot, -1 for none
    const double** spans = nullptr; // the sums rows of the source rows one destination row spans
    double* sourceQuads = nullptr;  // one source row: a quad per pixel
    double* sourceRed = nullptr;    // and its red
};

// Runs work with the tap count as a constant, so the loops over a footprint's taps have a
// fixed length: 1 to 4, or 0 for any other count (read at run time).
template <typename Work> void withTapCount(std::int32_t taps, Work&& work) {
    switch (taps) {
    case 1:
        return work(std::integral_constant<std::int32_t, 1>{});
    case 2:
        return work(std::integral_constant<std::int32_t, 2>{});
    case 3:
        return work(std::integral_constant<std::int32_t, 3>{});
    case 4:
        return work(std::integral_constant<std::int32_t, 4>{});
    default:
        return work(std::integral_constant<std::int32_t, 0>{});
    }
}

class AreaResampler {
public:
    AreaResampler(const TPixelRows& source, const std::uint8_t (&key)[kBytesPerPixel], std::int32_t newWidth,
                  std::int32_t newHeight, TPictureKind kind, bool vectors)
        : source_(source), kind_(kind), vectors_(vectors), newWidth_(static_cast<std::size_t>(newWidth)),
          paddedWidth_((newWidth_ + kBlock - 1) / kBlock * kBlock), columns_(source.Width, newWidth),
          taps_(columns_, paddedWidth_), rows_(source.Height, newHeight), key_{key[0], key[1], key[2]} {}

    std::size_t ringSlots() const { return static_cast<std::size_t>(rows_.widest) + 1; }
    std::size_t ringValues() const {
        return ringSlots() * sumsRowValues() + kValuesPerColumn * static_cast<std::size_t>(source_.Width);
    }

    RowRing makeRing(double* values, std::int32_t* rows, const double** spans) const {
        RowRing ring;
        ring.size = ringSlots();
        ring.sums = values;
        ring.sourceQuads = ring.sums + ring.size * sumsRowValues();
        ring.sourceRed = ring.sourceQuads + kQuad * static_cast<std::size_t>(source_.Width);
        ring.row = rows;
        ring.spans = spans;
        std::fill(rows, rows + ring.size, -1);
        return ring;
    }

    // Writes the destination rows [top, bottom) of the picture whose pixels start at out. A
    // row's pixels do not depend on which rows were written before it with the same ring.
    void run(std::uint8_t* out, std::int32_t top, std::int32_t bottom, RowRing& ring) const {
        out += static_cast<std::size_t>(top) * newWidth_ * kBytesPerPixel;
        for (std::int32_t i = top; i < bottom; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // The rows one destination row spans are fewer than the ring's slots: none of them
            // evicts another.
            const std::int32_t count = rows_.count[at];
            for (std::int32_t t = 0; t < count; ++t) {
                horizontalSums(rows_.first[at] + t, ring);
                ring.spans[t] = sumsOf(ring, rows_.first[at] + t);
            }
            const double* weights = rows_.weights.data() + rows_.offset[at];
#if PIPPA_AREA_AVX2
            if (vectors_) {
                switch (count) {
                case 1:
                    writeRowAvx2<1>(ring.spans, count, weights, out);
                    break;
                case 2:
                    writeRowAvx2<2>(ring.spans, count, weights, out);
                    break;
                case 3:
                    writeRowAvx2<3>(ring.spans, count, weights, out);
                    break;
                default:
                    writeRowAvx2<0>(ring.spans, count, weights, out);
                    break;
                }
            } else
#endif
            {
                writeRow(ring.spans, count, weights, out);
            }
            out += newWidth_ * kBytesPerPixel;
        }
    }

private:
    std::size_t sumsRowValues() const {
        return kValuesPerColumn * paddedWidth_;
    }

    const double* sumsOf(const RowRing& ring, std::int32_t row) const {
        return ring.sums + (static_cast<std::size_t>(row) % ring.size) * sumsRowValues();
    }

    // One source row as quads and reds: a key-coloured pixel counts 1 for the key area and 0
    // for all else, any other pixel 1 for the colour area and its channels for theirs. A
    // footprint's sums are then the same weighted sums for every pixel, with no branch: a
    // product with 0 adds nothing and a product with 1 adds the weight itself.
    void toQuads(const std::uint8_t* pixels, double* quads, double* red) const {
        const auto sourceWidth = static_cast<std::size_t>(source_.Width);
        const bool keyed = kind_ == TPictureKind::Keyed;
        for (std::size_t s = 0; s < sourceWidth; ++s, pixels += kBytesPerPixel, quads += kQuad) {
            const bool key = keyed & (pixels[0] == key_[0]) & (pixels[1] == key_[1]) & (pixels[2] == key_[2]);
            quads[KeyArea] = key ? 1.0 : 0.0;
            quads[ColourArea] = key ? 0.0 : 1.0;
            quads[Blue] = key ? 0.0 : pixels[0];
            quads[Green] = key ? 0.0 : pixels[1];
            red[s] = key ? 0.0 : pixels[2];
        }
    }

    // The sums of every destination column over one source row's quads and reds, tap by tap in
    // the order of the source pixels; Taps is the padded tap count when known here. The first
    // product stands for 0 plus it, which is the same number.
    template <std::int32_t Taps> void sumColumns(const double* quads, const double* red, double* sums) const {
        const std::int32_t taps = Taps > 0 ? Taps : taps_.taps;
        const std::int32_t* index = taps_.index.data();
        const double* weights = taps_.weights.data();
        double* redSums = sums + kQuad * paddedWidth_;
        for (std::size_t j = 0; j < paddedWidth_; ++j, index += taps, weights += taps, sums += kQuad) {
            const double* q = quads + kQuad * static_cast<std::size_t>(index[0]);
            double w = weights[0];
            double k = q[KeyArea] * w;
            double c = q[ColourArea] * w;
            double b = q[Blue] * w;
            double g = q[Green] * w;
            double r = red[index[0]] * w;
            for (std::int32_t t = 1; t < taps; ++t) {
                q = quads + kQuad * static_cast<std::size_t>(index[t]);
                w = weights[t];
                k += q[KeyArea] * w;
                c += q[ColourArea] * w;
                b += q[Blue] * w;
                g += q[Green] * w;
                r += red[index[t]] * w;
            }
            sums[KeyArea] = k;
            sums[ColourArea] = c;
            sums[Blue] = b;
            sums[Green] = g;
            redSums[j] = r;
        }
    }

#if PIPPA_AREA_AVX2
    // The same sums with a quad's four lanes in one vector: the lanes do the scalar loop's
    // products and sums, each rounded alike.
    template <std::int32_t Taps>
    __attribute__((target("avx2"))) void sumColumnsAvx2(const double* quads, const double* red, double* sums) const {
        const std::int32_t taps = Taps > 0 ? Taps : taps_.taps;
        const std::int32_t* index = taps_.index.data();
        const double* weights = taps_.weights.data();
        double* redSums = sums + kQuad * paddedWidth_;
        for (std::size_t j = 0; j < paddedWidth_; ++j, index += taps, weights += taps, sums += kQuad) {
            double w = weights[0];
            __m256d quad =
                _mm256_mul_pd(_mm256_loadu_pd(quads + kQuad * static_cast<std::size_t>(index[0])), _mm256_set1_pd(w));
            double r = red[index[0]] * w;
            for (std::int32_t t = 1; t < taps; ++t) {
                w = weights[t];
                quad = _mm256_add_pd(quad,
                                     _mm256_mul_pd(_mm256_loadu_pd(quads + kQuad * static_cast<std::size_t>(index[t])),
                                                   _mm256_set1_pd(w)));
                r += red[index[t]] * w;
            }
            _mm256_storeu_pd(sums, quad);
            redSums[j] = r;
        }
    }
#endif

    // The sums of every destination column over one source row, kept in its ring slot.
    void horizontalSums(std::int32_t row, RowRing& ring) const {
        const std::size_t slot = static_cast<std::size_t>(row) % ring.size;
        if (ring.row[slot] == row) {
            return;
        }
        ring.row[slot] = row;
        double* sums = ring.sums + slot * sumsRowValues();
        toQuads(source_.Top + row * source_.RowStep, ring.sourceQuads, ring.sourceRed);
#if PIPPA_AREA_AVX2
        if (vectors_) {
            return withTapCount(taps_.taps, [&](auto taps) {
                sumColumnsAvx2<decltype(taps)::value>(ring.sourceQuads, ring.sourceRed, sums);
            });
        }
#endif
        withTapCount(taps_.taps,
                     [&](auto taps) { sumColumns<decltype(taps)::value>(ring.sourceQuads, ring.sourceRed, sums); });
    }

    // The pixel of a footprint's rounded channels (blue in the low byte), as drawn: a Keyed
    // picture's drawn pixel that rounds to the key moves one step in blue, and a footprint
    // mostly of key colour is the key.
    std::uint32_t finishedPixel(std::uint32_t rounded, bool mostlyKey) const {
        if (mostlyKey) {
            return keyPixel_;
        }
        if (kind_ == TPictureKind::Keyed && rounded == keyPixel_) {
            // A drawn pixel must not vanish: one step in blue keeps it visible.
            const std::uint32_t blue = rounded & kMaxChannel;
            return (rounded & ~std::uint32_t{kMaxChannel}) | (blue == kMaxChannel ? kMaxChannel - 1 : blue + 1);
        }
        return rounded;
    }

    // One destination row from the sums of the source rows it spans: each column's sums
    // weighted row by row, top to bottom, then turned into its pixel.
    void writeRow(const double* const* spans, std::int32_t rowCount, const double* weights, std::uint8_t* out) const {
        for (std::size_t j = 0; j < newWidth_; ++j, out += kBytesPerPixel) {
            double k = 0, c = 0, b = 0, g = 0, r = 0;
            for (std::int32_t t = 0; t < rowCount; ++t) {
                const double* sums = spans[t];
                const double* quad = sums + kQuad * j;
                const double red = sums[kQuad * paddedWidth_ + j];
                const double w = weights[t];
                if (t == 0) {
                    k = quad[KeyArea] * w;
                    c = quad[ColourArea] * w;
                    b = quad[Blue] * w;
                    g = quad[Green] * w;
                    r = red * w;
                } else {
                    k += quad[KeyArea] * w;
                    c += quad[ColourArea] * w;
                    b += quad[Blue] * w;
                    g += quad[Green] * w;
                    r += red * w;
                }
            }
            // Ties go to the colour: only a footprint mostly of key colour becomes transparent.
            if (k > c) {
                storePixel(keyPixel_, out);
                continue;
            }
            const double perArea = 1.0 / c;
            const std::uint32_t rounded = std::uint32_t{roundedChannel(b * perArea)} |
                                          std::uint32_t{roundedChannel(g * perArea)} << 8 |
                                          std::uint32_t{roundedChannel(r * perArea)} << 16;
            storePixel(finishedPixel(rounded, false), out);
        }
    }

#if PIPPA_AREA_AVX2
    // The same, four columns at a time, with the very operations of the scalar loop: IEEE
    // products, sums and the division round alike in a lane, truncation is the same for every
    // value in the range of int, and the saturating packs clamp to 0..255 as std::clamp does.
    // A footprint without colour divides by 0 here, but it is mostly key and its channels are
    // not used; nor are those of the columns that only pad the row.
    template <std::int32_t Rows>
    __attribute__((target("avx2"))) void writeRowAvx2(const double* const* spans, std::int32_t rowCount,
                                                      const double* weights, std::uint8_t* out) const {
        const std::int32_t rows = Rows > 0 ? Rows : rowCount;
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d half = _mm256_set1_pd(0.5);
        for (std::size_t j = 0; j < newWidth_; j += kBlock, out += kBlock * kBytesPerPixel) {
            // Every destination row spans at least one source row.
            const double* sums = spans[0];
            __m256d w = _mm256_set1_pd(weights[0]);
            __m256d red = _mm256_mul_pd(_mm256_loadu_pd(sums + kQuad * paddedWidth_ + j), w);
            __m256d quad[kBlock];
            for (std::size_t p = 0; p < kBlock; ++p) {
                quad[p] = _mm256_mul_pd(_mm256_loadu_pd(sums + kQuad * (j + p)), w);
            }
            for (std::int32_t t = 1; t < rows; ++t) {
                sums = spans[t];
                w = _mm256_set1_pd(weights[t]);
                red = _mm256_add_pd(red, _mm256_mul_pd(_mm256_loadu_pd(sums + kQuad * paddedWidth_ + j), w));
                for (std::size_t p = 0; p < kBlock; ++p) {
                    quad[p] = _mm256_add_pd(quad[p], _mm256_mul_pd(_mm256_loadu_pd(sums + kQuad * (j + p)), w));
                }
            }
            // Four quads turned into a vector per lane.
            const __m256d keyBlue01 = _mm256_unpacklo_pd(quad[0], quad[1]);
            const __m256d colourGreen01 = _mm256_unpackhi_pd(quad[0], quad[1]);
            const __m256d keyBlue23 = _mm256_unpacklo_pd(quad[2], quad[3]);
            const __m256d colourGreen23 = _mm256_unpackhi_pd(quad[2], quad[3]);
            const __m256d keyArea = _mm256_permute2f128_pd(keyBlue01, keyBlue23, 0x20);
            const __m256d blue = _mm256_permute2f128_pd(keyBlue01, keyBlue23, 0x31);
            const __m256d colourArea = _mm256_permute2f128_pd(colourGreen01, colourGreen23, 0x20);
            const __m256d green = _mm256_permute2f128_pd(colourGreen01, colourGreen23, 0x31);

            const __m256d perArea = _mm256_div_pd(one, colourArea);
            const __m128i b = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(blue, perArea), half));
            const __m128i g = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(green, perArea), half));
            const __m128i r = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(red, perArea), half));
            const __m128i blueGreen01 = _mm_unpacklo_epi32(b, g); // b0 g0 b1 g1
            const __m128i blueGreen23 = _mm_unpackhi_epi32(b, g);
            const __m128i redZero01 = _mm_unpacklo_epi32(r, _mm_setzero_si128()); // r0 0 r1 0
            const __m128i redZero23 = _mm_unpackhi_epi32(r, _mm_setzero_si128());
            const __m128i words01 =
                _mm_packs_epi32(_mm_unpacklo_epi64(blueGreen01, redZero01), _mm_unpackhi_epi64(blueGreen01, redZero01));
            const __m128i words23 =
                _mm_packs_epi32(_mm_unpacklo_epi64(blueGreen23, redZero23), _mm_unpackhi_epi64(blueGreen23, redZero23));
            __m128i pixels = _mm_packus_epi16(words01, words23); // b g r 0, four times

            // finishedPixel on the four lanes: a drawn pixel on the key moves one step in blue
            // (down from 255, where up would carry into green), a mostly-key footprint is the key.
            const __m128i keyPixel = _mm_set1_epi32(static_cast<int>(keyPixel_));
            if (kind_ == TPictureKind::Keyed) {
                const __m128i onKey = _mm_cmpeq_epi32(pixels, keyPixel);
                const __m128i fullBlue =
                    _mm_cmpeq_epi32(_mm_and_si128(pixels, _mm_set1_epi32(kMaxChannel)), _mm_set1_epi32(kMaxChannel));
                const __m128i step = _mm_add_epi32(_mm_set1_epi32(1), _mm_add_epi32(fullBlue, fullBlue));
                pixels = _mm_add_epi32(pixels, _mm_and_si128(onKey, step));
            }
            const __m128i keyLanes = _mm256_castsi256_si128(
                _mm256_permutevar8x32_epi32(_mm256_castpd_si256(_mm256_cmp_pd(keyArea, colourArea, _CMP_GT_OQ)),
                                            _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
            pixels = _mm_blendv_epi8(pixels, keyPixel, keyLanes);
            // Twelve bytes of four packed pixels.
            pixels = _mm_shuffle_epi8(pixels, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
            if (j + kBlock <= newWidth_) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), pixels);
                const auto last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 8)));
                std::memcpy(out + 8, &last, sizeof last);
            } else {
                alignas(16) std::uint8_t packed[16];
                _mm_store_si128(reinterpret_cast<__m128i*>(packed), pixels);
                std::memcpy(out, packed, (newWidth_ - j) * kBytesPerPixel);
            }
        }
    }
#endif

    TPixelRows source_;
    TPictureKind kind_;
    bool vectors_;
    std::size_t newWidth_;
    std::size_t paddedWidth_;
    AxisTaps columns_;
    PaddedTaps taps_;
    AxisTaps rows_;
    std::uint8_t key_[kBytesPerPixel];
    std::uint32_t keyPixel_ = std::uint32_t{key_[0]} | std::uint32_t{key_[1]} << 8 | std::uint32_t{key_[2]} << 16;
};

bool hasAvx2() {
#if PIPPA_AREA_AVX2
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
#else
    return false;
#endif
}

std::uint8_t* resamplePixels(const TPixelRows& source, const std::uint8_t (&key)[kBytesPerPixel], std::int32_t newWidth,
                             std::int32_t newHeight, TPictureKind kind, std::int32_t bands,
                             TAreaResampleScratch& scratch, bool vectors) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    const bool hasPixels = source.Top != nullptr && source.Width > 0 && source.Height > 0;
    if (!hasPixels || newWidth == 0 || newHeight == 0) {
        return AllocatePixelBuffer(newWidth, newHeight);
    }
    // Every destination pixel is written below.
    std::uint8_t* bits = AllocatePixelBufferToOverwrite(newWidth, newHeight);
    if (bits == nullptr) {
        return nullptr;
    }
    try {
        const AreaResampler resampler(source, key, newWidth, newHeight, kind, vectors);
        // The rings' memory is made here, once for every band.
        bands = std::clamp(bands, 1, newHeight);
        const std::size_t perBand = resampler.ringValues();
        const auto bandCount = static_cast<std::size_t>(bands);
        if (scratch.Values.size() < perBand * bandCount) {
            scratch.Values.resize(perBand * bandCount);
        }
        if (scratch.Rows.size() < resampler.ringSlots() * bandCount) {
            scratch.Rows.resize(resampler.ringSlots() * bandCount);
        }
        if (scratch.Spans.size() < resampler.ringSlots() * bandCount) {
            scratch.Spans.resize(resampler.ringSlots() * bandCount);
        }
        ForEachRowBand(newHeight, bands, [&](std::int32_t band, TRowBand rows) {
            const auto at = static_cast<std::size_t>(band);
            RowRing ring = resampler.makeRing(scratch.Values.data() + at * perBand,
                                              scratch.Rows.data() + at * resampler.ringSlots(),
                                              scratch.Spans.data() + at * resampler.ringSlots());
            resampler.run(bits, rows.Top, rows.Bottom, ring);
        });
    } catch (...) {
        ReleasePixelBuffer(bits);
        throw;
    }
    // The picture's key is its top-left pixel; it stays so whatever the footprint holds.
    if (kind == TPictureKind::Keyed && std::equal(key, key + kBytesPerPixel, source.Top)) {
        std::copy(key, key + kBytesPerPixel, bits);
    }
    return bits;
}

void resamplePicture(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind,
                     std::int32_t bands, bool vectors) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == picture.Width && newHeight == picture.Height) {
        return;
    }
    const std::uint8_t key[kBytesPerPixel] = {static_cast<std::uint8_t>(picture.KeyBlue),
                                              static_cast<std::uint8_t>(picture.KeyGreen),
                                              static_cast<std::uint8_t>(picture.KeyRed)};
    const TPixelRows source{picture.Bits,
                            static_cast<std::ptrdiff_t>(std::max(picture.Width, 0)) *
                                static_cast<std::ptrdiff_t>(kBytesPerPixel),
                            picture.Width, picture.Height};
    TAreaResampleScratch scratch;
    std::uint8_t* bits = resamplePixels(source, key, newWidth, newHeight, kind, bands, scratch, vectors);
    if (bits == nullptr) {
        return;
    }
    ReleasePixelBuffer(picture.Bits);
    picture.Bits = bits;
    picture.Width = newWidth;
    picture.Height = newHeight;
}

} // namespace

std::int32_t AreaResampleBands(std::int32_t newHeight) {
    return RowBandCount(newHeight, kMinBandRows);
}

std::uint8_t* ResamplePixelsArea(const TPixelRows& source, const std::uint8_t (&key)[kBytesPerPixel],
                                 std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind, std::int32_t bands,
                                 TAreaResampleScratch& scratch) {
    return resamplePixels(source, key, newWidth, newHeight, kind, bands, scratch, hasAvx2());
}

void ResamplePicterArea(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind) {
    ResamplePicterAreaInBands(picture, newWidth, newHeight, kind, AreaResampleBands(newHeight));
}

void ResamplePicterAreaInBands(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind,
                               std::int32_t bands) {
    resamplePicture(picture, newWidth, newHeight, kind, bands, hasAvx2());
}

bool ResamplePicterAreaUsing(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind,
                             TVectorPath path) {
    switch (path) {
    case TVectorPath::Portable:
        resamplePicture(picture, newWidth, newHeight, kind, 1, false);
        return true;
    case TVectorPath::Avx2:
        if (!hasAvx2()) {
            return false;
        }
        resamplePicture(picture, newWidth, newHeight, kind, 1, true);
        return true;
    case TVectorPath::Sse2:
        break;
    }
    return false;
}
