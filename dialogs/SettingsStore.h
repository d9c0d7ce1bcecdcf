// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint32_t kDefaultUndoSteps = 9;
inline constexpr std::uint32_t kFewestUndoSteps = 1;
inline constexpr std::uint32_t kMostUndoSteps = 99;

// The three per-user settings of the game. They live in
// $XDG_CONFIG_HOME/Melvoria/settings.json (~/.config when the variable is unset, empty or
// not an absolute path; nowhere at all when there is no home folder either),
// in the object "Software\Melvoria": "stnDirectory" a string, "stnPlaySounds" and
// "stnShowHints" 32-bit unsigned integers.
//
// The two flags are bytes, not bools: a flag is on when its byte is not 0, and a stored
// number keeps only its lowest byte (256 reads as off, 2 as on and is written back as 2).
// Test them as truth values (`if (settings.PlaySounds)`), never against `true`.
struct TSettings {
    std::uint8_t PlaySounds = 1;
    std::uint8_t ShowHints = 1;
    // The folder offered first by the Open and Save dialogs; never empty after LoadSettings.
    std::string LastDirectory;
    // The game fills the screen ("stnFullScreen", read on its own: a file without it, or with
    // anything but a 32-bit unsigned number there, reads as off). Written only once it was on,
    // so a file that never had it keeps exactly its three values.
    std::uint8_t FullScreen = 0;
    // The screen's size in logical pixels when the game last filled it ("stnScreenWidth" and
    // "stnScreenHeight", read on their own: both must be there, from 1 to 8192; otherwise
    // 0 × 0), so that a full-screen start builds for it before the screen is known. Written
    // only once known, so a file that never had them keeps its values.
    std::uint32_t FullScreenWidth = 0;
    std::uint32_t FullScreenHeight = 0;

    // The parents' settings (dialogs/ParentSettingsKeys.h names their keys). Flags hold 0 or 1.
    // A press picks a part up and a second press puts it down, instead of a drag.
    std::uint8_t ClickToCarry = 0;
    // A part's name is said at the press that picks it up.
    std::uint8_t SayNameAtPickUp = 0;
    // New, Open and Close ask "Keep this picture?" when a fruit changed since the last Save or Open.
    std::uint8_t AskBeforeLost = 0;
    // The ten scenes are kept in the state folder and opened at the next start.
    std::uint8_t KeepLastPicture = 0;
    // The toolbar's Print and Close buttons are left out, and their shortcuts do nothing.
    std::uint8_t HidePrintButton = 0;
    std::uint8_t HideCloseButton = 0;
    // How many steps each fruit's history can go back.
    std::uint32_t UndoSteps = kDefaultUndoSteps;
};

// Notes the size of the screen the game fills; true when it differs from the one noted.
bool RememberFullScreenSize(TSettings& settings, std::int32_t width, std::int32_t height);

// Sets the defaults, then reads "stnPlaySounds", "stnShowHints" and "stnDirectory" in this
// order, stopping at the first value that is missing or of the wrong type (a missing
// "stnDirectory" reads as empty). A missing, empty, damaged or unreadable file reads as a
// missing key; only a regular file of at most 1 MiB is read.
// An empty folder, or one where nothing exists any more, becomes the current directory.
// Never fails and never writes anything.
void LoadSettings(TSettings& settings);

// Writes all three values, replacing the file atomically (a damaged file is replaced whole;
// other keys of a readable file are kept). The file written is never longer than the 1 MiB a
// read takes: one that would be is written compactly, and failing that not at all, as a failed
// write. A failed write leaves the old file as it was, and
// a file that is there but cannot be read is never replaced. Failures are silent: false says
// the file was not written, for a caller that tells the user.
bool SaveSettings(const TSettings& settings);

// The settings file's full path as LoadSettings and SaveSettings use it now; empty when
// there is nowhere to keep settings.
std::string SettingsFilePath();
