// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pointer/Geometry.h"

#include <optional>

// What the commands need from the main window: its picture refreshed, the pointer's press
// ended before a keyboard command, and the dialogs, files, printing and help that only the
// window can show.
// What a command is about to throw away: the fruit on stage (New) or all ten (Open, Close).
enum class TPictureLoss { FruitOnStage, AllFruits };

class TCommandHost {
public:
    virtual ~TCommandHost() = default;
    // The picture must be recomposed; the area (the whole window when there is none) is
    // invalidated without erasing.
    virtual void Invalidate(const std::optional<TRect>& area) = 0;
    // Recomposes and paints now, before returning, what was invalidated since the last paint.
    virtual void RepaintNow() = 0;
    // Ends a press or drag of the pointer as a release at its present place would.
    virtual void SettlePointer() = 0;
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
