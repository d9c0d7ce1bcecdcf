// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pointer/Geometry.h"

#include <QPointF>
#include <QRect>
#include <QRegion>

#include <cmath>

// Where the screen buffer's device pixels stand in the window: the window's logical
// coordinates times the ratio, less the offset at which the design area starts (non-zero
// only full screen, where the area is centred). With ratio 1 and no offset both conversions
// give their input unchanged.
struct TDevicePixels {
    double Ratio = 1.0;
    QPoint Offset;

    // The buffer pixel under a logical position.
    TPoint ToBuffer(QPointF logical) const {
        return {static_cast<std::int32_t>(std::floor(logical.x() * Ratio)) - Offset.x(),
                static_cast<std::int32_t>(std::floor(logical.y() * Ratio)) - Offset.y()};
    }

    // The logical rectangle that covers a device rectangle of the window (right and bottom
    // exclusive), rounded outward.
    QRect ToLogical(const QRect& device) const {
        const int left = static_cast<int>(std::floor(device.left() / Ratio));
        const int top = static_cast<int>(std::floor(device.top() / Ratio));
        const int right = static_cast<int>(std::ceil((device.right() + 1) / Ratio));
        const int bottom = static_cast<int>(std::ceil((device.bottom() + 1) / Ratio));
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

    // The device rectangle of the window under a logical rectangle.
    QRect ToDevice(const QRect& logical) const {
        const int left = static_cast<int>(std::floor(logical.left() * Ratio));
        const int top = static_cast<int>(std::floor(logical.top() * Ratio));
        const int right = static_cast<int>(std::ceil((logical.right() + 1) * Ratio));
        const int bottom = static_cast<int>(std::ceil((logical.bottom() + 1) * Ratio));
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
};

// The logical pixels lying wholly inside a device region: a window's shape is set in logical
// pixels, and rounding inward keeps every pixel the device shape cuts away out of the window.
QRegion LogicalPixelsInside(const QRegion& device, double ratio);
