#!/usr/bin/env bash
# kelvatar-cli for Windows: cross-compiled with MinGW-w64 into build-windows/,
# then, under Wine, the same extraction as the native program and the same
# refusals (a link on the way, the archive itself in the folder). The window
# needs Qt for Windows and is not built here, nor mount and convert (FUSE and
# libarchive of Linux).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    { echo "x86_64-w64-mingw32-g++-posix fehlt: erst scripts/setup.sh ausführen" >&2; exit 2; }

out=build-windows
mkdir -p "$out/include"
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"
version=$(sed -n 's/^project(Kelvatar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
printf '#pragma once\n#define KELVATAR_VERSION "%s"\n' "$version" >"$out/include/Version.h"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -static \
    -Iarchive -Icli -I"$out/include" archive/*.cpp \
    $(ls cli/*.cpp | grep -vE '/(MountCommand|MountTree|ConvertCommand|ArchiveWriter)\.cpp$') \
    -o "$out/kelvatar-cli.exe"
echo "Gebaut: $out/kelvatar-cli.exe"

if ! command -v wine >/dev/null; then
    echo "wine fehlt: nur gebaut, nicht ausgeführt"
    exit 0
fi
[[ -x build/kelvatar-cli ]] || { echo "build/kelvatar-cli fehlt: erst scripts/setup.sh" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all WINEPREFIX=$work/prefix
win() { timeout 300 wine "$out/kelvatar-cli.exe" "$@"; }
windows_path() { echo "Z:${1//\//\\}"; }
failed=0
check() { # description, expected exit code, actual exit code
    if [[ $2 == "$3" ]]; then echo "ok: $1"; else echo "FEHLER: $1 (Rückgabewert $3 statt $2)"; failed=1; fi
}

archive=$(realpath examples/demo.spr)
build/kelvatar-cli extract -q -C "$work/native" "$archive"
status=0; win extract -q -C "$(windows_path "$work/windows")" "$(windows_path "$archive")" || status=$?
check "Entpacken wie das Linux-Programm" 0 "$status"
diff -r "$work/native" "$work/windows" >/dev/null || { echo "FEHLER: Inhalt weicht ab"; failed=1; }

mkdir -p "$work/link" "$work/elsewhere"
ln -s "$work/elsewhere" "$work/link/data"
status=0; win extract -q -C "$(windows_path "$work/link")" "$(windows_path "$archive")" || status=$?
check "ein Link auf dem Weg wird nicht verfolgt" 1 "$status"
[[ -z $(ls -A "$work/elsewhere") ]] || { echo "FEHLER: außerhalb geschrieben"; failed=1; }

mkdir -p "$work/self/texte"
cp "$archive" "$work/self/texte/leer.txt"
status=0; win extract -q -C "$(windows_path "$work/self")" "$(windows_path "$work/self/texte/leer.txt")" || status=$?
check "das Archiv selbst wird nicht überschrieben" 1 "$status"
cmp -s "$archive" "$work/self/texte/leer.txt" || { echo "FEHLER: Archiv verändert"; failed=1; }
exit $failed
