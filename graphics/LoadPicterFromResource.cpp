// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/ListOfImages.h"
#include "graphics/PictureSource.h"
#include "graphics/Zlib.h"
#include "platform/LittleEndian.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

namespace {

constexpr std::string_view kLoadFailedText = "Error loading image";

// Fields of the bitmap file and information headers that the loader reads.
constexpr std::size_t kHeadersBytes = 14 + 40;
constexpr std::size_t kDataOffsetField = 10;
constexpr std::size_t kWidthField = 18;
constexpr std::size_t kHeightField = 22;
constexpr std::uint64_t kRowAlignment = 4;

// The header fields lie within the first kHeadersBytes, which the caller has checked are there.
std::uint32_t readUint32(std::span<const std::uint8_t> file, std::size_t offset) {
    return ReadLe32(file.data() + offset);
}

struct BitmapGeometry {
    std::int32_t width;
    std::int32_t height;
    std::size_t dataOffset;
    std::size_t stride;
};

// The pixel layout of a bottom-up 24-bit bitmap file, or nothing when the header does not
// describe rows that lie inside the file. The last row may lack its pad bytes.
std::optional<BitmapGeometry> readGeometry(std::span<const std::uint8_t> file) {
    if (file.size() < kHeadersBytes) {
        return std::nullopt;
    }
    const std::uint64_t offset = readUint32(file, kDataOffsetField);
    const auto width = static_cast<std::int32_t>(readUint32(file, kWidthField));
    const auto height = static_cast<std::int32_t>(readUint32(file, kHeightField));
    if (width <= 0 || height <= 0 || offset > file.size()) {
        return std::nullopt;
    }
    const std::uint64_t available = file.size() - offset;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * kBytesPerPixel;
    const std::uint64_t stride = (rowBytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    if (rowBytes > available || static_cast<std::uint64_t>(height - 1) > (available - rowBytes) / stride) {
        return std::nullopt;
    }
    return BitmapGeometry{width, height, static_cast<std::size_t>(offset), static_cast<std::size_t>(stride)};
}

void reportFailure() {
    platform::showMessage(kLoadFailedText, platform::kErrorCaption, platform::MessageIcon::None);
}

// trunc(size / scale), kept inside the range of a picture dimension.
std::int32_t scaledSize(std::int32_t size, double scale) {
    const double scaled = std::trunc(size / scale);
    if (!(scaled >= 0)) {
        return std::isnan(scaled) ? size : 0;
    }
    return scaled > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                             : static_cast<std::int32_t>(scaled);
}

} // namespace

bool DecodePicterFromResource(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind,
                              TPictureScratch& scratch) {
    // The picture is emptied first, so that whatever happens below (a missing resource,
    // a damaged bitmap, a decompression error thrown to the caller) it stays usable.
    MakeEmptyPicture(picture);
    picture.Name = std::string(name);

    const auto resource = FindPictureSource(name, scale);
    if (!resource.Resource || resource.Resource->empty()) {
        return false;
    }
    const std::span<const std::uint8_t> file(scratch.Inflated.data(),
                                             DecompressStreamInto(*resource.Resource, scratch.Inflated));
    const auto geometry = readGeometry(file);
    if (!geometry) {
        return false;
    }
    // File rows run bottom-up: the top row is the last one in the file.
    const std::uint8_t* rows = file.data() + geometry->dataOffset;
    const std::uint8_t* top = rows + static_cast<std::size_t>(geometry->height - 1) * geometry->stride;
    // The transparent colour is the top-left pixel, taken before resampling; resampling
    // copies pixel values unchanged, so that colour survives it.
    const std::uint8_t key[kBytesPerPixel] = {top[0], top[1], top[2]};

    // More device pixels than design pixels: the size still follows the design-size picture.
    const bool area = scale < 1;
    const std::int32_t width = area && resource.Twin ? resource.DesignWidth : geometry->width;
    const std::int32_t height = area && resource.Twin ? resource.DesignHeight : geometry->height;
    const std::int32_t newWidth = scaledSize(width, scale);
    const std::int32_t newHeight = scaledSize(height, scale);
    std::uint8_t* bits = nullptr;
    if (area && (newWidth != geometry->width || newHeight != geometry->height)) {
        // Resampled straight from the file's rows into the picture's own buffer.
        const TPixelRows source{top, -static_cast<std::ptrdiff_t>(geometry->stride), geometry->width, geometry->height};
        bits =
            ResamplePixelsArea(source, key, newWidth, newHeight, kind, AreaResampleBands(newHeight), scratch.Resample);
        if (bits == nullptr) {
            return false;
        }
        picture.Width = newWidth;
        picture.Height = newHeight;
    } else {
        bits = AllocatePixelBufferToOverwrite(geometry->width, geometry->height);
        if (bits == nullptr) {
            return false;
        }
        // Each file row is copied straight to its top-down place, without its pad bytes.
        const std::size_t rowBytes = static_cast<std::size_t>(geometry->width) * kBytesPerPixel;
        for (std::int32_t fileRow = 0; fileRow < geometry->height; ++fileRow) {
            const std::size_t row = static_cast<std::size_t>(geometry->height - 1 - fileRow);
            std::memcpy(bits + row * rowBytes, rows + static_cast<std::size_t>(fileRow) * geometry->stride, rowBytes);
        }
        picture.Width = geometry->width;
        picture.Height = geometry->height;
    }
    ReleasePixelBuffer(picture.Bits);
    picture.Bits = bits;
    picture.KeyBlue = key[0];
    picture.KeyGreen = key[1];
    picture.KeyRed = key[2];
    picture.KeyTolerance = 0;
    if (!area) {
        ResizePicter(picture, newWidth, newHeight);
    }
    return true;
}

bool DecodePicterFromResource(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind) {
    TPictureScratch scratch;
    return DecodePicterFromResource(picture, name, scale, kind, scratch);
}

void LoadPicterFromResource(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind,
                            TPictureScratch& scratch) {
    if (!DecodePicterFromResource(picture, name, scale, kind, scratch)) {
        reportFailure();
    }
}

void LoadPicterFromResource(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind) {
    TPictureScratch scratch;
    LoadPicterFromResource(picture, name, scale, kind, scratch);
}
