// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Painter.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint8_t kStartRed = 155;
constexpr std::uint8_t kStartGreen = 15;
constexpr std::uint8_t kStartBlue = 255;

} // namespace

void SortPair(std::int32_t& a, std::int32_t& b) {
    if (a > b) {
        std::swap(a, b);
    }
}

TPainter::TPainter(TRGBPicter& target, TDrawOrigin origin)
    : target_(target), origin_(origin), colour_{kStartRed, kStartGreen, kStartBlue} {}

void TPainter::SetDrawColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    colour_ = {red, green, blue};
}

void TPainter::DrawHLine(std::int32_t x1, std::int32_t x2, std::int32_t y) {
    SortPair(x1, x2);
    FillBox(x1, y, x2, y);
}

void TPainter::DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2) {
    SortPair(y1, y2);
    FillBox(x, y1, x, y2);
}

void TPainter::DrawRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    DrawHLine(x1, x2, y1);
    DrawHLine(x1, x2, y2);
    DrawVLine(x1, y1, y2);
    DrawVLine(x2, y1, y2);
}

void TPainter::FillBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    fillClipped(std::int64_t{x1} - origin_.X, std::int64_t{y1} - origin_.Y, std::int64_t{x2} - origin_.X,
                std::int64_t{y2} - origin_.Y);
}

// Only the visible part of the box is walked: the same pixels as putting each one and
// skipping those outside, without walking a range of billions for a wild coordinate.
void TPainter::fillClipped(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    if (target_.Bits == nullptr) {
        return;
    }
    x1 = std::max<std::int64_t>(x1, 0);
    y1 = std::max<std::int64_t>(y1, 0);
    x2 = std::min<std::int64_t>(x2, target_.Width - 1);
    y2 = std::min<std::int64_t>(y2, target_.Height - 1);
    if (x1 > x2 || y1 > y2) {
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(target_.Width) * kBytesPerPixel;
    for (std::int64_t y = y1; y <= y2; ++y) {
        std::uint8_t* p =
            target_.Bits + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x1) * kBytesPerPixel;
        for (std::int64_t x = x1; x <= x2; ++x, p += kBytesPerPixel) {
            p[0] = colour_.blue;
            p[1] = colour_.green;
            p[2] = colour_.red;
        }
    }
}

void TPainter::DrawBevelFrame(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    constexpr Colour kFrameOutline{40, 40, 40};
    constexpr Colour kFrameLight{154, 222, 243};
    constexpr Colour kFrameDark{89, 89, 89};
    constexpr Colour kFrameFace{122, 211, 239};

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
