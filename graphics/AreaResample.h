// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"
#include "graphics/VectorPath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How a picture's pixels relate to its transparent colour (KeyRed, KeyGreen, KeyBlue).
enum class TPictureKind {
    // Pixels of exactly the key colour are absent; the picture is drawn in colour-key mode.
    Keyed,
    // Every pixel is drawn (copy mode), also those that happen to share the key colour.
    Opaque,
};

// Area resampling to a new size, for pictures shown at more device pixels than design pixels.
// Each destination pixel averages the source pixels under its footprint, weighted by how much
// of each the footprint covers; this shrinks and enlarges alike.
//
// A Keyed picture keeps its one-bit edges: a destination pixel is exactly the key colour when
// more than half of its footprint is key-coloured, and otherwise the average of the footprint's
// other pixels alone, moved one step in blue should it land on the key colour. A top-left
// pixel of the key colour stays so. An Opaque picture is averaged over all its pixels.
//
// The key fields are not touched; a picture already at the new size is left as it is. A large
// picture's destination rows are resampled in bands on the row-band threads; every row is
// computed the same way whatever the bands, so the pixels do not depend on them.
void ResamplePicterArea(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight,
                        TPictureKind kind = TPictureKind::Keyed);
// The same in the given number of bands (1: in one piece on the calling thread).
void ResamplePicterAreaInBands(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind,
                               std::int32_t bands);

// Rows of 24-bit pixels read in place: row y starts at Top + y × RowStep bytes, so a bottom-up
// file's rows are read without first turning them over (RowStep is then negative).
struct TPixelRows {
    const std::uint8_t* Top = nullptr;
    std::ptrdiff_t RowStep = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Working memory of the resampler, kept by a caller that resamples many pictures in a row so
// that each does not allocate and free its own. It holds no pixels between calls.
struct TAreaResampleScratch {
    std::vector<double> Values;
    std::vector<std::int32_t> Rows;
    std::vector<const double*> Spans;
};

// The area resampling of source (whose key colour is key: blue, green, red) into a new buffer
// from AllocatePixelBuffer of newWidth × newHeight, in the given number of bands; nullptr when
// the buffer cannot be allocated. The pixels are those ResamplePicterArea gives.
std::uint8_t* ResamplePixelsArea(const TPixelRows& source, const std::uint8_t (&key)[kBytesPerPixel],
                                 std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind, std::int32_t bands,
                                 TAreaResampleScratch& scratch);
// ResamplePicterArea in one piece on the given instruction set; false (and the picture
// untouched) when this build or this processor lacks it. The pixels are the same on each.
bool ResamplePicterAreaUsing(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight, TPictureKind kind,
                             TVectorPath path);
// The band count ResamplePicterArea uses for a picture of this many destination rows.
std::int32_t AreaResampleBands(std::int32_t newHeight);
