// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowSystemChoice.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <string_view>

std::optional<std::string> ChosenWindowSystem(const TWindowSystemEnvironment& environment) {
    const auto named = [](const char* value) { return value != nullptr && *value != '\0'; };
    if (named(environment.Platform)) {
        return std::nullopt;
    }
    const std::string_view session = named(environment.SessionType) ? environment.SessionType : "";
    const bool waylandDesktop = session == "wayland" || (named(environment.WaylandDisplay) && session != "x11");
    if (waylandDesktop) {
        // Where the compositor cannot be reached, the toolkit goes on to the X server, if any.
        return std::string("wayland;xcb");
    }
    if (named(environment.Display)) {
        return std::string("xcb");
    }
    return std::nullopt;
}

void ChooseWindowSystem() {
    const std::optional<std::string> platform =
        ChosenWindowSystem({std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                            std::getenv("XDG_SESSION_TYPE")});
    if (platform) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
    }
}
