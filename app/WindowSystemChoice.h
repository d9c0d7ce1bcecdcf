// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// The variables that name the window system the game runs on; nullptr where one is not set.
struct TWindowSystemEnvironment {
    const char* Platform = nullptr;       // QT_QPA_PLATFORM
    const char* Display = nullptr;        // DISPLAY
    const char* WaylandDisplay = nullptr; // WAYLAND_DISPLAY
    const char* SessionType = nullptr;    // XDG_SESSION_TYPE
};

// The toolkit platform the game asks for where nothing was named: Wayland, with X11 after it,
// on a desktop that names Wayland (a Wayland session, or a compositor named outside an X
// session); X11 where only an X server is named. Nothing (the toolkit's own choice) where a
// platform is named already or no display at all.
std::optional<std::string> ChosenWindowSystem(const TWindowSystemEnvironment& environment);

// Puts ChosenWindowSystem's answer for this process's environment into QT_QPA_PLATFORM. Call
// before the application object exists.
void ChooseWindowSystem();
