#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the long game in its own release build folder and plays it offscreen.
#   ./tests/monkey/long-game.sh [MINUTES]     (measured minutes after the warm-up; default 60)
# PIPPA_LONG_GAME_BUILD names the build folder (default build-long-game), JOBS the build's jobs.
# It exits non-zero when the memory did not stay flat; see LongGame.cpp for what flat means.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${PIPPA_LONG_GAME_BUILD:-build-long-game}
cd "$here"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPIPPA_TESTS=ON >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target monkey_long_game
QT_QPA_PLATFORM=offscreen "./$build/tests/monkey/monkey_long_game" "$@"
