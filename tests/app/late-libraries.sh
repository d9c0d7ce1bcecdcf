#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The game starts without the sound-server and printing libraries: the program itself needs
# neither, and the two libraries of its own that hold sound and printing lie beside it with
# their entry points.
#   late-libraries.sh PROGRAM
set -u
PROGRAM=$1
FOLDER=$(dirname "$PROGRAM")
FAILED=0
fail() {
    echo "FAIL: $*"
    FAILED=1
}

needed=$(readelf -d "$PROGRAM" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf lists no libraries for $PROGRAM"
for library in libpulse libQt6Multimedia libQt6PrintSupport; do
    case "$needed" in
        *"$library"*) fail "the program is linked with $library" ;;
    esac
done
for entry in libpippa_sound.so:PippaCreateSoundOutput libpippa_print.so:PippaPrintImage; do
    library=$FOLDER/${entry%%:*}
    if [ ! -f "$library" ]; then
        fail "no ${entry%%:*} beside the program"
    elif ! nm -D --defined-only "$library" | grep -q " T ${entry#*:}$"; then
        fail "${entry%%:*} does not export ${entry#*:}"
    fi
done
[ $FAILED -eq 0 ] && echo "PASSED"
exit $FAILED
