#!/usr/bin/env bash
# Time and peak memory of kelvatar-cli list and extract on a hostile archive of
# 87 KB: 2,000 nested folders that all use one name of 65,535 bytes, 100 files
# at the bottom (every path runs to 131 MB). Target: each under a second and
# 64 MiB.
#   bench/hostile_paths.sh [BUILD_DIR] [LEVELS] [FILES]
set -euo pipefail
build=${1:-build}
levels=${2:-2000}
files=${3:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/kelvatar-bench-archive" deep "$work/tief.spr" "$levels" "$files"
echo "Archiv: $(stat -c %s "$work/tief.spr") Bytes, $levels Ebenen, $files Dateien"

# Runs the program under /usr/bin/time; the hostile paths make it warn, so
# exit code 1 is expected. Prints wall-clock time, peak memory and the size of
# what was printed.
measure() {
    local label=$1
    shift
    local status=0
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
    if ((status > 1)); then
        echo "$label: Rückgabewert $status" >&2
        cat "$work/err.txt" >&2
        exit 1
    fi
    read -r seconds kib < <(tail -n 1 "$work/time.txt")
    printf '%-8s %6.2f s  %7.1f MiB  Ausgabe %s Bytes, Meldungen %s Bytes\n' "$label" "$seconds" \
        "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$(stat -c %s "$work/out.txt")" \
        "$(stat -c %s "$work/err.txt")"
}

measure list "$build/kelvatar-cli" list "$work/tief.spr"
measure extract "$build/kelvatar-cli" extract -C "$work/ziel" "$work/tief.spr"
