#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes out/art-sheet.png: every picture as the game will see it, decoded from
# resources/images/*.zbmp with its key colour made transparent, on a checkerboard and named.
# The stage backdrop is drawn in copy mode, so it is shown whole, red corner included.
set -eu
cd "$(dirname "$0")/.."

command -v montage >/dev/null 2>&1 || {
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p out

# Natural sort, so ABC2 comes before ABC10 and SMLBUTTON9 before SMLBUTTON10.
ls resources/images/*.zbmp 2>/dev/null | sort -V > "$tmp/list" || true
[ -s "$tmp/list" ] || { echo "make-art-sheet: no pictures in resources/images" >&2; exit 1; }

while read -r file; do
    name=$(basename "$file" .zbmp)
    opaque=""
    [ "$name" = ABC11 ] && opaque="--opaque"
    python3 tools/art/artpack.py png "$file" "$tmp/$name.png" $opaque
    size=$(identify -format '%wx%h' "$tmp/$name.png")
    convert -size "$size" pattern:checkerboard "$tmp/$name.png" -composite \
        -set label "$name $size" "$tmp/$name.tile.png"
    printf '%s\n' "$tmp/$name.tile.png" >> "$tmp/tiles"
done < "$tmp/list"

# Large pictures are shrunk to fit a tile; small ones keep their real size.
montage @"$tmp/tiles" -tile 10x -geometry '240x240>+8+8' -background '#d8d8d8' -pointsize 13 out/art-sheet.png
echo "out/art-sheet.png"
