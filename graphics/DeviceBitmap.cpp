// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DeviceBitmap.h"

#include <cstring>

namespace {

constexpr std::int32_t kRowAlignment = 4;

} // namespace

TDeviceBitmap ToDeviceBitmap(const TRGBPicter& picture) {
    TDeviceBitmap bitmap;
    if (picture.Bits == nullptr || picture.Width <= 0 || picture.Height <= 0) {
        return bitmap;
    }
    const auto rowBytes = static_cast<std::int32_t>(picture.Width * kBytesPerPixel);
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
