// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"

#include <cstdint>
#include <vector>

// The 40-byte information header that describes a 24-bit device-independent bitmap to a
// display or printer. A negative height means the rows run top-down.
struct TBitmapInfoHeader {
    std::uint32_t Size = 40;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint16_t Planes = 1;
    std::uint16_t BitCount = 24;
    std::uint32_t Compression = 0;
    std::uint32_t SizeImage = 0;
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;
    std::uint32_t ClrUsed = 0;
    std::uint32_t ClrImportant = 0;
};

// The header of a picture's top-down rows: its width, minus its height, 24 bits, no compression.
TBitmapInfoHeader TopDownHeader(const TRGBPicter& picture);

// A picture in the form a display or printer takes: top-down rows padded to a multiple of
// four bytes, blue, green, red per pixel, pad bytes zero.
struct TDeviceBitmap {
    TBitmapInfoHeader Header;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Stride = 0;
    std::vector<std::uint8_t> Bits;
};

TDeviceBitmap ToDeviceBitmap(const TRGBPicter& picture);
