// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/ListOfImages.h"
#include "layers/ListOfLayers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The scene file: one zlib stream (level 9) that inflates to ten blocks, one per fruit in
// fruit order, each a little-endian signed 32-bit count n followed by n 56-byte layer
// records, back-most first. A record holds the fourteen layer fields as little-endian
// signed 32-bit values: the image index relative to the first palette picture, Left and
// Top in design coordinates (screen pixels × ScaleFactor, made up to the value that reads
// back as the same pixel; reading divides and truncates), Width, Height,
// DrawMode and Flags as the layer has them, and zero for the rest.

inline constexpr std::size_t kSceneCount = 10;
inline constexpr std::size_t kSceneRecordBytes = 56;
inline constexpr std::size_t kSceneCountBytes = 4;

// Stored design coordinates beyond this magnitude are refused: no placed part lies that far
// off the stage, and later sums of a coordinate and a size must stay within 32 bits.
inline constexpr std::int32_t kMaxSceneCoordinate = 1 << 20;

// A fruit holding more parts than this is refused: no child places more than a few hundred,
// and each part costs memory in every undo step and time in every drag.
inline constexpr std::int32_t kMaxSceneParts = 10000;

using TSceneLists = std::span<TListOfLayers* const, kSceneCount>;

// Writes the ten scenes to fileName, reading ScaleFactor from images. The file is
// replaced only once the whole new content is written and flushed: the content goes to
// a new file in the same folder, which is then renamed over the target, so a failed save
// leaves an existing file as it was. Failures show "Can't create the file" or "Can't write
// to file" (caption "Error") and return false. The lists are not changed.
bool SaveScenes(const std::string& fileName, TSceneLists scenes, const TListOfImages& images,
                std::int32_t firstPaletteImage);

// Replaces the content of the ten scenes with the file's and clears their histories
// (a pending snapshot is left alone). Nothing is changed unless the whole file is good:
// it is read and inflated, then all ten blocks are checked (every count and record
// present, every stored image index plus firstPaletteImage a palette picture, that is
// in firstPaletteImage .. firstPaletteImage + paletteCount - 1 and in the store, and both
// coordinates within kMaxSceneCoordinate, no block over kMaxSceneParts), and only then are the lists refilled. Loaded
// layers get their picture, position and draw mode from the file, Flags lfMovable and
// their size from the image store. Only a regular file is read, and no more of it than a
// scene can need. Returns false after showing "Can't open the file" (a missing or empty
// file, a folder or anything else that is not a regular file) or "Can't read the file" (a failed or short read, or
// content that fails the checks). Damaged zlib data throws TDecompressionError with zlib's message, also before any
// list is touched. Bytes after the stream and after the tenth block are ignored.
bool LoadScenes(const std::string& fileName, TSceneLists scenes, const TListOfImages& images,
                std::int32_t firstPaletteImage, std::int32_t paletteCount);

// The same for lists held the way the main window holds them.
using TOwnedSceneLists = std::array<std::unique_ptr<TListOfLayers>, kSceneCount>;

inline std::array<TListOfLayers*, kSceneCount> SceneListPointers(const TOwnedSceneLists& owned) {
    std::array<TListOfLayers*, kSceneCount> lists{};
    for (std::size_t i = 0; i < kSceneCount; ++i) {
        lists[i] = owned[i].get();
    }
    return lists;
}

inline bool SaveScenes(const std::string& fileName, const TOwnedSceneLists& scenes, const TListOfImages& images,
                       std::int32_t firstPaletteImage) {
    const auto lists = SceneListPointers(scenes);
    return SaveScenes(fileName, TSceneLists(lists), images, firstPaletteImage);
}

inline bool LoadScenes(const std::string& fileName, const TOwnedSceneLists& scenes, const TListOfImages& images,
                       std::int32_t firstPaletteImage, std::int32_t paletteCount) {
    const auto lists = SceneListPointers(scenes);
    return LoadScenes(fileName, TSceneLists(lists), images, firstPaletteImage, paletteCount);
}

// The design coordinate stored for a screen coordinate: the one that the reader's truncating
// division turns back into the same screen pixel. The plain truncated product would come back
// one pixel short at most scales other than 1, a little further with every save and open.
std::int32_t ScreenToDesign(std::int32_t screen, double scale);
