// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"

#include <cstdint>

// Puts fruit 1..10 on stage: its picture replaces the fruit picture in place, the stage
// layer showing it moves to the fruit's place, and the fruit's own scene becomes active.
// The background is not recomposed and nothing is invalidated: the callers do that.
void PlaceFruitOnStage(TGame& game, std::int32_t fruit);
