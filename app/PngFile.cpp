// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PngFile.h"

#include "platform/FileReplace.h"
#include "platform/MessageBox.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <span>

namespace {

// The toolkit's PNG quality picks the zlib level: 50 takes half the time of its default for a
// file a few percent larger, which keeps a thumbnail or a whole-stage export quick.
constexpr int kPngQuality = 50;

} // namespace

QImage PicterToImage(const TRGBPicter& picture) {
    if (picture.Bits == nullptr || picture.Width <= 0 || picture.Height <= 0) {
        return {};
    }
    // The picture's rows are blue, green, red without padding; the conversion makes the copy.
    const QImage view(picture.Bits, picture.Width, picture.Height,
                      static_cast<qsizetype>(picture.Width * kBytesPerPixel), QImage::Format_BGR888);
    return view.convertToFormat(QImage::Format_RGB888);
}

bool SaveImageToPng(const QImage& image, const std::string& fileName) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 is written as 8-bit RGB: no alpha channel for an opaque picture.
    if (image.isNull() || !image.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG", kPngQuality)) {
        platform::showError("Can't write to file");
        return false;
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(encoded.constData()),
                                              static_cast<std::size_t>(encoded.size()));
    return platform::ReplaceFileContent(fileName, {bytes});
}
