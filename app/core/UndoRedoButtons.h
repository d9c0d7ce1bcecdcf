// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"

// Brings the Undo and Redo buttons in line with the active scene's history: an available
// button shows its held-aside picture and is enabled, an unavailable one is disabled. Also
// ends a pending pointer snapshot.
void UpdateUndoRedoButtons(TGame& game);
