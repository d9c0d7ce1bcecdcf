#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the game's window side by side with the bare window on a desktop (Xvfb with openbox
# and a D-Bus session bus; DESKTOP=0 for the bare X server), for each case of CASES (default:
# the 1024x768 window only), each "SCREEN:RATIO:window" or "SCREEN:RATIO:full":
#   - time from process start to the first painted frame, median of RUNS runs each;
#   - CPU time of the whole process (all threads) per pointer move while dragging across
#     the stage (the game drags a part; the bare window its square), median of 5 runs each;
#   - the game's anonymous resident memory once it has shown its window (median of the drag runs);
#   - wake-ups at rest: context switches of all threads in REST_SECONDS (10) seconds with the
#     pointer away from the window, resting on a part after its hint, resting on a button, and
#     resting after a drag, each read REST_SETTLE (4) seconds after the pointer came to rest,
#     median of REST_RUNS (3) runs;
#   - the time of a fruit switch (the offscreen benchmark, on a screen of the case's size),
#     when its program is given.
# CPUS (a taskset list: 0, 0-1, ...) runs the game and the bare window on those cores only.
# MEASURE picks the measurements (default "start drag rest switch").
# BEFORE names another build of the game (the one before a change), measured in the same run,
# alternating with the other two, on rows of its own marked "before".
# RATIO is the toolkit's scale factor (QT_SCALE_FACTOR), so 2 gives two device pixels per
# logical pixel; "full" starts both programs full screen (the game with --fullscreen).
# The bare window has the game's device size in every case; the two programs alternate.
# Usage: [CASES="1024x768:1:window 2560x1600:2:window 1920x1080:1:full"] [CPUS=0-1] \
#        measure-window.sh GAME BARE_WINDOW [FRUIT_SWITCH_BENCH]
set -eu
GAME=$1
BARE=$2
SWITCH=${3:-}
RUNS=${RUNS:-10}
MOVES=${MOVES:-400}
CASES=${CASES:-1024x768:1:window}
CPUS=${CPUS:-}
BEFORE=${BEFORE:-}
MEASURE=${MEASURE:-start drag rest switch}
REST_SECONDS=${REST_SECONDS:-10}
REST_SETTLE=${REST_SETTLE:-4}
REST_RUNS=${REST_RUNS:-3}
LAYOUT=$(dirname "$0")/../../resources/layout

. "$(dirname "$0")/../../tests/support/virtual-display.sh"
. "$(dirname "$0")/desktop.sh"
export QT_QPA_PLATFORM=xcb

measures() { case " $MEASURE " in *" $1 "*) return 0 ;; esac; return 1; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a != "-") printf "%.2f", a / b; else printf "-" }'; }
# Runs a program on the cores of CPUS (the process keeps the pid it is started with).
on_cpus() {
    if [ -n "$CPUS" ]; then exec taskset -c "$CPUS" "$@"; else exec "$@"; fi
}

first_paint_ms() {
    start=$(date +%s%N)
    stamp=$(on_cpus env PIPPA_FIRST_PAINT_PROBE=quit "$@" 2>/dev/null | awk '/^first-paint-ns/ { print $2; exit }')
    awk -v a="$start" -v b="$stamp" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'
}

# Nanoseconds on the CPU of every thread of the process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
# Voluntary and involuntary context switches of every thread of the process: each is a time
# the thread stopped running, so the sum counts the wake-ups.
wakeups() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { printf "%d", s }'
}
# The same per thread, "name:count" for those that woke, for REST_DETAIL=1.
wakeups_by_thread() {
    for task in /proc/"$1"/task/*; do
        awk -v t="${task##*/}" '/^Name:/ { n = $2 } /^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 }
            END { printf "%s/%s:%d ", n, t, s }' "$task/status" 2>/dev/null || true
    done
}

# Starts the program in the background (GPID) and waits for its window (WID, X, Y).
start_program() {
    (on_cpus "$@") >/dev/null 2>&1 &
    GPID=$!
    WID=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GPID" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$WID")"
}
stop_program() {
    kill "$GPID" 2>/dev/null || true
    wait "$GPID" 2>/dev/null || true
    GPID=""
}
# Client design point (x, y) to screen device pixels.
screen_x() { awk -v x="$1" -v z="$ZOOM" -v o="$((X + OFFSET_X))" 'BEGIN { printf "%d", o + x * z }'; }
screen_y() { awk -v y="$1" -v z="$ZOOM" -v o="$((Y + OFFSET_Y))" 'BEGIN { printf "%d", o + y * z }'; }

# Presses at the window's client point (x, y) (device pixels), makes MOVES moves across the
# stage, and prints the process's CPU time per move in milliseconds; the anonymous resident
# memory in MiB once the window is shown goes to RSS_FILE.
drag_cpu_ms() {
    px=$1
    py=$2
    shift 2
    start_program "$@"
    sleep 1
    awk '/^RssAnon/ { printf "%.1f\n", $2 / 1024 }' /proc/"$GPID"/status >>"$RSS_FILE"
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
    stop_program
    awk -v a="$before" -v b="$after" -v n="$MOVES" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 / n }'
}

# Waits REST_SETTLE seconds, then prints the wake-ups of the next REST_SECONDS seconds.
rest_wakeups() {
    sleep "$REST_SETTLE"
    before=$(wakeups "$GPID")
    [ "${REST_DETAIL:-0}" = 1 ] && first=$(wakeups_by_thread "$GPID")
    sleep "$REST_SECONDS"
    after=$(wakeups "$GPID")
    if [ "${REST_DETAIL:-0}" = 1 ]; then
        echo "  $1 $2 before: $first" >&2
        echo "  $1 $2 after:  $(wakeups_by_thread "$GPID")" >&2
    fi
    echo $((after - before))
}

# One run of the four resting cases in one process; appends each case's wake-ups to
# PREFIX-away, PREFIX-part, PREFIX-button and PREFIX-drag. The points are design pixels:
# a palette part, a fruit button and a free place on the stage (the bare window ignores them
# but the drag, which draws its square).
rest_run() {
    prefix=$1
    shift
    start_program "$@"
    sleep 1
    # Away: in over the stage, then out of the window.
    xdotool mousemove "$(screen_x "$STAGE_X")" "$(screen_y "$STAGE_Y")"
    sleep 0.5
    xdotool mousemove 1 1
    rest_wakeups "$prefix" away >>"$prefix-away"
    # On a part, past its hint and the hint's end.
    xdotool mousemove "$(screen_x "$PART_X")" "$(screen_y "$PART_Y")"
    rest_wakeups "$prefix" part >>"$prefix-part"
    # On a button.
    xdotool mousemove "$(screen_x "$BUTTON_X")" "$(screen_y "$BUTTON_Y")"
    rest_wakeups "$prefix" button >>"$prefix-button"
    # A part dragged from the palette onto the stage and let go there; the pointer stays.
    xdotool mousemove "$(screen_x "$PART_X")" "$(screen_y "$PART_Y")"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    moves=$(awk -v n=40 -v ax="$(screen_x "$PART_X")" -v ay="$(screen_y "$PART_Y")" \
        -v bx="$(screen_x "$STAGE_X")" -v by="$(screen_y "$STAGE_Y")" 'BEGIN {
        for (i = 1; i <= n; i++) printf "mousemove %d %d sleep 0.01 ", ax + (bx - ax) * i / n, ay + (by - ay) * i / n }')
    xdotool $moves
    sleep 0.2
    xdotool mouseup 1
    rest_wakeups "$prefix" drag >>"$prefix-drag"
    stop_program
}

[ -n "$CPUS" ] && echo "game and bare window on cores $CPUS (taskset -c $CPUS)"
[ "${DESKTOP:-1}" = 0 ] && echo "on the bare X server (no window manager, no session bus)"
START_TABLE="| screen | f | first paint: game / bare (ratio) | CPU per drag move: game / bare (ratio) | game RssAnon | fruit switch wall / main-thread CPU (whole process) |
|---|---|---|---|---|---|"
REST_TABLE="| screen | wake-ups per ${REST_SECONDS} s, game / bare: pointer away | on a part after its hint | on a button | after a drag |
|---|---|---|---|---|"
START_ROWS=""
REST_ROWS=""
for case in $CASES; do
    screen=${case%%:*}
    rest=${case#*:}
    scale=${rest%%:*}
    mode=${rest#*:}
    width=${screen%x*}
    height=${screen#*x}
    folder="$WORK/$(echo "$case" | tr ':' '_')"
    mkdir -p "$folder"
    start_desktop "$folder" "$screen" || { echo "measure-window: the desktop did not start" >&2; exit 1; }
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
    # The first palette part, the second fruit button, a free place on the stage.
    set -- $(tr -d '\r' <"$LAYOUT/ZZQ.txt" | awk -F, '$0 !~ /^\/\// && NF >= 4 { print $1 + 12, $2 + 12; exit }')
    PART_X=$1
    PART_Y=$2
    set -- $(tr -d '\r' <"$LAYOUT/ZZXM.txt" | awk -F, '$0 !~ /^\/\// && NF >= 6 && $6 == 2 { print $1 + 30, $2 + 30; exit }')
    BUTTON_X=$1
    BUTTON_Y=$2
    STAGE_X=300
    STAGE_Y=350

    game_start="-"
    bare_start="-"
    before_start="-"
    if measures start; then
        : >"$WORK/game-start"; : >"$WORK/bare-start"; : >"$WORK/before-start"
        for _ in $(seq "$RUNS"); do
            first_paint_ms "$GAME" $game_args >>"$WORK/game-start"
            first_paint_ms "$BARE" $bare_args >>"$WORK/bare-start"
            [ -n "$BEFORE" ] && first_paint_ms "$BEFORE" $game_args >>"$WORK/before-start"
        done
        game_start=$(median <"$WORK/game-start")
        bare_start=$(median <"$WORK/bare-start")
        before_start=$(median <"$WORK/before-start")
    fi

    game_move="-"
    bare_move="-"
    game_rss="-"
    before_move="-"
    before_rss="-"
    if measures drag; then
        # The game drags a copy of the first palette item.
        px=$(awk -v x="$PART_X" -v z="$ZOOM" -v o="$OFFSET_X" 'BEGIN { printf "%d", o + x * z }')
        py=$(awk -v y="$PART_Y" -v z="$ZOOM" -v o="$OFFSET_Y" 'BEGIN { printf "%d", o + y * z }')
        : >"$WORK/game-move"; : >"$WORK/bare-move"; : >"$WORK/game-rss"; : >"$WORK/bare-rss"
        : >"$WORK/before-move"; : >"$WORK/before-rss"
        for _ in 1 2 3 4 5; do
            RSS_FILE="$WORK/game-rss" drag_cpu_ms "$px" "$py" "$GAME" $game_args >>"$WORK/game-move"
            RSS_FILE="$WORK/bare-rss" drag_cpu_ms $((300 * scale)) $((300 * scale)) "$BARE" $bare_args >>"$WORK/bare-move"
            if [ -n "$BEFORE" ]; then
                RSS_FILE="$WORK/before-rss" drag_cpu_ms "$px" "$py" "$BEFORE" $game_args >>"$WORK/before-move"
            fi
        done
        game_move=$(median <"$WORK/game-move")
        bare_move=$(median <"$WORK/bare-move")
        game_rss="$(median <"$WORK/game-rss") MiB"
        before_move=$(median <"$WORK/before-move")
        before_rss="$(median <"$WORK/before-rss") MiB"
    fi

    if measures rest; then
        for p in game bare before; do for c in away part button drag; do : >"$WORK/$p-$c"; done; done
        for _ in $(seq "$REST_RUNS"); do
            rest_run "$WORK/game" "$GAME" $game_args
            rest_run "$WORK/bare" "$BARE" $bare_args
            [ -n "$BEFORE" ] && rest_run "$WORK/before" "$BEFORE" $game_args
        done
        row="| $screen $mode |"
        before_row="| $screen $mode, before |"
        for c in away part button drag; do
            row="$row $(median <"$WORK/game-$c") / $(median <"$WORK/bare-$c") |"
            before_row="$before_row $(median <"$WORK/before-$c") / $(median <"$WORK/bare-$c") |"
        done
        REST_ROWS="$REST_ROWS$row
"
        [ -n "$BEFORE" ] && REST_ROWS="$REST_ROWS$before_row
"
    fi
    stop_desktop

    switch="-"
    if [ -n "$SWITCH" ] && measures switch; then
        echo "{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":$width,\"height\":$height}]}" \
            >"$folder/screen.json"
        fullscreen_flag=0
        [ "$mode" = full ] && fullscreen_flag=1
        switch=$(on_cpus env QT_QPA_PLATFORM="offscreen:configfile=$folder/screen.json" \
            PIPPA_BENCH_FULLSCREEN=$fullscreen_flag "$SWITCH" --benchmark_format=console 2>/dev/null | grep -E 'median' |
            awk 'NR == 1 { wall = $2; cpu = $4; unit = $5 } NR == 2 { all = $4 }
                 END { print wall " / " cpu " " unit " (whole process " all " " unit ")" }')
    fi
    START_ROWS="$START_ROWS| $screen $mode | $f | $game_start / $bare_start ms ($(ratio "$game_start" "$bare_start")) | $game_move / $bare_move ms ($(ratio "$game_move" "$bare_move")) | $game_rss | $switch |
"
    if [ -n "$BEFORE" ]; then
        START_ROWS="$START_ROWS| $screen $mode, before | $f | $before_start / $bare_start ms ($(ratio "$before_start" "$bare_start")) | $before_move / $bare_move ms ($(ratio "$before_move" "$bare_move")) | $before_rss | - |
"
    fi
done
if measures start || measures drag || measures switch; then
    echo "$START_TABLE"
    printf '%s' "$START_ROWS"
fi
if measures rest; then
    echo
    echo "$REST_TABLE"
    printf '%s' "$REST_ROWS"
fi
