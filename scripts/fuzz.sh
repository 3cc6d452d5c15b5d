#!/usr/bin/env bash
# Builds the libFuzzer targets of the input readers with clang in build-fuzz (apart from the
# g++ build) and runs each one from its seed corpus for a short time (KNR_FUZZ_SECONDS, 8 by
# default). Inputs that fault are kept in build-fuzz/crashes/; the script then fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${KNR_FUZZ_SECONDS:-8}
dir="$root/build-fuzz"
if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is missing, the fuzz targets are not built" >&2
    exit 1
fi
if [ ! -f "$dir/build.ninja" ]; then
    # Light optimisation and line tables only: quick to build, still readable stack traces.
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DKNR_FUZZ=ON \
        -DKNR_GUI=OFF -DKNR_BENCH=OFF -DKNR_FORENSIC_TESTS=OFF -DKNR_WERROR=OFF >/dev/null
fi
cmake --build "$dir" --target knr_fuzzers -j "$(nproc)"
mkdir -p "$dir/crashes"
failed=()
for target in "$dir"/fuzz/fuzz_*; do
    name=$(basename "$target")
    seeds="$root/tests/fuzz/seeds/${name#fuzz_}"
    work="$dir/corpus/$name"
    mkdir -p "$work"
    echo "fuzz: $name for ${seconds} s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
            -artifact_prefix="$dir/crashes/$name-" "$work" "$seeds" >"$dir/$name.log" 2>&1; then
        tail -n 40 "$dir/$name.log" >&2
        failed+=("$name")
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: faults found by ${failed[*]} (inputs in $dir/crashes/)" >&2
    exit 1
fi
echo "fuzz: no faults"
