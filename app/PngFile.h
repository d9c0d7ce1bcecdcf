// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"

#include <QImage>

#include <string>

// The picture's pixels as an 8-bit RGB image of its own (no alpha), independent of the
// picture's buffer.
QImage PicterToImage(const TRGBPicter& picture);

// Writes the image as a PNG file of 8-bit RGB samples. The file is encoded in memory and
// handed whole to the game's file writer, so a failed save leaves an existing file as it was;
// failures show "Can't create the file" or "Can't write to file". Returns whether the file
// was written.
bool SaveImageToPng(const QImage& image, const std::string& fileName);
