#!/usr/bin/env bash
# Extract-all of 20,000 small stored entries in 500 folders with kelvatar-cli,
# against tar -xf of a tar holding the same tree; both timed in one run.
#   bench/extract_vs_tar.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/kelvatar-bench-archive" tree "$work/bench.spr" "$work/tree" 20000 500
tar -cf "$work/bench.tar" -C "$work/tree" .

# Best of RUNS wall-clock seconds of a command, each run into a fresh folder.
best() {
    local best_ns=0
    for ((i = 0; i < runs; i++)); do
        rm -rf "$work/out" && mkdir "$work/out" && sync
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        if ((best_ns == 0 || end - start < best_ns)); then best_ns=$((end - start)); fi
    done
    echo "$best_ns"
}

cli=$(best "$build/kelvatar-cli" extract -C "$work/out" "$work/bench.spr")
diff -r "$work/tree" "$work/out" >/dev/null && echo "kelvatar-cli: Inhalt stimmt mit dem Baum überein"
tar=$(best tar -xf "$work/bench.tar" -C "$work/out")

awk -v c="$cli" -v t="$tar" 'BEGIN {
    printf "kelvatar-cli extract: %.1f ms\n", c / 1e6
    printf "tar -xf:              %.1f ms\n", t / 1e6
    printf "Verhältnis cli/tar:   %.2f\n", c / t
}'
