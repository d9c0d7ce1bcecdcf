// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/QtTestMain.h"

#include <gtest/gtest.h>

#include <cstring>

int RunQtTests(int& argc, char** argv,
               const std::function<std::unique_ptr<QApplication>(int&, char**)>& makeApplication) {
    ::testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    }
    std::unique_ptr<QApplication> application;
    if (!listing) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        application = makeApplication(argc, argv);
    }
    return RUN_ALL_TESTS();
}
