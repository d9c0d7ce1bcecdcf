#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program on a private virtual X screen of 1024 x 768, with the toolkit on X.
# Exits 77 (skipped) when no virtual X server can run here.
set -u
. "$(dirname "$0")/virtual-display.sh"
require_tools Xvfb
if ! start_virtual_display "$WORK" 1024x768; then
    echo "SKIPPED: the virtual X server did not start"
    exit $SKIP
fi
QT_QPA_PLATFORM=xcb "$@"
