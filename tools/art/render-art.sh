#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders art/<NAME>.svg into resources/images/<NAME>.zbmp: all pictures, or the names given.
#   tools/art/render-art.sh                 every picture resource in art/ (ABC*, MOVING*, SMLBUTTON*,
#                                           TTLB, ICONMAIN; other SVGs there, like the cursor's, are not pictures)
#   tools/art/render-art.sh ABC1 MOVING7    only these
# A file is rewritten only when its bytes change, so a clean tree stays clean.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
art="$root/art"
out="$root/resources/images"
jobs=${ART_JOBS:-4}

"$root/scripts/install-deps.sh" --tools

if [ $# -eq 0 ]; then
    set -- $(cd "$art" && ls -- *.svg 2>/dev/null | sed 's/\.svg$//' |
        grep -E '^(ABC[0-9]+|MOVING[0-9]+|SMLBUTTON[0-9]+|TTLB|ICONMAIN)$')
    [ $# -gt 0 ] || { echo "render-art: no pictures in $art" >&2; exit 1; }
fi
mkdir -p "$out"

# Names are upper case resource names; accept "abc1" or "art/ABC1.svg" too.
for arg in "$@"; do
    name=$(basename "$arg" .svg | tr '[:lower:]' '[:upper:]')
    printf '%s\n' "$name"
done | xargs -n 4 -P "$jobs" python3 "$root/tools/art/artpack.py" pack "$art" "$out"
