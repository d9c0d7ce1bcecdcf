// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/ListOfImages.h"
#include "graphics/RGBPicter.h"

#include <cstdint>

struct TLayer;
class TListOfLayers;

// Draws a layer list into the target from the back to the front, each layer by its DrawMode,
// with the pictures of the list's image store. The target is not cleared first. An image
// index outside the store throws std::out_of_range.
void RenderLayers(TRGBPicter& target, const TListOfLayers& layers);

// The same for a chain of layers linked by hand: from back toward the front along the Prev
// links. Without a store, image layers are skipped.
void RenderLayerChain(TRGBPicter& target, const TLayer* back, const TListOfImages* images);

// Draws source with its top-left corner at (x, y) of target, clipped, in one of the pixel
// operations of the draw modes (copy, colour key, AND, OR, half blend, XOR).
void DrawPicter(std::int32_t x, std::int32_t y, const TRGBPicter& source, TRGBPicter& target, std::int32_t mode);

// Selects a button's picture for a state (1 hover, 2 normal, 3 pressed). False for no layer.
bool SetButtonState(TLayer* layer, std::int32_t state, const TListOfImages& images);
