// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HintFocus.h"

#include "app/HintsAndSounds.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

void ReleaseHintWhenFocusLeaves(QWidget& window, THintsAndSounds& hints) {
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &window, [&window, &hints](QWindow* focus) {
        if (focus == nullptr || focus != window.windowHandle()) {
            hints.ReleaseHintBalloon();
        }
    });
}

bool AnotherGameWindowIsActive(const QWidget& window) {
    const QWidget* active = QApplication::activeWindow();
    return active != nullptr && active != window.window();
}
