// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: the game's pictures and scene are built before its window exists.
#include "app/EarlyStart.h"
#include "app/GameApplication.h"
#include "app/MainForm.h"
#include "app/StartUp.h"
#include "platform/qt/CompiledResources.h"
#include "platform/qt/QtMessageSink.h"

#include <QScreen>

#include <exception>

int main(int argc, char** argv) {
    PreferX11Platform();
    platform::CompiledResources resources;
    platform::setResourceProvider(&resources);
    // Shown only once the application object exists: the early build holds its messages back.
    platform::QtMessageSink messages;
    platform::setMessageSink(&messages);

    TEarlyStart early;
    // The application object tells the screen size that decides the scale.
    TGameApplication application(argc, argv);
    std::unique_ptr<TGame> game;
    try {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        game = early.Take(screen.width(), screen.height());
        if (!game) {
            game = StartGame(screen.width(), screen.height());
        }
    } catch (const std::exception& error) {
        // Damaged resources end the program before any window is shown.
        ReportUnhandledError(error.what());
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Pippavanta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pippavanta"));

    TMainForm form(*game);
    form.show();
    return QApplication::exec();
}
