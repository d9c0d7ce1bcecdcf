// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// The help launcher. The help viewer lives in its own library, loaded by name on the first
// help request and never again, whether that load worked or not. When the library or its
// entry point is missing, every help request silently does nothing.

// The viewer library's file name. It is looked for beside the executable first, then by the
// system's normal library search.
extern std::string HelpLibraryName;

// The topic the Help command shows: the help file and the page inside it after "::". A help
// file named without a folder is the one installed beside the executable; only when there is
// none there is it looked for in the current directory.
inline constexpr const char* kHelpTopic = "fruits.chm::/contents.htm";

// Show the topic named by the file argument.
inline constexpr std::uint32_t HH_DISPLAY_TOPIC = 0;

// One attempt per run to load the viewer library and find its entry point.
void LoadHelpControl();

// Loads the viewer if that was not tried yet and passes the four arguments to it; returns
// the viewer's window (a QWidget*) or nullptr when there is no viewer or nothing was shown.
// caller is the window that asks (a QWidget*, may be nullptr).
void* HtmlHelp(void* caller, const char* file, std::uint32_t command, std::uint32_t data);

// Where a help file of this name is read from: programFolder/name when a file of that name is
// there, else the name as given (relative to the current directory). A name with a folder is
// returned as given.
std::string LocateHelpFile(const std::string& name, const std::string& programFolder);

// How many times a load was attempted in this run (0 or 1), for tests.
int HelpLoadAttempts();

// Forgets the load attempt and unloads the library, so a test can start again. The program
// never calls it.
void ResetHelpControlForTesting();
