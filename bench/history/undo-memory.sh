#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The memory a deeper undo history costs in the real game: ten fruits of PARTS parts each
# (a scene file made here), opened at start on a private virtual X screen, then DRAGS drags of
# a part on every fruit, at 9 and at 99 undo steps. Prints the game's anonymous memory
# (RssAnon) after the start and after the drags, for each depth.
#   bench/history/undo-memory.sh GAME [PARTS] [DRAGS]
set -u
GAME=$1
PARTS=${2:-100}
DRAGS=${3:-100}
. "$(dirname "$0")/../../tests/support/virtual-display.sh"
start_virtual_display "$WORK" 1024x768 || { echo "no virtual X server"; exit 1; }

python3 - "$WORK/full.mvs" "$PARTS" <<'PY'
import struct, sys, zlib
path, parts = sys.argv[1], int(sys.argv[2])
data = b''
for fruit in range(10):
    data += struct.pack('<i', parts)
    for i in range(parts):
        # Palette picture i % 30, stacked over the middle of the fruit, colour-keyed, movable.
        data += struct.pack('<14i', i % 30, 250 + (i % 10) * 5, 300 + (i // 10 % 10) * 5, 0, 0, 2, 2, *[0] * 7)
open(path, 'wb').write(zlib.compress(data, 9))
PY

# The fruit buttons on the 1024 x 768 screen, where the game opens its window at (88, 27).
FRUIT_BUTTONS="180,660 145,585 138,510 142,435 237,245 325,160 400,120 475,90 550,75 625,75"
PART_X=418
PART_Y=367
rss_anon() { awk '/^RssAnon/ { print $2 }' "/proc/$1/status"; }

for steps in 9 99; do
    config="$WORK/config-$steps"
    mkdir -p "$config/Melvoria"
    printf '{"Software\\\\Melvoria": {"stnPlaySounds": 0, "stnShowHints": 0, "stnUndoSteps": %d}}' "$steps" \
        >"$config/Melvoria/settings.json"
    XDG_CONFIG_HOME="$config" XDG_STATE_HOME="$config" "$GAME" "$WORK/full.mvs" 2>/dev/null &
    GPID=$!
    sleep 2
    before=$(rss_anon "$GPID")
    for button in $FRUIT_BUTTONS; do
        xdotool mousemove "${button%,*}" "${button#*,}" click 1
        sleep 0.2
        for _ in $(seq "$DRAGS"); do
            xdotool mousemove $PART_X $PART_Y mousedown 1 sleep 0.01 mousemove $((PART_X + 3)) $((PART_Y + 1)) \
                sleep 0.01 mousemove $((PART_X + 6)) $((PART_Y + 2)) sleep 0.01 mouseup 1 sleep 0.01
        done
    done
    sleep 1
    after=$(rss_anon "$GPID")
    echo "$steps undo steps: RssAnon $before kB after the start, $after kB after $DRAGS drags on each fruit"
    kill "$GPID"
    wait "$GPID" 2>/dev/null
    GPID=""
done
