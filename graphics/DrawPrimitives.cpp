// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DrawPrimitives.h"

#include <algorithm>
#include <utility>

namespace {

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

constexpr Colour kSelectColour{155, 15, 255};
constexpr Colour kFrameOutline{40, 40, 40};
constexpr Colour kFrameLight{154, 222, 243};
constexpr Colour kFrameDark{89, 89, 89};
constexpr Colour kFrameFace{122, 211, 239};

TRGBPicter* currentPicter = nullptr;
Colour drawColor = kSelectColour;

void useColour(Colour colour) {
    SetDrawColor(colour.red, colour.green, colour.blue);
}

void writePixel(std::int32_t x, std::int32_t y) {
    std::uint8_t* p = currentPicter->Bits + (static_cast<std::size_t>(y) * currentPicter->Width + x) * 3;
    p[0] = drawColor.blue;
    p[1] = drawColor.green;
    p[2] = drawColor.red;
}

// Clips an inclusive range to 0..limit - 1; false when nothing of it is left. Drawing only
// the visible part gives the same pixels as putting each one and skipping the outside
// ones, without walking a range of billions for a wild coordinate.
bool clipRange(std::int32_t& from, std::int32_t& to, std::int32_t limit) {
    from = std::max(from, 0);
    to = std::min(to, limit - 1);
    return from <= to;
}

bool hasPicture() {
    return currentPicter != nullptr && currentPicter->Bits != nullptr;
}

} // namespace

void SelectPicter(TRGBPicter* picture) {
    currentPicter = picture;
    drawColor = kSelectColour;
}

void SetDrawColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    drawColor = {red, green, blue};
}

void PutPixel(std::int32_t x, std::int32_t y) {
    if (!hasPicture() || x < 0 || y < 0 || x >= currentPicter->Width || y >= currentPicter->Height) {
        return;
    }
    writePixel(x, y);
}

void SortPair(std::int32_t& a, std::int32_t& b) {
    if (a > b) {
        std::swap(a, b);
    }
}

void DrawHLine(std::int32_t x1, std::int32_t x2, std::int32_t y) {
    SortPair(x1, x2);
    FillBox(x1, y, x2, y);
}

void DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2) {
    SortPair(y1, y2);
    FillBox(x, y1, x, y2);
}

void DrawRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    DrawHLine(x1, x2, y1);
    DrawHLine(x1, x2, y2);
    DrawVLine(x1, y1, y2);
    DrawVLine(x2, y1, y2);
}

void FillBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    if (!hasPicture() || !clipRange(x1, x2, currentPicter->Width) || !clipRange(y1, y2, currentPicter->Height)) {
        return;
    }
    for (std::int32_t y = y1; y <= y2; ++y) {
        for (std::int32_t x = x1; x <= x2; ++x) {
            writePixel(x, y);
        }
    }
}

void DrawBevelFrame(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    SortPair(x1, x2);
    SortPair(y1, y2);
    // Coordinates one or two pixels inside the corners, kept from overflowing at the
    // ends of the integer range (such a frame is clipped away anyway).
    auto inward = [](std::int32_t v, std::int32_t by) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{v} + by, INT32_MIN, INT32_MAX));
    };
    useColour(kFrameOutline);
    DrawRect(x1, y1, x2, y2);
    useColour(kFrameLight);
    DrawHLine(inward(x1, 1), inward(x2, -1), inward(y1, 1));
    DrawVLine(inward(x1, 1), inward(y1, 1), inward(y2, -1));
    useColour(kFrameDark);
    DrawHLine(inward(x1, 1), inward(x2, -1), inward(y2, -1));
    DrawVLine(inward(x2, -1), inward(y1, 1), inward(y2, -1));
    useColour(kFrameFace);
    FillBox(inward(x1, 2), inward(y1, 2), inward(x2, -2), inward(y2, -2));
}
