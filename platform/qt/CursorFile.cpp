// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/CursorFile.h"

#include "platform/Resources.h"

#include <QPixmap>

namespace {

constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint16_t kCursorType = 2;

std::uint16_t readLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

} // namespace

std::optional<QCursor> CursorFromFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kDirectoryBytes + kEntryBytes) {
        return std::nullopt;
    }
    const std::uint8_t* dir = bytes.data();
    if (readLe16(dir) != 0 || readLe16(dir + 2) != kCursorType || readLe16(dir + 4) < 1) {
        return std::nullopt;
    }
    // Only the first image is used: the pointer is shown at one size.
    const std::uint8_t* entry = dir + kDirectoryBytes;
    const int hotX = readLe16(entry + 4);
    const int hotY = readLe16(entry + 6);
    const std::size_t imageBytes = readLe32(entry + 8);
    const std::size_t imageOffset = readLe32(entry + 12);
    if (imageOffset > bytes.size() || imageBytes > bytes.size() - imageOffset) {
        return std::nullopt;
    }
    QPixmap pixmap;
    if (!pixmap.loadFromData(bytes.data() + imageOffset, static_cast<uint>(imageBytes))) {
        return std::nullopt;
    }
    if (hotX >= pixmap.width() || hotY >= pixmap.height()) {
        return std::nullopt;
    }
    return QCursor(pixmap, hotX, hotY);
}

std::optional<QCursor> LoadCursorResource(std::string_view name) {
    const auto bytes = platform::findResource(name);
    if (!bytes) {
        return std::nullopt;
    }
    return CursorFromFile(*bytes);
}
