// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/FocusRing.h"

#include <QColor>
#include <QPainter>

namespace {

// Its inner edge stands one pixel off what it goes round.
constexpr int kRingGap = 1;
constexpr int kRingDarkWidth = 1;
constexpr int kRingBrightWidth = 3;
static_assert(kRingGap + 2 * kRingDarkWidth + kRingBrightWidth == kFocusRingOutset);
const QColor kRingDark(20, 20, 60);
const QColor kRingBright(255, 214, 0);

void fillFrame(QPainter& painter, const QRect& outer, int width, const QColor& colour) {
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), outer.bottom() - width + 1, outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), outer.top(), width, outer.height()), colour);
    painter.fillRect(QRect(outer.right() - width + 1, outer.top(), width, outer.height()), colour);
}

} // namespace

void PaintFocusRing(QPainter& painter, const QRect& around, int width) {
    const int outset = kFocusRingOutset * width;
    const int dark = kRingDarkWidth * width;
    const int inner = (kRingDarkWidth + kRingBrightWidth) * width;
    const QRect ring = around.adjusted(-outset, -outset, outset, outset);
    fillFrame(painter, ring, dark, kRingDark);
    fillFrame(painter, ring.adjusted(dark, dark, -dark, -dark), kRingBrightWidth * width, kRingBright);
    fillFrame(painter, ring.adjusted(inner, inner, -inner, -inner), dark, kRingDark);
}
