// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest main on the game's own application object, so an error escaping an event
// handler is reported and the run goes on, as in the game. Test discovery runs the binary
// without a display, so the application is created only when tests actually run.
#include "app/GameApplication.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    }
    std::unique_ptr<TGameApplication> application;
    if (!listing) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        application = std::make_unique<TGameApplication>(argc, argv);
        // The Close button hides the window in the middle of a run; nothing may end the
        // event loops of the dialogs still to come.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    return RUN_ALL_TESTS();
}
