#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# `pippavanta --settings` on a private virtual X screen, driven by its keys as a parent would:
# Esc writes nothing, a box ticked with its mnemonic and OK (Enter) writes its key, and a
# damaged settings file stays as it is until OK replaces it; the help that F1 opens takes its own keys.
# Exits 77 (skipped) when no X server can run.
set -u
GAME=$1

. "$(dirname "$0")/../support/virtual-display.sh"
require_tools Xvfb xdotool xwininfo
if ! start_virtual_display "$WORK" 1024x768; then
    echo "SKIPPED: the virtual X server did not start"
    exit $SKIP
fi
mkdir -p "$WORK/home" "$WORK/config" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" ASAN_OPTIONS=detect_leaks=0
SETTINGS="$WORK/config/Melvoria/settings.json"

# The shown window of that title, once there is one (waits up to 30 s); nothing when none came.
viewable_window() {
    for _ in $(seq 300); do
        for id in $(xdotool search --name "$1" 2>/dev/null); do
            if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
                echo "$id"
                return
            fi
        done
        sleep 0.1
    done
}

# Starts the settings window, types the keys into it once it is up, and waits for it to end.
# A key "help:KEY" goes to the help window instead, which must then close.
run_with_keys() {
    "$GAME" --settings >"$WORK/out.txt" 2>&1 &
    GPID=$!
    window=$(viewable_window "Pippavanta Settings")
    if [ -z "$window" ]; then
        fail "the settings window did not come up"
        # What the program said, if anything, tells a slow start from a failed one.
        sed 's/^/    its output: /' "$WORK/out.txt"
        kill "$GPID" 2>/dev/null
        GPID=""
        return
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 0.3
    for key in "$@"; do
        case $key in
        help:*)
            help=$(viewable_window "Pippavanta Help")
            if [ -z "$help" ]; then
                fail "the help did not come up"
                continue
            fi
            xdotool windowfocus --sync "$help" 2>/dev/null
            sleep 0.3
            xdotool key --clearmodifiers "${key#help:}"
            sleep 0.5
            xwininfo -id "$help" 2>/dev/null | grep -q IsViewable &&
                fail "the help opened from the settings window did not take ${key#help:}"
            xdotool windowfocus --sync "$window" 2>/dev/null
            sleep 0.3
            ;;
        *)
            xdotool key --clearmodifiers "$key"
            sleep 0.2
            ;;
        esac
    done
    for _ in $(seq 100); do
        kill -0 "$GPID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$GPID" 2>/dev/null; then
        fail "the settings window is still open after the keys $*"
        kill "$GPID"
    fi
    wait "$GPID"
    GPID=""
}

run_with_keys Escape
[ ! -e "$SETTINGS" ] || fail "Esc wrote the settings file"

# The help F1 opens is a window of its own that answers its keys while the settings stay up.
run_with_keys F1 help:Escape Escape
[ ! -e "$SETTINGS" ] || fail "the help and Esc wrote the settings file"

run_with_keys alt+a Return
grep -q '"stnAskBeforeLost": 1' "$SETTINGS" 2>/dev/null || fail "OK did not write stnAskBeforeLost = 1: $(cat "$SETTINGS" 2>/dev/null)"

printf '{"Software\\\\Melvoria": {"stnUndoSteps": 40,' >"$SETTINGS"
cp "$SETTINGS" "$WORK/damaged.json"
run_with_keys alt+h Escape
cmp -s "$SETTINGS" "$WORK/damaged.json" || fail "the damaged settings file was changed without OK"
run_with_keys Return
grep -q '"stnUndoSteps"' "$SETTINGS" && fail "OK over a damaged file kept a value the window could not read"
grep -q '"stnPlaySounds": 1' "$SETTINGS" || fail "OK over a damaged file did not write the defaults: $(cat "$SETTINGS")"

[ $FAILED -eq 0 ] && echo "PASSED"
exit $FAILED
