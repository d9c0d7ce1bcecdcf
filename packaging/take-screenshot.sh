#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshot shown in the software centres: the real game in a virtual X server,
# the apple dressed with a few parts dragged from the palette, the window alone.
#   packaging/take-screenshot.sh GAME [OUT.png]    (default OUT: packaging/screenshot.png)
# Needs Xvfb, xdotool and ImageMagick (the packages xvfb, xdotool, imagemagick).
set -eu

GAME=$1
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${2:-$HERE/screenshot.png}
ART=$HERE/../art
PALETTE=$HERE/../resources/layout/ZZQ.txt

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "take-screenshot: $tool is not installed" >&2; exit 1; }
done

. "$HERE/../tests/support/virtual-display.sh"

# The centre of a palette part, in window pixels (the screen is large enough for scale 1).
part_centre() {
    set -- $(tr -d '\r' <"$PALETTE" | awk -F, -v p="$1" '$0 !~ /^\/\// && $3 == p { print $1, $2 }')
    size=$(grep -o '<svg[^>]*' "$ART/$PART.svg" | sed 's/.* width="\([0-9]*\)" height="\([0-9]*\)".*/\1 \2/')
    set -- "$1" "$2" $size
    echo $(($1 + $3 / 2)) $(($2 + $4 / 2))
}
# Moves the pointer to a window position in small steps, so the game sees every move.
glide() {
    tx=$((WIN_X + $1))
    ty=$((WIN_Y + $2))
    eval "$(xdotool getmouselocation --shell)"
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((X + (tx - X) * i / 8)) $((Y + (ty - Y) * i / 8))
        sleep 0.03
    done
}
# Drags palette part PART so that its centre lands at X Y on the stage.
place() {
    PART=$1
    set -- $(part_centre "$PART") "$2" "$3"
    glide "$1" "$2"
    xdotool mousedown 1
    sleep 0.1
    glide "$3" "$4"
    sleep 0.1
    xdotool mouseup 1
    sleep 0.2
}

start_virtual_display "$WORK" 1024x768 -wr ||
    { echo "take-screenshot: the virtual X server did not start" >&2; exit 1; }
# A private settings folder: hints and sounds at their defaults, no remembered folder.
XDG_CONFIG_HOME="$WORK/config" QT_QPA_PLATFORM=xcb "$GAME" >"$WORK/game.log" 2>&1 &
GPID=$!
WID=$(timeout 20 xdotool search --sync --name '^FRUITS$' | head -n 1)
[ -n "$WID" ] || { echo "take-screenshot: no window appeared" >&2; cat "$WORK/game.log" >&2; exit 1; }
xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$WID")"
WIN_X=$X WIN_Y=$Y WIN_W=$WIDTH WIN_H=$HEIGHT

if [ -n "${SCREENSHOT_PARTS:-}" ]; then
    # PART:X:Y ... for trying other outfits.
    for item in $SCREENSHOT_PARTS; do
        place $(echo "$item" | tr ':' ' ')
    done
else
    place MOVING1 390 345
    place MOVING2 462 345
    place MOVING9 426 400
    place MOVING14 426 455
    place MOVING27 430 222
    place MOVING35 426 545
    place MOVING31 388 308
    place MOVING32 464 308
fi
# Rest the pointer on empty sky, where no hint balloon or hover look shows.
glide 450 120
sleep 1

# The window's rectangle off the white root window, then the white corner cut off by the
# window's shape made transparent, so the screenshot shows the game's own outline.
import -window root -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage "$WORK/window.png"
convert "$WORK/window.png" -alpha set -fill none -fuzz 2% -draw 'color 0,0 floodfill' -strip "$OUT"
echo "take-screenshot: wrote $OUT (${WIN_W}x${WIN_H})"
