// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/CommandIds.h"
#include "app/core/GameState.h"
#include "app/core/Shell.h"

#include <cstdint>
#include <string>

class TPointerTracker;

// Runs a command and returns when it is finished, modal dialogs included. The fruit
// commands 1 to 10 need their button layer; the others ignore it. Unknown numbers do nothing.
void RunCommand(TGame& game, TShell& shell, std::int32_t command, TLayer* layer);

// Puts the fruit of the button's Kind on stage with its own parts and history, after
// flashing the button's hover look.
void SwitchFruit(TGame& game, TShell& shell, TLayer& button);

// Keys by their physical key, as virtual key codes: the letters are their upper-case
// character codes.
inline constexpr std::int32_t vkEscape = 27;
inline constexpr std::int32_t vkF1 = 112;
inline constexpr std::int32_t vkF11 = 122;
enum TKeyModifier : std::uint32_t { kmShift = 1, kmCtrl = 2, kmAlt = 4 };

// The keyboard shortcuts: F1 and F11 with any modifiers; C, N, O, P, S, Y, Z with Ctrl alone, Y and Z
// only when there is a step to take; Esc, with any modifiers, only in full screen, which it leaves.
// A key that names a command first settles the pointer, so the command finds no part hanging
// from it.
void FormKeyDown(TGame& game, TShell& shell, TPointerTracker& pointer, std::int32_t virtualKey,
                 std::uint32_t modifiers);

// The file name up to and including its last "/", "\" or ":"; empty when it holds none of them.
std::string FolderOfFile(const std::string& fileName);
