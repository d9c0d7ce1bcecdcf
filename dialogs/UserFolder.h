// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder the game keeps its files in below each of the user's folders.
inline constexpr const char* kVendorFolder = "Melvoria";

// One of the user's folders as the desktop names it: $variable when it is an absolute path (a
// relative one is to be ignored), else underHome below $HOME; empty when there is no home
// folder, so that nothing lands in the root folder or wherever the game happened to be started.
QString UserFolder(const char* variable, const char* underHome);
