// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DrawPicter.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void copyRow(std::uint8_t* target, const std::uint8_t* source, std::size_t bytes) {
    std::memcpy(target, source, bytes);
}

void colourKeyPixels(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels, const TRGBPicter& picture) {
    for (std::size_t i = 0; i < pixels; ++i, target += kBytesPerPixel, source += kBytesPerPixel) {
        if (source[0] == picture.KeyBlue && source[1] == picture.KeyGreen && source[2] == picture.KeyRed) {
            continue;
        }
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
    }
}

#if defined(__SSE2__)
// Sixteen pixels are 48 bytes, three vectors, after which the key's byte pattern repeats.
constexpr std::size_t kBlockPixels = 16;
constexpr std::size_t kBlockBytes = kBlockPixels * kBytesPerPixel;
// Bit 3p of a block's byte-match mask: the first byte of pixel p.
constexpr std::uint64_t kPixelStarts = 0x249249249249ULL;

// Pictures are mostly runs of key and of colour: a block of sixteen pixels is compared in
// three vector steps and then skipped or copied whole; only blocks along an outline go pixel
// by pixel.
void colourKeyRow(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels, const TRGBPicter& picture) {
    std::uint8_t pattern[kBlockBytes];
    for (std::size_t b = 0; b < kBlockBytes; b += kBytesPerPixel) {
        pattern[b] = picture.KeyBlue;
        pattern[b + 1] = picture.KeyGreen;
        pattern[b + 2] = picture.KeyRed;
    }
    const auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i key0 = load(pattern);
    const __m128i key1 = load(pattern + 16);
    const __m128i key2 = load(pattern + 32);
    std::size_t done = 0;
    for (; done + kBlockPixels <= pixels; done += kBlockPixels) {
        const std::uint8_t* from = source + done * kBytesPerPixel;
        std::uint8_t* to = target + done * kBytesPerPixel;
        const __m128i a = load(from);
        const __m128i b = load(from + 16);
        const __m128i c = load(from + 32);
        const std::uint64_t matches = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, key0))) |
                                      static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, key1))) << 16 |
                                      static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, key2))) << 32;
        // A pixel is the key when all three of its bytes match.
        const std::uint64_t keyed = matches & (matches >> 1) & (matches >> 2) & kPixelStarts;
        if (keyed == kPixelStarts) {
            continue;
        }
        if (keyed == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), c);
            continue;
        }
        for (std::size_t p = 0; p < kBlockPixels; ++p) {
            if ((keyed >> (p * kBytesPerPixel) & 1) == 0) {
                std::memcpy(to + p * kBytesPerPixel, from + p * kBytesPerPixel, kBytesPerPixel);
            }
        }
    }
    colourKeyPixels(target + done * kBytesPerPixel, source + done * kBytesPerPixel, pixels - done, picture);
}
#else
void colourKeyRow(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels, const TRGBPicter& picture) {
    colourKeyPixels(target, source, pixels, picture);
}
#endif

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
