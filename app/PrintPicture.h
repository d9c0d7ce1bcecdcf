// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/PrintSize.h"
#include "app/core/GameState.h"

#include <QImage>

class QPrinter;
class QWidget;
class TPluginLibrary;

// The Print command: composes the stage, keeps it in lastPrinted (the picture stays there
// until the next print), shows the print dialog and prints on the chosen printer. A
// cancelled dialog prints nothing. The job is ended whatever happens while printing; an
// error raised there still reaches the caller. The dialog and the job live in the printing
// library, loaded on the first print.
void PrintPicture(TGame& game, QWidget* owner, QImage& lastPrinted);

// The same on a printer the caller set up (tests point it at a PDF file).
void PrintPicture(TGame& game, QWidget* owner, QImage& lastPrinted, QPrinter& printer);

// The library that holds the print dialog and the job.
TPluginLibrary& PrintLibrary();
