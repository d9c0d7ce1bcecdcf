# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by measure-window.sh: a desktop as families have one, on the virtual X server of
# tests/support/virtual-display.sh (sourced first): a window manager and a session bus.
#
# start_desktop FOLDER WIDTHxHEIGHT
# Starts Xvfb, then openbox, and waits until the window manager has announced itself on the
# root window (_NET_SUPPORTING_WM_CHECK names a window); then starts a D-Bus session bus and
# exports its address. With DESKTOP=0 only Xvfb is started. Returns 1 when something did not
# come up. stop_desktop ends all three; the exit trap calls it.
WMPID=""
BUSPID=""

# Each kill may find its process gone already; under `set -e` that must not end the clean-up
# before the X server is stopped.
stop_desktop() {
    for pid in $WMPID $BUSPID $XPID; do
        kill "$pid" 2>/dev/null || true
    done
    WMPID=""
    BUSPID=""
    XPID=""
}
trap 'stop_desktop; stop_virtual_display' EXIT

start_desktop() {
    start_virtual_display "$1" "$2" || return 1
    [ "${DESKTOP:-1}" = 0 ] && return 0
    openbox --sm-disable >/dev/null 2>&1 &
    WMPID=$!
    for _ in $(seq 400); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || return 1
    eval "$(dbus-launch --sh-syntax)" || return 1
    BUSPID=$DBUS_SESSION_BUS_PID
    export DBUS_SESSION_BUS_ADDRESS
}
