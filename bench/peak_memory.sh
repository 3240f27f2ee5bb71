#!/usr/bin/env bash
# Peak memory of extracting one packed entry of 1 GiB (or MIB given).
#   bench/peak_memory.sh [BUILD_DIR] [MIB]
set -euo pipefail
build=${1:-build}
mib=${2:-1024}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/kelvatar-bench-archive" big "$work/big.spr" "$mib"
ls -l "$work/big.spr"
/usr/bin/time -v "$build/kelvatar-cli" extract -C "$work/out" "$work/big.spr" 2>"$work/time.txt"
grep -E 'Maximum resident|Elapsed' "$work/time.txt"
ls -l "$work/out/gross/eintrag.txt"
