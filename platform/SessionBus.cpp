// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kLauncherName = "dbus-launch";
// An address the message bus library knows and never connects to.
constexpr const char* kNoBus = "disabled:";

bool isSocket(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool isProgram(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool launcherOnPath() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    std::string_view folders(path);
    while (true) {
        const std::size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        // An empty entry is the current folder.
        const std::string base = folder.empty() ? std::string(".") : std::string(folder);
        if (isProgram(base + "/" + std::string(kLauncherName))) {
            return true;
        }
        if (end == std::string_view::npos) {
            return false;
        }
        folders.remove_prefix(end + 1);
    }
}

} // namespace

void NameAnUnreachableSessionBus(const std::string& launcherPath) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
        return;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        if (isSocket(std::string(runtime) + "/bus")) {
            return;
        }
    }
    if (isProgram(launcherPath) || launcherOnPath()) {
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 0);
}
