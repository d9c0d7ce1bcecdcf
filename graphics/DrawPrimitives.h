// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"

#include <cstdint>

// Drawing primitives on one selected picture. The selected picture and the colour are
// module state: two pictures must not be drawn on interleaved.

// Selects the picture to draw on and resets the colour to red 155, green 15, blue 255.
void SelectPicter(TRGBPicter* picture);
void SetDrawColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Every primitive clips pixel by pixel: the pixels outside the picture are skipped, the
// others drawn, whatever the coordinates.
void PutPixel(std::int32_t x, std::int32_t y);
void SortPair(std::int32_t& a, std::int32_t& b);
void DrawHLine(std::int32_t x1, std::int32_t x2, std::int32_t y);
void DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2);
void DrawRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Draws nothing when x2 < x1 or y2 < y1.
void FillBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// A raised sky-blue panel with a dark outline; the corners may come in either order.
void DrawBevelFrame(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
