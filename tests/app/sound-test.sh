#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a private sound server with a null sink and runs the sound tests against it, which
# record the sink's monitor: every SoundThroughServer test, or only the one named.
# Exits 77 (skipped) when no sound server can be started.
#   sound-test.sh APP_TESTS [SoundThroughServer.NAME]
set -u
TESTS=$1
FILTER=${2:-SoundThroughServer.*}
SKIP=77
for tool in pulseaudio pactl parec; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed"
        exit $SKIP
    fi
done

RUNTIME=$(mktemp -d)
chmod 700 "$RUNTIME"
export XDG_RUNTIME_DIR="$RUNTIME"
export HOME="$RUNTIME"
export PULSE_RUNTIME_PATH="$RUNTIME/pulse"
cleanup() {
    pulseaudio --kill >/dev/null 2>&1
    rm -rf "$RUNTIME"
}
trap cleanup EXIT

if ! pulseaudio -D --exit-idle-time=-1 --system=false --disallow-exit -n \
        --load="module-native-protocol-unix" >/dev/null 2>&1; then
    echo "SKIPPED: the sound server did not start"
    exit $SKIP
fi
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
if ! pactl info >/dev/null 2>&1; then
    echo "SKIPPED: the sound server does not answer"
    exit $SKIP
fi
# norewinds: a stream stopped early must still reach the recording.
pactl load-module module-null-sink sink_name=test_null norewinds=1 >/dev/null
pactl set-default-sink test_null

PIPPA_SOUND_MONITOR=test_null.monitor QT_QPA_PLATFORM=offscreen \
    "$TESTS" --gtest_filter="$FILTER" --gtest_also_run_disabled_tests
