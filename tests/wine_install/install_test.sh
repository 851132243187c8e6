#!/usr/bin/env bash
# The Windows installer as an ordinary user gets it, under Wine: a silent
# install goes to the user's own folders (nothing machine-wide), the program
# starts from the Start-menu entry, a silent uninstall ends it and removes
# everything but the settings, and /REMOVESETTINGS removes those too.
#   install_test.sh INSTALLER WORK_DIR
set -euo pipefail
source "$(dirname "$0")/../wine_support.sh"
installer="$1" work="$2"
fail() { echo "FAIL [install]: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
use_wine_prefix
start_virtual_display "$work"
# The program and the uninstaller that closes its window share one desktop.
desktop="wcinstall$$"

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Windcourier'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Windcourier'
unix_of_variable() { winepath -u "$("$WC_WINE" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
local_data="$(unix_of_variable LOCALAPPDATA)"
roaming_data="$(unix_of_variable APPDATA)"
folder="$local_data/Programs/Windcourier"
shortcut="$roaming_data/Microsoft/Windows/Start Menu/Programs/Windcourier.lnk"
[ -d "$local_data" ] || fail "no %LOCALAPPDATA% in the prefix"

# until_true SECONDS COMMAND...: COMMAND succeeds within SECONDS.
until_true() {
  local end=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$end" ]; do "$@" && return 0; sleep 0.2; done
  "$@"
}
program_gone() { ! pgrep -f 'Programs.Windcourier.windcourier\.exe' >/dev/null; }
# The uninstaller removes its Apps-list entry last.
uninstaller_done() { ! "$WC_WINE" reg query "$uninstall_key" >/dev/null 2>&1; }

install() {
  cp "$installer" "$work/setup.exe"
  timeout 120 "$WC_WINE" "$work/setup.exe" /S >/dev/null 2>&1 || fail "the installer failed"
  rm -f "$work/setup.exe"
  for f in windcourier.exe http.dll Data/textures_pack.db Data/textures_pack.pl README.txt windcourier.sample.ini \
    uninstall.exe; do
    [ -f "$folder/$f" ] || fail "the install lacks $f in $folder"
  done
  [ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
  "$WC_WINE" reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "not listed in the user's Apps list"
  "$WC_WINE" reg query "$machine_key" >/dev/null 2>&1 && fail "the installer wrote the machine-wide Apps list"
  return 0
}

# uninstall ARGS...: the silent uninstaller, which ends the running program.
uninstall() {
  timeout 60 "$WC_WINE" explorer "/desktop=$desktop,1024x768" "$(winepath -w "$folder/uninstall.exe")" /S "$@" >/dev/null 2>&1 ||
    fail "the uninstaller failed"
  until_true 90 uninstaller_done || fail "the uninstaller did not finish"
  until_true 20 program_gone || fail "the program still runs after the uninstall"
  [ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
  return 0
}

# 1. Install, start from the Start menu, uninstall keeping the settings.
install
# The program logs what it finds at start-up (no mail account yet).
printf 'log = 1\n' >"$folder/windcourier.ini"
# Started as the Start menu starts it: the entry's target, in its folder.
target="$(strings -n 8 "$shortcut" | grep -i '^[A-Z]:\\.*\\windcourier\.exe$' | head -n1)"
[ "$(winepath -u "$target" 2>/dev/null)" = "$folder/windcourier.exe" ] ||
  fail "the Start-menu entry points at '$target', not at the installed program"
timeout 200 "$WC_WINE" explorer "/desktop=$desktop,1024x768" start "$(winepath -w "$shortcut")" >"$work/program.log" 2>&1 &
wine_pids+=($!)
until_true 90 test -s "$folder/windcourier.log" || {
  import -display "$DISPLAY" -window root "$work/screen.png" 2>/dev/null
  fail "the program from the Start-menu entry logged nothing (screen: $work/screen.png)"
}
uninstall
left="$(cd "$folder" && find . -type f | sort | tr '\n' ' ')"
[ "$left" = "./windcourier.ini ./windcourier.log " ] || fail "a kept install left more than the settings: $left"

# 2. Install over the kept settings, uninstall removing them.
install
[ -f "$folder/windcourier.ini" ] || fail "the new install lost the kept settings"
uninstall /REMOVESETTINGS
[ ! -e "$folder" ] || fail "the uninstall left $(cd "$folder" && find . | tr '\n' ' ')"
echo "ok [install]"
