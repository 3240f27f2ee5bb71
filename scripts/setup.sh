#!/usr/bin/env bash
# Installs the Debian packages Kelvatar needs (only what is missing) and builds
# it in Release into build/. Safe to run again: it does nothing that is done.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake g++ make pkg-config ccache
    qt6-base-dev qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev zlib1g-dev liblz4-dev
    libfuse3-dev fuse3 libarchive-dev libarchive-tools
    clang libclang-rt-14-dev
    qt6-base-private-dev
    desktop-file-utils libxml2-utils xdg-utils libfile-mimeinfo-perl shared-mime-info
    dpkg-dev groff-base
    g++-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installiere: ${missing[*]}"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# ccache makes a rebuild in another clone of the tree cheap.
export CCACHE_BASEDIR=$PWD
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build build -j"$(nproc)"
