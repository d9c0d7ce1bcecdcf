// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HtmlHlp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <sys/stat.h>

#include <exception>
#include <memory>
#include <string_view>

std::string HelpLibraryName = "libpippa_helpviewer.so";

namespace {

// The viewer library's entry point: caller window, file and topic, command, data; returns
// the viewer's window.
using HelpEntryPoint = void* (*)(void* caller, const char* file, std::uint32_t command, std::uint32_t data);
constexpr const char* kEntryPointName = "HtmlHelpA";
constexpr std::string_view kTopicSeparator = "::";

struct HelpControl {
    bool loadAttempted = false;
    int attempts = 0;
    std::unique_ptr<QLibrary> library;
    HelpEntryPoint entryPoint = nullptr;
};

HelpControl& control() {
    static HelpControl state;
    return state;
}

// A bare name is looked for beside the executable first, then by the system loader's search.
std::unique_ptr<QLibrary> loadLibrary(const QString& name) {
    if (!name.contains(QLatin1Char('/')) && QCoreApplication::instance() != nullptr) {
        const QString besideProgram = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
        if (QFileInfo::exists(besideProgram)) {
            auto library = std::make_unique<QLibrary>(besideProgram);
            if (library->load()) {
                return library;
            }
        }
    }
    auto library = std::make_unique<QLibrary>(name);
    return library->load() ? std::move(library) : nullptr;
}

// The topic with its help file named where it is read from.
std::string locatedTopic(const char* topic) {
    if (topic == nullptr || QCoreApplication::instance() == nullptr) {
        return topic == nullptr ? std::string() : std::string(topic);
    }
    const std::string whole(topic);
    const std::size_t separator = whole.find(kTopicSeparator);
    const std::string file = whole.substr(0, separator);
    const std::string rest = separator == std::string::npos ? std::string() : whole.substr(separator);
    return LocateHelpFile(file, QCoreApplication::applicationDirPath().toStdString()) + rest;
}

} // namespace

std::string LocateHelpFile(const std::string& name, const std::string& programFolder) {
    if (name.empty() || name.find('/') != std::string::npos || programFolder.empty()) {
        return name;
    }
    const std::string besideProgram = programFolder + "/" + name;
    struct stat info {};
    return ::stat(besideProgram.c_str(), &info) == 0 ? besideProgram : name;
}

void LoadHelpControl() {
    HelpControl& state = control();
    if (state.loadAttempted) {
        return;
    }
    state.loadAttempted = true;
    ++state.attempts;
    // Help fails silently: nothing raised while loading may reach the player.
    try {
        state.library = loadLibrary(QString::fromStdString(HelpLibraryName));
        if (state.library) {
            state.entryPoint = reinterpret_cast<HelpEntryPoint>(state.library->resolve(kEntryPointName));
        }
    } catch (const std::exception&) {
        state.library.reset();
        state.entryPoint = nullptr;
    }
}

void* HtmlHelp(void* caller, const char* file, std::uint32_t command, std::uint32_t data) {
    LoadHelpControl();
    const HelpEntryPoint entryPoint = control().entryPoint;
    if (entryPoint == nullptr) {
        return nullptr;
    }
    const std::string topic = locatedTopic(file);
    return entryPoint(caller, file == nullptr ? nullptr : topic.c_str(), command, data);
}

int HelpLoadAttempts() {
    return control().attempts;
}

void ResetHelpControlForTesting() {
    HelpControl& state = control();
    state.loadAttempted = false;
    state.attempts = 0;
    state.entryPoint = nullptr;
    // The library stays mapped: a viewer window it made may still exist, and its code must too.
    state.library.reset();
}
