// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RGBPicter.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

// Pixel bytes of a picture of this size, or nothing when the size is negative or the
// buffer could not be addressed.
bool pixelBytes(std::int32_t width, std::int32_t height, std::size_t& bytes) {
    if (width < 0 || height < 0) {
        return false;
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const std::size_t limit = std::numeric_limits<std::size_t>::max() - kPixelSlackBytes;
    if (w != 0 && h > limit / kBytesPerPixel / w) {
        return false;
    }
    bytes = w * h * kBytesPerPixel;
    return true;
}

} // namespace

std::uint8_t* AllocatePixelBuffer(std::int32_t width, std::int32_t height) {
    std::size_t bytes = 0;
    if (!pixelBytes(width, height, bytes)) {
        return nullptr;
    }
    return static_cast<std::uint8_t*>(std::calloc(bytes + kPixelSlackBytes, 1));
}

std::uint8_t* AllocatePixelBufferToOverwrite(std::int32_t width, std::int32_t height) {
    std::size_t bytes = 0;
    if (!pixelBytes(width, height, bytes)) {
        return nullptr;
    }
    auto* bits = static_cast<std::uint8_t*>(std::malloc(bytes + kPixelSlackBytes));
    if (bits != nullptr) {
        std::memset(bits + bytes, 0, kPixelSlackBytes);
    }
    return bits;
}

void ReleasePixelBuffer(std::uint8_t* bits) {
    std::free(bits);
}

void MovePicture(TRGBPicter& source, TRGBPicter& target) {
    ReleasePixelBuffer(target.Bits);
    target.Bits = std::exchange(source.Bits, nullptr);
    target.Width = source.Width;
    target.Height = source.Height;
    target.KeyRed = source.KeyRed;
    target.KeyGreen = source.KeyGreen;
    target.KeyBlue = source.KeyBlue;
    target.KeyTolerance = source.KeyTolerance;
    target.Name = std::move(source.Name);
}

void MakeEmptyPicture(TRGBPicter& picture) {
    ReleasePixelBuffer(picture.Bits);
    picture.Bits = AllocatePixelBuffer(0, 0);
    picture.Width = 0;
    picture.Height = 0;
    picture.KeyRed = 0;
    picture.KeyGreen = 0;
    picture.KeyBlue = 0;
    picture.KeyTolerance = 0;
}

TRGBPicter* CreatePicter(std::int32_t width, std::int32_t height, std::uint32_t fill) {
    // A fill writes every pixel itself.
    std::uint8_t* bits = fill != 0 ? AllocatePixelBufferToOverwrite(width, height) : AllocatePixelBuffer(width, height);
    if (bits == nullptr) {
        return nullptr;
    }
    auto* picture = new (std::nothrow) TRGBPicter;
    if (picture == nullptr) {
        ReleasePixelBuffer(bits);
        return nullptr;
    }
    picture->Bits = bits;
    picture->Width = width;
    picture->Height = height;
    if (fill != 0) {
        const std::uint8_t blue = fill & 0xFF;
        const std::uint8_t green = (fill >> 8) & 0xFF;
        const std::uint8_t red = (fill >> 16) & 0xFF;
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        std::uint8_t* p = bits;
        for (std::size_t i = 0; i < pixels; ++i, p += kBytesPerPixel) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    }
    return picture;
}

void FreePicter(TRGBPicter* picture) {
    if (picture == nullptr) {
        return;
    }
    ReleasePixelBuffer(picture->Bits);
    delete picture;
}
