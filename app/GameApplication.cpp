// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GameApplication.h"

#include "app/core/StartUp.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <exception>
#include <optional>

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

void BoundToolkitScaleFactor() {
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    const std::optional<double> bounded = BoundedScaleFactor(asked.constData());
    if (!bounded) {
        return;
    }
    const QByteArray used = QByteArray::number(*bounded);
    std::fprintf(stderr, "pippavanta: QT_SCALE_FACTOR=%s is not a scale from %g to %g; %s is used instead\n",
                 asked.constData(), kSmallestScaleFactor, kLargestScaleFactor, used.constData());
    qputenv("QT_SCALE_FACTOR", used);
}
