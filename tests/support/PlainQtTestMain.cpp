// SPDX-License-Identifier: GPL-3.0-or-later
// The GoogleTest main of the window and dialog tests: a plain QApplication.
#include "tests/support/QtTestMain.h"

int main(int argc, char** argv) {
    return RunQtTests(argc, argv,
                      [](int& count, char** arguments) { return std::make_unique<QApplication>(count, arguments); });
}
