// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PrintPicture.h"

#include "app/PictureExport.h"
#include "app/PrintJob.h"
#include "platform/qt/PluginLibrary.h"

#include <stdexcept>

namespace {

// A copy of the padded top-down rows, so the picture outlives the bitmap it came from.
QImage ToQImage(const TDeviceBitmap& bitmap) {
    return QImage(bitmap.Bits.data(), bitmap.Width, bitmap.Height, bitmap.Stride, QImage::Format_BGR888).copy();
}

void print(TGame& game, QWidget* owner, QImage& lastPrinted, QPrinter* printer) {
    const std::optional<TDeviceBitmap> bitmap = ComposePrintBitmap(game);
    if (!bitmap) {
        return;
    }
    lastPrinted = ToQImage(*bitmap);
    const auto printImage = reinterpret_cast<PrintImageFunction>(PrintLibrary().Resolve(kPrintImage));
    if (printImage == nullptr) {
        throw std::runtime_error("Printing failed: the printing library could not be loaded");
    }
    printImage(owner, lastPrinted, printer);
}

} // namespace

TPluginLibrary& PrintLibrary() {
    static TPluginLibrary library(kPrintLibraryName);
    return library;
}

void PrintPicture(TGame& game, QWidget* owner, QImage& lastPrinted) {
    print(game, owner, lastPrinted, nullptr);
}

void PrintPicture(TGame& game, QWidget* owner, QImage& lastPrinted, QPrinter& printer) {
    print(game, owner, lastPrinted, &printer);
}
