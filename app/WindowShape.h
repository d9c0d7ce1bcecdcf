// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegion>

// The ellipse that follows the rainbow over the stage, in screen pixels at the display scale.
// The window is cut to it (with the palette column and the toolbar strip added), and the
// pictures that leave the game show white outside it, as the window does on screen.
QRegion StageEllipse(double scaleFactor);
