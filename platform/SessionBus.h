// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Where no session message bus is named (DBUS_SESSION_BUS_ADDRESS) and none listens at its
// usual place ($XDG_RUNTIME_DIR/bus), the message bus library would start one by running its
// launcher program; where that program is not installed either, the attempt can only fail.
// It is made from a thread of the toolkit's when the window first shows, by copying the whole
// process, which with a full screen's pictures in memory holds the window back for
// milliseconds. This names the bus as unreachable instead, so the library does not try: what
// the game can reach is the same. Must run before any other thread starts.
// The launcher is looked for at launcherPath and in every folder of PATH.
void NameAnUnreachableSessionBus(const std::string& launcherPath = "/usr/bin/dbus-launch");
