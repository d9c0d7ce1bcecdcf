// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/CursorFile.h"

#include "platform/LittleEndian.h"
#include "platform/Resources.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

namespace {

constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint16_t kCursorType = 2;

// The image as PNG, read by the toolkit's own PNG reader. Naming the format and turning off
// detection keeps the reader from loading every image-format plugin to ask it about the data.
QPixmap readPng(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&device, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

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
    QPixmap pixmap = readPng(bytes.data() + imageOffset, imageBytes);
    // Any other format the toolkit reads is found by looking at the data.
    if (pixmap.isNull() && !pixmap.loadFromData(bytes.data() + imageOffset, static_cast<uint>(imageBytes))) {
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
