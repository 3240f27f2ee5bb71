#!/usr/bin/env bash
# The mount against kelvatar-cli cat, on one packed entry of 1 GiB (or MIB
# given): a sequential read of the mounted file (a fresh mount each time, so
# that no page of it is cached) against cat of the entry, in pairs; then the
# mount's peak memory while the file is read at random offsets.
#   bench/mount_vs_cat.sh [BUILD_DIR] [MIB] [RUNS]
set -euo pipefail
build=${1:-build}
mib=${2:-1024}
runs=${3:-5}
work=$(mktemp -d)
cleanup() {
    mountpoint -q "$work/mnt" && fusermount3 -u "$work/mnt"
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/mnt"
cli=$build/kelvatar-cli
"$build/bench/kelvatar-bench-archive" big "$work/big.spr" "$mib"

source "$(dirname "$0")/pairs.sh"
through_mount() {
    "$cli" mount "$work/big.spr" "$work/mnt"
    cat "$work/mnt/gross/eintrag.txt" >/dev/null
    fusermount3 -u "$work/mnt"
}
with_cat() { "$cli" cat "$work/big.spr" gross/eintrag.txt >/dev/null; }

a_times=() b_times=()
for ((i = 0; i < runs; i++)); do
    a_times+=("$(ms through_mount)") b_times+=("$(ms with_cat)")
done
printf 'Sequentiell lesen, %d MiB (%d Paare):\n' "$mib" "$runs"
pair_summary "über den Mount" "kelvatar-cli cat"

# Peak memory: the mount in the foreground under time -v, read whole once
# (the first pass) and then at 20,000 random offsets.
/usr/bin/time -v "$cli" mount -f "$work/big.spr" "$work/mnt" 2>"$work/time.txt" &
for ((i = 0; i < 100; i++)); do mountpoint -q "$work/mnt" && break; sleep 0.1; done
cat "$work/mnt/gross/eintrag.txt" >/dev/null
"$build/bench/access_bench" --file "$work/mnt/gross/eintrag.txt" 20000
fusermount3 -u "$work/mnt"
wait
echo "Mount beim Lesen an zufälligen Stellen:"
grep -E 'Maximum resident' "$work/time.txt"
