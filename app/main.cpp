// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder entry until the main window exists: a plain window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Pippavanta"));
    QWidget window;
    window.resize(848, 713);
    window.show();
    return app.exec();
}
