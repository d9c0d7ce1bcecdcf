#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the desktop icons committed in packaging/icons/, so that building needs no SVG tools:
#   pippavanta.svg and pippavanta-SIZE.png                     the program, from art/ICONMAIN.svg
#   application-x-pippavanta-scene-SIZE.png                    scene files, from packaging/scene-file.svg
# at 48, 128 and 256 pixels. The same sources always give the same bytes; the packaging test
# renders them again and compares, so run this after changing either picture.
#   packaging/render-icons.sh [OUTDIR]      (default OUTDIR: packaging/icons)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$here/icons}

if ! command -v rsvg-convert >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    echo "Installing: librsvg2-bin"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends librsvg2-bin >/dev/null
fi
mkdir -p "$out"

# The program's picture without its square panel face, which is the About dialog's
# background: on a desktop the apple stands on the desktop's own background.
sed '/<rect id="panel-face"/d' "$root/art/ICONMAIN.svg" >"$out/pippavanta.svg"

for size in 48 128 256; do
    rsvg-convert --width "$size" --height "$size" "$out/pippavanta.svg" -o "$out/pippavanta-$size.png"
    rsvg-convert --width "$size" --height "$size" "$here/scene-file.svg" \
        -o "$out/application-x-pippavanta-scene-$size.png"
done
