// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GameApplication.h"

#include "platform/MessageBox.h"

#include <exception>

TGameApplication::TGameApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGameApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportUnhandledError(error.what());
    } catch (...) {
        ReportUnhandledError("Unknown error");
    }
    return false;
}

void ReportUnhandledError(const char* message) {
    platform::showError(message);
}

void PreferX11Platform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}
