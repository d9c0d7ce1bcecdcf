#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The display scale bounded by the screen, on a virtual 1024 x 768 screen: with any scale
# factor in the environment (QT_SCALE_FACTOR), a nonsense one included, and with a damaged
# remembered full-screen size, the game shows a window no larger than the screen, and its
# start takes at most the memory of a real 3840 x 2160 full-screen start, the largest screen
# the game supports. A factor the game does not start the toolkit with is reported on one line.
# Memory is the peak resident size (VmHWM) of the whole process.
# Exits 77 (skipped) when no virtual X server can run here.
set -u
GAME=$1
. "$(dirname "$0")/../support/virtual-display.sh"
require_tools Xvfb xdotool xwininfo
export QT_QPA_PLATFORM=xcb
FULL_SCREEN='"stnPlaySounds": 1, "stnShowHints": 1, "stnFullScreen": 1'

# start_game NAME SETTINGS [FACTOR]: starts the game with its own home and settings file
# (SETTINGS: the values of the key, or empty for none) and waits up to 20 s for its window.
# Sets WID (empty when none showed), SIZE (device pixels, "WxH") and PEAK (KiB), then ends it.
start_game() {
    name=$1
    mkdir -p "$WORK/$name/home" "$WORK/$name/config/Melvoria"
    if [ -n "$2" ]; then
        printf '{"Software\\\\Melvoria": {%s}}\n' "$2" >"$WORK/$name/config/Melvoria/settings.json"
    fi
    if [ $# -ge 3 ]; then
        HOME="$WORK/$name/home" XDG_CONFIG_HOME="$WORK/$name/config" QT_SCALE_FACTOR=$3 \
            "$GAME" >"$WORK/$name/out" 2>&1 &
    else
        HOME="$WORK/$name/home" XDG_CONFIG_HOME="$WORK/$name/config" "$GAME" >"$WORK/$name/out" 2>&1 &
    fi
    GPID=$!
    WID=""
    for _ in $(seq 200); do
        for id in $(xdotool search --pid "$GPID" 2>/dev/null); do
            if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
                WID=$id
            fi
        done
        [ -n "$WID" ] && break
        kill -0 "$GPID" 2>/dev/null || break
        sleep 0.1
    done
    SIZE=""
    if [ -n "$WID" ]; then
        # Whatever the start still builds once the window shows counts as well.
        sleep 1
        SIZE=$(xwininfo -id "$WID" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    fi
    PEAK=$(awk '/^VmHWM/ { print $2 }' /proc/"$GPID"/status 2>/dev/null)
    PEAK=${PEAK:-0}
    kill "$GPID" 2>/dev/null
    wait "$GPID" 2>/dev/null
    GPID=""
}

# The yardstick: the second full-screen start on a 3840 x 2160 screen, which builds for the
# size it remembers.
if ! start_virtual_display "$WORK" 3840x2160; then
    echo "SKIPPED: the virtual X server did not start"
    exit $SKIP
fi
start_game largest "$FULL_SCREEN, \"stnScreenWidth\": 3840, \"stnScreenHeight\": 2160"
if [ -z "$WID" ]; then
    echo "FAIL: no window full screen on 3840 x 2160"
    sed 's/^/    game: /' "$WORK/largest/out"
    exit 1
fi
LARGEST=$PEAK
echo "3840 x 2160 full screen: $SIZE, peak $((LARGEST / 1024)) MiB"
kill "$XPID"
wait "$XPID" 2>/dev/null
XPID=""

# A folder of its own: the first server's display number is still in the old one.
mkdir -p "$WORK/small-screen"
if ! start_virtual_display "$WORK/small-screen" 1024x768; then
    echo "SKIPPED: the virtual X server did not start"
    exit $SKIP
fi
# within_screen: the window shows and is no larger than the screen.
within_screen() {
    if [ -z "$WID" ]; then
        fail "$1: no window"
        sed 's/^/    game: /' "$WORK/$name/out"
        return
    fi
    w=${SIZE%x*}
    h=${SIZE#*x}
    [ "$w" -le 1024 ] && [ "$h" -le 768 ] || fail "$1: a $SIZE window on a 1024 x 768 screen"
    [ "$PEAK" -le "$LARGEST" ] || fail "$1: peak $((PEAK / 1024)) MiB, more than the $((LARGEST / 1024)) MiB of 3840 x 2160"
    echo "$1: $SIZE, peak $((PEAK / 1024)) MiB"
}
for factor in 0 -1 nan inf 0.0001 3 10 32; do
    start_game "factor$factor" "" "$factor"
    within_screen "QT_SCALE_FACTOR=$factor"
    said=$(grep -c QT_SCALE_FACTOR "$WORK/factor$factor/out")
    case $factor in
    0 | -1 | nan | inf | 0.0001) expected=1 ;;
    *) expected=0 ;;
    esac
    [ "$said" -eq "$expected" ] || fail "QT_SCALE_FACTOR=$factor: $said lines about the factor, not $expected"
done

# A settings file that remembers a full screen of 8192 x 8192: the early build is not made
# for it, and the real screen is filled.
start_game remembered "$FULL_SCREEN, \"stnScreenWidth\": 8192, \"stnScreenHeight\": 8192"
within_screen "remembered 8192 x 8192 full screen"
[ "$SIZE" = 1024x768 ] || fail "remembered 8192 x 8192 full screen: a $SIZE window, not the whole screen"
exit $FAILED
