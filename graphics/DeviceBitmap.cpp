// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DeviceBitmap.h"

#include <cstring>

namespace {

constexpr std::int32_t kBytesPerPixel = 3;
constexpr std::int32_t kRowAlignment = 4;

} // namespace

TBitmapInfoHeader TopDownHeader(const TRGBPicter& picture) {
    TBitmapInfoHeader header;
    header.Width = picture.Width;
    header.Height = -picture.Height;
    return header;
}

TDeviceBitmap ToDeviceBitmap(const TRGBPicter& picture) {
    TDeviceBitmap bitmap;
    bitmap.Header = TopDownHeader(picture);
    if (picture.Bits == nullptr || picture.Width <= 0 || picture.Height <= 0) {
        return bitmap;
    }
    const std::int32_t rowBytes = picture.Width * kBytesPerPixel;
    bitmap.Width = picture.Width;
    bitmap.Height = picture.Height;
    bitmap.Stride = (rowBytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    bitmap.Bits.assign(static_cast<std::size_t>(bitmap.Stride) * static_cast<std::size_t>(picture.Height), 0);
    for (std::int32_t y = 0; y < picture.Height; ++y) {
        std::memcpy(bitmap.Bits.data() + static_cast<std::size_t>(y) * bitmap.Stride,
                    picture.Bits + static_cast<std::size_t>(y) * rowBytes, static_cast<std::size_t>(rowBytes));
    }
    return bitmap;
}
