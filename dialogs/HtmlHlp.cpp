// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HtmlHlp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <exception>
#include <memory>

std::string HelpLibraryName = "libpippa_helpviewer.so";

namespace {

// The viewer library's entry point: caller window, file and topic, command, data; returns
// the viewer's window.
using HelpEntryPoint = void* (*)(void* caller, const char* file, std::uint32_t command, std::uint32_t data);
constexpr const char* kEntryPointName = "HtmlHelpA";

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

} // namespace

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
    return entryPoint != nullptr ? entryPoint(caller, file, command, data) : nullptr;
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
