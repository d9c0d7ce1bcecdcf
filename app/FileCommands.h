// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"
#include "app/core/Shell.h"

#include <QImage>

#include <cstdint>
#include <string>

class QFileDialog;
class QWidget;

// The filters of the two file dialogs, as "description|pattern|description|pattern...".
// The 1-based position of the chosen entry is the save dialog's file type.
inline constexpr const char* kSaveDialogFilter =
    "Save data - *.mvs|*.mvs|Save as picter - *.bmp|*.bmp|Save a fruit - *.bmp|*.bmp|Save as picture (PNG)|*.png";
inline constexpr const char* kOpenDialogFilter = "data - *.mvs|*.mvs";
inline constexpr const char* kSaveDialogFileName = "fruits";

enum TSaveFileType : std::int32_t { ftSceneFile = 1, ftWholePicture = 2, ftFruitOnly = 3, ftWholePicturePng = 4 };

// What the window keeps for its file commands for its lifetime: the Save and Open dialogs,
// made on first use so that they remember their filter and name between uses as a player
// expects, and the last picture sent to the printer.
struct TFileDialogs {
    explicit TFileDialogs(QWidget* owner) : Owner(owner) {}
    QWidget* Owner;
    // Children of Owner, destroyed with it.
    QFileDialog* SaveImageDlg = nullptr;
    QFileDialog* OpenImageDlg = nullptr;
    QImage Image1;
};

// The commands that write and read files and print, run from the toolbar and the shortcuts.
// Save returns the file type it wrote, 0 when the dialog was cancelled or the writing failed.
std::int32_t SaveCommand(TGame& game, TFileDialogs& dialogs);
void OpenCommand(TGame& game, TFileDialogs& dialogs, TShell& shell);
void PrintCommand(TGame& game, TFileDialogs& dialogs);

// Writes the chosen file type; failures are shown by the writers. Returns whether the
// file was written. A scene file written is the picture saved (TGame::SavedPicture).
bool SaveAs(TGame& game, const std::string& fileName, std::int32_t fileType);

// Replaces all ten scenes with the file's and clears their histories. A failure shown in a
// message box returns false and leaves the scenes as they were; damaged compressed data
// throws TDecompressionError. A file read is the picture saved (TGame::SavedPicture).
bool LoadSceneFile(TGame& game, const std::string& fileName);

// Opens a scene file given on the command line, as Open would after its dialog.
void OpenSceneFileAtStart(TGame& game, TShell& shell, const std::string& fileName);
