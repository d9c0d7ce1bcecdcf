// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/SceneFile.h"

#include "graphics/Zlib.h"
#include "layers/TruncToInt.h"
#include "platform/FileRead.h"
#include "platform/FileReplace.h"
#include "platform/LittleEndian.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kCantOpen = "Can't open the file";
constexpr std::string_view kCantRead = "Can't read the file";

constexpr int kSceneCompressionLevel = 9;
// Room for thirty records before the scene image first grows.
constexpr std::size_t kInitialImageBytes = 30 * kSceneRecordBytes;

// Byte offsets of the record fields the reader uses.
constexpr std::size_t kImageIndexOffset = 0;
constexpr std::size_t kLeftOffset = 4;
constexpr std::size_t kTopOffset = 8;
constexpr std::size_t kDrawModeOffset = 20;
// State, the three button pictures, Kind and the two links mean nothing in a file: zero.
constexpr int kUnusedRecordFields = 7;

std::vector<std::uint8_t> buildSceneImage(TSceneLists scenes, double scale, std::int32_t firstPaletteImage) {
    std::vector<std::uint8_t> image;
    image.reserve(kInitialImageBytes);
    for (const TListOfLayers* scene : scenes) {
        AppendLeInt32(image, scene->LayerCount());
        for (const TLayer* layer = scene->BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
            AppendLeInt32(image,
                          static_cast<std::int32_t>(static_cast<std::int64_t>(layer->ImageIndex) - firstPaletteImage));
            AppendLeInt32(image, ScreenToDesign(layer->Left, scale));
            AppendLeInt32(image, ScreenToDesign(layer->Top, scale));
            AppendLeInt32(image, layer->Width);
            AppendLeInt32(image, layer->Height);
            AppendLeInt32(image, layer->DrawMode);
            AppendLeInt32(image, layer->Flags);
            for (int field = 0; field < kUnusedRecordFields; ++field) {
                AppendLeInt32(image, 0);
            }
        }
    }
    return image;
}

struct TSceneItem {
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t ImageIndex;
    std::int32_t DrawMode;
};

using TParsedScenes = std::array<std::vector<TSceneItem>, kSceneCount>;

bool withinCoordinateRange(std::int32_t stored) {
    return stored >= -kMaxSceneCoordinate && stored <= kMaxSceneCoordinate;
}

// Reads all ten blocks without going past the content; nothing when any part is missing or bad.
std::optional<TParsedScenes> parseSceneImage(std::span<const std::uint8_t> content, double scale,
                                             std::int32_t firstPaletteImage, std::int32_t paletteCount,
                                             std::int32_t storeCount) {
    const std::int64_t firstValid = std::max<std::int64_t>(firstPaletteImage, 0);
    const std::int64_t endValid =
        std::min<std::int64_t>(static_cast<std::int64_t>(firstPaletteImage) + paletteCount, storeCount);
    TParsedScenes scenes;
    std::size_t position = 0;
    for (std::vector<TSceneItem>& scene : scenes) {
        if (content.size() - position < kSceneCountBytes) {
            return std::nullopt;
        }
        const std::int32_t count = ReadLeInt32(content.data() + position);
        position += kSceneCountBytes;
        if (count <= 0) {
            continue;
        }
        if (count > kMaxSceneParts) {
            return std::nullopt;
        }
        if ((content.size() - position) / kSceneRecordBytes < static_cast<std::size_t>(count)) {
            return std::nullopt;
        }
        scene.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i, position += kSceneRecordBytes) {
            const std::uint8_t* record = content.data() + position;
            const std::int64_t imageIndex =
                static_cast<std::int64_t>(ReadLeInt32(record + kImageIndexOffset)) + firstPaletteImage;
            const std::int32_t left = ReadLeInt32(record + kLeftOffset);
            const std::int32_t top = ReadLeInt32(record + kTopOffset);
            if (imageIndex < firstValid || imageIndex >= endValid || !withinCoordinateRange(left) ||
                !withinCoordinateRange(top)) {
                return std::nullopt;
            }
            scene.push_back({TruncToInt32(left / scale), TruncToInt32(top / scale),
                             static_cast<std::int32_t>(imageIndex), ReadLeInt32(record + kDrawModeOffset)});
        }
    }
    return scenes;
}

// The longest file a scene can need: a stream that inflates to kMaxInflatedBytes, even as
// stored (uncompressed) blocks of a few kilobytes each with their framing, and the zlib
// header and checksum. Bytes after the stream are ignored, so nothing past this is read.
constexpr std::size_t kMaxSceneFileBytes = kMaxInflatedBytes + kMaxInflatedBytes / 1024 + 4096;

// The file's first bytes (all a scene can use), or nothing after showing why.
std::optional<std::vector<std::uint8_t>> readSceneFile(const std::string& fileName) {
    platform::TFileContent file = platform::ReadRegularFile(fileName, kMaxSceneFileBytes);
    switch (file.status) {
    case platform::TReadStatus::Read:
        if (file.fileSize == 0) {
            platform::showError(kCantOpen);
            return std::nullopt;
        }
        return std::move(file.bytes);
    case platform::TReadStatus::ReadFailed:
        platform::showError(kCantRead);
        return std::nullopt;
    case platform::TReadStatus::Missing:
    case platform::TReadStatus::CantOpen:
    case platform::TReadStatus::NotRegular:
        break;
    }
    platform::showError(kCantOpen);
    return std::nullopt;
}

} // namespace

std::int32_t ScreenToDesign(std::int32_t screen, double scale) {
    constexpr int kMaxSteps = 4;
    std::int32_t design = TruncToInt32(screen * scale);
    for (int step = 0; step < kMaxSteps; ++step) {
        const std::int32_t readBack = TruncToInt32(design / scale);
        // A far-off part whose product saturated stays at the end of the 32-bit range.
        const bool atEnd = readBack < screen ? design == std::numeric_limits<std::int32_t>::max()
                                             : design == std::numeric_limits<std::int32_t>::min();
        if (readBack == screen || atEnd) {
            break;
        }
        design += readBack < screen ? 1 : -1;
    }
    return design;
}

bool SaveScenes(const std::string& fileName, TSceneLists scenes, const TListOfImages& images,
                std::int32_t firstPaletteImage) {
    const std::vector<std::uint8_t> compressed =
        CompressStream(buildSceneImage(scenes, images.ScaleFactor, firstPaletteImage), kSceneCompressionLevel);

    return platform::ReplaceFileContent(fileName, {compressed});
}

bool LoadScenes(const std::string& fileName, TSceneLists scenes, const TListOfImages& images,
                std::int32_t firstPaletteImage, std::int32_t paletteCount) {
    const std::optional<std::vector<std::uint8_t>> file = readSceneFile(fileName);
    if (!file) {
        return false;
    }
    // Exactly the content, so the sanitizer builds and the fuzzer see any read past its end.
    const std::vector<std::uint8_t> content = DecompressStream(*file);
    const std::optional<TParsedScenes> parsed =
        parseSceneImage(content, images.ScaleFactor, firstPaletteImage, paletteCount, images.Count());
    if (!parsed) {
        platform::showError(kCantRead);
        return false;
    }
    for (std::size_t fruit = 0; fruit < kSceneCount; ++fruit) {
        TListOfLayers& scene = *scenes[fruit];
        scene.Clear();
        scene.ClearHistory();
        // Added at the front one by one, so the first (back-most) record ends at the back.
        for (const TSceneItem& item : (*parsed)[fruit]) {
            scene.AddLayer(item.Left, item.Top, item.ImageIndex, item.DrawMode, lfMovable);
        }
    }
    return true;
}
