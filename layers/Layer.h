// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/DrawModes.h"

#include <cstdint>

// One positioned picture item. The twelve numeric fields and the two links are, in this
// order, the 56-byte record of the scene file (the links are stored there as zero).
struct TLayer {
    std::int32_t ImageIndex = 0;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t DrawMode = 0;
    std::int32_t Flags = 0;
    std::int32_t State = 0;
    std::int32_t PressedImage = 0;
    std::int32_t NormalImage = 0;
    std::int32_t HoverImage = 0;
    std::int32_t Kind = 0;
    TLayer* Next = nullptr; // toward the back
    TLayer* Prev = nullptr; // toward the front
};

// Flags
inline constexpr std::int32_t lfStage = 1;
inline constexpr std::int32_t lfMovable = 2;
inline constexpr std::int32_t lfPaletteSource = 4;
inline constexpr std::int32_t lfButton = 8;
inline constexpr std::int32_t lfRectHit = 16;
inline constexpr std::int32_t lfDisabled = 32;

// Button states
inline constexpr std::int32_t lsHover = 1;
inline constexpr std::int32_t lsNormal = 2;
inline constexpr std::int32_t lsPressed = 3;

// Draw modes: the pixel operations of graphics/DrawModes.h (dmCopy, dmColorKey, dmAnd,
// dmOr, dmHalfBlend, dmXor), and two that the layer list itself gives meaning to.
inline constexpr std::int32_t dmPanel = 4;     // a bevelled frame filling the layer's rectangle
inline constexpr std::int32_t dmHitArea = 256; // never drawn, still hit-tested

// ImageIndex of a panel, which has no picture.
inline constexpr std::int32_t kPanelImageIndex = -100;
