#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates every file in resources/ from art/ and the tools: pictures, cursor, voices,
# layout tables. The outputs are reproducible, so a clean tree stays clean after a run.
set -eu
cd "$(dirname "$0")/.."

for step in tools/art/render-art.sh tools/cursor/make-cursor.sh tools/voices/make-voices.sh \
    tools/layout/pack-layouts.sh; do
    echo "== $step"
    "./$step"
done
