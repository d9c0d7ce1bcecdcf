// SPDX-License-Identifier: GPL-3.0-or-later
// The printing library: the print dialog and the job. It is a library of its own so that the
// printing support is loaded on the first print instead of at every start.
#include "app/PrintJob.h"

#include "app/PrintSize.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>
#include <stdexcept>

namespace {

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

void printOn(QWidget* owner, const QImage& picture, QPrinter& printer) {
    QPrintDialog PrintDialog1(&printer, owner);
    if (PrintDialog1.exec() != QDialog::Accepted) {
        return;
    }
    PrintJob job(printer);
    if (!job.painter().isActive()) {
        throw std::runtime_error("Printing failed: the printer did not start the job");
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const TPrintSize size = ComputePrintSize(picture.width(), picture.height(), page.width(), page.height());
    // The painter's origin is the top-left corner of the printable area.
    job.painter().drawImage(QRect(0, 0, size.Width, size.Height), picture);
}

} // namespace

extern "C" Q_DECL_EXPORT void PippaPrintImage(QWidget* owner, const QImage& picture, QPrinter* printer) {
    if (printer != nullptr) {
        printOn(owner, picture, *printer);
        return;
    }
    QPrinter own(QPrinter::HighResolution);
    printOn(owner, picture, own);
}
