// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/AreaResample.h"
#include "graphics/RGBPicter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One picture a build loads: its resource name and how it is resampled.
struct TPictureRequest {
    std::string Name;
    TPictureKind Kind = TPictureKind::Keyed;
};

// Where an image store's pictures come from. The store asks it for each picture; the program's
// resources, decoded when asked, unless the store is given another (pictures loaded ahead, or a
// loader that only notes what is asked for).
class TPictureLoader {
public:
    virtual ~TPictureLoader() = default;
    // Fills the picture from the named resource at the store scale, as LoadPicterFromResource
    // does: a missing or damaged bitmap shows "Error loading image" and leaves an empty
    // picture, a stream that is no zlib stream throws TDecompressionError.
    virtual void Load(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind);
    // A picture of exactly this size in one colour; nullptr where it cannot be made.
    virtual TRGBPicter* MakePlain(std::int32_t width, std::int32_t height, std::uint32_t fill);
};

// The loader of the program's resources, which every store uses unless given another.
TPictureLoader& ResourcePictures();

// Loads nothing: notes each picture asked for, in order, and leaves it empty, and makes every
// plain picture empty too. A build run on it tells which pictures it loads, in its order,
// for loading them ahead (TPicturesAhead).
class TNotingLoader : public TPictureLoader {
public:
    void Load(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind) override;
    TRGBPicter* MakePlain(std::int32_t width, std::int32_t height, std::uint32_t fill) override;

    std::vector<TPictureRequest> Requests;
};
