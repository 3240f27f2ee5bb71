#!/usr/bin/env bash
# Installs the Debian packages of one level of set-up (only those missing)
# and builds Kelvatar in Release into build/ for it. Safe to run again: it
# does nothing that is done.
#   scripts/setup.sh run    the programs: packages in scripts/packages/run
#   scripts/setup.sh test   and the tests: packages in run and test
#   scripts/setup.sh ci     and the benchmarks: packages in run, test and ci
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1:-} in
run) lists=(run) options=(-DKELVATAR_BUILD_TESTS=OFF) ;;
test) lists=(run test) options=(-DKELVATAR_BUILD_TESTS=ON) ;;
ci) lists=(run test ci) options=(-DKELVATAR_BUILD_TESTS=ON -DKELVATAR_BUILD_BENCH=ON) ;;
*)
    echo "Aufruf: scripts/setup.sh run|test|ci" >&2
    exit 2
    ;;
esac

missing=()
for list in "${lists[@]}"; do
    # One package a line; # begins a comment.
    for p in $(sed 's/#.*//' "scripts/packages/$list"); do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
done
if ((${#missing[@]})); then
    echo "Installiere: ${missing[*]}"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# ccache (a package of the test level) makes a rebuild in another clone of
# the tree cheap.
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$PWD
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
cmake --build build -j"$(nproc)"
