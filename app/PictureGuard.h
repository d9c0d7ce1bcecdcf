// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"
#include "app/core/Shell.h"

#include <functional>

class QWidget;

// "Ask before the picture is lost": before New, Open or Close throw away a picture that
// changed since it was last saved or opened, the parent is asked "Keep this picture?" with
// Save, Don't save and Cancel. The question is the desktop's own message box, not a painted
// dialog: it is meant for the grown-up, who reads it, and it is read out by screen readers,
// answers Esc and Enter, and follows the desktop's fonts like the Save dialog it leads to.
//
// Returns whether the action may go on: at once when the setting is off or nothing would be
// lost; after Don't save; after Save when save() reports that a file was written. Cancel,
// closing the question, and a Save that was cancelled or failed stop the action.
// New loses only the fruit on stage, and only the parts it shows.
bool MayLosePicture(const TGame& game, TPictureLoss loss, QWidget* parent, const std::function<bool()>& save);

// The question's text.
inline constexpr const char* kKeepPictureQuestion = "Keep this picture?";
