#!/usr/bin/env bash
# The explorer and kelvatar-cli for 64-bit Windows, as one folder to copy or
# unpack anywhere, and the same folder as a zip:
#   build-windows-qt/Kelvatar-<version>-windows-x64/ and .zip
# Built with cmake/mingw-w64-x86_64-qt.cmake against the Qt of
# scripts/windows-qt.sh (cross-built first when it is not in its cache). The
# folder holds both programs, the Qt and MinGW runtime DLLs they load, Qt's
# Windows platform plugin, its Windows style and picture readers, and Qt's
# German translation; the icon is in kelvatar.exe. Both programs are then
# started in a new, empty Wine prefix, so that nothing outside the folder
# makes them work. Prints the folder on the last line.
# Expects the packages of scripts/setup.sh ci.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

qt=$(scripts/windows-qt.sh | tail -n1)
out=build-windows-qt
options=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$PWD
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$out" -G Ninja --toolchain cmake/mingw-w64-x86_64-qt.cmake -DKELVATAR_WINDOWS_QT="$qt" \
    -DCMAKE_BUILD_TYPE=Release -DKELVATAR_BUILD_WINDOW=ON -DKELVATAR_BUILD_TESTS=OFF -DKELVATAR_BUILD_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${options[@]}" >/dev/null
cmake --build "$out" -j"$(nproc)" --target kelvatar kelvatar-cli

version=$(sed -n 's/^project(Kelvatar VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
name=Kelvatar-$version-windows-x64
folder=$out/$name
rm -rf "$folder" "$folder.zip"
mkdir -p "$folder"/{platforms,styles,imageformats,translations}
cp "$out"/kelvatar.exe "$out"/kelvatar-cli.exe "$folder"/
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$folder"/
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$runtime")" "$folder"/
done
cp "$qt"/plugins/platforms/qwindows.dll "$folder"/platforms/
cp "$qt"/plugins/styles/qwindowsvistastyle.dll "$folder"/styles/
cp "$qt"/plugins/imageformats/q{gif,ico,jpeg}.dll "$folder"/imageformats/
cp /usr/share/qt6/translations/qtbase_de.qm "$folder"/translations/
# Qt looks for its plugins and translations through this file beside the
# program; relative paths start at the program's folder.
printf '[Paths]\r\nPlugins = .\r\nTranslations = translations\r\n' >"$folder"/qt.conf
x86_64-w64-mingw32-strip "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")

# Every DLL the programs and plugins import is in the folder or one of the
# system DLLs that Wine, too, has. api-ms-win-* names are API sets, which the
# system's loader maps to its own DLLs rather than files of those names.
wine_dlls=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wine/x86_64-windows
missing=$(
    for binary in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll; do
        x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p'
    done | sort -u | while read -r dll; do
        [[ -e $folder/$dll || ${dll,,} == api-ms-win-* ]] || [[ -n $(find "$wine_dlls" \
            -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null) ]] || echo "$dll"
    done
)
[[ -z $missing ]] || { echo "FEHLER: fehlende DLLs: $missing" >&2; exit 1; }

work=$(mktemp -d)
export WINEDEBUG=-all WINEPREFIX=$work/prefix WINEDLLOVERRIDES="mscoree,mshtml="
trap '{ wineserver -k && wineserver -w; } 2>/dev/null || true; rm -rf "$work"' EXIT
for program in kelvatar kelvatar-cli; do
    answer=$(timeout 300 wine "$folder/$program.exe" --version | tr -d '\r') ||
        { echo "FEHLER: $program.exe startet nicht in einem leeren Wine-Präfix" >&2; exit 1; }
    echo "ok: $program.exe startet: $answer"
done

echo "Paket: $(du -sh "$folder" | cut -f1) als Ordner, $(du -h "$folder.zip" | cut -f1) als zip," \
    "gebaut in $((SECONDS - start)) s"
echo "$folder"
