// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/CommandIds.h"
#include "app/core/GameState.h"
#include "app/core/Shell.h"

// What the parents' settings change in a game that was just built: the Print and Close
// buttons left off the toolbar when hidden, and each fruit's history as deep as asked.
// At the defaults nothing changes.
void ApplyParentSettings(TGame& game);

// Takes the hidden buttons off the toolbar again, after the toolbar was built anew. Their
// places stay empty: nothing else moves.
void HideToolbarButtons(TGame& game);

// Whether a command may run: a hidden button's command does nothing, from its shortcut too.
bool CommandAvailable(const TGame& game, TCommandId command);

// With "say a part's name when it is picked up" on, names the part a press picked up (from
// the palette, or placed on the stage) at that press.
void SayNameAtPickUp(const TGame& game, TShell& shell, const TLayer& pressed, const TLayer* part);
