// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"
#include "platform/Resources.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Tiny bitmap resources built in code, so that a test can install exactly the pictures it
// needs. Pixels are packed colours (0xRRGGBB: blue in the low byte), top row first.
namespace fixture {

inline constexpr std::uint32_t kDataOffsetPacked = 54; // pixel rows right after the headers
inline constexpr std::uint32_t kDataOffsetSpare = 64;  // ten spare bytes after the headers

// A bottom-up 24-bit bitmap file with rows padded to four bytes, as the resources hold.
std::vector<std::uint8_t> MakeBmpFile(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels,
                                      std::uint32_t dataOffset = kDataOffsetPacked);

// One zlib stream of the bytes.
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& bytes);

// The bitmap file as a picture resource: zlib-compressed.
std::vector<std::uint8_t> MakeBmpResource(std::int32_t width, std::int32_t height,
                                          const std::vector<std::uint32_t>& pixels,
                                          std::uint32_t dataOffset = kDataOffsetPacked);

// Adds a picture resource under the name.
void AddBmpResource(platform::MemoryResources& resources, std::string_view name, std::int32_t width,
                    std::int32_t height, const std::vector<std::uint32_t>& pixels,
                    std::uint32_t dataOffset = kDataOffsetPacked);

// Adds a picture of one colour, except its top-left pixel, which is keyColour (the
// picture's transparent colour once loaded).
void AddSolidBmpResource(platform::MemoryResources& resources, std::string_view name, std::int32_t width,
                         std::int32_t height, std::uint32_t colour, std::uint32_t keyColour);

// Distinct, reproducible pixel values for a picture of this size.
std::vector<std::uint32_t> PatternPixels(std::int32_t width, std::int32_t height, std::uint32_t seed = 1);

// The packed colour of pixel (x, y), 0-based, of a picture.
std::uint32_t PixelAt(const TRGBPicter& picture, std::int32_t x, std::int32_t y);

// All pixels of a picture as packed colours, top row first.
std::vector<std::uint32_t> PixelsOf(const TRGBPicter& picture);

using PicterPtr = TOwnedPicter;

// A picture of this size with the given pixels, top row first; pixels left out stay black.
PicterPtr MakePicture(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels);

} // namespace fixture
