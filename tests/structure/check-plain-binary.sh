#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the program loads a library of the toolkit or of X: the plain parts of the game
# (and the tests that play them) must run without either.
# Usage: check-plain-binary.sh PROGRAM
set -eu
found=$(ldd "$1" | grep -E 'lib(Qt[0-9]|xcb|X11)' || true)
if [ -n "$found" ]; then
    echo "$1 loads:" >&2
    echo "$found" >&2
    exit 1
fi
