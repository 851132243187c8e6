# What the tray tests read of the desktop, sourced by tray_test.sh and
# package_test.sh: bounded waits, and the program's windows found by their
# WM_CLASS (the toolkit's "windcourier": the tray icon, its menu, message
# boxes and the dialog; the bird's own "Windcourier").

# until_ok SECONDS COMMAND...: retries COMMAND every 0.1 s until it succeeds.
until_ok() {
  local tenths=$(($1 * 10)); shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
# until_not SECONDS COMMAND...: the same until it fails.
until_not() {
  local tenths=$(($1 * 10)); shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 || return 0; sleep 0.1; done
  return 1
}

# Viewable windows whose WM_CLASS class is exactly $1 (xdotool's own search
# ignores case, and the bird's class differs from the toolkit's only in it).
viewable_of_class() {
  local w
  for w in $(xdotool search --class "^$1\$" 2>/dev/null); do
    xprop -id "$w" WM_CLASS 2>/dev/null | grep -q "= \"[^\"]*\", \"$1\"\$" || continue
    xwininfo -id "$w" 2>/dev/null | grep -q "Map State: IsViewable" && echo "$w"
  done
  return 0
}
root_window() { xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p'; }
# The program's tray icons: viewable windows of its toolkit's class docked
# into the panel (their parent is not the root window, nor a window
# manager's frame: 22 px square).
tray_icons() {
  local w root
  root=$(root_window)
  for w in $(viewable_of_class windcourier); do
    xwininfo -children -id "$w" | grep -q "Parent window id: $root" && continue
    xwininfo -id "$w" | grep -q "Width: 22" && echo "$w"
  done
  return 0
}
tray_icon() { tray_icons | head -n1 | grep .; }
# The bird's window of process $1.
bird_of() {
  local w
  for w in $(viewable_of_class Windcourier); do
    [ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null | sed 's/.*= //')" = "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}
