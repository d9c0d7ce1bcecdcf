// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PrintPicture.h"

#include "app/PictureExport.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>
#include <stdexcept>

namespace {

// A copy of the padded top-down rows, so the picture outlives the bitmap it came from.
QImage ToQImage(const TDeviceBitmap& bitmap) {
    return QImage(bitmap.Bits.data(), bitmap.Width, bitmap.Height, bitmap.Stride, QImage::Format_BGR888).copy();
}

// Ends the print job however the drawing in between ends.
class PrintJob {
public:
    explicit PrintJob(QPrinter& printer) : painter_(&printer) {}
    ~PrintJob() {
        if (painter_.isActive()) {
            painter_.end();
        }
    }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    QPainter& painter() { return painter_; }

private:
    QPainter painter_;
};

} // namespace

TPrintSize ComputePrintSize(int pictureWidth, int pictureHeight, int pageWidth, int pageHeight) {
    float w = static_cast<float>(pictureWidth);
    float h = static_cast<float>(pictureHeight);
    const float r = w / h;
    const float pw = static_cast<float>(pageWidth);
    const float ph = static_cast<float>(pageHeight);
    if (pw > w && ph > h) {
        if (w < h) {
            h = ph;
            w = h * r;
        } else {
            w = pw;
            h = w / r;
        }
    }
    if (pw < w) {
        w = pw;
        h = w / r;
    }
    if (ph < h) {
        h = ph;
        w = h * r;
    }
    return {static_cast<int>(std::trunc(w)), static_cast<int>(std::trunc(h))};
}

void PrintPicture(TGame& game, QWidget* owner, QImage& lastPrinted) {
    QPrinter printer(QPrinter::HighResolution);
    PrintPicture(game, owner, lastPrinted, printer);
}

void PrintPicture(TGame& game, QWidget* owner, QImage& lastPrinted, QPrinter& printer) {
    const std::optional<TDeviceBitmap> bitmap = ComposePrintBitmap(game);
    if (!bitmap) {
        return;
    }
    lastPrinted = ToQImage(*bitmap);

    QPrintDialog PrintDialog1(&printer, owner);
    if (PrintDialog1.exec() != QDialog::Accepted) {
        return;
    }
    PrintJob job(printer);
    if (!job.painter().isActive()) {
        throw std::runtime_error("Printing failed: the printer did not start the job");
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const TPrintSize size = ComputePrintSize(lastPrinted.width(), lastPrinted.height(), page.width(), page.height());
    // The painter's origin is the top-left corner of the printable area.
    job.painter().drawImage(QRect(0, 0, size.Width, size.Height), lastPrinted);
}
