// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/PictureExport.h"

#include <optional>
#include <string>
#include <vector>

// What the command line asks for. File names are kept as the bytes the system gave, so a
// name in any encoding opens the file it names.
struct TCommandLine {
    enum class TMode { Play, Help, ExportPicture, ExportFruit, Thumbnail, Settings, Invalid };
    TMode Mode = TMode::Play;
    // Play: a scene file to open at start (may be empty). Export, thumbnail: the scene file to read.
    std::string SceneFile;
    // Play: start full screen, whatever the settings remember.
    bool FullScreen = false;
    // Play: turn click to carry on, and keep it on in the settings.
    bool ClickToCarry = false;
    int Fruit = 0;
    std::string OutputFile;
    // Exports: PNG for an output name ending in ".png" in any case, a bitmap for any other.
    TPictureFormat Format = TPictureFormat::Bmp;
    // Thumbnail: the largest width and height of the picture written.
    int ThumbnailSize = 0;
    // Why the arguments were refused (Invalid).
    std::string Error;
};

// The arguments without the window toolkit's own options (-platform NAME, -display NAME,
// -reverse...), which the application object takes out itself once it exists. Parsing what
// is left lets a bad command line be refused before anything needs a display.
std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments);

// Reads the arguments after the program name, without the toolkit's options.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text `pippavanta --help` prints.
std::string CommandLineUsage();

// Runs the modes that need no window (help, a refused command line, the exports, the
// thumbnail) and returns the process's exit status; nothing when the game is to start.
// Messages go to standard error, as the window would show them. An export or thumbnail
// renders the scene file at full design size, exactly as Save would, and writes nothing when
// the scene file cannot be read or the output file is the scene file itself.
std::optional<int> RunWithoutWindow(const TCommandLine& commandLine);
