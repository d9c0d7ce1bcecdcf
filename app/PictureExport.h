// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"
#include "graphics/DeviceBitmap.h"

#include <optional>
#include <string>

// The child's picture leaving the program: the stage only (backdrop, fruit, placed parts),
// at the size of the backdrop in the image store, always finished with the 5×5 filter.

// Writes the whole stage as a bitmap file. Returns whether the file was written; failures
// are shown by the bitmap writer.
bool ExportPicture(TGame& game, const std::string& fileName);

// Writes the fruit alone on white, where it stands on the stage, with its placed parts.
bool ExportFruit(TGame& game, const std::string& fileName);

// The stage composed for the printer; nothing when the picture cannot be made.
std::optional<TDeviceBitmap> ComposePrintBitmap(TGame& game);
