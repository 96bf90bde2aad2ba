#!/bin/sh
# Fuzzes the configuration reader and every drop-file parser with libFuzzer: each
# target runs for 10 million inputs (or the count given as $1), starting from the
# committed corpus and the drop-file fixtures, and the figures printed are inputs run,
# inputs per second and crashes found. Needs clang with libFuzzer (Debian: clang and
# libclang-rt-14-dev); without it, says so and stops.
set -eu
cd "$(dirname "$0")/.."
runs=${1:-10000000}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ not found: no fuzz figures (apt-get install clang libclang-rt-14-dev)"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=build/fuzz-clang
if ! { CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARMACADE_TESTS=OFF -DTARMACADE_FUZZ=ON &&
       cmake --build "$dir" -j "${BUILD_JOBS:-2}"; } >"$work/build.log" 2>&1; then
    tail -30 "$work/build.log"
    echo "the fuzz build failed"
    exit 1
fi
targets=$(ls "$dir"/tests/fuzz/*_fuzz)
# Targets run side by side, FUZZ_JOBS at a time (2 unless set): each is one process.
jobs=${FUZZ_JOBS:-2}
echo "$targets" | xargs -P "$jobs" -I{} sh -c '
    t={}; name=$(basename "$t"); out="$1/$name"; mkdir -p "$out/corpus"
    cp tests/fuzz/corpus/* tests/fixtures/drop_files/* "$out/corpus/"
    "$t" -runs="$2" -max_len=8192 -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" >"$out/log" 2>&1 || true
' sh "$work" "$runs"

printf "%-18s %12s %14s %8s\n" target inputs inputs/s crashes
total=0
for t in $targets; do
    name=$(basename "$t")
    out="$work/$name"
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/log" | tail -1)
    crashes=$(find "$out" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
    total=$((total + crashes))
    printf "%-18s %12s %14s %8s\n" "${name%_fuzz}" "${inputs:-?}" "${rate:-?}" "$crashes"
    if [ "$crashes" -gt 0 ]; then
        mkdir -p build/fuzz-crashes
        cp "$out"/crash-* "$out"/leak-* "$out"/timeout-* "$out"/oom-* build/fuzz-crashes/ 2>/dev/null || true
        tail -30 "$out/log"
    fi
done
echo "crashes found: $total"
