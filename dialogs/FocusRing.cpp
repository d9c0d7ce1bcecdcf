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

void PaintFocusRing(QPainter& painter, const QRect& around) {
    const QRect ring = around.adjusted(-kFocusRingOutset, -kFocusRingOutset, kFocusRingOutset, kFocusRingOutset);
    fillFrame(painter, ring, kRingDarkWidth, kRingDark);
    const int bright = kRingDarkWidth;
    fillFrame(painter, ring.adjusted(bright, bright, -bright, -bright), kRingBrightWidth, kRingBright);
    const int inner = kRingDarkWidth + kRingBrightWidth;
    fillFrame(painter, ring.adjusted(inner, inner, -inner, -inner), kRingDarkWidth, kRingDark);
}
