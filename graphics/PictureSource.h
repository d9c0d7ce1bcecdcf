// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/AreaResample.h"
#include "graphics/RGBPicter.h"
#include "graphics/Zlib.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The resource a picture is decoded from at a store scale.
struct TPictureSource {
    // The compressed bitmap to decode; nothing when the design-size picture is missing.
    std::optional<std::span<const std::uint8_t>> Resource;
    // Resource is the picture's twice-size twin rather than the design-size picture.
    bool Twin = false;
    // The design-size picture's size, known when Twin is set (otherwise it is the decoded size).
    std::int32_t DesignWidth = 0;
    std::int32_t DesignHeight = 0;
};

// A scale below 1 shows a picture at more device pixels than design pixels: it is then decoded
// from its twice-size twin when that has exactly twice the design size, and from the design-size
// picture otherwise. Every other scale uses the design-size picture, as always.
TPictureSource FindPictureSource(std::string_view name, double scale);

// The working memory of decoding pictures one after another on one thread: the inflated file
// and the resampler's sums keep their room from one picture to the next instead of each
// picture allocating, touching and freeing its own. It holds no picture between calls; the
// memory goes with it.
struct TPictureScratch {
    TInflateRoom Inflated;
    TAreaResampleScratch Resample;
};

// DecodePicterFromResource with the given working memory: the same picture and the same result.
bool DecodePicterFromResource(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind,
                              TPictureScratch& scratch);
// LoadPicterFromResource with the given working memory.
void LoadPicterFromResource(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind,
                            TPictureScratch& scratch);
