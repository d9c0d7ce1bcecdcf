// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"

class TMainForm;

// The commands that write and read files and print, run from the toolbar and the shortcuts.
void SaveCommand(TGame& game, TMainForm& form);
void OpenCommand(TGame& game, TMainForm& form);
void PrintCommand(TGame& game, TMainForm& form);
