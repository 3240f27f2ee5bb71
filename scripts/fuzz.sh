#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (once; later calls only
# rebuild what changed) and runs one target for SECONDS on its seeds, which the
# test builder writes anew each time. The corpus grows in fuzz-out/TARGET/corpus;
# a finding is kept as fuzz-out/TARGET/crash-<sha1> (or leak-, oom-, timeout-)
# and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(archive slzx entrypath)
if (($# != 2)) || [[ ! " ${targets[*]} " =~ " $1 " ]] || [[ ! $2 =~ ^[0-9]+$ ]]; then
    echo "Aufruf: scripts/fuzz.sh ZIEL SEKUNDEN   (ZIEL: ${targets[*]})" >&2
    exit 2
fi
target=$1 seconds=$2
command -v clang++ >/dev/null || { echo "clang++ fehlt: erst scripts/setup.sh ci ausführen" >&2; exit 2; }

if [[ ! -f build-fuzz/CMakeCache.txt ]]; then
    cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build build-fuzz -j"$(nproc)" --target "fuzz-$target" make-seeds >/dev/null
rm -rf build-fuzz/seeds
build-fuzz/make-seeds build-fuzz/seeds

out=fuzz-out/$target
mkdir -p "$out/corpus"
echo "Fuzze $target für $seconds s (Funde in $out/)"
# A single input that runs 25 s or needs 2 GiB counts as a finding.
exec "build-fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus" "build-fuzz/seeds/$target"
