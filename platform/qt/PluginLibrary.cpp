// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/PluginLibrary.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string_view>

namespace {

// The folder of the running executable with links resolved, or empty when the system does
// not tell.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    const std::string_view whole(path, static_cast<std::size_t>(length));
    const std::size_t slash = whole.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(whole.substr(0, slash));
}

// Every symbol is bound at load time, so that work is done where the load runs and not at a
// first call on the main thread.
void* open(const std::string& fileName, const std::string& folder) {
    if (fileName.find('/') == std::string::npos && !folder.empty()) {
        const std::string besideProgram = folder + "/" + fileName;
        if (::access(besideProgram.c_str(), F_OK) == 0) {
            if (void* handle = ::dlopen(besideProgram.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                return handle;
            }
        }
    }
    return ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

TPluginLibrary::~TPluginLibrary() {
    waitForLoad();
}

void TPluginLibrary::waitForLoad() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

void TPluginLibrary::LoadInBackground() {
    if (started_) {
        return;
    }
    started_ = true;
    worker_ = std::thread([this, fileName = fileName_, folder = programFolder()] { handle_ = open(fileName, folder); });
}

void* TPluginLibrary::Resolve(const char* entryPoint) {
    if (!started_) {
        started_ = true;
        handle_ = open(fileName_, programFolder());
    }
    waitForLoad();
    return handle_ != nullptr ? ::dlsym(handle_, entryPoint) : nullptr;
}

void TPluginLibrary::ResetForTesting(std::string fileName) {
    waitForLoad();
    started_ = false;
    handle_ = nullptr;
    fileName_ = std::move(fileName);
}
