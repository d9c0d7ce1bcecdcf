#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders art/CURGRABHAND.svg into resources/cursor/CURGRABHAND.cur, the grab-hand pointer:
# a one-image Windows cursor file holding a 32x32 RGBA PNG with its hot spot.
#   tools/cursor/make-cursor.sh
# The file is rewritten only when its bytes change.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)

"$root/scripts/install-deps.sh" --tools

mkdir -p "$root/resources/cursor"
python3 "$root/tools/cursor/cursorpack.py" "$root/art/CURGRABHAND.svg" "$root/resources/cursor/CURGRABHAND.cur"
