// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
// Whether the override cursor on top of the stack is the one pushed here.
bool pushedHere = false;
} // namespace

void SetScreenCursor(Qt::CursorShape shape) {
    const QCursor* current = QGuiApplication::overrideCursor();
    if (current == nullptr) {
        // Nothing overrides the widgets' own cursors: the arrow is already what they show
        // unless a widget asks otherwise, so only the other shapes need an override.
        if (shape != Qt::ArrowCursor) {
            QGuiApplication::setOverrideCursor(QCursor(shape));
            pushedHere = true;
        }
        return;
    }
    if (pushedHere && shape == Qt::ArrowCursor) {
        // Our own override goes again, so the stack is as it was before the dialog changed it.
        QGuiApplication::restoreOverrideCursor();
        pushedHere = false;
        return;
    }
    // Another window's override is on top (or ours stays): change it in place, which keeps
    // that window's push and pop balanced.
    QGuiApplication::changeOverrideCursor(QCursor(shape));
}

Qt::CursorShape ScreenCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
}
