// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AfterFirstFrame.h"

#include "app/MainForm.h"
#include "app/core/FruitStage.h"

#include <malloc.h>

TAfterFirstFrame::TAfterFirstFrame(TMainForm& form) : form_(form) {
    connect(&form_, &TMainForm::FirstFramePainted, this, &TAfterFirstFrame::Run, Qt::QueuedConnection);
}

void TAfterFirstFrame::Run() {
    form_.Game().Pictures.ImageStore.LoadLaterImages();
    form_.PrepareGrabHand();
    FlattenStageDecorations(form_.Game());
    // The start's freed memory (the decorations' pictures, an early build thrown away for a
    // small screen, the inflated files) stays with the threads that allocated it unless
    // handed back.
    malloc_trim(0);
}
