#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The game under a real window manager on an 800 x 600 screen, as a parent meets it: an error
# message is captioned "Error" and nothing more, the help viewer opens whole on the screen with
# its frame, and closing the game's window with Alt+F4 ends the process promptly.
# Exits 77 (skipped) when no X server or window manager can run.
set -u
GAME=$1
SCREEN_W=800
SCREEN_H=600
# A generous bound on how long the process may outlive its window.
EXIT_BOUND_S=0.6

. "$(dirname "$0")/../support/virtual-display.sh"
require_tools Xvfb openbox xdotool xprop xwininfo
now() { date +%s.%N; }
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
# The first viewable window whose name matches, waiting up to 30 s. Polled rather than left to
# `xdotool search --sync --onlyvisible`, which can miss a window mapped while it looks.
viewable_window() {
    for _ in $(seq 300); do
        for id in $(xdotool search --name "$1" 2>/dev/null); do
            if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

if ! start_virtual_display "$WORK" "${SCREEN_W}x${SCREEN_H}"; then
    echo "SKIPPED: the virtual X server did not start"
    exit $SKIP
fi
mkdir -p "$WORK/home" "$WORK/config" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime"
# No sound server is reachable; the leak check at exit is not what is measured here.
export PULSE_SERVER="unix:$WORK/runtime/no-sound-server" ASAN_OPTIONS=detect_leaks=0
openbox --sm-disable >/dev/null 2>&1 &
WMPID=$!
trap 'kill "$WMPID" 2>/dev/null; stop_virtual_display' EXIT
# A window mapped while the window manager is still starting may never be managed: wait until
# it has announced itself on the root window.
# On a loaded machine that can take several seconds; a window manager that never comes up is
# this machine's failing, not the game's, and skips.
wm_ready=""
for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        wm_ready=1
        break
    fi
    sleep 0.05
done
if [ -z "$wm_ready" ]; then
    kill -0 "$WMPID" 2>/dev/null || echo "the window manager ended at its start"
    echo "SKIPPED: the window manager did not come up within 30 s"
    exit $SKIP
fi

# A scene file that does not exist brings up "Can't open the file" as the window opens.
QT_QPA_PLATFORM=xcb "$GAME" "$WORK/missing.mvs" >"$WORK/game.log" 2>&1 &
GPID=$!
BOX=$(viewable_window '^Error')
if [ -z "$BOX" ]; then
    fail "no error message appeared"; cat "$WORK/game.log"; exit 1
fi
for property in _NET_WM_NAME WM_NAME; do
    caption=$(xprop -id "$BOX" "$property" | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
    [ "$caption" = "Error" ] || fail "the message box's $property is \"$caption\", not \"Error\""
done
xdotool windowactivate --sync "$BOX" 2>/dev/null
xdotool key Return
sleep 0.5

WID=$(viewable_window '^FRUITS')
if [ -z "$WID" ]; then
    fail "the game's window did not appear"; exit 1
fi
xdotool windowactivate --sync "$WID" 2>/dev/null
xdotool key F1
VIEWER=$(viewable_window 'Pippavanta Help')
if [ -z "$VIEWER" ]; then
    fail "the help viewer did not appear"
else
    sleep 1
    # The frame is the window manager's parent of the viewer: its outer edges must be on screen.
    eval "$(xwininfo -frame -id "$VIEWER" | awk -F: '
        /Absolute upper-left X/ { print "FX=" $2 } /Absolute upper-left Y/ { print "FY=" $2 }
        /Width/ { print "FW=" $2 } /Height/ { print "FH=" $2 }' | tr -d ' ')"
    extents=$(xprop -id "$VIEWER" _NET_FRAME_EXTENTS | sed -n 's/^[^=]*= //p' | tr -d ' ')
    left=$(echo "${extents:-0,0,0,0}" | cut -d, -f1); right=$(echo "${extents:-0,0,0,0}" | cut -d, -f2)
    top=$(echo "${extents:-0,0,0,0}" | cut -d, -f3); bottom=$(echo "${extents:-0,0,0,0}" | cut -d, -f4)
    outer_left=$((FX - left)); outer_top=$((FY - top))
    outer_right=$((FX + FW + right)); outer_bottom=$((FY + FH + bottom))
    if [ "$outer_left" -lt 0 ] || [ "$outer_top" -lt 0 ] || [ "$outer_right" -gt $SCREEN_W ] ||
        [ "$outer_bottom" -gt $SCREEN_H ]; then
        fail "the help viewer with its frame runs from $outer_left,$outer_top to $outer_right,$outer_bottom, off the ${SCREEN_W}x${SCREEN_H} screen"
    fi
fi

# Alt+F4 on the game's window, with the help viewer still open, ends the program. On a busy
# machine the window manager may hand the focus to the help viewer after the game was
# activated, so the key goes only once the game's window holds the focus.
for _ in $(seq 20); do
    xdotool windowactivate --sync "$WID" 2>/dev/null
    sleep 0.3
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$WID" ] && break
done
pressed=$(now)
xdotool key alt+F4
gone=""
for _ in $(seq 500); do
    kill -0 "$GPID" 2>/dev/null || break
    if [ -z "$gone" ] && ! xwininfo -id "$WID" 2>/dev/null | grep -q IsViewable; then
        gone=$(now)
    fi
    sleep 0.01
done
ended=$(now)
if kill -0 "$GPID" 2>/dev/null; then
    fail "the game is still running 5 s after Alt+F4"
else
    [ -n "$gone" ] || gone=$ended
    lingered=$(seconds_between "$gone" "$ended")
    echo "the process ended $(seconds_between "$pressed" "$ended") s after Alt+F4, $lingered s after its window closed"
    awk -v t="$lingered" -v b="$EXIT_BOUND_S" 'BEGIN { exit !(t <= b) }' ||
        fail "the process lingered $lingered s after its window closed (bound $EXIT_BOUND_S s)"
    wait "$GPID"
    code=$?
    [ "$code" -eq 0 ] || fail "the game ended with exit code $code"
fi
GPID=""
[ $FAILED -eq 0 ] && echo "PASSED"
exit $FAILED
