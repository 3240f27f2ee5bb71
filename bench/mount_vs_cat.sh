#!/usr/bin/env bash
# The mount against kelvatar-cli cat, on one packed entry of 1 GiB (or MIB
# given): a sequential read of the mounted file (a fresh mount each time, so
# that no page of it is cached) against cat of the entry, in rounds. Beside
# them what this machine allows at all: fuse_floor's file of the same size,
# whose server does no work, read the same way (buffered as the mount, and
# with direct_io), and cat of the decoded entry from the page cache. Then the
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
# The decoded entry on the work folder's file system, read once so that it is
# in the page cache.
"$cli" cat "$work/big.spr" gross/eintrag.txt >"$work/eintrag.txt"
cat "$work/eintrag.txt" >/dev/null
mkfifo "$work/bereit"

source "$(dirname "$0")/pairs.sh"
through_mount() {
    "$cli" mount "$work/big.spr" "$work/mnt"
    cat "$work/mnt/gross/eintrag.txt" >/dev/null
    fusermount3 -u "$work/mnt"
}
# fuse_floor stays in the foreground and says when its mount stands; one that
# does not come up stops the script rather than being timed.
through_floor() {
    "$build/bench/fuse_floor" "$@" "$work/mnt" "$mib" >"$work/bereit" &
    read -r _ <"$work/bereit" || exit 1
    cat "$work/mnt/datei" >/dev/null
    fusermount3 -u "$work/mnt"
    wait $!
}
with_cat() { "$cli" cat "$work/big.spr" gross/eintrag.txt >/dev/null; }
from_cache() { cat "$work/eintrag.txt" >/dev/null; }

mount_times=() floor_times=() direct_times=() cat_times=() cache_times=()
for ((i = 0; i < runs; i++)); do
    mount_times+=("$(ms through_mount)") floor_times+=("$(ms through_floor)")
    direct_times+=("$(ms through_floor --direct-io)")
    cat_times+=("$(ms with_cat)") cache_times+=("$(ms from_cache)")
done
printf 'Sequentiell lesen, %d MiB (%d Runden):\n' "$mib" "$runs"
time_median "über den Mount" mount_times
time_median "FUSE-Boden" floor_times
time_median "FUSE-Boden, direct_io" direct_times
time_median "kelvatar-cli cat" cat_times
time_median "cat aus dem Seitencache" cache_times
ratio_median "Mount / cli cat" mount_times cat_times
ratio_median "Mount / FUSE-Boden" mount_times floor_times
ratio_median "FUSE-Boden / cli cat" floor_times cat_times
ratio_median "cli cat / Seitencache" cat_times cache_times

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
