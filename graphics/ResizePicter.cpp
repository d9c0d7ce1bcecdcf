// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/ListOfImages.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t kBlack = -1;

// The 0-based source index for a 1-based destination index at this ratio, or kBlack when
// it falls outside the source.
std::int64_t sourceIndex(std::int32_t destination, double ratio, std::int32_t sourceSize) {
    const auto oneBased = static_cast<std::int64_t>(destination * ratio);
    return oneBased >= 1 && oneBased <= sourceSize ? oneBased - 1 : kBlack;
}

} // namespace

void ResizePicter(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == picture.Width && newHeight == picture.Height) {
        // Each destination pixel would take the source pixel at the same place.
        return;
    }
    std::uint8_t* bits = AllocatePixelBuffer(newWidth, newHeight);
    if (bits == nullptr) {
        return;
    }
    const std::int32_t width = picture.Width;
    const std::int32_t height = picture.Height;
    if (newWidth > 0 && newHeight > 0 && picture.Bits != nullptr) {
        const double rx = static_cast<double>(width) / newWidth;
        const double ry = static_cast<double>(height) / newHeight;
        std::vector<std::int64_t> columns(static_cast<std::size_t>(newWidth));
        for (std::int32_t j = 1; j <= newWidth; ++j) {
            columns[static_cast<std::size_t>(j - 1)] = sourceIndex(j, rx, width);
        }
        const std::size_t sourceRowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
        std::uint8_t* out = bits;
        for (std::int32_t i = 1; i <= newHeight; ++i) {
            const std::int64_t row = sourceIndex(i, ry, height);
            if (row == kBlack) {
                out += static_cast<std::size_t>(newWidth) * kBytesPerPixel;
                continue;
            }
            const std::uint8_t* sourceRow = picture.Bits + static_cast<std::size_t>(row) * sourceRowBytes;
            for (const std::int64_t column : columns) {
                if (column != kBlack) {
                    std::memcpy(out, sourceRow + static_cast<std::size_t>(column) * kBytesPerPixel, kBytesPerPixel);
                }
                out += kBytesPerPixel;
            }
        }
    }
    ReleasePixelBuffer(picture.Bits);
    picture.Bits = bits;
    picture.Width = newWidth;
    picture.Height = newHeight;
}
