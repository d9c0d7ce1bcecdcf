#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the game's window side by side with the bare window under Xvfb, for each case of
# CASES (default: the 1024x768 window only), each "SCREEN:RATIO:window" or "SCREEN:RATIO:full":
#   - time from process start to the first painted frame, median of RUNS runs each;
#   - CPU time of the whole process (all threads) per pointer move while dragging across
#     the stage (the game drags a part; the bare window its square), median of 5 runs each;
#   - the game's resident memory once it has shown its window (median of the drag runs);
#   - the time of a fruit switch (the offscreen benchmark, on a screen of the case's size),
#     when its program is given.
# RATIO is the toolkit's scale factor (QT_SCALE_FACTOR), so 2 gives two device pixels per
# logical pixel; "full" starts both programs full screen (the game with --fullscreen).
# The bare window has the game's device size in every case.
# Usage: [CASES="1024x768:1:window 2560x1600:2:window 1920x1080:1:full"] \
#        measure-window.sh GAME BARE_WINDOW [FRUIT_SWITCH_BENCH]
set -eu
GAME=$1
BARE=$2
SWITCH=${3:-}
RUNS=${RUNS:-10}
MOVES=${MOVES:-400}
CASES=${CASES:-1024x768:1:window}
LAYOUT=$(dirname "$0")/../../resources/layout

. "$(dirname "$0")/../../tests/support/virtual-display.sh"
export QT_QPA_PLATFORM=xcb

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

first_paint_ms() {
    start=$(date +%s%N)
    stamp=$(PIPPA_FIRST_PAINT_PROBE=quit "$@" 2>/dev/null | awk '/^first-paint-ns/ { print $2; exit }')
    awk -v a="$start" -v b="$stamp" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'
}

# Nanoseconds on the CPU of every thread of the process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }

# Presses at the window's client point (x, y) (device pixels), makes MOVES moves across the
# stage, and prints the process's CPU time per move in milliseconds; the resident memory in MiB
# once the window is shown goes to RSS_FILE.
drag_cpu_ms() {
    px=$1
    py=$2
    shift 2
    "$@" >/dev/null 2>&1 &
    GPID=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GPID" | head -n 1)
    sleep 1
    awk '/^VmRSS/ { printf "%.1f\n", $2 / 1024 }' /proc/"$GPID"/status >>"$RSS_FILE"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove $((X + px)) $((Y + py))
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    # A zigzag over the stage, one design pixel step at a time in x, paced like a real hand.
    awk -v n="$MOVES" -v x0="$((X + OFFSET_X))" -v y0="$((Y + OFFSET_Y))" -v z="$ZOOM" 'BEGIN {
        for (i = 0; i < n; i++) {
            x = 100 + (i % 400); y = 150 + int(i / 400) * 40 + (i % 7) * 3
            printf "mousemove %d %d sleep 0.004 ", x0 + x * z, y0 + y * z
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

echo "| screen | f | first paint: game / bare (ratio) | CPU per drag move: game / bare (ratio) | game memory | fruit switch wall / main-thread CPU (whole process) |"
echo "|---|---|---|---|---|---|"
for case in $CASES; do
    screen=${case%%:*}
    rest=${case#*:}
    scale=${rest%%:*}
    mode=${rest#*:}
    width=${screen%x*}
    height=${screen#*x}
    folder="$WORK/$(echo "$case" | tr ':' '_')"
    mkdir -p "$folder"
    start_virtual_display "$folder" "$screen" || { echo "measure-window: the virtual X server did not start" >&2; exit 1; }
    export XDG_CONFIG_HOME="$folder/config" QT_SCALE_FACTOR="$scale"
    game_args=""
    bare_args=""
    # xdotool works in device pixels: device pixels per design pixel, and where the design
    # area starts in the window.
    ZOOM=$scale
    OFFSET_X=0
    OFFSET_Y=0
    if [ "$mode" = full ]; then
        game_args=--fullscreen
        bare_args=--fullscreen
        set -- $(awk -v w="$width" -v h="$height" -v r="$scale" 'BEGIN {
            s = 848 / w; if (713 / h > s) s = 713 / h
            aw = int(848 / s); ah = int(673 / s) + int(40 / s)
            printf "%f %d %d", 1 / s, (w - aw) / 2, (h - ah) / 2 }')
        ZOOM=$1
        OFFSET_X=$2
        OFFSET_Y=$3
    fi
    f=$(awk -v z="$ZOOM" 'BEGIN { printf "%.2f", z }')

    : >"$WORK/game-start"; : >"$WORK/bare-start"
    for _ in $(seq "$RUNS"); do
        first_paint_ms "$GAME" $game_args >>"$WORK/game-start"
        first_paint_ms "$BARE" $bare_args >>"$WORK/bare-start"
    done
    game_start=$(median <"$WORK/game-start")
    bare_start=$(median <"$WORK/bare-start")

    # The game drags a copy of the first palette item.
    set -- $(tr -d '\r' <"$LAYOUT/ZZQ.txt" | awk -F, -v z="$ZOOM" -v ox="$OFFSET_X" -v oy="$OFFSET_Y" \
        '$0 !~ /^\/\// && NF >= 4 { printf "%d %d", ox + ($1 + 12) * z, oy + ($2 + 12) * z; exit }')
    : >"$WORK/game-move"; : >"$WORK/bare-move"; : >"$WORK/game-rss"; : >"$WORK/bare-rss"
    for _ in 1 2 3 4 5; do
        RSS_FILE="$WORK/game-rss" drag_cpu_ms "$1" "$2" "$GAME" $game_args >>"$WORK/game-move"
        RSS_FILE="$WORK/bare-rss" drag_cpu_ms $((300 * scale)) $((300 * scale)) "$BARE" $bare_args >>"$WORK/bare-move"
    done
    game_move=$(median <"$WORK/game-move")
    bare_move=$(median <"$WORK/bare-move")
    game_rss=$(median <"$WORK/game-rss")
    kill "$XPID" 2>/dev/null || true

    switch="-"
    if [ -n "$SWITCH" ]; then
        echo "{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":$width,\"height\":$height}]}" \
            >"$folder/screen.json"
        fullscreen_flag=0
        [ "$mode" = full ] && fullscreen_flag=1
        switch=$(QT_QPA_PLATFORM="offscreen:configfile=$folder/screen.json" PIPPA_BENCH_FULLSCREEN=$fullscreen_flag \
            "$SWITCH" --benchmark_format=console 2>/dev/null | grep -E 'median' |
            awk 'NR == 1 { wall = $2; cpu = $4; unit = $5 } NR == 2 { all = $4 }
                 END { print wall " / " cpu " " unit " (whole process " all " " unit ")" }')
    fi
    echo "| $screen $mode | $f | $game_start / $bare_start ms ($(ratio "$game_start" "$bare_start")) |" \
        "$game_move / $bare_move ms ($(ratio "$game_move" "$bare_move")) | $game_rss MiB | $switch |"
done
