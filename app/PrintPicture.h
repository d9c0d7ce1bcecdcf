// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"

#include <QImage>

class QPrinter;
class QWidget;

// Where the picture goes on the page: top-left corner of the printable area, proportions
// kept, as large as the page allows. Computed in single precision.
struct TPrintSize {
    int Width = 0;
    int Height = 0;
};
TPrintSize ComputePrintSize(int pictureWidth, int pictureHeight, int pageWidth, int pageHeight);

// The Print command: composes the stage, keeps it in lastPrinted (the picture stays there
// until the next print), shows the print dialog and prints on the chosen printer. A
// cancelled dialog prints nothing. The job is ended whatever happens while printing; an
// error raised there still reaches the caller.
void PrintPicture(TGame& game, QWidget* owner, QImage& lastPrinted);

// The same on a printer the caller set up (tests point it at a PDF file).
void PrintPicture(TGame& game, QWidget* owner, QImage& lastPrinted, QPrinter& printer);
