#!/usr/bin/env bash
# The native program's tray icon, menu, message boxes and account dialog as
# a user meets them on a private desktop (run_on_desktop.sh: Xvfb, a session
# bus, openbox and tint2's tray): the pointer and the keys go through
# xdotool, the windows are read back with xprop and xwininfo.
#   tray_test.sh CASE DIST_DIR DESKTOP_DIR HTTPS_SERVER_PY
# CASE: menu_about | size_restart | exit | account_dialog | focus | autorun |
#       menu_through_checks | bird_menu |
#       tray_restart, no_tray (on a desktop without a panel: run_on_desktop.sh --no-wm)
# DESKTOP_DIR is run_on_desktop.sh's folder (the panel's settings are there);
# this case's files go into DESKTOP_DIR/case.
set -euo pipefail
case_name="$1" dist="$2" desktop="$3" server_py="$4" user_window="${5:-}"
work="$desktop/case"
# The tools come by absolute path from the build (cmake/test_tools.cmake).
: "${WC_OPENSSL:?not set: run through CTest}"
: "${WC_PYTHON:?not set: run through CTest}"

source "$(dirname "$0")/windows.sh"
fail() { echo "FAIL [$case_name]: $*"; shot failed; exit 1; }
shot() { import -window root "$work/$1.png" 2>/dev/null || true; }

# ---- the program, from a copy of its folder with a data folder of its own
program_pids=()
extra_pids=()
cleanup() {
  local pid
  for pid in "${program_pids[@]}" "${extra_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${program_pids[@]}" "${extra_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

mkdir -p "$work/program" "$work/data" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$dist/windcourier" "$dist/http.dll" "$work/program/"
ln -s "$dist/Data" "$work/program/Data"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
# In a sanitizer build the whole program's leak report at exit would list
# the toolkit's and the drivers' caches; the backend's own code has its
# leak-checked tests (tests/linux_ui).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
program="$work/program/windcourier"
# The frame counter on the bird's window tells when the frame loop runs.
echo "hook_frame_statistics = 1" >"$work/program/windcourier.ini"
folder="$XDG_DATA_HOME/windcourier"  # the program's working folder

start_program_without_tray() {
  "$program" >"$work/program.log" 2>&1 &
  program_pids+=($!)
  pid=$!
  until_ok 30 frames_drawn "$pid" || fail "the program's frame loop did not start"
}
start_program() {
  start_program_without_tray
  until_ok 20 tray_icon || fail "no tray icon in the panel"
}
frames_drawn() {
  local w
  w=$(bird_of "$1") || return 1
  [ "$(xprop -id "$w" WcFrames 2>/dev/null | sed -n 's/.*= //p')" -gt 1 ] 2>/dev/null
}

# The open popup menu: an unmanaged viewable top-level window of the
# toolkit's class.
open_menu() {
  local w root
  root=$(root_window)
  for w in $(viewable_of_class windcourier); do
    xwininfo -children -id "$w" | grep -q "Parent window id: $root" || continue
    xwininfo -id "$w" | grep -q "Override Redirect State: yes" && { echo "$w"; return 0; }
  done
  return 1
}
window_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 | grep .; }
width_of() { xwininfo -id "$1" | sed -n 's/^ *Width: //p'; }

right_click_icon() {
  local icon
  icon=$(tray_icon) || fail "the tray icon is gone"
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  until_ok 10 open_menu || fail "a right click on the tray icon opened no menu"
}
# A pixel of the bird on the screen, "X Y": the drawn pixel nearest the middle
# of all drawn pixels in its window (neither the desktop's colour, nor the
# panel's, nor black).
bird_pixel() {
  local w
  w=$(bird_of "$pid") || return 1
  eval "$(xdotool getwindowgeometry --shell "$w")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -depth 8 txt:- 2>/dev/null | awk -v ox="$X" -v oy="$Y" '
    NR > 1 && $0 !~ /#5B7A99|#2E3440|#000000/ { split($1, p, "[,:]"); x[n] = p[1]; y[n] = p[2]; sx += p[1]; sy += p[2]; n++ }
    END {
      if (n < 50) exit 1
      cx = sx / n; cy = sy / n; best = -1
      for (i = 0; i < n; i++) { d = (x[i] - cx) ^ 2 + (y[i] - cy) ^ 2; if (best < 0 || d < best) { best = d; b = i } }
      print x[b] + ox, y[b] + oy
    }'
}
# Waits until the bird has stood still for a second (its window not moved).
bird_settled() {
  local w a b
  w=$(bird_of "$pid") || return 1
  a=$(xdotool getwindowgeometry "$w" | grep Position)
  sleep 1
  b=$(xdotool getwindowgeometry "$w" | grep Position)
  [ -n "$a" ] && [ "$a" = "$b" ]
}
# The bird keeps its idle animation, so the pixel found may be transparent
# by the time of the click (which then reaches the desktop): up to three
# tries, each on a bird that stands still and shows on the screen.
bird_seen() { bird_settled && bird_pixel >"$work/bird-at"; }
right_click_bird() {
  local at try
  for try in 1 2 3; do
    until_ok 60 bird_seen || fail "no pixel of a settled bird on the screen"
    at=$(cat "$work/bird-at")
    xdotool mousemove $at click 3
    until_ok 10 open_menu && return 0
    xdotool key Escape
  done
  fail "a right click on the bird at $at opened no menu"
}
# menu_choose KEYS...: opens the menu and walks it with the keys.
menu_choose() {
  right_click_icon
  xdotool key --delay 60 "$@"
  until_not 10 open_menu || fail "the menu stayed open"
}

# ---- the cases ---------------------------------------------------------------

case_menu_about() {
  start_program
  right_click_icon
  shot menu
  # From the bottom: Exit, then About.
  xdotool key --delay 60 Up Up Return
  until_ok 10 window_titled "Windcourier \[Credits\]" || fail "About showed no credits box"
  shot about
  xdotool key Return
  until_not 10 window_titled "Windcourier \[Credits\]" || fail "the box did not close"
  kill -0 "$pid" || fail "the program ended"
}

case_size_restart() {
  start_program
  until_ok 20 bird_of "$pid" || fail "no bird window"
  [ "$(width_of "$(bird_of "$pid")")" = 461 ] || fail "the bird's window is not 461 px wide at first"
  # Take Off, Hide for 1 hour, Mascot Size, into the submenu (big), normal, small.
  menu_choose Down Down Down Right Down Down Return
  local status=0
  until_not 20 kill -0 "$pid" || fail "the old copy did not quit"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the old copy ended with status $status"
  local w="" new=""
  for _ in $(seq 200); do
    for w in $(viewable_of_class Windcourier); do
      new=$(xprop -id "$w" _NET_WM_PID 2>/dev/null | sed -n 's/.*= //p')
      [ -n "$new" ] && [ "$new" != "$pid" ] && break 2
      new=""
    done
    sleep 0.1
  done
  [ -n "$new" ] || fail "no new copy came up"
  extra_pids+=("$new")
  [ "$(width_of "$w")" = 230 ] || fail "the new copy's window is $(width_of "$w") px wide, not 230"
  xwininfo -id "$w" | grep -q "Height: 230" || fail "the new copy's window is not 230 px high"
}

case_exit() {
  start_program
  menu_choose Up Return
  until_not 20 kill -0 "$pid" || fail "Exit did not end the process"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  tray_icon >/dev/null && fail "the tray icon stayed in the panel"
  return 0
}

# A loopback HTTPS mail feed with certificates made here: alice / s3cret.
start_mail_server() {
  local d="$work/server"
  mkdir -p "$d/docs"
  printf '<feed><fullcount>2</fullcount></feed>\n' >"$d/docs/atom"
  local ec="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
  "$WC_OPENSSL" req -x509 $ec -keyout "$d/ca.key" -out "$d/ca.crt" -days 2 -subj /CN=test-ca \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign >/dev/null 2>&1
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >"$d/server.ext"
  "$WC_OPENSSL" req $ec -keyout "$d/server.key" -out "$d/server.csr" -subj /CN=127.0.0.1 >/dev/null 2>&1
  "$WC_OPENSSL" x509 -req -in "$d/server.csr" -CA "$d/ca.crt" -CAkey "$d/ca.key" -CAcreateserial -days 2 \
    -out "$d/server.crt" -extfile "$d/server.ext" >/dev/null 2>&1
  (cd "$d" && exec "$WC_PYTHON" "$server_py" server.crt server.key alice s3cret) >"$d/log" 2>&1 &
  extra_pids+=($!)
  until_ok 20 test -s "$d/port" || fail "the mail server did not start"
  printf 'mail_feed_address = https://127.0.0.1:%s/mail/feed/atom\n' "$(cat "$d/port")" \
    >>"$work/program/windcourier.ini"
  export CURL_CA_BUNDLE="$d/ca.crt"
}

open_dialog() {
  # Take Off, Hide for 1 hour, Mascot Size, Play Notify Sound, Mail: ..., Set Mail Account.
  menu_choose Down Down Down Down Down Down Return
  until_ok 10 window_titled "Mail Account \(127\.0\.0\.1\)" || fail "no account dialog"
}
# verify_box_width USER PASSWORD: types both into the open dialog, presses
# verify and prints the width of the box that answers (then closes it).
verify_box_width() {
  local dialog box width
  dialog=$(window_titled "Mail Account \(127\.0\.0\.1\)")
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  # The dialog opens with no control focused: Tab reaches the user name.
  xdotool key Tab ctrl+a BackSpace
  xdotool type --delay 20 "$1"
  xdotool key Tab ctrl+a BackSpace
  xdotool type --delay 20 "$2"
  # Then OK, then verify.
  xdotool key Tab Tab space
  until_ok 40 window_titled "Mail authentication" || fail "verify showed no answer"
  box=$(window_titled "Mail authentication")
  width=$(width_of "$box")
  shot "verify-$width"
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  xdotool key Return
  until_not 10 window_titled "Mail authentication" || fail "the answer stayed"
  # Back to the dialog, its focus on verify: Shift+Tab twice reaches the user name again.
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  xdotool key shift+Tab shift+Tab shift+Tab shift+Tab
  echo "$width"
}

case_account_dialog() {
  start_mail_server
  start_program
  open_dialog
  shot dialog
  local ok failed
  ok=$(verify_box_width alice s3cret | tail -n1)
  failed=$(verify_box_width alice wrong | tail -n1)
  # "Authentication OK!" is one short line; the failure says much more.
  [ "$failed" -gt "$ok" ] || fail "the answers to right ($ok px) and wrong ($failed px) credentials look alike"
  [ -e "$folder/data.bin" ] && fail "verify stored the account"
  # Now store it: the fields hold alice / wrong; type the password anew, then OK.
  local dialog
  dialog=$(window_titled "Mail Account \(127\.0\.0\.1\)")
  xdotool key Tab Tab ctrl+a BackSpace
  xdotool type --delay 20 "s3cret"
  shot dialog-typed
  xdotool key Tab space
  until_not 10 window_titled "Mail Account \(127\.0\.0\.1\)" || fail "OK did not close the dialog"
  until_ok 10 test -s "$folder/data.bin" || fail "OK stored nothing in $folder/data.bin"
  grep -q s3cret "$folder/data.bin" && fail "data.bin holds the password in clear"
  # Opened again, the dialog shows what was stored (the password unsealed):
  # verify with it succeeds.
  open_dialog
  local dialog2 box
  dialog2=$(window_titled "Mail Account \(127\.0\.0\.1\)")
  xdotool windowactivate --sync "$dialog2" >/dev/null 2>&1 || true
  # Focus on nothing: Tab four times reaches verify (user, password, OK, verify).
  xdotool key Tab Tab Tab Tab space
  until_ok 40 window_titled "Mail authentication" || fail "verify with the stored account showed no answer"
  box=$(window_titled "Mail authentication")
  [ "$(width_of "$box")" = "$ok" ] || fail "the stored account did not verify"
}

# The keyboard stays with the user's window: the pointer over the tray icon,
# a click on it, the menu and the account dialog leave it there or give it
# back when they close, so every letter typed reaches the window and Alt+F4
# closes it, not the bird.
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
case_focus() {
  # One check, at the start: each check makes the tray icon anew, which
  # would close an open menu.
  echo "hook_poll_interval_ms = 600000" >>"$work/program/windcourier.ini"
  start_program
  "$user_window" "$work/typed.txt" >"$work/editor.log" 2>&1 &
  extra_pids+=($!)
  until_ok 20 window_titled "The user's editor" || fail "the user's window did not appear"
  local editor dialog icon
  editor=$(window_titled "The user's editor")
  xdotool windowactivate --sync "$editor" >/dev/null 2>&1 || true
  until_ok 5 active_is "$editor" || fail "the user's window could not be activated"
  xdotool type --delay 30 "one "
  icon=$(tray_icon) || fail "the tray icon is gone"
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) sleep 0.5 click 1 sleep 0.5
  active_is "$editor" || fail "the tray icon took the focus"
  xdotool type --delay 30 "two "
  # The menu closed by a choice: Take Off, Hide for 1 hour, Mascot Size, Play Notify Sound.
  menu_choose Down Down Down Down Return
  until_ok 5 active_is "$editor" || fail "the closed menu kept the focus"
  xdotool type --delay 30 "three "
  # No mail server here: the dialog names the default provider.
  menu_choose Down Down Down Down Down Down Return
  until_ok 10 window_titled "GMail Account" || fail "no account dialog"
  dialog=$(window_titled "GMail Account")
  until_ok 5 active_is "$dialog" || fail "the dialog the user opened did not take the focus"
  xdotool key Escape
  until_not 10 window_titled "GMail Account" || fail "Escape did not close the dialog"
  until_ok 5 active_is "$editor" || fail "the closed dialog did not give the focus back"
  xdotool type --delay 30 "four"
  xdotool key alt+F4
  until_ok 10 test -s "$work/typed.txt" || fail "Alt+F4 did not reach the user's window"
  [ "$(cat "$work/typed.txt")" = "one two three four" ] || fail "typed text was lost: '$(cat "$work/typed.txt")'"
  kill -0 "$pid" || fail "the program ended"
}

case_autorun() {
  start_program
  local entry="$XDG_CONFIG_HOME/autostart/windcourier.desktop"
  # From the bottom: Exit, About, AutoRun.
  menu_choose Up Up Up Return
  until_ok 10 test -s "$entry" || fail "switching autorun on wrote no $entry"
  grep -qx "Exec=\"$program\"" "$entry" || fail "the entry does not start $program: $(grep Exec "$entry")"
  menu_choose Up Up Up Return
  until_not 10 test -e "$entry" || fail "switching autorun off left $entry"
}

# An open menu stays open, and the icon stays the same window, while checks
# run: each check runs the stand-in downloader once (the portal's feed),
# which notes its run and fails.
case_menu_through_checks() {
  local runs="$work/downloader-runs"
  printf '#!/bin/sh\necho "$2" >>"%s"\nexit 1\n' "$runs" >"$work/program/http.dll"
  chmod +x "$work/program/http.dll"
  printf 'portal_base_address = http://127.0.0.1:9\nhook_poll_interval_ms = 300\n' >>"$work/program/windcourier.ini"
  start_program
  local icon menu before
  icon=$(tray_icon)
  right_click_icon
  menu=$(open_menu)
  before=$(cat "$runs" 2>/dev/null | wc -l)
  three_more() { [ "$(cat "$runs" 2>/dev/null | wc -l)" -ge $((before + 3)) ]; }
  until_ok 30 three_more || fail "three checks did not run while the menu was open"
  shot menu-after-checks
  [ "$(open_menu)" = "$menu" ] || fail "the menu closed while the checks ran"
  [ "$(tray_icon)" = "$icon" ] || fail "the checks made the tray icon anew"
  xdotool key Escape
  until_not 10 open_menu || fail "the menu stayed open"
}

# A right click on the bird opens the menu the tray icon opens.
case_bird_menu() {
  start_program
  right_click_bird
  shot bird-menu
  # From the bottom: Exit, then About.
  xdotool key --delay 60 Up Up Return
  until_ok 10 window_titled "Windcourier \[Credits\]" || fail "About from the bird's menu showed no credits box"
  xdotool key Return
  until_not 10 window_titled "Windcourier \[Credits\]" || fail "the box did not close"
}

# Without any tray (run_on_desktop.sh --no-wm: no panel), the start says so
# after the time a session's panel has to come up, and the bird's right
# click opens the menu.
case_no_tray() {
  echo "log = 1" >>"$work/program/windcourier.ini"
  start_program_without_tray
  until_ok 60 window_titled "Windcourier \[no tray\]" || fail "a start without a tray said nothing"
  shot no-tray
  local box
  box=$(window_titled "Windcourier \[no tray\]")
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || xdotool windowfocus --sync "$box" >/dev/null 2>&1 || true
  xdotool key Return
  until_not 10 window_titled "Windcourier \[no tray\]" || fail "the box did not close"
  grep -q "\[tray\] no notification area" "$folder/windcourier.log" || fail "the log does not say that no tray was found"
  right_click_bird
  xdotool key Escape
  until_not 10 open_menu || fail "the menu stayed open"
}

# Run on a desktop without its own panel (run_on_desktop.sh --no-wm): the
# panel here is started, stopped and started again by this case.
start_panel() {
  cat >"$work/tint2rc" <<'RC'
panel_items = S
panel_position = bottom center horizontal
panel_size = 100% 30
systray_icon_size = 22
RC
  tint2 -c "$work/tint2rc" >>"$work/tint2.log" 2>&1 &
  extra_pids+=($!)
  panel_pid=$!
}

case_tray_restart() {
  start_panel
  start_program
  kill "$panel_pid"
  until_not 10 kill -0 "$panel_pid" || fail "the panel did not stop"
  until_not 10 tray_icon || fail "the icon outlived its panel"
  start_panel
  until_ok 20 tray_icon || fail "the icon did not come back into the new panel's tray"
  # Qt docks the icon again and the tray host's watch makes it anew: one
  # icon must stay, watched for a second.
  for _ in $(seq 10); do
    [ "$(tray_icons | wc -l)" -le 1 ] || fail "the new panel holds $(tray_icons | wc -l) icons of the program"
    sleep 0.1
  done
  tray_icon >/dev/null || fail "the icon went again"
  shot tray-again
  right_click_icon
  xdotool key Escape
}

"case_$case_name"
echo "ok [$case_name]"
