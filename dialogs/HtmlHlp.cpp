// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HtmlHlp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <sys/stat.h>

#include <exception>
#include <memory>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kEntryPointName = "HtmlHelpA";
constexpr std::string_view kTopicSeparator = "::";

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

THelpLauncher::THelpLauncher(std::string libraryName) : libraryName_(std::move(libraryName)) {}

// QLibrary's destructor leaves the library mapped, which is what a still open viewer needs.
THelpLauncher::~THelpLauncher() = default;

void THelpLauncher::load() {
    if (loadAttempted_) {
        return;
    }
    loadAttempted_ = true;
    // Help fails silently: nothing raised while loading may reach the player.
    try {
        library_ = loadLibrary(QString::fromStdString(libraryName_));
        if (library_) {
            entryPoint_ = reinterpret_cast<TEntryPoint>(library_->resolve(kEntryPointName));
        }
    } catch (const std::exception&) {
        library_.reset();
        entryPoint_ = nullptr;
    }
}

void* THelpLauncher::Show(void* caller, const char* file, std::uint32_t command, std::uint32_t data) {
    load();
    if (entryPoint_ == nullptr) {
        return nullptr;
    }
    const std::string topic = locatedTopic(file);
    return entryPoint_(caller, file == nullptr ? nullptr : topic.c_str(), command, data);
}

void* HtmlHelp(void* caller, const char* file, std::uint32_t command, std::uint32_t data) {
    static THelpLauncher launcher(HelpViewerLibraryName());
    return launcher.Show(caller, file, command, data);
}
