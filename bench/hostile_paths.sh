#!/usr/bin/env bash
# Time and peak memory of kelvatar-cli on archives made to hurt, each a few
# kilobytes to a few megabytes (or a sparse file), with the exit code and, for
# extract, how many files were written. Given a second program (an older
# kelvatar-cli), each row is run with both. Every run is cut after TIMEOUT
# seconds ("> N s"). Target: each row under 2 s and under twice the archive's
# size plus 64 MiB.
#   bench/hostile_paths.sh [BUILD_DIR] [OLDER_CLI] [TIMEOUT]
# The shapes:
#   deep     2,000 nested folders that all use one name of 65,535 bytes, 100
#            files at the bottom (every path runs to 131 MB)
#   sparse   a header alone in a sparse file of 256 MiB, with the largest
#            counts that fit the file
#   chain    150,000 nested folders of one short name, 20,000 files at the
#            bottom (every path too long)
#   nested   10,000 nested folders with one file each
#   nested-up 16,000 nested folders with one file each, listed from the
#            deepest folder up
#   umlauts  a name of 204 umlauts (408 bytes on disk), 20 files after it
#   files20  40 files in 40 folders, extracted with at most 20 open files
#   counted  a file table declared larger than the file, the first records
#            there
set -euo pipefail
build=${1:-build}
older=${2:-}
limit=${3:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_archive() { "$build/bench/kelvatar-bench-archive" "$@" >/dev/null; }
build_archive deep "$work/deep.spr" 2000 100
build_archive sparse "$work/sparse.spr" 256
build_archive chain "$work/chain.spr" 150000 20000
build_archive nested "$work/nested.spr" 10000
build_archive nested-up "$work/nested-up.spr" 16000
build_archive longname "$work/umlauts.spr"
build_archive tree "$work/files20.spr" "$work/files20-tree" 40 40
build_archive counted "$work/counted.spr"

# One run: "seconds  MiB  exit code  files written" of PROGRAM's VERB on
# SHAPE (extract writes into a new folder; the files20 shape runs with
# ulimit -n 20).
run() {
    local program=$1 shape=$2 verb=$3
    local archive=$work/$shape.spr target=$work/ziel
    rm -rf "$target"
    local -a command=("$program" "$verb")
    [[ $verb == extract ]] && command+=(-C "$target")
    command+=("$archive")
    local status=0
    if [[ $shape == files20 ]]; then
        /usr/bin/time -f '%e %M' -o "$work/time.txt" bash -c 'ulimit -n 20; exec "$@"' _ \
            timeout "$limit" "${command[@]}" >/dev/null 2>&1 || status=$?
    else
        /usr/bin/time -f '%e %M' -o "$work/time.txt" timeout "$limit" "${command[@]}" \
            >/dev/null 2>&1 || status=$?
    fi
    local seconds kib
    read -r seconds kib < <(tail -n 1 "$work/time.txt")
    local written=-
    [[ $verb == extract ]] && written=$(find "$target" -type f 2>/dev/null | wc -l)
    rm -rf "$target"
    if ((status == 124)); then
        printf '%10s %9s %5s %6s' "> $limit s" "-" "-" "$written"
    else
        printf '%8.2f s %5.0f MiB %5s %6s' "$seconds" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
            "$status" "$written"
    fi
}

printf '%-9s %-8s %9s  %-30s' "Form" "Befehl" "Größe" "neu (Zeit, Speicher, Code, Dateien)"
[[ -n $older ]] && printf '  %s' "älter (Zeit, Speicher, Code, Dateien)"
echo
for row in "deep list" "deep extract" "sparse info" "sparse list" "chain list" "chain extract" \
    "chain test" "nested extract" "nested-up extract" "umlauts extract" "files20 extract" \
    "counted list"; do
    read -r shape verb <<<"$row"
    size=$(du -k --apparent-size "$work/$shape.spr" | cut -f1)
    printf '%-9s %-8s %6s KiB  %s' "$shape" "$verb" "$size" "$(run "$build/kelvatar-cli" "$shape" "$verb")"
    [[ -n $older ]] && printf '  %s' "$(run "$older" "$shape" "$verb")"
    echo
done
