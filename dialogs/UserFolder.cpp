// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/UserFolder.h"

namespace {

// The folder the game keeps its files in below each of the user's folders.
constexpr const char* kVendorFolder = "Melvoria";

// An unset variable reads as an empty string, which fails this test just as a relative path does.
bool isAbsolute(const QString& path) {
    return path.startsWith(QLatin1Char('/'));
}

// $HOME has to be absolute as well. Without a usable variable, HOME "/home/u" and underHome
// ".config" give "/home/u/.config".
QString userFolder(const char* variable, const char* underHome) {
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (isAbsolute(fromEnvironment)) {
        return fromEnvironment;
    }
    const QString home = qEnvironmentVariable("HOME");
    if (!isAbsolute(home)) {
        return {};
    }
    return home + QLatin1Char('/') + QLatin1String(underHome);
}

} // namespace

QString GameFileIn(const char* variable, const char* underHome, const char* fileName) {
    const QString folder = userFolder(variable, underHome);
    if (folder.isEmpty()) {
        return {};
    }
    // Folder "/home/u/.config" and file name "settings.json" give
    // "/home/u/.config/Melvoria/settings.json".
    return folder + QLatin1Char('/') + QLatin1String(kVendorFolder) + QLatin1Char('/') + QLatin1String(fileName);
}
