// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DevicePixels.h"

QRegion LogicalPixelsInside(const QRegion& device, double ratio) {
    const QRect bounds = device.boundingRect();
    if (bounds.isEmpty()) {
        return {};
    }
    QRegion logical;
    const int firstRow = static_cast<int>(std::ceil(bounds.top() / ratio));
    const int endRow = static_cast<int>(std::floor((bounds.bottom() + 1) / ratio));
    for (int row = firstRow; row < endRow; ++row) {
        const int firstDeviceRow = static_cast<int>(std::floor(row * ratio));
        const int endDeviceRow = static_cast<int>(std::ceil((row + 1) * ratio));
        // The columns every device row under this logical row has inside the shape.
        QRegion common = device.intersected(QRect(bounds.left(), firstDeviceRow, bounds.width(), 1));
        common.translate(0, -firstDeviceRow);
        for (int deviceRow = firstDeviceRow + 1; deviceRow < endDeviceRow && !common.isEmpty(); ++deviceRow) {
            QRegion spans = device.intersected(QRect(bounds.left(), deviceRow, bounds.width(), 1));
            spans.translate(0, -deviceRow);
            common = common.intersected(spans);
        }
        for (const QRect& span : common) {
            const int left = static_cast<int>(std::ceil(span.left() / ratio));
            const int end = static_cast<int>(std::floor((span.right() + 1) / ratio));
            if (end > left) {
                logical += QRect(left, row, end - left, 1);
            }
        }
    }
    return logical;
}
