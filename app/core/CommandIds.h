// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The commands a button or a shortcut can run; a fruit's number is its own command. A toolbar
// button's Kind in the layout table is the command it runs, so these numbers are button kinds
// as well.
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
    // F11 alone: full screen on and off.
    cmFullScreen = 24,
};

// The button kinds the layout loader remembers: the buttons that run Undo and Redo.
inline constexpr std::int32_t kUndoButtonKind = cmUndo;
inline constexpr std::int32_t kRedoButtonKind = cmRedo;
