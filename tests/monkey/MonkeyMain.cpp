// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest main on the game's own application object, so an error escaping an event
// handler is reported and the run goes on, as in the game.
#include "app/GameApplication.h"
#include "tests/support/QtTestMain.h"

int main(int argc, char** argv) {
    return RunQtTests(argc, argv, [](int& count, char** arguments) -> std::unique_ptr<QApplication> {
        auto application = std::make_unique<TGameApplication>(count, arguments);
        // The Close button hides the window in the middle of a run; nothing may end the
        // event loops of the dialogs still to come.
        QApplication::setQuitOnLastWindowClosed(false);
        return application;
    });
}
