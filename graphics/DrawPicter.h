// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/DrawModes.h"
#include "graphics/RGBPicter.h"

#include <cstdint>

// Draws source with its top-left corner at (x, y) of target, clipped, in one of the pixel
// operations of graphics/DrawModes.h; any other mode draws nothing.
void DrawPicter(std::int32_t x, std::int32_t y, const TRGBPicter& source, TRGBPicter& target, std::int32_t mode);

// Whether DrawPicter draws anything in this mode.
bool DrawsPixels(std::int32_t mode);
