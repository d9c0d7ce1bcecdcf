#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders art/<NAME>.svg into resources/images/<NAME>.zbmp at its design size and into
# resources/2x/<NAME>.zbmp at twice that size: all pictures, or the names given.
#   tools/art/render-art.sh                 every picture resource in art/ (ABC*, MOVING*, SMLBUTTON*,
#                                           TTLB, ICONMAIN; other SVGs there, like the cursor's, are not pictures)
#   tools/art/render-art.sh ABC1 MOVING7    only these
#   tools/art/render-art.sh --check [NAME...]
#                                           renders into a scratch folder instead and fails unless every
#                                           committed picture (both sizes) is exactly what its SVG gives
# A file is rewritten only when its bytes change, so a clean tree stays clean.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
art="$root/art"
jobs=${ART_JOBS:-4}
# Each set: the factor its pictures are drawn at and its folder under resources/.
sets="1:images 2:2x"

check=false
if [ "${1:-}" = "--check" ]; then
    check=true
    shift
fi

"$root/scripts/install-deps.sh" --tools

whole_set=false
if [ $# -eq 0 ]; then
    whole_set=true
    set -- $(cd "$art" && ls -- *.svg 2>/dev/null | sed 's/\.svg$//' |
        grep -E '^(ABC[0-9]+|MOVING[0-9]+|SMLBUTTON[0-9]+|TTLB|ICONMAIN)$')
    [ $# -gt 0 ] || { echo "render-art: no pictures in $art" >&2; exit 1; }
fi

if $check; then
    out_root=$(mktemp -d)
    trap 'rm -rf "$out_root"' EXIT
else
    out_root="$root/resources"
fi

# Names are upper case resource names; accept "abc1" or "art/ABC1.svg" too.
names=$(for arg in "$@"; do basename "$arg" .svg | tr '[:lower:]' '[:upper:]'; done)
for entry in $sets; do
    scale=${entry%%:*}
    folder=${entry#*:}
    mkdir -p "$out_root/$folder"
    printf '%s\n' $names | xargs -n 4 -P "$jobs" python3 "$root/tools/art/artpack.py" pack --scale "$scale" \
        "$art" "$out_root/$folder" >/dev/null
    $check || echo "rendered $(printf '%s\n' $names | wc -l) pictures at ${scale}x into resources/$folder"
done
$check || exit 0

# Compare what the art gives with what is committed: every rendered file byte for byte, and, for the
# whole set, no committed picture left over without its SVG.
status=0
for entry in $sets; do
    folder=${entry#*:}
    for name in $names; do
        if ! cmp -s "$out_root/$folder/$name.zbmp" "$root/resources/$folder/$name.zbmp"; then
            echo "render-art: resources/$folder/$name.zbmp is not what art/$name.svg gives" >&2
            status=1
        fi
    done
    if $whole_set; then
        for committed in "$root/resources/$folder"/*.zbmp; do
            [ -e "$committed" ] || continue
            if [ ! -e "$out_root/$folder/$(basename "$committed")" ]; then
                echo "render-art: resources/$folder/$(basename "$committed") has no picture in art/" >&2
                status=1
            fi
        done
    fi
done
[ $status -eq 0 ] && echo "render-art: every picture matches its SVG at every size"
exit $status
