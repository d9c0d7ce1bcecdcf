// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// One row of the screen buffer's pixels (blue, green, red bytes) as the window surface's
// 32-bit pixels (0xffRRGGBB), which the painter then only copies.
void Bgr24ToRgb32(const std::uint8_t* from, std::uint32_t* to, std::int32_t width);

// The same, one pixel at a time: what the row conversion must equal on every machine.
void Bgr24ToRgb32Plain(const std::uint8_t* from, std::uint32_t* to, std::int32_t width);
