// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/FileCommands.h"
#include "app/PngFile.h"
#include "app/core/FruitStage.h"
#include "app/core/StartUp.h"
#include "platform/MessageBox.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;

// A screen on which the design area fits, so the pictures keep their full size.
constexpr std::int32_t kFullSizeScreenWidth = 4 * kDesignWidth;
constexpr std::int32_t kFullSizeScreenHeight = 4 * kDesignHeight;

constexpr std::string_view kPngSuffix = ".png";
constexpr std::string_view kFullScreenOption = "--fullscreen";
constexpr std::string_view kSettingsOption = "--settings";
constexpr std::string_view kClickToCarryOption = "--click-to-carry";

// The options the toolkit and its X11 platform take out of the command line, without their
// leading dash; each may also be written with two dashes. Those that take a value take the
// next argument, or a value after "=".
constexpr std::array kToolkitOptionsWithValue = {
    std::string_view("platform"),        std::string_view("platformpluginpath"),
    std::string_view("platformtheme"),   std::string_view("plugin"),
    std::string_view("qwindowgeometry"), std::string_view("qwindowicon"),
    std::string_view("qwindowtitle"),    std::string_view("session"),
    std::string_view("style"),           std::string_view("stylesheet"),
    std::string_view("qmljsdebugger"),   std::string_view("display"),
    std::string_view("geometry"),        std::string_view("name"),
    std::string_view("title"),           std::string_view("visual"),
};
constexpr std::array kToolkitFlags = {
    std::string_view("reverse"), std::string_view("widgetcount"), std::string_view("nograb"),
    std::string_view("dograb"),  std::string_view("testability"),
};

template <std::size_t N> bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::optional<int> ParseNumber(const std::string& text) {
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || last != end) {
        return std::nullopt;
    }
    return number;
}

std::optional<int> ParseFruit(const std::string& text) {
    const std::optional<int> fruit = ParseNumber(text);
    if (!fruit || *fruit < 1 || *fruit > kFruitCount) {
        return std::nullopt;
    }
    return fruit;
}

TPictureFormat FormatOfName(const std::string& fileName) {
    if (fileName.size() < kPngSuffix.size()) {
        return TPictureFormat::Bmp;
    }
    const std::string_view suffix = std::string_view(fileName).substr(fileName.size() - kPngSuffix.size());
    const bool png = std::equal(suffix.begin(), suffix.end(), kPngSuffix.begin(),
                                [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return png ? TPictureFormat::Png : TPictureFormat::Bmp;
}

TCommandLine Invalid(std::string error) {
    TCommandLine result;
    result.Mode = TCommandLine::TMode::Invalid;
    result.Error = std::move(error);
    return result;
}

TCommandLine ParseExport(const std::vector<std::string>& arguments) {
    const std::string& option = arguments.front();
    if (arguments.size() != 4) {
        return Invalid(option + " needs three arguments: FILE.mvs FRUIT OUT.bmp (or OUT.png)");
    }
    const std::optional<int> fruit = ParseFruit(arguments[2]);
    if (!fruit) {
        return Invalid("FRUIT must be a number from 1 to 10, not \"" + arguments[2] + "\"");
    }
    TCommandLine result;
    result.Mode = option == "--export-picture" ? TCommandLine::TMode::ExportPicture : TCommandLine::TMode::ExportFruit;
    result.SceneFile = arguments[1];
    result.Fruit = *fruit;
    result.OutputFile = arguments[3];
    result.Format = FormatOfName(result.OutputFile);
    return result;
}

TCommandLine ParseThumbnail(const std::vector<std::string>& arguments) {
    if (arguments.size() != 4) {
        return Invalid("--thumbnail needs three arguments: FILE.mvs OUT.png SIZE");
    }
    const std::optional<int> size = ParseNumber(arguments[3]);
    if (!size || *size < 1) {
        return Invalid("SIZE must be a number of pixels from 1 up, not \"" + arguments[3] + "\"");
    }
    TCommandLine result;
    result.Mode = TCommandLine::TMode::Thumbnail;
    result.SceneFile = arguments[1];
    result.OutputFile = arguments[2];
    result.Format = TPictureFormat::Png;
    result.ThumbnailSize = *size;
    return result;
}

// Whether both names lead to one file (the same device and inode, however reached).
bool SameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The fruit a thumbnail shows: the first one with parts on it, the start fruit when none has.
std::int32_t ThumbnailFruit(const TGame& game) {
    for (std::int32_t fruit = 1; fruit <= kFruitCount; ++fruit) {
        if (game.Scene.Scene(fruit).Front != nullptr) {
            return fruit;
        }
    }
    return kStartFruit;
}

bool WriteThumbnail(TGame& game, const TCommandLine& commandLine) {
    PlaceFruitOnStage(game, ThumbnailFruit(game));
    QImage picture = WholePictureImage(game);
    if (picture.isNull()) {
        return false;
    }
    const int size = commandLine.ThumbnailSize;
    // Fitted into the square, never enlarged: a bigger picture would only be blurred.
    if (picture.width() > size || picture.height() > size) {
        picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return SaveImageToPng(picture, commandLine.OutputFile);
}

int RunFileMode(const TCommandLine& commandLine) {
    if (SameFile(commandLine.SceneFile, commandLine.OutputFile)) {
        std::fprintf(stderr, "pippavanta: the output file %s is the scene file itself; nothing was written\n",
                     commandLine.OutputFile.c_str());
        return kExitBadArguments;
    }
    try {
        std::unique_ptr<TGame> game = StartGame(kFullSizeScreenWidth, kFullSizeScreenHeight);
        if (!LoadSceneFile(*game, commandLine.SceneFile)) {
            return kExitFailed;
        }
        bool written = false;
        if (commandLine.Mode == TCommandLine::TMode::Thumbnail) {
            written = WriteThumbnail(*game, commandLine);
        } else {
            PlaceFruitOnStage(*game, commandLine.Fruit);
            written = commandLine.Mode == TCommandLine::TMode::ExportPicture
                          ? ExportPicture(*game, commandLine.OutputFile, commandLine.Format)
                          : ExportFruit(*game, commandLine.OutputFile, commandLine.Format);
        }
        return written ? kExitWritten : kExitFailed;
    } catch (const std::exception& error) {
        // A damaged scene file: the window's general error report shows the same text.
        platform::showError(error.what());
        return kExitFailed;
    }
}

} // namespace

std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        if (name.size() < 2 || name[0] != '-') {
            result.push_back(arguments[i]);
            continue;
        }
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        if (Contains(kToolkitFlags, name)) {
            continue;
        }
        if (Contains(kToolkitOptionsWithValue, name.substr(0, equals))) {
            if (equals == std::string_view::npos) {
                ++i;
            }
            continue;
        }
        result.push_back(arguments[i]);
    }
    return result;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine result;
    if (arguments.empty()) {
        return result;
    }
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h") {
        result.Mode = TCommandLine::TMode::Help;
        return result;
    }
    if (first == "--export-picture" || first == "--export-fruit") {
        return ParseExport(arguments);
    }
    if (first == "--thumbnail") {
        return ParseThumbnail(arguments);
    }
    if (first == kSettingsOption) {
        if (arguments.size() != 1) {
            return Invalid("--settings takes no arguments");
        }
        result.Mode = TCommandLine::TMode::Settings;
        return result;
    }
    // The game's own option may stand before or after the scene file; the rest is read as
    // without it.
    std::vector<std::string> rest;
    for (const std::string& argument : arguments) {
        if (argument == kFullScreenOption) {
            result.FullScreen = true;
        } else if (argument == kClickToCarryOption) {
            result.ClickToCarry = true;
        } else {
            rest.push_back(argument);
        }
    }
    if (rest.empty()) {
        return result;
    }
    if (rest.front().starts_with("-")) {
        return Invalid("unknown option " + rest.front());
    }
    if (rest.size() > 1) {
        return Invalid("only one scene file can be opened");
    }
    result.SceneFile = rest.front();
    return result;
}

std::string CommandLineUsage() {
    return "Usage: pippavanta [--fullscreen] [--click-to-carry] [FILE.mvs]\n"
           "       pippavanta --export-picture FILE.mvs FRUIT OUT.bmp|OUT.png\n"
           "       pippavanta --export-fruit FILE.mvs FRUIT OUT.bmp|OUT.png\n"
           "       pippavanta --thumbnail FILE.mvs OUT.png SIZE\n"
           "       pippavanta --settings\n"
           "\n"
           "Without options the game starts, with FILE.mvs opened when one is given.\n"
           "With --fullscreen it fills the screen; F11 in the game switches between the\n"
           "full screen and the window (Esc leaves the full screen), and the game\n"
           "remembers the choice.\n"
           "With --click-to-carry a click picks a part up and the next click puts it down,\n"
           "without holding the button in between; the game remembers it from then on.\n"
           "In the game, Ctrl+C copies the picture on the stage, to paste elsewhere.\n"
           "\n"
           "  --export-picture  writes the whole stage of fruit FRUIT (1 to 10) of the scene\n"
           "                    file as a 24-bit bitmap, as \"Save as picter\" does, or as a\n"
           "                    PNG picture when OUT ends in .png\n"
           "  --export-fruit    writes that fruit alone with its parts, as \"Save a fruit\" does\n"
           "                    (a PNG picture when OUT ends in .png)\n"
           "  --thumbnail       writes a PNG preview of the scene file, at most SIZE pixels\n"
           "                    wide and high: the stage of the first fruit that has parts\n"
           "                    (the apple when none has), for file managers\n"
           "  --help            shows this text\n"
           "\n"
           "None of these opens a window or needs a display. The output file must not be\n"
           "the scene file itself.\n"
           "\n"
           "  --settings        opens the settings window for parents (sounds, hints, full\n"
           "                    screen, asking before a picture is lost, keeping the last\n"
           "                    picture, hiding Print and Close, undo steps); a game that is\n"
           "                    running takes them when it next starts\n"
           "\n"
           "Fruits: 1 Lemon, 2 Cherry, 3 Apple, 4 Pumpkin, 5 Peach, 6 Pineapple, 7 Tomato,\n"
           "8 Orange, 9 Watermelon, 10 Pear.\n";
}

std::optional<int> RunWithoutWindow(const TCommandLine& commandLine) {
    switch (commandLine.Mode) {
    case TCommandLine::TMode::Help:
        std::fputs(CommandLineUsage().c_str(), stdout);
        return kExitWritten;
    case TCommandLine::TMode::Invalid:
        std::fprintf(stderr, "pippavanta: %s\n\n%s", commandLine.Error.c_str(), CommandLineUsage().c_str());
        return kExitBadArguments;
    case TCommandLine::TMode::ExportPicture:
    case TCommandLine::TMode::ExportFruit:
    case TCommandLine::TMode::Thumbnail:
        return RunFileMode(commandLine);
    case TCommandLine::TMode::Play:
    case TCommandLine::TMode::Settings:
        break;
    }
    return std::nullopt;
}
