// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QPainter;

// The keyboard's focus ring of the game's window and of its painted dialogs: a bright band
// between two dark lines, so it shows on the sky, on every fruit and on the dialogs' blue
// alike. It is drawn outside the rectangle it goes round, this many logical pixels wide at
// width 1; a game drawn larger (full screen) draws its ring that many times wider.
inline constexpr int kFocusRingOutset = 6;

// Draws the ring round a rectangle (logical pixels), every band `width` times as wide.
void PaintFocusRing(QPainter& painter, const QRect& around, int width = 1);
