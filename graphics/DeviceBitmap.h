// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"

#include <cstdint>
#include <vector>

// A picture in the form a display or printer takes: top-down rows padded to a multiple of
// four bytes, blue, green, red per pixel, pad bytes zero.
struct TDeviceBitmap {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Stride = 0;
    std::vector<std::uint8_t> Bits;
};

TDeviceBitmap ToDeviceBitmap(const TRGBPicter& picture);
