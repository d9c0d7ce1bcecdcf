#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a fuzz build for a bounded time, each on its committed seed
# corpus (fuzz/corpus/<target>/, never written) plus a working corpus in the build folder.
#   ./fuzz/run-fuzzers.sh BUILD_DIR [TARGET...]
# Environment:
#   PIPPA_FUZZ_SECONDS  seconds per target (default 60)
#   PIPPA_FUZZ_RUNS     stop each job after this many inputs instead (0: no limit, default)
#   PIPPA_FUZZ_JOBS     parallel jobs per target (default 1; keep at most 4 on shared machines)
# Exits non-zero when a target finds a crash, a leak or a broken check; its input is kept
# in BUILD_DIR/fuzz/artifacts/<target>/.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [TARGET...]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
seconds=${PIPPA_FUZZ_SECONDS:-60}
runs=${PIPPA_FUZZ_RUNS:-0}
jobs=${PIPPA_FUZZ_JOBS:-1}

if [ $# -gt 0 ]; then
    targets="$*"
else
    targets=$(cd "$build/fuzz" && ls fuzz_* 2>/dev/null | grep -v '\.' || true)
fi
if [ -z "$targets" ]; then
    echo "no fuzz targets in $build/fuzz (build the fuzz_targets target first)" >&2
    exit 2
fi

status=0
for target in $targets; do
    binary="$build/fuzz/$target"
    work="$build/fuzz/work/$target"
    artifacts="$build/fuzz/artifacts/$target"
    mkdir -p "$work/corpus" "$artifacts"
    seeds="$here/corpus/$target"
    [ -d "$seeds" ] || seeds=""
    limit="-max_total_time=$seconds"
    [ "$runs" -gt 0 ] && limit="-runs=$runs"
    echo "== $target ($limit, $jobs job(s))"
    failed=0
    # libFuzzer writes new inputs into the first corpus folder only: the working one.
    if [ "$jobs" -gt 1 ]; then
        (cd "$work" && "$binary" -jobs="$jobs" -workers="$jobs" "$limit" -print_final_stats=1 \
            -artifact_prefix="$artifacts/" "$work/corpus" $seeds >"$work/run.log" 2>&1) || failed=1
        cat "$work"/fuzz-*.log | grep -E "^(Done|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)" || true
    else
        "$binary" "$limit" -print_final_stats=1 -artifact_prefix="$artifacts/" "$work/corpus" $seeds \
            >"$work/run.log" 2>&1 || failed=1
        grep -E "^(Done|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)" "$work/run.log" || true
    fi
    if [ "$failed" -ne 0 ]; then
        echo "$target failed; see $work/ and $artifacts/" >&2
        status=1
    fi
done
exit $status
