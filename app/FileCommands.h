// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"

#include <cstdint>
#include <string>

class TMainForm;

// The filters of the two file dialogs, as "description|pattern|description|pattern...".
// The 1-based position of the chosen entry is the save dialog's file type.
inline constexpr const char* kSaveDialogFilter =
    "Save data - *.mvs|*.mvs|Save as picter - *.bmp|*.bmp|Save a fruit - *.bmp|*.bmp|Save as picture (PNG)|*.png";
inline constexpr const char* kOpenDialogFilter = "data - *.mvs|*.mvs";
inline constexpr const char* kSaveDialogFileName = "fruits";

enum TSaveFileType : std::int32_t { ftSceneFile = 1, ftWholePicture = 2, ftFruitOnly = 3, ftWholePicturePng = 4 };

// The commands that write and read files and print, run from the toolbar and the shortcuts.
void SaveCommand(TGame& game, TMainForm& form);
void OpenCommand(TGame& game, TMainForm& form);
void PrintCommand(TGame& game, TMainForm& form);

// Writes the chosen file type; failures are shown by the writers. Returns whether the
// file was written.
bool SaveAs(TGame& game, const std::string& fileName, std::int32_t fileType);

// Replaces all ten scenes with the file's and clears their histories. A failure shown in a
// message box returns false and leaves the scenes as they were; damaged compressed data
// throws TDecompressionError.
bool LoadSceneFile(TGame& game, const std::string& fileName);

// Opens a scene file given on the command line, as Open would after its dialog.
void OpenSceneFileAtStart(TGame& game, TMainForm& form, const std::string& fileName);
