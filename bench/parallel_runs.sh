#!/usr/bin/env bash
# Runs on every core against the same runs on one, in pairs (see pairs.sh):
#  1. extract of 2,000 packed entries of 512 KiB (text-like content), with all
#     cores against taskset -c 0; target at most 0.6 on 2 cores
#  2. test of the same archive, likewise
#  3. extract of 20,000 small stored entries into an empty folder against
#     tar -xf of the same tree; target at most 1.0
#  4. given an older kelvatar-cli that decodes on one core: both pinned to
#     one core (taskset -c 0), extracting the packed archive; target at most
#     1.05
# The machine's load (uptime) is printed beside each, as other work on it
# moves the figures.
#   bench/parallel_runs.sh [BUILD_DIR] [OLDER_CLI] [RUNS]
set -euo pipefail
build=${1:-build}
older=${2:-}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli=$build/kelvatar-cli

"$build/bench/kelvatar-bench-archive" packed "$work/packed.spr" 2000 512
"$build/bench/kelvatar-bench-archive" tree "$work/small.spr" "$work/tree" 20000 500
# The tar holds the files in the archive's order, so that both programs
# create the same files in the same order.
"$cli" list "$work/small.spr" | awk 'NF == 2 && $2 ~ /\// { print $2 }' >"$work/order"
tar -cf "$work/small.tar" -C "$work/tree" --no-recursion -T "$work/order"

source "$(dirname "$0")/pairs.sh"

# A command with its output thrown away (ms prints its figure on stdout).
quiet() { "$@" >/dev/null 2>&1; }

# Milliseconds of one command, the folder out emptied before (not timed).
fresh() {
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    ms quiet "$@"
}

# pairs LABEL_A LABEL_B: runs a() and b() in turn, RUNS times each.
pairs() {
    a_times=() b_times=()
    local i
    for ((i = 0; i < runs; i++)); do
        a_times+=("$(a)") b_times+=("$(b)")
    done
    printf '%s (%d Paare; Last vorher: %s):\n' "$title" "$runs" "$load"
    pair_summary "$1" "$2"
}

load_now() { uptime | sed 's/.*load average: //'; }

title="Entpacken, 2.000 gepackte Einträge zu 512 KiB" load=$(load_now)
a() { fresh "$cli" extract -q -C "$work/out" "$work/packed.spr"; }
b() { fresh taskset -c 0 "$cli" extract -q -C "$work/out" "$work/packed.spr"; }
pairs "alle Kerne" "ein Kern (taskset -c 0)"

title="Prüfen, dasselbe Archiv" load=$(load_now)
a() { ms quiet "$cli" test "$work/packed.spr"; }
b() { ms quiet taskset -c 0 "$cli" test "$work/packed.spr"; }
pairs "alle Kerne" "ein Kern (taskset -c 0)"

title="Entpacken, 20.000 kleine Einträge in einen leeren Ordner" load=$(load_now)
a() { fresh "$cli" extract -q -C "$work/out" "$work/small.spr"; }
b() { fresh tar -xf "$work/small.tar" -C "$work/out"; }
pairs "kelvatar-cli extract" "tar -xf"

if [[ -n $older ]]; then
    title="Entpacken auf einem Kern, gepacktes Archiv" load=$(load_now)
    a() { fresh taskset -c 0 "$cli" extract -q -C "$work/out" "$work/packed.spr"; }
    b() { fresh taskset -c 0 "$older" extract -q -C "$work/out" "$work/packed.spr"; }
    pairs "neu (taskset -c 0)" "älter (taskset -c 0)"
fi
