// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>

struct TSettings;

// The keys a parent sets in the settings window, kept in the same "Software\Melvoria" object
// as the game's own. Each is read on its own: a file without it, or with anything but a value
// in its range there, reads as its default. Each is written only once it differs from its
// default or the file already holds it, so a file that never had them keeps its values.
inline constexpr const char* kClickToCarryValue = "stnClickToCarry";
inline constexpr const char* kSayNameAtPickUpValue = "stnSayNameAtPickUp";
inline constexpr const char* kAskBeforeLostValue = "stnAskBeforeLost";
inline constexpr const char* kKeepLastPictureValue = "stnKeepLastPicture";
inline constexpr const char* kHidePrintButtonValue = "stnHidePrintButton";
inline constexpr const char* kHideCloseButtonValue = "stnHideCloseButton";
inline constexpr const char* kUndoStepsValue = "stnUndoSteps";

// Reads the parents' keys of the object into the settings; the others are left as they are.
void ReadParentKeys(const QJsonObject& key, TSettings& settings);
// Puts the parents' keys of the settings into the object, by the rule above.
void WriteParentKeys(QJsonObject& key, const TSettings& settings);
