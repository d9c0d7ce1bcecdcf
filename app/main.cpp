// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: the game's pictures and scene are built before its window exists.
#include "app/AfterFirstFrame.h"
#include "app/CommandLine.h"
#include "app/FileCommands.h"
#include "app/GameApplication.h"
#include "app/LastPicture.h"
#include "app/LateSoundLoad.h"
#include "app/MainForm.h"
#include "app/ParentSettingsWindow.h"
#include "app/SurfaceWarmUp.h"
#include "app/WindowSystemChoice.h"
#include "app/core/EarlyStart.h"
#include "app/core/StartUp.h"
#include "dialogs/SettingsStore.h"
#include "platform/qt/CompiledResources.h"
#include "platform/qt/QtMessageSink.h"

#include <QScreen>

#include <malloc.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

// The arguments as the bytes the system gave: a file name is used exactly as it was typed,
// whatever its encoding.
std::vector<std::string> argumentsAfterProgram(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

} // namespace

int main(int argc, char** argv) {
    // The start-up's helper threads would each get a memory arena of their own, and the
    // pictures and files they inflate would leave several megabytes there once freed; two
    // arenas serve the few threads the game has.
    mallopt(M_ARENA_MAX, 2);
    platform::CompiledResources resources;
    platform::setResourceProvider(&resources);
    // Help, the exports, the thumbnail and a refused command line need no window and no
    // display: they run before anything else, with their messages on standard error.
    const TCommandLine earlyCommandLine = ParseCommandLine(WithoutToolkitOptions(argumentsAfterProgram(argc, argv)));
    if (const auto status = RunWithoutWindow(earlyCommandLine)) {
        return *status;
    }
    BoundToolkitScaleFactor();
    // The parents' window is an ordinary desktop dialog: the platform the desktop offers.
    if (earlyCommandLine.Mode == TCommandLine::TMode::Settings) {
        return RunParentSettings(argc, argv);
    }

    ChooseWindowSystem();
    // Shown only once the application object exists: the early build holds its messages back.
    platform::QtMessageSink messages;
    platform::setMessageSink(&messages);

    // Full screen as asked for now, or as the player left it last time.
    TSettings settings;
    LoadSettings(settings);
    const std::optional<TScreenSize> filledBefore =
        settings.FullScreenWidth > 0 ? std::optional(TScreenSize{static_cast<std::int32_t>(settings.FullScreenWidth),
                                                                 static_cast<std::int32_t>(settings.FullScreenHeight)})
                                     : std::nullopt;
    TEarlyStart early(earlyCommandLine.FullScreen || settings.FullScreen != 0, filledBefore);
    // The application object tells the screen size that decides the scale, and takes its own
    // options out of argv.
    TGameApplication application(argc, argv);
    const TCommandLine commandLine = ParseCommandLine(argumentsAfterProgram(argc, argv));
    if (const auto status = RunWithoutWindow(commandLine)) {
        return *status;
    }
    std::unique_ptr<TGame> game;
    try {
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QSize screen = primary->size();
        const bool fullScreen = commandLine.FullScreen || settings.FullScreen != 0;
        const double ratio = primary->devicePixelRatio();
        game = early.Take(screen.width(), screen.height(), ratio, fullScreen);
        if (!game) {
            game = StartGameSideBySide(screen.width(), screen.height(), ratio, fullScreen);
        }
        // The next full-screen start builds for this screen at once.
        if (fullScreen && RememberFullScreenSize(settings, screen.width(), screen.height())) {
            SaveSettings(settings);
        }
        game->Window.FullScreen = fullScreen;
        game->Window.DevicePixelRatio = ratio;
    } catch (const std::exception& error) {
        // Damaged resources end the program before any window is shown.
        ReportUnhandledError(error.what());
        return 1;
    }
    // No display name: the toolkit would add it to every window's caption, and a message box
    // is titled with its own caption alone ("Error"), which a narrow box would otherwise cut.
    QApplication::setApplicationName(QStringLiteral("Pippavanta"));

    // Click to carry asked for on the command line stays on from then on.
    if (commandLine.ClickToCarry && settings.ClickToCarry == 0) {
        settings.ClickToCarry = 1;
        SaveSettings(settings);
    }
    TMainForm form(*game);
    TAfterFirstFrame afterFirstFrame(form);
    TLoadSoundAtFirstPointer soundLoader(form);
    TLastPicture lastPicture(*game, form);
    form.show();
    // The kept picture first, even under a file to open: a kept file that cannot be read is
    // then reported, and left alone for the rest of the run.
    lastPicture.OpenAtStart(form);
    if (!commandLine.SceneFile.empty()) {
        try {
            OpenSceneFileAtStart(*game, form, commandLine.SceneFile);
        } catch (const std::exception& error) {
            // A damaged file is reported like one opened from the toolbar; the game goes on.
            ReportUnhandledError(error.what());
        }
    }
    // Whatever the first frame still needs composed is composed, and the window's surface made
    // ready for it, while the window system maps the window, before the event loop waits for it.
    form.ComposePending();
    WarmUpWindowSurface(form);
    return QApplication::exec();
}
