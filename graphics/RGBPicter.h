// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A 24-bit picture in memory: rows top-down without padding, each pixel blue, green, red.
// A colour passed as one integer has blue in its low byte (0xFFFFFF is white).
struct TRGBPicter {
    std::uint8_t* Bits = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t KeyRed = 0;
    std::int32_t KeyGreen = 0;
    std::int32_t KeyBlue = 0;
    std::int32_t KeyTolerance = 0;
    std::string Name;
};

// Blue, green, red: the one pixel size of every picture and file row.
inline constexpr std::size_t kBytesPerPixel = 3;

// Bytes allocated after the pixels of every buffer. Nothing writes there (rows are copied
// without their file padding); the slack keeps the buffer size every caller allocates, so a
// stray write of a few bytes past the last row stays harmless.
inline constexpr std::size_t kPixelSlackBytes = 1000;

// A zero-filled pixel buffer of width × height × 3 bytes plus the slack; nullptr when it
// cannot be allocated. Released with ReleasePixelBuffer.
std::uint8_t* AllocatePixelBuffer(std::int32_t width, std::int32_t height);
// The same for a caller that writes every pixel before anything reads one: only the slack is
// zero-filled, so memory the allocator hands out again is not cleared only to be overwritten.
std::uint8_t* AllocatePixelBufferToOverwrite(std::int32_t width, std::int32_t height);
void ReleasePixelBuffer(std::uint8_t* bits);

// Gives target the pixels, size, key and name of source, releasing target's own pixels;
// source is left without pixels.
void MovePicture(TRGBPicter& source, TRGBPicter& target);

// Leaves the picture 0 × 0 with a buffer of only the slack and no key: safe to draw,
// hit-test and load again.
void MakeEmptyPicture(TRGBPicter& picture);

// A new picture, black, or every pixel set to fill when fill is not 0; nullptr when it
// cannot be made.
TRGBPicter* CreatePicter(std::int32_t width, std::int32_t height, std::uint32_t fill);
void FreePicter(TRGBPicter* picture);

// The one owning handle of a picture made by CreatePicter: frees it with FreePicter.
struct TPicterDeleter {
    void operator()(TRGBPicter* picture) const { FreePicter(picture); }
};
using TOwnedPicter = std::unique_ptr<TRGBPicter, TPicterDeleter>;
