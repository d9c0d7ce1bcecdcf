// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/AreaResample.h"

#include "graphics/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint8_t kMaxChannel = 255;

// Below this many destination rows a band is not worth a thread's wake-up: the many small
// pictures are resampled in one piece.
constexpr std::int32_t kMinBandRows = 128;

// The five sums kept for every footprint, each in a plane of its own so that the loops over a
// row run over contiguous doubles: the area covered by key-coloured pixels, the area covered
// by the others, and the others' weighted blue, green and red.
constexpr std::size_t kPlanes = 5;
enum Plane : std::size_t { KeyArea, ColourArea, Blue, Green, Red };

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
// `taps` entries, its own pixels first and then weight-0 repeats of its last one. Adding a
// product with 0 leaves a sum of non-negative terms exactly as it was, so the padding changes
// no bit; it only spares the loop a length per column.
struct PaddedTaps {
    std::int32_t taps = 0;
    std::vector<std::int32_t> index;
    std::vector<double> weights;

    explicit PaddedTaps(const AxisTaps& axis) : taps(axis.widest) {
        const std::size_t size = axis.first.size() * static_cast<std::size_t>(taps);
        index.reserve(size);
        weights.reserve(size);
        for (std::size_t d = 0; d < axis.first.size(); ++d) {
            for (std::int32_t t = 0; t < taps; ++t) {
                const bool own = t < axis.count[d];
                index.push_back(axis.first[d] + (own ? t : axis.count[d] - 1));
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

// One band's share of the scratch memory. The horizontal sums of the few source rows one
// destination row spans are kept in a ring of that many slots (plus one): rows are needed in
// rising order, so a row still in use is never evicted.
struct RowRing {
    std::size_t size = 0;
    double* sums = nullptr;        // size slots of kPlanes × newWidth
    std::int32_t* row = nullptr;   // the source row in each slot, -1 for none
    double* accumulated = nullptr; // kPlanes × newWidth
    double* sourcePlanes = nullptr; // one source row as kPlanes × width
};

class AreaResampler {
public:
    AreaResampler(const TPixelRows& source, const std::uint8_t (&key)[kBytesPerPixel], std::int32_t newWidth,
                  std::int32_t newHeight, TPictureKind kind)
        : source_(source), kind_(kind), columns_(source.Width, newWidth), taps_(columns_),
          rows_(source.Height, newHeight), newWidth_(newWidth), key_{key[0], key[1], key[2]} {}

    std::size_t ringSlots() const { return static_cast<std::size_t>(rows_.widest) + 1; }
    std::size_t ringValues() const {
        return (ringSlots() + 1) * kPlanes * width() + kPlanes * static_cast<std::size_t>(source_.Width);
    }

    RowRing makeRing(double* values, std::int32_t* rows) const {
        RowRing ring;
        ring.size = ringSlots();
        ring.sums = values;
        ring.accumulated = ring.sums + ring.size * kPlanes * width();
        ring.sourcePlanes = ring.accumulated + kPlanes * width();
        ring.row = rows;
        std::fill(rows, rows + ring.size, -1);
        return ring;
    }

    // Writes the destination rows [top, bottom) of the picture whose pixels start at out. A
    // row's pixels do not depend on which rows were written before it with the same ring.
    void run(std::uint8_t* out, std::int32_t top, std::int32_t bottom, RowRing& ring) const {
        out += static_cast<std::size_t>(top) * width() * kBytesPerPixel;
        const std::size_t values = kPlanes * width();
        for (std::int32_t i = top; i < bottom; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const std::size_t weightsAt = rows_.offset[at];
            const double* weights = rows_.weights.data() + weightsAt;
            double* target = ring.accumulated;
            const double* firstRow = horizontalSums(rows_.first[at], ring);
            for (std::size_t v = 0; v < values; ++v) {
                target[v] = firstRow[v] * weights[0];
            }
            for (std::int32_t t = 1; t < rows_.count[at]; ++t) {
                const double* row = horizontalSums(rows_.first[at] + t, ring);
                const double weight = weights[t];
                for (std::size_t v = 0; v < values; ++v) {
                    target[v] += row[v] * weight;
                }
            }
            writeRow(target, out);
            out += width() * kBytesPerPixel;
        }
    }

private:
    std::size_t width() const { return static_cast<std::size_t>(newWidth_); }

    // One source row as planes: a key-coloured pixel counts 1 in the key plane and 0 in all
    // others, any other pixel 1 in the colour plane and its channels in theirs. A footprint's
    // sums are then the same weighted sums of the planes for every pixel, with no branch:
    // a product with 0 adds nothing and a product with 1 adds the weight itself.
    void toPlanes(const std::uint8_t* pixels, double* planes) const {
        const auto sourceWidth = static_cast<std::size_t>(source_.Width);
        double* keyArea = planes + KeyArea * sourceWidth;
        double* colourArea = planes + ColourArea * sourceWidth;
        double* blue = planes + Blue * sourceWidth;
        double* green = planes + Green * sourceWidth;
        double* red = planes + Red * sourceWidth;
        const bool keyed = kind_ == TPictureKind::Keyed;
        for (std::size_t s = 0; s < sourceWidth; ++s, pixels += kBytesPerPixel) {
            const bool key = keyed & (pixels[0] == key_[0]) & (pixels[1] == key_[1]) & (pixels[2] == key_[2]);
            keyArea[s] = key ? 1.0 : 0.0;
            colourArea[s] = key ? 0.0 : 1.0;
            blue[s] = key ? 0.0 : pixels[0];
            green[s] = key ? 0.0 : pixels[1];
            red[s] = key ? 0.0 : pixels[2];
        }
    }

    // The sums of every destination column over the planes of one source row, taps at a time
    // in the order of the source pixels; Taps is the padded tap count when known here.
    template <std::int32_t Taps>
    void sumColumns(const double* planes, double* sums) const {
        const auto sourceWidth = static_cast<std::size_t>(source_.Width);
        const double* keyArea = planes + KeyArea * sourceWidth;
        const double* colourArea = planes + ColourArea * sourceWidth;
        const double* blue = planes + Blue * sourceWidth;
        const double* green = planes + Green * sourceWidth;
        const double* red = planes + Red * sourceWidth;
        const std::int32_t taps = Taps > 0 ? Taps : taps_.taps;
        const std::int32_t* index = taps_.index.data();
        const double* weights = taps_.weights.data();
        for (std::size_t j = 0; j < width(); ++j, index += taps, weights += taps) {
            // The first product stands for 0 plus it, which is the same number.
            auto s = static_cast<std::size_t>(index[0]);
            double w = weights[0];
            double k = keyArea[s] * w;
            double c = colourArea[s] * w;
            double b = blue[s] * w;
            double g = green[s] * w;
            double r = red[s] * w;
            for (std::int32_t t = 1; t < taps; ++t) {
                s = static_cast<std::size_t>(index[t]);
                w = weights[t];
                k += keyArea[s] * w;
                c += colourArea[s] * w;
                b += blue[s] * w;
                g += green[s] * w;
                r += red[s] * w;
            }
            sums[KeyArea * width() + j] = k;
            sums[ColourArea * width() + j] = c;
            sums[Blue * width() + j] = b;
            sums[Green * width() + j] = g;
            sums[Red * width() + j] = r;
        }
    }

    // The sums of every destination column over one source row.
    const double* horizontalSums(std::int32_t row, RowRing& ring) const {
        const std::size_t slot = static_cast<std::size_t>(row) % ring.size;
        double* sums = ring.sums + slot * kPlanes * width();
        if (ring.row[slot] == row) {
            return sums;
        }
        ring.row[slot] = row;
        toPlanes(source_.Top + row * source_.RowStep, ring.sourcePlanes);
        switch (taps_.taps) {
        case 1:
            sumColumns<1>(ring.sourcePlanes, sums);
            break;
        case 2:
            sumColumns<2>(ring.sourcePlanes, sums);
            break;
        case 3:
            sumColumns<3>(ring.sourcePlanes, sums);
            break;
        case 4:
            sumColumns<4>(ring.sourcePlanes, sums);
            break;
        default:
            sumColumns<0>(ring.sourcePlanes, sums);
            break;
        }
        return sums;
    }

    // The pixel of a footprint's rounded channels (blue in the low byte), as drawn: a Keyed
    // picture's drawn pixel that rounds to the key moves one step in blue, and a footprint
    // mostly of key colour is the key. Ties go to the colour.
    std::uint32_t finishedPixel(std::uint32_t rounded, bool mostlyKey) const {
        if (mostlyKey) {
            return keyPixel_;
        }
        if (kind_ == TPictureKind::Keyed && rounded == keyPixel_) {
            // A drawn pixel must not vanish: one step in blue keeps it visible.
            const std::uint32_t blue = rounded & 0xFF;
            return (rounded & ~std::uint32_t{0xFF}) | (blue == kMaxChannel ? kMaxChannel - 1 : blue + 1);
        }
        return rounded;
    }

    static void store(std::uint32_t pixel, std::uint8_t* out) {
        out[0] = static_cast<std::uint8_t>(pixel);
        out[1] = static_cast<std::uint8_t>(pixel >> 8);
        out[2] = static_cast<std::uint8_t>(pixel >> 16);
    }

    void writeRow(const double* sums, std::uint8_t* out) const {
        const double* keyArea = sums + KeyArea * width();
        const double* colourArea = sums + ColourArea * width();
        const double* blue = sums + Blue * width();
        const double* green = sums + Green * width();
        const double* red = sums + Red * width();
        std::size_t j = 0;
#if defined(__SSE2__)
        // Two pixels at a time with the very operations of the scalar loop below: IEEE division,
        // product and sum round alike in either, truncation is the same for every value in the
        // range of int, and the saturating packs clamp to 0..255 as std::clamp does. A
        // footprint without colour divides by 0 here, but it is mostly key and its channels
        // are not used.
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d half = _mm_set1_pd(0.5);
        for (; j + 2 <= width(); j += 2, out += 2 * kBytesPerPixel) {
            const __m128d colour = _mm_loadu_pd(colourArea + j);
            const __m128d perArea = _mm_div_pd(one, colour);
            const __m128i b = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(blue + j), perArea), half));
            const __m128i g = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(green + j), perArea), half));
            const __m128i r = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(red + j), perArea), half));
            const __m128i blueGreen = _mm_unpacklo_epi32(b, g);           // b0 g0 b1 g1
            const __m128i redZero = _mm_unpacklo_epi32(r, _mm_setzero_si128()); // r0 0 r1 0
            const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(blueGreen, redZero),
                                                  _mm_unpackhi_epi64(blueGreen, redZero));
            const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(words, words)));
            const int mostlyKey = _mm_movemask_pd(_mm_cmpgt_pd(_mm_loadu_pd(keyArea + j), colour));
            store(finishedPixel(static_cast<std::uint32_t>(both), (mostlyKey & 1) != 0), out);
            store(finishedPixel(static_cast<std::uint32_t>(both >> 32), (mostlyKey & 2) != 0), out + kBytesPerPixel);
        }
#endif
        for (; j < width(); ++j, out += kBytesPerPixel) {
            if (keyArea[j] > colourArea[j]) {
                store(keyPixel_, out);
                continue;
            }
            const double perArea = 1.0 / colourArea[j];
            const std::uint32_t rounded = std::uint32_t{roundedChannel(blue[j] * perArea)} |
                                          std::uint32_t{roundedChannel(green[j] * perArea)} << 8 |
                                          std::uint32_t{roundedChannel(red[j] * perArea)} << 16;
            store(finishedPixel(rounded, false), out);
        }
    }

    TPixelRows source_;
    TPictureKind kind_;
    AxisTaps columns_;
    PaddedTaps taps_;
    AxisTaps rows_;
    std::int32_t newWidth_;
    std::uint8_t key_[kBytesPerPixel];
    std::uint32_t keyPixel_ = std::uint32_t{key_[0]} | std::uint32_t{key_[1]} << 8 | std::uint32_t{key_[2]} << 16;
};

} // namespace

std::int32_t AreaResampleBands(std::int32_t newHeight) {
    return RowBandCount(newHeight, kMinBandRows);
}

std::uint8_t* ResamplePixelsArea(const TPixelRows& source, const std::uint8_t (&key)[kBytesPerPixel],
                                 std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind,
                                 std::int32_t bands, TAreaResampleScratch& scratch) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    std::uint8_t* bits = AllocatePixelBuffer(newWidth, newHeight);
    if (bits == nullptr) {
        return nullptr;
    }
    const bool hasPixels = source.Top != nullptr && source.Width > 0 && source.Height > 0;
    if (!hasPixels || newWidth == 0 || newHeight == 0) {
        return bits;
    }
    const AreaResampler resampler(source, key, newWidth, newHeight, kind);
    // The rings are made here: the bands' work must not throw.
    bands = std::clamp(bands, 1, newHeight);
    const std::size_t perBand = resampler.ringValues();
    const auto bandCount = static_cast<std::size_t>(bands);
    try {
        if (scratch.Values.size() < perBand * bandCount) {
            scratch.Values.resize(perBand * bandCount);
        }
        if (scratch.Rows.size() < resampler.ringSlots() * bandCount) {
            scratch.Rows.resize(resampler.ringSlots() * bandCount);
        }
    } catch (...) {
        ReleasePixelBuffer(bits);
        throw;
    }
    ForEachRowBand(newHeight, bands, [&](std::int32_t band, TRowBand rows) {
        const auto at = static_cast<std::size_t>(band);
        RowRing ring = resampler.makeRing(scratch.Values.data() + at * perBand,
                                          scratch.Rows.data() + at * resampler.ringSlots());
        resampler.run(bits, rows.Top, rows.Bottom, ring);
    });
    // The picture's key is its top-left pixel; it stays so whatever the footprint holds.
    if (kind == TPictureKind::Keyed && std::equal(key, key + kBytesPerPixel, source.Top)) {
        std::copy(key, key + kBytesPerPixel, bits);
    }
    return bits;
}

void ResamplePicterArea(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind) {
    ResamplePicterAreaInBands(picture, newWidth, newHeight, kind, AreaResampleBands(newHeight));
}

void ResamplePicterAreaInBands(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind,
                               std::int32_t bands) {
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
    std::uint8_t* bits = ResamplePixelsArea(source, key, newWidth, newHeight, kind, bands, scratch);
    if (bits == nullptr) {
        return;
    }
    ReleasePixelBuffer(picture.Bits);
    picture.Bits = bits;
    picture.Width = newWidth;
    picture.Height = newHeight;
}
