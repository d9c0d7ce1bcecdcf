// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"

#include <Qt>

#include <string>

class TMainForm;

// The commands a button or a shortcut can run; a fruit's number is its own command.
enum TCommandId : std::int32_t {
    cmClose = 11,
    cmNew = 12,
    cmSave = 14,
    cmPrint = 15,
    cmUndo = 17,
    cmRedo = 18,
    cmOpen = 19,
    cmOptions = 20,
    cmHelp = 21,
    cmAbout = 22,
    // Ctrl+C alone: no button carries it.
    cmCopy = 23,
};

// Runs a command and returns when it is finished, modal dialogs included. The fruit
// commands 1 to 10 need their button layer; the others ignore it. Unknown numbers do nothing.
void RunCommand(TMainForm& form, std::int32_t command, TLayer* layer);

// Puts the fruit of the button's Kind on stage with its own parts and history, after
// flashing the button's hover look.
void SwitchFruit(TMainForm& form, TLayer& button);

// The keyboard shortcuts: F1 with any modifiers; C, N, O, P, S, Y, Z with Ctrl alone, Y and Z
// only when there is a step to take.
void HandleShortcut(TMainForm& form, int key, Qt::KeyboardModifiers modifiers);

// The file name up to and including its last "\" or ":"; empty when it holds neither.
std::string FolderOfFile(const std::string& fileName);
