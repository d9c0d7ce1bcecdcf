// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line asks for.
struct TCommandLine {
    enum class TMode { Play, Help, ExportPicture, ExportFruit, Invalid };
    TMode Mode = TMode::Play;
    // Play: a scene file to open at start (may be empty). Export: the scene file to read.
    std::string SceneFile;
    int Fruit = 0;
    std::string OutputFile;
    // Why the arguments were refused (Invalid).
    std::string Error;
};

// Whether the arguments ask for a mode that needs no window (help or an export), so the
// program can run it before making an application object.
bool NeedsNoWindow(const std::vector<std::string>& arguments);

// Reads the arguments after the program name. Qt's own options (-platform ...) are taken
// out by the application object before this runs.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text `pippavanta --help` prints.
std::string CommandLineUsage();

// Runs a mode without a window: renders fruit Fruit of the scene file at full design size
// exactly as Save would and writes the bitmap. Messages go to standard error, as the window
// would show them. Returns the process's exit status: 0 when the bitmap was written.
int RunExportMode(const TCommandLine& commandLine);

// Runs the modes that need no window (help, a refused command line, the exports) and
// returns the exit status; nothing when the game is to start.
std::optional<int> RunWithoutWindow(const TCommandLine& commandLine);
