#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates every file in resources/ from art/ and the tools: pictures, cursor, voices,
# layout tables. Each step is skipped while its tool does not exist yet. The outputs are
# reproducible, so a clean tree stays clean after a run.
set -eu
cd "$(dirname "$0")/.."

./tools/art/render-art.sh
for step in tools/cursor/make-cursor.sh tools/voices/make-voices.sh tools/layout/pack-layouts.sh; do
    if [ -x "$step" ]; then
        echo "== $step"
        "./$step"
    elif [ -e "$step" ]; then
        echo "== $step"
        sh "$step"
    else
        echo "== $step: not there yet, skipped"
    fi
done
