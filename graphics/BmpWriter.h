// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"

#include <string>

// Writes the picture as an uncompressed 24-bit bitmap file (pixel data at offset 64).
// The file appears only when every byte was written: a failed save leaves an existing
// file untouched. Failures show "Can't create the file" or "Can't write to file".
// Returns whether the file was written.
bool SavePicterToBmp(const TRGBPicter& picture, const std::string& fileName);
