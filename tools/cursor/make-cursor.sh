#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders art/CURGRABHAND.svg into resources/cursor/CURGRABHAND.cur, the grab-hand pointer:
# a one-image Windows cursor file holding a 32x32 RGBA PNG with its hot spot.
#   tools/cursor/make-cursor.sh
# The file is rewritten only when its bytes change.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)

need=""
command -v rsvg-convert >/dev/null 2>&1 || need="$need librsvg2-bin"
command -v python3 >/dev/null 2>&1 || need="$need python3"
if [ -n "$need" ]; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    echo "Installing:$need"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get install -y -qq --no-install-recommends $need >/dev/null
fi

mkdir -p "$root/resources/cursor"
python3 "$root/tools/cursor/cursorpack.py" "$root/art/CURGRABHAND.svg" "$root/resources/cursor/CURGRABHAND.cur"
