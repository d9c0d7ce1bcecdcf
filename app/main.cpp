// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: the game's pictures and scene are built before its window exists.
#include "app/CommandLine.h"
#include "app/FileCommands.h"
#include "app/GameApplication.h"
#include "app/MainForm.h"
#include "app/StartUp.h"
#include "platform/qt/CompiledResources.h"
#include "platform/qt/QtMessageSink.h"

#include <QScreen>

#include <exception>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The modes without a window run before any application object exists: no display needed.
    const std::vector<std::string> rawArguments(argv + 1, argv + argc);
    if (NeedsNoWindow(rawArguments)) {
        platform::CompiledResources resources;
        platform::setResourceProvider(&resources);
        return RunWithoutWindow(ParseCommandLine(rawArguments)).value_or(0);
    }
    PreferX11Platform();
    // The application object comes first: the screen size that decides the scale is asked
    // from it.
    TGameApplication application(argc, argv);
    platform::CompiledResources resources;
    platform::setResourceProvider(&resources);
    platform::QtMessageSink messages;
    platform::setMessageSink(&messages);

    // The application object has taken out its own options (-platform and the like).
    QStringList qtArguments = QApplication::arguments();
    qtArguments.removeFirst();
    std::vector<std::string> arguments;
    for (const QString& argument : qtArguments) {
        arguments.push_back(argument.toStdString());
    }
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (const std::optional<int> status = RunWithoutWindow(commandLine)) {
        return *status;
    }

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
    if (!commandLine.SceneFile.empty()) {
        try {
            OpenSceneFileAtStart(*game, form, commandLine.SceneFile);
        } catch (const std::exception& error) {
            ReportUnhandledError(error.what());
        }
    }
    return QApplication::exec();
}
