#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the game's window side by side with the bare window under Xvfb (1024x768):
#   - time from process start to the first painted frame, median of 10 runs each;
#   - CPU time of the whole process (all threads) per pointer move while dragging across
#     the stage (the game drags a part; the bare window its square), median of 5 runs each;
#   - the time of a fruit switch (the offscreen benchmark), when its program is given.
# Usage: measure-window.sh GAME BARE_WINDOW [FRUIT_SWITCH_BENCH]
set -eu
GAME=$1
BARE=$2
SWITCH=${3:-}
RUNS=10
MOVES=${MOVES:-400}
LAYOUT=$(dirname "$0")/../../resources/layout

. "$(dirname "$0")/../../tests/support/virtual-display.sh"

start_virtual_display "$WORK" 1024x768 || { echo "measure-window: the virtual X server did not start" >&2; exit 1; }
export XDG_CONFIG_HOME="$WORK/config"
export QT_QPA_PLATFORM=xcb

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

first_paint_ms() {
    start=$(date +%s%N)
    stamp=$(PIPPA_FIRST_PAINT_PROBE=quit "$1" 2>/dev/null | awk '/^first-paint-ns/ { print $2; exit }')
    awk -v a="$start" -v b="$stamp" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'
}

# Nanoseconds on the CPU of every thread of the process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }

# Presses at the window's client point (x, y), makes MOVES moves across the stage, and
# prints the process's CPU time per move in milliseconds.
drag_cpu_ms() {
    program=$1
    px=$2
    py=$3
    "$program" >/dev/null 2>&1 &
    GPID=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GPID" | head -n 1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove $((X + px)) $((Y + py))
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    # A zigzag over the stage, one pixel step at a time in x, paced like a real hand.
    awk -v n="$MOVES" -v x0="$X" -v y0="$Y" 'BEGIN {
        for (i = 0; i < n; i++) {
            x = 100 + (i % 400); y = 150 + int(i / 400) * 40 + (i % 7) * 3
            printf "mousemove %d %d sleep 0.004 ", x0 + x, y0 + y
        }
    }' >"$WORK/moves"
    before=$(cpu_ns "$GPID")
    xdotool $(cat "$WORK/moves")
    sleep 0.5
    after=$(cpu_ns "$GPID")
    xdotool mouseup 1
    sleep 0.2
    kill "$GPID"; wait "$GPID" 2>/dev/null || true; GPID=""
    awk -v a="$before" -v b="$after" -v n="$MOVES" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 / n }'
}

: >"$WORK/game-start"; : >"$WORK/bare-start"
for _ in $(seq $RUNS); do
    first_paint_ms "$GAME" >>"$WORK/game-start"
    first_paint_ms "$BARE" >>"$WORK/bare-start"
done
game_start=$(median <"$WORK/game-start")
bare_start=$(median <"$WORK/bare-start")

# The game drags a copy of the first palette item.
set -- $(tr -d '\r' <"$LAYOUT/ZZQ.txt" | awk -F, '$0 !~ /^\/\// && NF >= 4 { print $1 + 12, $2 + 12; exit }')
: >"$WORK/game-move"; : >"$WORK/bare-move"
for _ in 1 2 3 4 5; do
    drag_cpu_ms "$GAME" "$1" "$2" >>"$WORK/game-move"
    drag_cpu_ms "$BARE" 300 300 >>"$WORK/bare-move"
done
game_move=$(median <"$WORK/game-move")
bare_move=$(median <"$WORK/bare-move")

echo "first paint after process start (median of $RUNS, ms): game $game_start, bare window $bare_start," \
    "ratio $(awk -v a="$game_start" -v b="$bare_start" 'BEGIN { printf "%.2f", a / b }')"
echo "CPU per drag move (median of 5 runs of $MOVES moves, ms): game $game_move, bare window $bare_move," \
    "ratio $(awk -v a="$game_move" -v b="$bare_move" 'BEGIN { printf "%.2f", a / b }')"
if [ -n "$SWITCH" ]; then
    QT_QPA_PLATFORM=offscreen "$SWITCH" --benchmark_format=console 2>/dev/null | grep -E 'median' |
        awk '{ print "fruit switch (median, offscreen): " $2 " " $3 " wall, " $4 " " $5 " CPU" }'
fi
