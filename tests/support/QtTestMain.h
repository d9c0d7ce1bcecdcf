// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <functional>
#include <memory>

// Runs the GoogleTest tests of a program that needs an application object. Test discovery
// runs the binary without a display, so the application is made (by makeApplication, on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise) only when tests run.
int RunQtTests(int& argc, char** argv,
               const std::function<std::unique_ptr<QApplication>(int&, char**)>& makeApplication);
