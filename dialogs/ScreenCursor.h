// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

// One cursor for the whole application, as a single value that is set rather than a stack
// that is pushed and popped: the dialogs switch it between the arrow and the pointing hand.
// It is realised with the application's override cursor.
void SetScreenCursor(Qt::CursorShape shape);

// The shape set last, or Qt::ArrowCursor when none is set.
Qt::CursorShape ScreenCursor();
