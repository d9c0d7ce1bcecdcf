// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/BitmapFixture.h"

#include <zlib.h>

#include <stdexcept>

namespace fixture {

namespace {

constexpr std::size_t kHeadersBytes = 54;
constexpr std::uint32_t kInfoHeaderBytes = 40;

void put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::vector<std::uint8_t> MakeBmpFile(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels,
                                      std::uint32_t dataOffset) {
    if (width < 0 || height < 0 || pixels.size() != static_cast<std::size_t>(width) * height ||
        dataOffset < kHeadersBytes) {
        throw std::invalid_argument("MakeBmpFile: pixel count does not match the size");
    }
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> file(dataOffset + stride * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, dataOffset);
    put32(file, 14, kInfoHeaderBytes);
    put32(file, 18, static_cast<std::uint32_t>(width));
    put32(file, 22, static_cast<std::uint32_t>(height));
    put16(file, 26, 1);
    put16(file, 28, 24);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = file.data() + dataOffset + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t colour = pixels[static_cast<std::size_t>(y) * width + x];
            row[x * 3] = static_cast<std::uint8_t>(colour);
            row[x * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(colour >> 16);
        }
    }
    return file;
}

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> stream(size);
    if (compress2(stream.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("Compress: zlib failed");
    }
    stream.resize(size);
    return stream;
}

std::vector<std::uint8_t> MakeBmpResource(std::int32_t width, std::int32_t height,
                                          const std::vector<std::uint32_t>& pixels, std::uint32_t dataOffset) {
    return Compress(MakeBmpFile(width, height, pixels, dataOffset));
}

void AddBmpResource(platform::MemoryResources& resources, std::string_view name, std::int32_t width,
                    std::int32_t height, const std::vector<std::uint32_t>& pixels, std::uint32_t dataOffset) {
    resources.add(name, MakeBmpResource(width, height, pixels, dataOffset));
}

void AddSolidBmpResource(platform::MemoryResources& resources, std::string_view name, std::int32_t width,
                         std::int32_t height, std::uint32_t colour, std::uint32_t keyColour) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, colour);
    if (!pixels.empty()) {
        pixels[0] = keyColour;
    }
    AddBmpResource(resources, name, width, height, pixels);
}

std::vector<std::uint32_t> PatternPixels(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& pixel : pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = state >> 8;
    }
    return pixels;
}

std::uint32_t PixelAt(const TRGBPicter& picture, std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) {
        throw std::out_of_range("PixelAt: outside the picture");
    }
    const std::uint8_t* p = picture.Bits + (static_cast<std::size_t>(y) * picture.Width + x) * 3;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16;
}

std::vector<std::uint32_t> PixelsOf(const TRGBPicter& picture) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(picture.Width) * picture.Height);
    for (std::int32_t y = 0; y < picture.Height; ++y) {
        for (std::int32_t x = 0; x < picture.Width; ++x) {
            pixels.push_back(PixelAt(picture, x, y));
        }
    }
    return pixels;
}

PicterPtr MakePicture(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels) {
    PicterPtr picture(CreatePicter(width, height, 0));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint8_t* p = picture->Bits + i * 3;
        p[0] = static_cast<std::uint8_t>(pixels[i]);
        p[1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        p[2] = static_cast<std::uint8_t>(pixels[i] >> 16);
    }
    return picture;
}

} // namespace fixture
