#!/usr/bin/env bash
# Extract-all of 20,000 small stored entries in 500 folders with kelvatar-cli,
# against tar -xf of a tar holding the same tree, in two cases: into an empty
# folder, and into one that already holds the files. Each run times both
# programs back to back (a pair); the script prints the median of each
# program's times and the median of the pairs' ratios.
#   bench/extract_vs_tar.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/kelvatar-bench-archive" tree "$work/bench.spr" "$work/tree" 20000 500
# The tar holds the files in the archive's order (it visits the 500 folders in
# turn), so that both programs create the same files in the same order.
"$build/kelvatar-cli" list "$work/bench.spr" | awk 'NF == 2 && $2 ~ /\// { print $2 }' >"$work/order"
tar -cf "$work/bench.tar" -C "$work/tree" --no-recursion -T "$work/order"

# Milliseconds of one command, run after the folder was prepared: empty, or
# holding the tree already.
timed() {
    local case=$1
    shift
    rm -rf "$work/out" && mkdir "$work/out"
    if [[ $case == full ]]; then cp -r "$work/tree/." "$work/out/"; fi
    sync
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

source "$(dirname "$0")/pairs.sh"

for case in empty full; do
    a_times=() b_times=()
    for ((i = 0; i < runs; i++)); do
        a_times+=("$(timed "$case" "$build/kelvatar-cli" extract -C "$work/out" "$work/bench.spr")")
        if ((i == 0)); then
            diff -r "$work/tree" "$work/out" >/dev/null || { echo "Inhalt weicht ab" >&2; exit 1; }
        fi
        b_times+=("$(timed "$case" tar -xf "$work/bench.tar" -C "$work/out")")
    done
    label=$([[ $case == empty ]] && echo "leerer Ordner" || echo "Ordner mit den Dateien")
    printf '%s (%d Paare):\n' "$label" "$runs"
    pair_summary "kelvatar-cli extract" "tar -xf"
done
