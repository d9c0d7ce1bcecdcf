// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileCommands.h"

// TODO: saving, opening and printing are not built yet; the buttons do nothing until then.
void SaveCommand(TGame&, TMainForm&) {}
void OpenCommand(TGame&, TMainForm&) {}
void PrintCommand(TGame&, TMainForm&) {}
