#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the layout tables: resources/layout/<NAME>.txt -> resources/layout/<NAME>.ztab.
#   tools/layout/pack-layouts.sh            packs the three tables (ZZSM, ZZXM, ZZQ)
#   tools/layout/pack-layouts.sh ZZXM       packs only the named tables
# The packer is built in a private temporary folder (or in $PIPPA_PACK_BUILD_DIR when set),
# so several people can run this at once. Needs cmake, g++ and zlib1g-dev.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
layout_dir="$root/resources/layout"

if [ $# -eq 0 ]; then
    set -- ZZSM ZZXM ZZQ
fi

if [ -n "${PIPPA_PACK_BUILD_DIR:-}" ]; then
    build_dir=$PIPPA_PACK_BUILD_DIR
    keep_build=1
else
    build_dir=$(mktemp -d "${TMPDIR:-/tmp}/pippa-pack-layout.XXXXXX")
    keep_build=0
fi
cleanup() {
    if [ "$keep_build" -eq 0 ]; then
        rm -rf "$build_dir"
    fi
}
trap cleanup EXIT

cmake -S "$root/tools/layout" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j2 --target pippa_pack_layout >/dev/null
packer="$build_dir/pippa_pack_layout"

for name in "$@"; do
    name=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
    text="$layout_dir/$name.txt"
    if [ ! -f "$text" ]; then
        echo "missing $text" >&2
        exit 1
    fi
    if grep -q "$(printf '[^\r]$')" "$text" 2>/dev/null; then
        echo "warning: $name.txt has lines without CR LF; a record without its carriage return is not loaded" >&2
    fi
    "$packer" "$text" "$layout_dir/$name.ztab"
    echo "packed $name.ztab ($(wc -c <"$layout_dir/$name.ztab") bytes)"
done
