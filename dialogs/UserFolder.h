// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The path of one of the game's files in its own folder below one of the user's folders as
// the desktop names it: $variable when it is an absolute path (a relative one is to be
// ignored), else underHome below $HOME. Empty when there is no home folder, so that nothing
// lands in the root folder or wherever the game happened to be started.
QString GameFileIn(const char* variable, const char* underHome, const char* fileName);
