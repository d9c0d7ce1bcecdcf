// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"
#include "graphics/RowBands.h"
#include "graphics/VectorPath.h"

#include <cstdint>

// The fixed sharpening 5×5 filter applied to every composed picture before it leaves the
// program; the two outermost rows and columns stay as they are.
void Convolve5x5(TRGBPicter& picture);
// The same with the rows split into this many bands, filtered side by side on the row-band
// threads; the result is the same for any number of bands.
void Convolve5x5InBands(TRGBPicter& picture, std::int32_t bands);
// The same filter as a plain per-pixel loop: the reference the fast version must equal.
void Convolve5x5Reference(TRGBPicter& picture);

// Convolve5x5 on the given path; false (and the picture untouched) when this build or
// this processor lacks it.
bool Convolve5x5Using(TRGBPicter& picture, TVectorPath path);

// The 5 × 5 filter of Convolve5x5 a band of rows at a time, for work that draws and filters
// each band on its own thread in one go.

// The rows of a band the filter changes: those at least two rows from the picture's top and
// bottom edges; none where Convolve5x5 leaves the whole picture as it is.
TRowBand Convolve5x5FilteredRows(const TRGBPicter& picture, TRowBand rows);

// Filters the band's rows Convolve5x5FilteredRows names, in place, as Convolve5x5 filters
// them in the whole picture; the two rows just above them and the two just below, as they
// were before any filtering, are read from above and below (two rows of width × 3 bytes each).
void Convolve5x5Rows(TRGBPicter& picture, TRowBand rows, const std::uint8_t* above, const std::uint8_t* below);
