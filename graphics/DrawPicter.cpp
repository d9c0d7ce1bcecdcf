// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DrawPicter.h"

#include <algorithm>
#include <cstring>

namespace {

void copyRow(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes) {
    std::memcpy(target, source, bytes);
}

void colourKeyRow(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels, const TRGBPicter& picture) {
    for (std::size_t i = 0; i < pixels; ++i, target += kBytesPerPixel, source += kBytesPerPixel) {
        if (source[0] == picture.KeyBlue && source[1] == picture.KeyGreen && source[2] == picture.KeyRed) {
            continue;
        }
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
    }
}

template <typename Combine>
void combineRow(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes, Combine combine) {
    for (std::size_t i = 0; i < bytes; ++i) {
        target[i] = combine(target[i], source[i]);
    }
}

// Both halves are at most 127, so the sum never exceeds 254.
std::uint8_t halfBlend(std::uint8_t t, std::uint8_t s) {
    return static_cast<std::uint8_t>((t >> 1) + (s >> 1));
}

} // namespace

bool DrawsPixels(std::int32_t mode) {
    switch (mode) {
    case dmCopy:
    case dmColorKey:
    case dmAnd:
    case dmOr:
    case dmHalfBlend:
    case dmXor:
        return true;
    default:
        return false;
    }
}

void DrawPicter(std::int32_t x, std::int32_t y, const TRGBPicter& source, TRGBPicter& target, std::int32_t mode) {
    if (source.Bits == nullptr || target.Bits == nullptr || !DrawsPixels(mode)) {
        return;
    }
    if (x == 0 && y == 0 && mode == dmCopy && target.Width == source.Width && source.Width >= 0 && source.Height >= 0 &&
        source.Height <= target.Height) {
        // Rows of equal width lie back to back in both buffers: one block copy.
        std::memcpy(target.Bits, source.Bits,
                    static_cast<std::size_t>(source.Width) * static_cast<std::size_t>(source.Height) * kBytesPerPixel);
        return;
    }

    // 64-bit arithmetic, so that positions near the ends of the integer range clip
    // instead of overflowing.
    std::int64_t left = x;
    std::int64_t top = y;
    std::int64_t cols = source.Width;
    std::int64_t rows = source.Height;
    std::int64_t skipRows = 0;
    std::int64_t skipCols = 0;
    if (top < 0) {
        skipRows = -top;
        rows += top;
        top = 0;
    }
    if (left < 0) {
        skipCols = -left;
        cols += left;
        left = 0;
    }
    if (cols <= 0 || rows <= 0) {
        return;
    }
    rows = std::min<std::int64_t>(rows, target.Height - top);
    cols = std::min<std::int64_t>(cols, target.Width - left);
    if (cols <= 0 || rows <= 0) {
        return;
    }

    const auto sourceStride = static_cast<std::size_t>(source.Width) * kBytesPerPixel;
    const auto targetStride = static_cast<std::size_t>(target.Width) * kBytesPerPixel;
    const auto pixels = static_cast<std::size_t>(cols);
    const std::size_t bytes = pixels * kBytesPerPixel;
    const std::uint8_t* from = source.Bits + static_cast<std::size_t>(skipRows) * sourceStride +
                               static_cast<std::size_t>(skipCols) * kBytesPerPixel;
    std::uint8_t* to =
        target.Bits + static_cast<std::size_t>(top) * targetStride + static_cast<std::size_t>(left) * kBytesPerPixel;

    for (std::int64_t r = 0; r < rows; ++r, from += sourceStride, to += targetStride) {
        switch (mode) {
        case dmCopy:
            copyRow(to, from, bytes);
            break;
        case dmColorKey:
            colourKeyRow(to, from, pixels, source);
            break;
        case dmAnd:
            combineRow(to, from, bytes, [](std::uint8_t t, std::uint8_t s) { return t & s; });
            break;
        case dmOr:
            combineRow(to, from, bytes, [](std::uint8_t t, std::uint8_t s) { return t | s; });
            break;
        case dmHalfBlend:
            combineRow(to, from, bytes, halfBlend);
            break;
        case dmXor:
            combineRow(to, from, bytes, [](std::uint8_t t, std::uint8_t s) { return t ^ s; });
            break;
        default:
            break;
        }
    }
}
