#!/usr/bin/env bash
# The explorer for Windows, driven under Wine on a virtual screen (Xvfb) as a
# person would drive it: the package of scripts/windows-package.sh in a new
# Wine prefix, examples/demo.spr opened through the open dialog (Ctrl+O),
# every entry extracted through the folder dialog ("Alle Dateien...", Ctrl+A)
# and compared with what kelvatar-cli extracts on Linux, the recent list
# looked up in Wine's registry with reg query, where Windows keeps it, and the
# program ended through Datei → Beenden. The screenshots stay in
# build-windows-qt/screenshots/.
# Needs the Qt of scripts/windows-qt.sh, the packages of scripts/setup.sh ci
# and the native build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb xdotool xprop import wine; do
    command -v "$tool" >/dev/null || { echo "$tool fehlt: erst scripts/setup.sh ci ausführen" >&2; exit 2; }
done
[[ -x build/kelvatar-cli ]] || { echo "build/kelvatar-cli fehlt: erst scripts/setup.sh run" >&2; exit 2; }

work=$(mktemp -d)
xvfb=""
cleanup() {
    # Wine's server is ours once our prefix is in use, which starts with Xvfb.
    if [[ -n $xvfb ]]; then
        { wineserver -k && wineserver -w; } 2>/dev/null || true
        kill "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# The package's own lines (its first start, size and build time) stay in the
# log; the last one names its folder.
scripts/windows-package.sh | tee "$work/package.log"
folder=$(tail -n1 "$work/package.log")
start=$SECONDS
shots=build-windows-qt/screenshots
rm -rf "$shots"
mkdir -p "$shots"
archive=$(realpath examples/demo.spr)
windows_path() { echo "Z:${1//\//\\}"; }

export WINEDEBUG=-all WINEPREFIX=$work/prefix WINEDLLOVERRIDES="mscoree,mshtml="
# Xvfb names a free display itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
display=$(cat "$work/display")
export DISPLAY=:$display

failed=0
fail() { echo "FEHLER: $*"; failed=1; }
# Ends the check at once, with a screenshot of the screen as it is and what
# the program wrote.
give_up() {
    shot "failed-$1"
    echo "FEHLER: $2 (Bild: $shots/failed-$1.png)"
    tail -n 20 "$work/kelvatar.log" 2>/dev/null || true
    exit 1
}
shot() { import -window root "$shots/$1.png"; }
# Waits, up to 10 s, until the screen looks the same twice in a row 0.2 s
# apart, so that a screenshot shows what is drawn, not half of it. A caret
# blinks more slowly than that.
settle() {
    local last="" now
    for _ in $(seq 50); do
        now=$(import -window root -depth 8 rgb:- | md5sum)
        [[ $now == "$last" ]] && return
        last=$now
        sleep 0.2
    done
}
# The program's visible top-level windows, one id a line, sorted.
windows() { { xdotool search --onlyvisible --class '^kelvatar\.exe$' 2>/dev/null || true; } | sort; }
is_kind() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$2"; }
# Waits up to $1 seconds for a window of the kind $2 (DIALOG; empty for any,
# as Wine gives menus no kind of their own) that is not among the windows $3
# listed before, and prints it. Wine's own dialogs have no title, so a dialog
# is known by being new, not by its name.
new_window() {
    local window
    for _ in $(seq $(($1 * 5))); do
        for window in $(comm -13 <(echo "$3") <(windows)); do
            is_kind "$window" "$2" && { echo "$window"; return; }
        done
        sleep 0.2
    done
}
# Waits up to $1 seconds until the window $2 has the keyboard, so that what is
# typed next goes into it.
focused() {
    for _ in $(seq $(($1 * 5))); do
        [[ $(xdotool getwindowfocus 2>/dev/null) == "$2" ]] && return
        sleep 0.2
    done
    return 1
}
# Waits up to $1 seconds until the window $2 is gone from the screen.
gone() {
    for _ in $(seq $(($1 * 5))); do
        windows | grep -qx "$2" || return 0
        sleep 0.2
    done
    return 1
}
recent() { wine reg query 'HKCU\Software\Zarnovik Archiv-Explorer' /v MRU1 2>/dev/null | tr -d '\r'; }

wineboot -i >/dev/null 2>&1
# Wine draws the title bars itself, as there is no window manager.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w

wine "$folder/kelvatar.exe" >"$work/kelvatar.log" 2>&1 &
program=$!
main=""
for _ in $(seq 600); do
    main=$(xdotool search --onlyvisible --name '^Zarnovik Archiv-Explorer' 2>/dev/null | head -n1) || true
    [[ -n $main ]] && break
    sleep 0.2
done
[[ -n $main ]] || give_up start "das Fenster erscheint nicht"
focused 30 "$main" || xdotool windowfocus --sync "$main"
echo "ok: das Fenster erscheint"
settle
shot 1-window

# The open dialog, Windows' own (Wine's), takes the typed name.
before=$(windows)
xdotool key ctrl+o
dialog=$(new_window 60 DIALOG "$before")
[[ -n $dialog ]] || give_up open "der Öffnen-Dialog erscheint nicht"
focused 30 "$dialog" || give_up open "der Öffnen-Dialog bekommt die Tastatur nicht"
wanted=$(windows_path "$archive")
xdotool type --delay 20 "$wanted"
settle
shot 2-open-dialog
xdotool key Return
gone 30 "$dialog" || give_up open "der Öffnen-Dialog schließt sich nicht"

# The recent list is written as soon as the archive is open, in Windows' form.
value=""
for _ in $(seq 120); do
    value=$(recent | sed -n 's/^ *MRU1 \+REG_SZ \+//p')
    [[ -n $value ]] && break
    sleep 0.5
done
if [[ $value == "$wanted" ]]; then
    echo "ok: MRU1 unter HKEY_CURRENT_USER\\Software\\Zarnovik Archiv-Explorer: $value"
else
    fail "MRU1 ist „$value“ statt „$wanted“"
fi
focused 30 "$main" || give_up archive "das Fenster bekommt die Tastatur nach dem Öffnen nicht zurück"
settle
shot 3-archive-open

# "Alle Dateien..." into an empty folder, named in the folder dialog's box.
mkdir -p "$work/windows"
before=$(windows)
xdotool key ctrl+a
dialog=$(new_window 60 DIALOG "$before")
[[ -n $dialog ]] || give_up folder "der Ordner-Dialog erscheint nicht"
focused 30 "$dialog" || give_up folder "der Ordner-Dialog bekommt die Tastatur nicht"
xdotool key ctrl+a
xdotool type --delay 20 "$(windows_path "$work/windows")"
settle
shot 4-folder-dialog
xdotool key Return
gone 30 "$dialog" || give_up folder "der Ordner-Dialog schließt sich nicht"

build/kelvatar-cli extract -q -C "$work/native" "$archive"
same=0
for _ in $(seq 240); do
    if diff -r "$work/native" "$work/windows" >/dev/null 2>&1; then
        same=1
        break
    fi
    sleep 0.5
done
if ((same)); then
    echo "ok: alle Einträge entpackt, Byte für Byte wie unter Linux"
else
    fail "das Entpackte weicht von dem unter Linux ab"
    diff -r "$work/native" "$work/windows" | head -n 20 || true
fi
# A run that went well ends without a message; the window has the keyboard again.
focused 30 "$main" || give_up extract "das Fenster bekommt die Tastatur nach dem Entpacken nicht zurück"
settle
shot 5-extracted

# Datei → Erneut öffnen shows the archive; Beenden ends the program, which
# writes its list and layout once more.
before=$(windows)
xdotool key alt+d
menu=$(new_window 30 "" "$before")
[[ -n $menu ]] || give_up menu "das Menü Datei öffnet sich nicht"
before=$(windows)
xdotool key Down Right
submenu=$(new_window 30 "" "$before")
[[ -n $submenu ]] || give_up menu "das Menü Erneut öffnen öffnet sich nicht"
settle
shot 6-recent-menu
xdotool key Left b
if timeout 60 tail --pid="$program" -f /dev/null; then
    echo "ok: das Programm endet mit Datei → Beenden"
else
    give_up close "das Programm endet nicht"
fi
[[ $(recent) == *"REG_SZ    $wanted" ]] || fail "MRU1 fehlt nach dem Beenden"
echo "Bilder: $shots/"
echo "Prüfung unter Wine in $((SECONDS - start)) s"
exit $failed
