// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"

#include <cstdint>

// Puts fruit 1..10 on stage: its picture replaces the fruit picture in place, the stage
// layer showing it moves to the fruit's place, and the fruit's own scene becomes active.
// The background is not recomposed and nothing is invalidated: the callers do that.
void PlaceFruitOnStage(TGame& game, std::int32_t fruit);

// Draws the stage's fixed decorations (every stage layer between the backdrop and the fruit)
// into the backdrop picture once, and takes their layers off the stage. The stage, and so the
// background and every export, looks exactly as before; the decorations' own pictures are
// emptied, as nothing shows them any more. Does nothing unless every decoration lies inside
// the backdrop, is drawn by copy or colour key, and stands behind the fruit. Returns whether
// it drew them in.
bool FlattenStageDecorations(TGame& game);
