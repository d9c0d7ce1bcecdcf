// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"

// Builds every picture and the fixed layer lists again at another store scale (another
// screen density or zoom), and carries the ten scenes and their undo histories over: each
// part keeps its design position, converted through design coordinates the way the scene
// file converts them, so a part lands where saving and opening the scene would put it.
// The pointer must hold no layer (settled) when this runs; the fruit on stage stays.
void RebuildAtScale(TGame& game, double scale);
