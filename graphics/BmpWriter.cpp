// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/BmpWriter.h"
#include "platform/FileReplace.h"
#include "platform/LittleEndian.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kHeaderBytes = 64; // 14 + 40 header bytes and 10 spare zero bytes
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::uint16_t kPlanes = 1;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::size_t kRowAlignment = 4;

class Header {
public:
    void put16(std::size_t offset, std::uint16_t value) { WriteLe16(bytes_.data() + offset, value); }
    void put32(std::size_t offset, std::uint32_t value) { WriteLe32(bytes_.data() + offset, value); }
    const std::array<std::uint8_t, kHeaderBytes>& bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, kHeaderBytes> bytes_{};
};

// Offsets of the header fields the file sets; all others stay 0, as do bytes 54..63.
constexpr std::size_t kSignatureField = 0;
constexpr std::size_t kFileSizeField = 2;
constexpr std::size_t kDataOffsetField = 10;
constexpr std::size_t kInfoSizeField = 14;
constexpr std::size_t kWidthField = 18;
constexpr std::size_t kHeightField = 22;
constexpr std::size_t kPlanesField = 26;
constexpr std::size_t kBitsField = 28;
constexpr std::uint16_t kSignature = 'B' | 'M' << 8;

Header makeHeader(std::int32_t width, std::int32_t height, std::size_t pixelBytes) {
    Header header;
    header.put16(kSignatureField, kSignature);
    header.put32(kFileSizeField, static_cast<std::uint32_t>(kHeaderBytes + pixelBytes));
    header.put32(kDataOffsetField, kHeaderBytes);
    header.put32(kInfoSizeField, kInfoHeaderBytes);
    header.put32(kWidthField, static_cast<std::uint32_t>(width));
    header.put32(kHeightField, static_cast<std::uint32_t>(height));
    header.put16(kPlanesField, kPlanes);
    header.put16(kBitsField, kBitsPerPixel);
    return header;
}

// Rows bottom-up, each padded with zero bytes to a multiple of four.
std::vector<std::uint8_t> bottomUpRows(const TRGBPicter& picture) {
    if (picture.Bits == nullptr || picture.Width <= 0 || picture.Height <= 0) {
        return {};
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.Width) * kBytesPerPixel;
    const std::size_t stride = (rowBytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const auto height = static_cast<std::size_t>(picture.Height);
    std::vector<std::uint8_t> rows(stride * height, 0);
    for (std::size_t y = 0; y < height; ++y) {
        std::memcpy(rows.data() + (height - 1 - y) * stride, picture.Bits + y * rowBytes, rowBytes);
    }
    return rows;
}

} // namespace

bool SavePicterToBmp(const TRGBPicter& picture, const std::string& fileName) {
    const std::vector<std::uint8_t> rows = bottomUpRows(picture);
    const Header header = makeHeader(picture.Width, picture.Height, rows.size());
    return platform::ReplaceFileContent(fileName, {header.bytes(), rows});
}
