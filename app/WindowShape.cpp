// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowShape.h"

#include "app/core/GameState.h"

namespace {

// The ellipse's bounding box in design pixels, the far corner exclusive.
constexpr double kEllipseLeft = 6.0;
constexpr double kEllipseTop = 3.0;
constexpr double kEllipseFarCorner = 1008.9171974522292994;

} // namespace

QRegion StageEllipse(double scaleFactor) {
    const int farCorner = DesignToScreen(kEllipseFarCorner, scaleFactor);
    // QRect's bottom-right corner is inclusive.
    const QRect box(QPoint(DesignToScreen(kEllipseLeft, scaleFactor), DesignToScreen(kEllipseTop, scaleFactor)),
                    QPoint(farCorner - 1, farCorner - 1));
    return QRegion(box, QRegion::Ellipse);
}
