// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/AreaResample.h"

#include "graphics/RowBands.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr std::uint8_t kMaxChannel = 255;

// Below this many destination rows a band is not worth a thread's wake-up: the many small
// pictures are resampled in one piece.
constexpr std::int32_t kMinBandRows = 128;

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

// Footprint sums of one kind of pixel: the area covered by key-coloured pixels, the area
// covered by the others and the others' weighted channels.
struct Sums {
    double keyArea = 0;
    double colourArea = 0;
    double blue = 0;
    double green = 0;
    double red = 0;

    void set(const Sums& other, double weight) {
        keyArea = other.keyArea * weight;
        colourArea = other.colourArea * weight;
        blue = other.blue * weight;
        green = other.green * weight;
        red = other.red * weight;
    }

    void add(const Sums& other, double weight) {
        keyArea += other.keyArea * weight;
        colourArea += other.colourArea * weight;
        blue += other.blue * weight;
        green += other.green * weight;
        red += other.red * weight;
    }
};

// The nearest channel value to an average (halves round up); averages lie in 0..255 up to rounding.
std::uint8_t roundedChannel(double average) {
    const auto value = static_cast<std::int32_t>(average + 0.5);
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(value, 0, kMaxChannel));
}

// The horizontal sums of the few source rows one destination row spans. Rows are needed in
// rising order, so a ring of that many slots (plus one) never evicts a row still in use. Each
// band of destination rows has a ring of its own.
struct RowRing {
    std::size_t size = 0;
    std::vector<Sums> sums;
    std::vector<std::int32_t> row;
    std::vector<Sums> accumulated;

    RowRing(std::int32_t widestRows, std::int32_t newWidth)
        : size(static_cast<std::size_t>(widestRows) + 1), sums(size * static_cast<std::size_t>(newWidth)),
          row(size, -1), accumulated(static_cast<std::size_t>(newWidth)) {}
};

class AreaResampler {
public:
    AreaResampler(const TRGBPicter& source, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind)
        : source_(source), kind_(kind), columns_(source.Width, newWidth), rows_(source.Height, newHeight),
          newWidth_(newWidth), key_{static_cast<std::uint8_t>(source.KeyBlue),
                                    static_cast<std::uint8_t>(source.KeyGreen),
                                    static_cast<std::uint8_t>(source.KeyRed)} {}

    RowRing makeRing() const { return RowRing(rows_.widest, newWidth_); }

    // Writes the destination rows [top, bottom) of the picture whose pixels start at out. A
    // row's pixels do not depend on which rows were written before it with the same ring.
    void run(std::uint8_t* out, std::int32_t top, std::int32_t bottom, RowRing& ring) const {
        out += static_cast<std::size_t>(top) * static_cast<std::size_t>(newWidth_) * kBytesPerPixel;
        for (std::int32_t i = top; i < bottom; ++i) {
            const std::size_t weightsAt = rows_.offset[static_cast<std::size_t>(i)];
            for (std::int32_t t = 0; t < rows_.count[static_cast<std::size_t>(i)]; ++t) {
                const Sums* row = horizontalSums(rows_.first[static_cast<std::size_t>(i)] + t, ring);
                const double weight = rows_.weights[weightsAt + static_cast<std::size_t>(t)];
                Sums* target = ring.accumulated.data();
                if (t == 0) {
                    for (std::int32_t j = 0; j < newWidth_; ++j) {
                        target[j].set(row[j], weight);
                    }
                } else {
                    for (std::int32_t j = 0; j < newWidth_; ++j) {
                        target[j].add(row[j], weight);
                    }
                }
            }
            for (const Sums& sums : ring.accumulated) {
                writePixel(sums, out);
                out += kBytesPerPixel;
            }
        }
    }

private:
    bool isKey(const std::uint8_t* pixel) const {
        return kind_ == TPictureKind::Keyed && pixel[0] == key_[0] && pixel[1] == key_[1] && pixel[2] == key_[2];
    }

    // The sums of every destination column over one source row.
    const Sums* horizontalSums(std::int32_t row, RowRing& ring) const {
        const std::size_t slot = static_cast<std::size_t>(row) % ring.size;
        Sums* sums = ring.sums.data() + slot * static_cast<std::size_t>(newWidth_);
        if (ring.row[slot] == row) {
            return sums;
        }
        ring.row[slot] = row;
        const std::uint8_t* pixels =
            source_.Bits + static_cast<std::size_t>(row) * static_cast<std::size_t>(source_.Width) * kBytesPerPixel;
        for (std::int32_t j = 0; j < newWidth_; ++j) {
            Sums column;
            const std::size_t weightsAt = columns_.offset[static_cast<std::size_t>(j)];
            const std::int32_t first = columns_.first[static_cast<std::size_t>(j)];
            for (std::int32_t t = 0; t < columns_.count[static_cast<std::size_t>(j)]; ++t) {
                const double weight = columns_.weights[weightsAt + static_cast<std::size_t>(t)];
                const std::uint8_t* pixel = pixels + static_cast<std::size_t>(first + t) * kBytesPerPixel;
                if (isKey(pixel)) {
                    column.keyArea += weight;
                } else {
                    column.colourArea += weight;
                    column.blue += pixel[0] * weight;
                    column.green += pixel[1] * weight;
                    column.red += pixel[2] * weight;
                }
            }
            sums[j] = column;
        }
        return sums;
    }

    void writePixel(const Sums& sums, std::uint8_t* out) const {
        // Ties go to the colour: only a footprint mostly of key colour becomes transparent.
        if (sums.keyArea > sums.colourArea) {
            std::copy(key_, key_ + kBytesPerPixel, out);
            return;
        }
        const double perArea = 1.0 / sums.colourArea;
        out[0] = roundedChannel(sums.blue * perArea);
        out[1] = roundedChannel(sums.green * perArea);
        out[2] = roundedChannel(sums.red * perArea);
        if (kind_ == TPictureKind::Keyed && std::equal(out, out + kBytesPerPixel, key_)) {
            // A drawn pixel must not vanish: one step in blue keeps it visible.
            out[0] = out[0] == kMaxChannel ? kMaxChannel - 1 : out[0] + 1;
        }
    }

    const TRGBPicter& source_;
    TPictureKind kind_;
    AxisTaps columns_;
    AxisTaps rows_;
    std::int32_t newWidth_;
    std::uint8_t key_[kBytesPerPixel];
};

} // namespace

void ResamplePicterArea(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind) {
    ResamplePicterAreaInBands(picture, newWidth, newHeight, kind, RowBandCount(newHeight, kMinBandRows));
}

void ResamplePicterAreaInBands(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind,
                               std::int32_t bands) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == picture.Width && newHeight == picture.Height) {
        return;
    }
    std::uint8_t* bits = AllocatePixelBuffer(newWidth, newHeight);
    if (bits == nullptr) {
        return;
    }
    const bool hasPixels = picture.Bits != nullptr && picture.Width > 0 && picture.Height > 0;
    if (hasPixels && newWidth > 0 && newHeight > 0) {
        const AreaResampler resampler(picture, newWidth, newHeight, kind);
        // The rings are made here: the bands' work must not throw.
        bands = std::clamp(bands, 1, newHeight);
        std::vector<RowRing> rings;
        rings.reserve(static_cast<std::size_t>(bands));
        for (std::int32_t band = 0; band < bands; ++band) {
            rings.push_back(resampler.makeRing());
        }
        ForEachRowBand(newHeight, bands, [&](std::int32_t band, TRowBand rows) {
            resampler.run(bits, rows.Top, rows.Bottom, rings[static_cast<std::size_t>(band)]);
        });
        // The picture's key is its top-left pixel; it stays so whatever the footprint holds.
        const std::uint8_t key[kBytesPerPixel] = {static_cast<std::uint8_t>(picture.KeyBlue),
                                                  static_cast<std::uint8_t>(picture.KeyGreen),
                                                  static_cast<std::uint8_t>(picture.KeyRed)};
        if (kind == TPictureKind::Keyed && std::equal(key, key + kBytesPerPixel, picture.Bits)) {
            std::copy(key, key + kBytesPerPixel, bits);
        }
    }
    ReleasePixelBuffer(picture.Bits);
    picture.Bits = bits;
    picture.Width = newWidth;
    picture.Height = newHeight;
}
