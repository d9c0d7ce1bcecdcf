// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FirstPaintProbe.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

void ReportFirstPaint() {
    // Only the first paint is looked at; later paints return at once.
    static bool reported = false;
    if (reported) {
        return;
    }
    reported = true;
    const QByteArray probe = qgetenv("PIPPA_FIRST_PAINT_PROBE");
    if (probe.isEmpty()) {
        return;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("first-paint-ns %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    if (probe == "quit") {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
}
