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

// The topic the Help command shows: the help file, relative to the current directory (or,
// when it is not there, beside the executable), and the page inside it after "::".
inline constexpr const char* kHelpTopic = "fruits.chm::/contents.htm";

// Show the topic named by the file argument.
inline constexpr std::uint32_t HH_DISPLAY_TOPIC = 0;

// One attempt per run to load the viewer library and find its entry point.
void LoadHelpControl();

// Loads the viewer if that was not tried yet and passes the four arguments to it; returns
// the viewer's window (a QWidget*) or nullptr when there is no viewer or nothing was shown.
// caller is the window that asks (a QWidget*, may be nullptr).
void* HtmlHelp(void* caller, const char* file, std::uint32_t command, std::uint32_t data);

// How many times a load was attempted in this run (0 or 1), for tests.
int HelpLoadAttempts();

// Forgets the load attempt and unloads the library, so a test can start again. The program
// never calls it.
void ResetHelpControlForTesting();
