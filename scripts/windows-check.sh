#!/usr/bin/env bash
# kelvatar-cli for Windows: cross-compiled with MinGW-w64 into build-windows/
# (cmake/mingw-w64-x86_64.cmake), then, under Wine, the same extraction as the
# native program and the same refusals (a link on the way, the archive itself
# in the folder). The window needs Qt for Windows and is not built here.
# Expects the packages of scripts/setup.sh ci and the native build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    { echo "x86_64-w64-mingw32-g++-posix fehlt: erst scripts/setup.sh ci ausführen" >&2; exit 2; }

out=build-windows
cmake -S . -B "$out" --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DKELVATAR_BUILD_WINDOW=OFF -DKELVATAR_BUILD_TESTS=OFF -DKELVATAR_BUILD_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$out" -j"$(nproc)" --target kelvatar-cli
echo "Gebaut: $out/kelvatar-cli.exe"

if ! command -v wine >/dev/null; then
    echo "wine fehlt: nur gebaut, nicht ausgeführt"
    exit 0
fi
[[ -x build/kelvatar-cli ]] || { echo "build/kelvatar-cli fehlt: erst scripts/setup.sh run" >&2; exit 2; }
work=$(mktemp -d)
export WINEDEBUG=-all WINEPREFIX=$work/prefix
# Wine's server outlives the last program for a while and still writes into
# the prefix; it is ended before the prefix is removed.
trap '{ wineserver -k && wineserver -w; } 2>/dev/null || true; rm -rf "$work"' EXIT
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
