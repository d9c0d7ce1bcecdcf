// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>

#include <algorithm>

// The part of the screen under the point that windows may cover (without panels and docks);
// the primary screen's when the point is on none.
inline QRect AvailableAreaAt(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The rectangle moved the least distance that puts it inside the area, its size unchanged.
// Where it is larger than the area its top or left edge is kept on the area's.
inline QRect MovedInside(QRect rect, const QRect& area) {
    rect.moveLeft(std::max(std::min(rect.left(), area.left() + area.width() - rect.width()), area.left()));
    rect.moveTop(std::max(std::min(rect.top(), area.top() + area.height() - rect.height()), area.top()));
    return rect;
}

// The rectangle made no larger than the area, then moved inside it.
inline QRect FittedInside(QRect rect, const QRect& area) {
    rect.setSize(rect.size().boundedTo(area.size()));
    return MovedInside(rect, area);
}
