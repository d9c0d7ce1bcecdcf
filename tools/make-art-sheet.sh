#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes out/art-sheet.png: every picture as the game will see it, decoded from
# resources/images/*.zbmp with its key colour made transparent, on a checkerboard and named.
# The stage backdrop is drawn in copy mode, so it is shown whole, red corner included.
# Below them, the palette strip at 1x and at the size of an 800 x 600 screen: every part on the
# palette's face, and beneath it as the palette composes it (softened copy under the sharp
# picture), so the edges can be judged against the colour they are shown on.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --tools

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p out "$tmp/tiles"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$font" ] && font_option="-font $font" || font_option=""
# Pictures this small are shown twice their size (pixels kept sharp) so they can be judged.
small=80

# Natural sort, so ABC2 comes before ABC10 and SMLBUTTON9 before SMLBUTTON10.
ls resources/images/*.zbmp 2>/dev/null | sort -V > "$tmp/list" || true
[ -s "$tmp/list" ] || { echo "make-art-sheet: no pictures in resources/images" >&2; exit 1; }

while read -r file; do
    name=$(basename "$file" .zbmp)
    opaque=""
    [ "$name" = ABC11 ] && opaque="--opaque"
    python3 tools/art/artpack.py png "$file" "$tmp/$name.png" $opaque
    width=$(identify -format '%w' "$tmp/$name.png")
    height=$(identify -format '%h' "$tmp/$name.png")
    label="$name ${width}x${height}"
    zoom=""
    if [ "$width" -le "$small" ] && [ "$height" -le "$small" ]; then
        zoom="-filter point -resize 200%"
        label="$label (x2)"
    fi
    # shellcheck disable=SC2086
    convert -size "${width}x${height}" pattern:checkerboard "$tmp/$name.png" -composite $zoom \
        -set comment "$label" "$tmp/tiles/$name.png"
    printf '%s\n' "$tmp/tiles/$name.png" >> "$tmp/tiles.txt"
done < "$tmp/list"

# Large pictures are shrunk to fit a tile; small ones keep their real size.
# The file list goes on the command line: ImageMagick's policy may refuse reading it from "@file".
# shellcheck disable=SC2046
# shellcheck disable=SC2046,SC2086
montage -label '%c' $(cat "$tmp/tiles.txt") -tile 10x -geometry '240x240>+8+8' -background '#d8d8d8' \
    $font_option -pointsize 13 "$tmp/pictures.png"

strips=""
for size in 1 800x600; do
    python3 tools/art/palette-strip.py resources "$size" "$tmp/strip-$size.png"
    [ "$size" = 1 ] && title="The palette at 1x" || title="The palette on an 800 x 600 screen"
    # shellcheck disable=SC2086
    convert -background '#d8d8d8' $font_option -pointsize 15 label:"$title: each part on the palette's face, and below it as the palette composes it" \
        "$tmp/strip-$size.png" -gravity west -append -bordercolor '#d8d8d8' -border 8 "$tmp/labelled-$size.png"
    strips="$strips $tmp/labelled-$size.png"
done
# shellcheck disable=SC2086
convert "$tmp/pictures.png" $strips -background '#d8d8d8' -gravity west -append +repage out/art-sheet.png
echo "out/art-sheet.png"
