// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/TranslucentShape.h"

#include "platform/qt/WindowSystem.h"

#include <QPainter>
#include <QWidget>

namespace platform {

TTranslucentShape::TTranslucentShape(QWidget& window) : TTranslucentShape(window, CompositorPlacesWindows()) {}

TTranslucentShape::TTranslucentShape(QWidget& window, bool translucent) : window_(window), active_(translucent) {
    if (active_) {
        window_.setAttribute(Qt::WA_TranslucentBackground);
    }
}

void TTranslucentShape::SetShape(const QRegion& shape) {
    outside_ = active_ && !shape.isEmpty() ? QRegion(window_.rect()).subtracted(shape) : QRegion();
}

void TTranslucentShape::ClearOutside(QPainter& painter, const QRect& area) const {
    if (outside_.isEmpty()) {
        return;
    }
    const QRegion cleared = outside_.intersected(area);
    if (cleared.isEmpty()) {
        return;
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Whole logical pixels: at a fractional ratio each device pixel whose centre lies outside
    // the shape is cleared, which covers every pixel the device shape cuts away.
    for (const QRect& part : cleared) {
        painter.fillRect(part, Qt::transparent);
    }
    painter.restore();
}

} // namespace platform
