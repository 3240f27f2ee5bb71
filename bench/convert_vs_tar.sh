#!/usr/bin/env bash
# convert to .tar against extract plus tar -cf of what it wrote, in pairs, on
# two archives: 20,000 small stored entries in 500 folders, and one packed
# entry of 1 GiB (or MIB given). Both results are checked to hold the same.
#   bench/convert_vs_tar.sh [BUILD_DIR] [MIB] [RUNS]
set -euo pipefail
build=${1:-build}
mib=${2:-1024}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli=$build/kelvatar-cli
"$build/bench/kelvatar-bench-archive" tree "$work/tree.spr" "$work/tree" 20000 500
"$build/bench/kelvatar-bench-archive" big "$work/big.spr" "$mib"

source "$(dirname "$0")/pairs.sh"
convert() { rm -f "$work/a.tar"; "$cli" convert -q "$1" "$work/a.tar"; }
pair() {
    rm -rf "$work/x" "$work/b.tar"
    "$cli" extract -q -C "$work/x" "$1"
    tar -cf "$work/b.tar" -C "$work/x" .
}

for archive in tree big; do
    a_times=() b_times=()
    for ((i = 0; i < runs; i++)); do
        sync
        a_times+=("$(ms convert "$work/$archive.spr")")
        sync
        b_times+=("$(ms pair "$work/$archive.spr")")
    done
    rm -rf "$work/check" && mkdir "$work/check"
    tar -xf "$work/a.tar" -C "$work/check"
    diff -r "$work/check" "$work/x" >/dev/null || { echo "Inhalt weicht ab" >&2; exit 1; }
    printf '%s.spr (%d Paare):\n' "$archive" "$runs"
    pair_summary "convert nach .tar" "extract und tar -cf"
done
