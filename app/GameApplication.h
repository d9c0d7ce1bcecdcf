// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

// The application object. An error that escapes an event handler or a command is shown
// in a message box with its text, and the game goes on.
class TGameApplication : public QApplication {
    Q_OBJECT
public:
    TGameApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error that escaped, with its message: the general error report.
void ReportUnhandledError(const char* message);

// Puts the toolkit's scale factor (QT_SCALE_FACTOR) within what the game can show, with one
// line on standard error when it changes it: one that is not a finite positive number
// becomes 1. Call before the application object exists.
void BoundToolkitScaleFactor();
