#!/usr/bin/env bash
# Qt for Windows, as far as the explorer needs it: Debian's source of the
# installed Qt (qt6-base), cross-built once with MinGW-w64 into a cache folder
# outside the tree, against the installed Qt as host tools (moc, rcc, uic).
# Prints the folder. A cache of the same Qt version is reused as it is; one
# left by another version is removed and built anew. It builds Core, Gui and
# Widgets, the Windows platform plugin, the Windows style and the GIF, ICO and
# JPEG readers of the preview; no SQL, network, D-Bus, XML, OpenGL or tests.
#   scripts/windows-qt.sh           build if missing; prints the folder
#   scripts/windows-qt.sh --where   only prints the folder; fails when it is not built
# Needs the packages of scripts/setup.sh ci, ninja-build, and apt's source
# lines for Debian (added for the installed suite when there are none). The
# build runs at the lowest priority; KELVATAR_QT_JOBS sets its jobs (2).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
    { echo "qt6-base-dev fehlt: erst scripts/setup.sh run ausführen" >&2; exit 2; }
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kelvatar
qt=$cache/qt6-mingw-$version
# Written last, so that a build cut off half-way is never taken for done.
stamp=$qt/kelvatar-qt-complete
if [[ ${1:-} == --where ]]; then
    echo "$qt"
    [[ -f $stamp ]]
    exit
fi
if [[ -f $stamp ]]; then
    echo "$qt"
    exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix ninja dpkg-source; do
    command -v "$tool" >/dev/null ||
        { echo "$tool fehlt: erst scripts/setup.sh ci ausführen" >&2; exit 2; }
done
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

# apt-get source needs deb-src lines; these are the deb lines' own mirror and
# suites, so the source is that of the installed binary packages.
if ! apt-get source --print-uris qt6-base="$version" >/dev/null 2>&1; then
    if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        echo "Füge apt die Quellpaket-Zeilen hinzu (/etc/apt/sources.list.d/kelvatar-deb-src.sources)" >&2
        for list in /etc/apt/sources.list.d/*.sources; do
            grep -q '^URIs:.*debian' "$list" || continue
            sed -n '/^Types:/s/.*/Types: deb-src/p; /^Types:/!p' "$list"
        done | $sudo tee /etc/apt/sources.list.d/kelvatar-deb-src.sources >/dev/null
        if [[ ! -s /etc/apt/sources.list.d/kelvatar-deb-src.sources ]]; then
            $sudo rm -f /etc/apt/sources.list.d/kelvatar-deb-src.sources
            grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | sed 's/^deb /deb-src /' |
                $sudo tee /etc/apt/sources.list.d/kelvatar-deb-src.list >/dev/null
        fi
    fi
    $sudo apt-get update -qq
fi

# The source and the build go into one work folder, whose name has no version
# because CMake's build folder cannot be moved; the version it builds is
# written in it. A build of this version that was cut off goes on where it
# stopped; one of another version, and any other version's Qt, is removed.
work=$cache/qt6-mingw-build
[[ $(cat "$work/kelvatar-qt-version" 2>/dev/null) == "$version" ]] || rm -rf "$work"
for old in "$cache"/qt6-mingw-*; do
    [[ $old == "$qt" || $old == "$work" ]] || rm -rf "$old"
done
start=$SECONDS
source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base*' 2>/dev/null | head -n1)
if [[ -z $source ]]; then
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get source -qq qt6-base="$version" >/dev/null)
    echo "$version" >"$work/kelvatar-qt-version"
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base*' | head -n1)
fi

# The Debian source leaves out the Wintab headers, so no tablet input.
# Windows draws text through DirectWrite; FreeType and Direct2D are not needed.
# Without Direct2D, Qt 6.4's Gui leaves out the DirectWrite 3 font database that
# the Windows plugin still refers to (qwindows.dll fails to link), so the plugin
# takes the DirectWrite font database of before.
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$qt"
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
    -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF -DFEATURE_freetype=OFF -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_androiddeployqt=OFF
)
if command -v ccache >/dev/null; then
    options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Configured anew, in place, when the options changed since the last time.
if [[ ! -f $work/build/build.ninja || $(cat "$work/kelvatar-qt-options" 2>/dev/null) != "${options[*]}" ]]; then
    cmake -S "$source" -B "$work/build" -G Ninja --toolchain "$tree/cmake/mingw-w64-x86_64.cmake" \
        "${options[@]}" >"$work/configure.log" ||
        { tail -n 40 "$work/configure.log" >&2; echo "Qt ließ sich nicht einrichten: $work/configure.log" >&2; exit 1; }
    echo "${options[*]}" >"$work/kelvatar-qt-options"
fi
nice -n 19 cmake --build "$work/build" -j"${KELVATAR_QT_JOBS:-2}"
cmake --install "$work/build" >/dev/null
echo "$version" >"$stamp"
rm -rf "$work"
echo "Qt $version für Windows gebaut in $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s" >&2
echo "$qt"
