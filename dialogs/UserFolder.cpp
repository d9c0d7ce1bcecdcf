// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/UserFolder.h"

namespace {

bool isAbsolute(const QString& path) {
    return path.startsWith(QLatin1Char('/'));
}

} // namespace

QString UserFolder(const char* variable, const char* underHome) {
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
