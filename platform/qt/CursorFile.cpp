// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/CursorFile.h"

#include "platform/LittleEndian.h"
#include "platform/Resources.h"

#include <QPixmap>

namespace {

constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint16_t kCursorType = 2;

} // namespace

std::optional<QCursor> CursorFromFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kDirectoryBytes + kEntryBytes) {
        return std::nullopt;
    }
    const std::uint8_t* dir = bytes.data();
    if (ReadLe16(dir) != 0 || ReadLe16(dir + 2) != kCursorType || ReadLe16(dir + 4) < 1) {
        return std::nullopt;
    }
    // Only the first image is used: the pointer is shown at one size.
    const std::uint8_t* entry = dir + kDirectoryBytes;
    const int hotX = ReadLe16(entry + 4);
    const int hotY = ReadLe16(entry + 6);
    const std::size_t imageBytes = ReadLe32(entry + 8);
    const std::size_t imageOffset = ReadLe32(entry + 12);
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
