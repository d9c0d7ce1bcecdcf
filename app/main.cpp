// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: the game's pictures and scene are built before its window exists.
#include "app/GameApplication.h"
#include "app/MainForm.h"
#include "app/StartUp.h"
#include "platform/qt/CompiledResources.h"
#include "platform/qt/QtMessageSink.h"

#include <QScreen>

#include <exception>

int main(int argc, char** argv) {
    PreferX11Platform();
    // The application object comes first: the screen size that decides the scale is asked
    // from it.
    TGameApplication application(argc, argv);
    platform::CompiledResources resources;
    platform::setResourceProvider(&resources);
    platform::QtMessageSink messages;
    platform::setMessageSink(&messages);

    std::unique_ptr<TGame> game;
    try {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        game = StartGame(screen.width(), screen.height());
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
