# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run the game under a private virtual X server; the Python
# scripts use virtual_display.py, which starts Xvfb the same way.
# Sourcing it makes the scratch folder WORK, the helpers require_tools and fail, and a trap
# that, on exit, stops the game (GPID, when set) and the X server (XPID), and removes WORK.
#
# start_virtual_display FOLDER WIDTHxHEIGHT [Xvfb options...]
# Starts Xvfb on a free display, sets XPID and exports DISPLAY. Returns 1 when the server did
# not come up within five seconds; the caller decides whether that skips or fails.
WORK=$(mktemp -d)
SKIP=77

# require_tools TOOL...: skips the test, naming the first tool that is not installed.
require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed"
            exit $SKIP
        fi
    done
}

# fail MESSAGE: reports a failed check and goes on; the script ends with exit $FAILED.
FAILED=0
fail() {
    echo "FAIL: $*"
    FAILED=1
}
XPID=""
GPID=""
stop_virtual_display() {
    [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    rm -rf "$WORK"
}
trap stop_virtual_display EXIT

start_virtual_display() {
    display_file="$1/display"
    screen="$2"
    shift 2
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp "$@" 3>"$display_file" 2>/dev/null &
    XPID=$!
    for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
    [ -s "$display_file" ] || return 1
    export DISPLAY=":$(cat "$display_file")"
}
