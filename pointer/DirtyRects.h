// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pointer/PointerState.h"

#include <optional>

// Moves the layer by the pointer's step since LastPointerPos and returns the union of its
// old and new places grown by one pixel (left and top only while above 0).
TRect DragLayerBy(TPointerState& pointer, std::int32_t x, std::int32_t y, TLayer& layer);

// The area covering both layers with a one-pixel margin; one missing layer is replaced by
// the other, and nothing (the whole window) when both are missing.
std::optional<TRect> UnionDirtyRect(const TLayer* a, const TLayer* b);
