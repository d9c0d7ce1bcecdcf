// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/DrawPicter.h"
#include "graphics/ListOfImages.h"
#include "graphics/Painter.h"
#include "graphics/RGBPicter.h"
#include "layers/Layer.h"
#include "layers/ListOfLayers.h"

#include <cstdint>

// Draws a layer list into the target from the back to the front, each layer by its DrawMode,
// with the pictures of the list's image store: panels as bevelled frames, hit areas not at
// all, every other layer through DrawPicter. The target is not cleared first. With an
// origin, the target shows the part of the window whose top-left corner is at the origin.
// An image index outside the store throws std::out_of_range.
void RenderLayers(TRGBPicter& target, const TListOfLayers& layers, TDrawOrigin origin = {});

// Selects a button's picture for a state (lsHover, lsNormal, lsPressed) and takes the
// picture's size; any other state changes nothing. False for no layer. Pictures the store
// left for later (TListOfImages::LoadLaterImages) are loaded first.
bool SetButtonState(TLayer* layer, std::int32_t state, TListOfImages& images);
