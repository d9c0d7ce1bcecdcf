// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the picture goes on the page: top-left corner of the printable area, proportions
// kept, as large as the page allows. Computed in single precision.
struct TPrintSize {
    int Width = 0;
    int Height = 0;
};
TPrintSize ComputePrintSize(int pictureWidth, int pictureHeight, int pageWidth, int pageHeight);
