// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"
#include "graphics/DeviceBitmap.h"

#include <QImage>

#include <optional>
#include <string>

// The child's picture leaving the program: the stage only (backdrop, fruit, placed parts),
// at the size of the backdrop in the image store, always finished with the 5×5 filter.
// The whole picture shows white outside the window's shape, as the window does on screen.

enum class TPictureFormat { Bmp, Png };

// Writes the whole stage as a bitmap or PNG file. Returns whether the file was written;
// failures are shown by the file writers.
bool ExportPicture(TGame& game, const std::string& fileName, TPictureFormat format = TPictureFormat::Bmp);

// Writes the fruit alone on white, where it stands on the stage, with its placed parts.
bool ExportFruit(TGame& game, const std::string& fileName, TPictureFormat format = TPictureFormat::Bmp);

// The stage composed for the printer; nothing when the picture cannot be made.
std::optional<TDeviceBitmap> ComposePrintBitmap(TGame& game);

// The whole stage as the export writes it; a null image when the picture cannot be made.
QImage WholePictureImage(TGame& game);

// Puts the whole stage on the clipboard as an image, to paste into a mail or a letter.
void CopyPictureToClipboard(TGame& game);
