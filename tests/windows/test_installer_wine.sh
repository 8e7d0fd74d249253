#!/usr/bin/env bash
# The installer under Wine, silently and as the current user: it installs the same
# files as the zip into %LOCALAPPDATA%\Programs\Kilopix, a Start-menu shortcut that
# starts the program in %LOCALAPPDATA%\Kilopix (where its settings file then is),
# the start at login only when asked for (/AUTOSTART); the installer and the
# uninstaller close a running Kilopix first (it saves); the uninstaller removes the
# program, the shortcuts and the registry entries and keeps the settings file.
# Usage: test_installer_wine.sh ZIP SETUP_EXE
source "$(dirname "$0")/wine_harness.sh"
wine_setup "$1"
setup=$(readlink -f "$2")
[ -f "$setup" ] || e2e_fail "no installer at $2 (cpack -G NSIS in the build folder makes it)"

wine_path() { "$KILOPIX_WINE" winepath.exe -u "$1" 2>/dev/null | tr -d '\r'; }
wine_env() { "$KILOPIX_WINE" cmd.exe /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
localappdata=$(wine_path "$(wine_env LOCALAPPDATA)")
appdata=$(wine_path "$(wine_env APPDATA)")
[ -d "$localappdata" ] && [ -d "$appdata" ] || e2e_fail "no %LOCALAPPDATA% or %APPDATA% in the prefix"
instdir="$localappdata/Programs/Kilopix"
datadir="$localappdata/Kilopix"
programs="$appdata/Microsoft/Windows/Start Menu/Programs"
# Wine spells it StartUp, Windows Startup.
startup=$(find "$programs" -maxdepth 1 -iname startup -type d | head -n 1)
[ -n "$startup" ] || e2e_fail "no Startup folder in the prefix"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kilopix'
rm -rf "$instdir" "$datadir"

install() { "$KILOPIX_WINE" "$setup" /S "$@" >/dev/null 2>&1 || e2e_fail "the installer failed"; }
install
e2e_expect_eq "installed files" "$(cd "$(dirname "$WIN_EXE")" && find . -type f | sort)" \
  "$(cd "$instdir" && find . -type f ! -name Uninstall.exe | sort)"
[ -f "$instdir/Uninstall.exe" ] || e2e_fail "no uninstaller"
[ -f "$programs/Kilopix.lnk" ] || e2e_fail "no Start-menu shortcut"
[ ! -e "$startup/Kilopix.lnk" ] || e2e_fail "a start at login nobody asked for"
"$KILOPIX_WINE" reg.exe query "$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
  e2e_fail "no entry in the list of installed programs"
echo "ok: installed for the user, without the start at login"

# Started from the shortcut, the program runs in the data folder and keeps its
# settings file there.
running() { pgrep -f 'Programs.Kilopix.kilopix\.exe' >/dev/null; }
"$KILOPIX_WINE" start.exe "$(wine_env APPDATA)\Microsoft\Windows\Start Menu\Programs\Kilopix.lnk" >/dev/null 2>&1 &
e2e_until 30 test -s "$datadir/pixtrack.ini" || e2e_fail "no pixtrack.ini in %LOCALAPPDATA%\\Kilopix"
# The file comes before the window; the close request needs the window.
wine_bar >/dev/null
"$KILOPIX_WINE" taskkill.exe /im kilopix.exe >/dev/null 2>&1 || true
e2e_until 30 e2e_not running || e2e_fail "the program from the shortcut did not end"
wait
e2e_expect_eq "settings file of the shortcut's run" 9 "$(grep -c $'\r$' "$datadir/pixtrack.ini")"
[ ! -e "$instdir/pixtrack.ini" ] || e2e_fail "a settings file in the program folder"

# start_from_shortcut X: the program from the Start-menu shortcut, counting in
# pixels from 0 with the pointer at (X, 207); then the pointer moves 100 px right.
start_from_shortcut() {
  printf '%s\r\n' 0.000000 0 0 0 200 200 0 25.000000 0 >"$datadir/pixtrack.ini"
  e2e_move "$1" 207
  wine_rest
  "$KILOPIX_WINE" start.exe "$(wine_env APPDATA)\Microsoft\Windows\Start Menu\Programs\Kilopix.lnk" >/dev/null 2>&1 &
  wine_bar >/dev/null
  wine_rest
  e2e_move $(($1 + 100)) 207
  wine_rest
}
settings_total() { sed -n 1p "$datadir/pixtrack.ini" | tr -d '\r'; }

# Installed again while it runs, with the start at login: the installer closes the
# running program first (which saves), and the new shortcut starts in the data folder too.
start_from_shortcut 400
install /AUTOSTART
e2e_not running || e2e_fail "the program still runs after the installer"
wait
e2e_expect_eq "total saved when the installer closed the program" 100.000000 "$(settings_total)"
[ -f "$startup/Kilopix.lnk" ] || e2e_fail "/AUTOSTART made no Startup shortcut"
echo "ok: the installer closes a running Kilopix, which saves; /AUTOSTART adds the start at login"

# Uninstalled while it runs: the uninstaller closes it first, so every file goes.
start_from_shortcut 500
"$KILOPIX_WINE" "$instdir/Uninstall.exe" /S >/dev/null 2>&1 || e2e_fail "the uninstaller failed"
e2e_until 30 e2e_not running || e2e_fail "the program still runs after the uninstaller"
wait
e2e_expect_eq "total saved when the uninstaller closed the program" 100.000000 "$(settings_total)"
# The uninstaller runs on from a copy of itself, so the folder goes a little later.
e2e_until 30 e2e_not test -e "$instdir" || e2e_fail "the program folder is still there: $(ls "$instdir")"
[ ! -e "$programs/Kilopix.lnk" ] || e2e_fail "the Start-menu shortcut is still there"
[ ! -e "$startup/Kilopix.lnk" ] || e2e_fail "the Startup shortcut is still there"
e2e_not "$KILOPIX_WINE" reg.exe query "$uninstall_key" >/dev/null 2>&1 ||
  e2e_fail "the entry in the list of installed programs is still there"
e2e_expect_eq "what the uninstaller left" "pixtrack.ini" "$(ls "$datadir")"
echo "ok: uninstalled, the settings file kept"
rm -rf "$datadir"
