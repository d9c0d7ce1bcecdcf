// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The number of cores this process may run on: those of its affinity mask (a program started
// with `taskset -c 0` has one, whatever the machine has), at least 1. Thread pools are sized
// by it, since threads beyond it only take turns on the same cores.
unsigned UsableCores();
