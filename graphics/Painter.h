// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"

#include <cstdint>

// Where a drawing space lies over a picture: the point of the space that lands on the
// picture's top-left pixel. Drawing at (x, y) writes pixel (x - X, y - Y).
struct TDrawOrigin {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// Orders the pair so that afterwards a <= b.
void SortPair(std::int32_t& a, std::int32_t& b);

// Draws lines, boxes and bevelled frames on one target picture in one colour. Each painter
// holds its own target, colour and origin, so painters on different pictures (or threads)
// never meet. Every primitive clips: the pixels outside the target are skipped, the others
// drawn, whatever the coordinates. The target must outlive the painter.
class TPainter {
public:
    // The colour starts as red 155, green 15, blue 255.
    explicit TPainter(TRGBPicter& target, TDrawOrigin origin = {});

    void SetDrawColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The ends of a line come in either order.
    void DrawHLine(std::int32_t x1, std::int32_t x2, std::int32_t y);
    void DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2);
    void DrawRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Draws nothing when x2 < x1 or y2 < y1.
    void FillBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // A raised sky-blue panel with a dark outline; the corners may come in either order.
    void DrawBevelFrame(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

private:
    struct Colour {
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
    };
    void useColour(Colour colour) { colour_ = colour; }
    void fillClipped(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

    TRGBPicter& target_;
    TDrawOrigin origin_;
    Colour colour_;
};
