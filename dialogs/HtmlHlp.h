// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QLibrary;

// The help launcher. The help viewer lives in its own library, loaded by name on the first
// help request and never again, whether that load worked or not. When the library or its
// entry point is missing, every help request silently does nothing. A loaded library stays
// mapped for the rest of the run, also after its launcher is gone: a viewer window it made
// may still exist, and its code must too.

// The topic the Help command shows: the help file and the page inside it after "::". A help
// file named without a folder is the one installed beside the executable; only when there is
// none there is it looked for in the current directory.
inline constexpr const char* kHelpTopic = "fruits.chm::/contents.htm";

// Show the topic named by the file argument.
inline constexpr std::uint32_t HH_DISPLAY_TOPIC = 0;

class THelpLauncher {
public:
    // libraryName: the viewer library's file name. A bare name is looked for beside the
    // executable first, then by the system's normal library search.
    explicit THelpLauncher(std::string libraryName);
    ~THelpLauncher();
    THelpLauncher(const THelpLauncher&) = delete;
    THelpLauncher& operator=(const THelpLauncher&) = delete;

    // Loads the viewer if that was not tried yet and passes the four arguments to it; returns
    // the viewer's window (a QWidget*) or nullptr when there is no viewer or nothing was shown.
    // caller is the window that asks (a QWidget*, may be nullptr).
    void* Show(void* caller, const char* file, std::uint32_t command, std::uint32_t data);

    // Whether the one load attempt of this launcher was made.
    bool LoadAttempted() const { return loadAttempted_; }

private:
    // The viewer library's entry point: caller window, file and topic, command, data; returns
    // the viewer's window.
    using TEntryPoint = void* (*)(void* caller, const char* file, std::uint32_t command, std::uint32_t data);

    void load();

    std::string libraryName_;
    bool loadAttempted_ = false;
    std::unique_ptr<QLibrary> library_;
    TEntryPoint entryPoint_ = nullptr;
};

// The file name of the viewer library the game itself loads. Defined in a file of its own, so
// that a program linking the game can name a viewer built elsewhere by defining it itself.
std::string HelpViewerLibraryName();

// The game's one launcher, for the viewer named by HelpViewerLibraryName: Show on it.
void* HtmlHelp(void* caller, const char* file, std::uint32_t command, std::uint32_t data);

// Where a help file of this name is read from: programFolder/name when a file of that name is
// there, else the name as given (relative to the current directory). A name with a folder is
// returned as given.
std::string LocateHelpFile(const std::string& name, const std::string& programFolder);
