// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/FileCommands.h"
#include "app/FruitStage.h"
#include "app/StartUp.h"
#include "platform/MessageBox.h"

#include <charconv>
#include <cstdio>
#include <exception>

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;

// A screen on which the design area fits, so the pictures keep their full size.
constexpr std::int32_t kFullSizeScreenWidth = 4 * kDesignWidth;
constexpr std::int32_t kFullSizeScreenHeight = 4 * kDesignHeight;

std::optional<int> ParseFruit(const std::string& text) {
    int fruit = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, fruit);
    if (error != std::errc() || last != end || fruit < 1 || fruit > kFruitCount) {
        return std::nullopt;
    }
    return fruit;
}

TCommandLine Invalid(std::string error) {
    TCommandLine result;
    result.Mode = TCommandLine::TMode::Invalid;
    result.Error = std::move(error);
    return result;
}

} // namespace

bool NeedsNoWindow(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return false;
    }
    const std::string& first = arguments.front();
    return first == "--help" || first == "-h" || first == "--export-picture" || first == "--export-fruit";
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
        if (arguments.size() != 4) {
            return Invalid(first + " needs three arguments: FILE.mvs FRUIT OUT.bmp");
        }
        const std::optional<int> fruit = ParseFruit(arguments[2]);
        if (!fruit) {
            return Invalid("FRUIT must be a number from 1 to 10, not \"" + arguments[2] + "\"");
        }
        result.Mode = first == "--export-picture" ? TCommandLine::TMode::ExportPicture
                                                  : TCommandLine::TMode::ExportFruit;
        result.SceneFile = arguments[1];
        result.Fruit = *fruit;
        result.OutputFile = arguments[3];
        return result;
    }
    if (first.starts_with("-")) {
        return Invalid("unknown option " + first);
    }
    if (arguments.size() > 1) {
        return Invalid("only one scene file can be opened");
    }
    result.SceneFile = first;
    return result;
}

std::string CommandLineUsage() {
    return "Usage: pippavanta [FILE.mvs]\n"
           "       pippavanta --export-picture FILE.mvs FRUIT OUT.bmp\n"
           "       pippavanta --export-fruit FILE.mvs FRUIT OUT.bmp\n"
           "\n"
           "Without options the game starts, with FILE.mvs opened when one is given.\n"
           "\n"
           "  --export-picture  writes the whole stage of fruit FRUIT (1 to 10) of the scene\n"
           "                    file as a 24-bit bitmap, as \"Save as picter\" does\n"
           "  --export-fruit    writes that fruit alone with its parts, as \"Save a fruit\" does\n"
           "  --help            shows this text\n"
           "\n"
           "Fruits: 1 Lemon, 2 Cherry, 3 Apple, 4 Pumpkin, 5 Peach, 6 Pineapple, 7 Tomato,\n"
           "8 Orange, 9 Watermelon, 10 Pear.\n";
}

int RunExportMode(const TCommandLine& commandLine) {
    try {
        std::unique_ptr<TGame> game = StartGame(kFullSizeScreenWidth, kFullSizeScreenHeight);
        if (!LoadSceneFile(*game, commandLine.SceneFile)) {
            return kExitFailed;
        }
        PlaceFruitOnStage(*game, commandLine.Fruit);
        const std::int32_t fileType =
            commandLine.Mode == TCommandLine::TMode::ExportPicture ? ftWholePicture : ftFruitOnly;
        return SaveAs(*game, commandLine.OutputFile, fileType) ? kExitWritten : kExitFailed;
    } catch (const std::exception& error) {
        // A damaged scene file: the window's general error report shows the same text.
        platform::showError(error.what());
        return kExitFailed;
    }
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
        return RunExportMode(commandLine);
    case TCommandLine::TMode::Play:
        break;
    }
    return std::nullopt;
}
