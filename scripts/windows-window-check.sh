#!/usr/bin/env bash
# The explorer for Windows, driven under Wine on a virtual screen (Xvfb) as a
# person would drive it: the package of scripts/windows-package.sh in a new
# Wine prefix, examples/demo.spr opened through the open dialog (Ctrl+O),
# every entry extracted through the folder dialog ("Alle Dateien...", Ctrl+A)
# and compared with what kelvatar-cli extracts on Linux, then the recent list
# looked up in Wine's registry with reg query, where Windows keeps it. The
# screenshots stay in build-windows-qt/screenshots/.
# Needs the Qt of scripts/windows-qt.sh, the packages of scripts/setup.sh ci
# and the native build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb xdotool import wine; do
    command -v "$tool" >/dev/null || { echo "$tool fehlt: erst scripts/setup.sh ci ausführen" >&2; exit 2; }
done
[[ -x build/kelvatar-cli ]] || { echo "build/kelvatar-cli fehlt: erst scripts/setup.sh run" >&2; exit 2; }

folder=$(scripts/windows-package.sh | tail -n1)
shots=build-windows-qt/screenshots
rm -rf "$shots"
mkdir -p "$shots"
archive=$(realpath examples/demo.spr)
work=$(mktemp -d)
windows_path() { echo "Z:${1//\//\\}"; }

export WINEDEBUG=-all WINEPREFIX=$work/prefix WINEDLLOVERRIDES="mscoree,mshtml="
# Xvfb names a free display itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
xvfb=$!
exec 3>&-
cleanup() {
    { wineserver -k && wineserver -w; } 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
display=$(cat "$work/display")
export DISPLAY=:$display

failed=0
fail() { echo "FEHLER: $*"; failed=1; }
shot() { import -window root "$shots/$1.png"; }
# Waits up to $1 seconds for a visible window whose title matches $2.
window() { { timeout "$1" xdotool search --sync --onlyvisible --name "$2" 2>/dev/null || true; } | head -n1; }
recent() { wine reg query 'HKCU\Software\Zarnovik Archiv-Explorer' /v MRU1 2>/dev/null | tr -d '\r'; }

wineboot -i >/dev/null 2>&1
# Wine draws the title bars itself, as there is no window manager.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w

wine "$folder/kelvatar.exe" >"$work/kelvatar.log" 2>&1 &
program=$!
main=$(window 120 '^Zarnovik Archiv-Explorer')
[[ -n $main ]] || { shot failed-start; fail "das Fenster erscheint nicht"; exit 1; }
echo "ok: das Fenster erscheint"
xdotool windowfocus --sync "$main"
shot 1-window

# The open dialog, Windows' own (Wine's), takes the typed name.
xdotool key ctrl+o
dialog=$(window 60 'Öffnen|Open')
[[ -n $dialog ]] || { shot failed-open; fail "der Öffnen-Dialog erscheint nicht"; exit 1; }
sleep 1
shot 2-open-dialog
xdotool type --delay 20 "$(windows_path "$archive")"
xdotool key Return

# The recent list is written as soon as the archive is open.
value=""
for _ in $(seq 60); do
    value=$(recent | sed -n 's/^ *MRU1 \+REG_SZ \+//p')
    [[ -n $value ]] && break
    sleep 1
done
wanted=$(windows_path "$archive")
if [[ ${value//\//\\} == "$wanted" ]]; then
    echo "ok: MRU1 unter HKEY_CURRENT_USER\\Software\\Zarnovik Archiv-Explorer: $value"
else
    fail "MRU1 ist „$value“ statt „$wanted“"
fi
sleep 2
shot 3-archive-open

# "Alle Dateien..." into an empty folder, named in the folder dialog's box.
mkdir -p "$work/windows"
xdotool windowfocus --sync "$main"
xdotool key ctrl+a
dialog=$(window 60 'Ordner|Verzeichnis|Folder|Directory')
[[ -n $dialog ]] || { shot failed-folder; fail "der Ordner-Dialog erscheint nicht"; exit 1; }
sleep 1
shot 4-folder-dialog
xdotool key ctrl+a
xdotool type --delay 20 "$(windows_path "$work/windows")"
xdotool key Return

build/kelvatar-cli extract -q -C "$work/native" "$archive"
same=0
for _ in $(seq 120); do
    if diff -r "$work/native" "$work/windows" >/dev/null 2>&1; then
        same=1
        break
    fi
    sleep 1
done
if ((same)); then
    echo "ok: alle Einträge entpackt, Byte für Byte wie unter Linux"
else
    fail "das Entpackte weicht von dem unter Linux ab"
    diff -r "$work/native" "$work/windows" | head -n 20 || true
fi
sleep 2
shot 5-extracted

# Datei → Beenden; the program writes its list and layout once more and ends.
xdotool windowfocus --sync "$main"
xdotool key alt+d b
if timeout 60 tail --pid="$program" -f /dev/null; then
    echo "ok: das Programm endet mit Datei → Beenden"
else
    shot failed-close
    fail "das Programm endet nicht"
fi
[[ $(recent) == *MRU1* ]] || fail "MRU1 fehlt nach dem Beenden"
echo "Bilder: $shots/"
exit $failed
