// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layers/Layer.h"
#include "pointer/PointerHost.h"

#include <optional>

// What a command is about to throw away: the fruit on stage (New) or all ten (Open, Close).
enum class TPictureLoss { FruitOnStage, AllFruits };

// What only the toolkit can do for the game: the window's picture, pointer shape, timer and
// place (the pointer tracker's needs, TPointerHost), the hint balloon and the spoken name, and
// the dialogs, files, printing, help and clipboard the commands open. The main window is the
// one shell; the game itself decides everything else.
class TShell : public TPointerHost {
public:
    // Recomposes and paints now, before returning, what was invalidated since the last paint.
    virtual void RepaintNow() = 0;
    // Names the layer in writing and aloud, as the settings allow.
    virtual void ShowLayerFeedback(const TLayer& layer) = 0;
    virtual void ReleaseHintBalloon() = 0;
    // Says the palette item's name at once, whatever the settings; a window that has no voice
    // says nothing.
    virtual void SayName(const TLayer& /*item*/) {}

    virtual void CloseWindow() = 0;
    virtual void SaveToFile() = 0;
    virtual void OpenFromFile() = 0;
    virtual void PrintPicture() = 0;
    virtual void ShowOptions() = 0;
    virtual void ShowHelp() = 0;
    virtual void ShowAbout() = 0;
    // Puts the whole picture, as the export makes it, on the clipboard.
    virtual void CopyPicture() = 0;
    // Puts the game on the whole screen, or back into its own window.
    virtual void ToggleFullScreen() = 0;
    // Whether the command may go on and throw that picture away; a window may ask first.
    virtual bool MayLosePicture(TPictureLoss /*loss*/) { return true; }
};
