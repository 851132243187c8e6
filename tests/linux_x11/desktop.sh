# A private X desktop for the native program's tests and for scripts/run
# (sourced): a 1600x900 virtual display (DESKTOP_SCREEN=WxH for another), a
# session bus of its own, openbox and a tint2 panel at the bottom (or with
# DESKTOP_WM=icewm, icewm and its taskbar). Every
# wait is bounded; what is started here is stopped by its process id on exit.

# The tools come by absolute path from the build (cmake/test_tools.cmake).
: "${WC_XVFB:?not set: run through CTest}"
desktop_pids=()
desktop_stop() {
  local pid
  for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
    pid="${desktop_pids[$i]}"
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${desktop_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  desktop_pids=()
}

# desktop_wait SECONDS COMMAND...: retries COMMAND every 0.1 s until it succeeds.
desktop_wait() {
  local tenths=$(($1 * 10)); shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

desktop_panel_up() {
  xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '#' || return 1
  for w in $(xprop -root _NET_CLIENT_LIST | sed 's/.*# //; s/,//g'); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DOCK && return 0
  done
  return 1
}

desktop_icewm_taskbar_up() {
  xwininfo -root -tree 2>/dev/null | grep -q '("icewm" "TaskBar")' || return 1
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='
}

# A plain blue-grey desktop, so that pictures show where the bird is not;
# painted once the window manager has set the root up.
desktop_paint_root() {
  timeout 10 display -window root -size 8x8 'xc:#5b7a99' >/dev/null 2>&1 || true
}

# desktop_start WORK [--no-wm]: sets DISPLAY and DBUS_SESSION_BUS_ADDRESS.
# Logs go to WORK/desktop-*.log.
desktop_start() {
  local work="$1" wm=1
  [ "${2:-}" = "--no-wm" ] && wm=0
  mkdir -p "$work"
  rm -f "$work/display"
  "$WC_XVFB" -displayfd 3 -screen 0 "${DESKTOP_SCREEN:-1600x900}x24" -nolisten tcp 3>"$work/display" >"$work/desktop-xvfb.log" 2>&1 &
  desktop_pids+=($!)
  desktop_wait 30 test -s "$work/display" || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"

  # Its socket in WORK: one under /tmp would outlive the bus.
  dbus-daemon --session --address="unix:dir=$work" --nofork --nopidfile --print-address=4 4>"$work/bus" >"$work/desktop-dbus.log" 2>&1 &
  desktop_pids+=($!)
  desktop_wait 10 test -s "$work/bus" || { echo "the session bus did not start"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"

  [ "$wm" -eq 1 ] || { desktop_paint_root; return 0; }
  # DESKTOP_WM=icewm: icewm and its own taskbar instead of openbox and tint2.
  if [ "${DESKTOP_WM:-openbox}" = icewm ]; then
    mkdir -p "$work/home"
    HOME="$work/home" icewm >"$work/desktop-icewm.log" 2>&1 &
    desktop_pids+=($!)
    desktop_wait 30 desktop_icewm_taskbar_up || { echo "icewm did not start"; return 1; }
    desktop_paint_root
    return 0
  fi
  # Settings of their own, not the user's: a home folder inside WORK.
  mkdir -p "$work/home/.config/tint2"
  cat >"$work/home/.config/tint2/tint2rc" <<'RC'
rounded = 0
border_width = 0
background_color = #2e3440 100
border_color = #000000 0
panel_position = bottom center horizontal
panel_size = 100% 30
panel_items = TS
panel_dock = 0
wm_menu = 0
strut_policy = follow_size
panel_background_id = 1
systray_padding = 2 2 4
systray_icon_size = 22
taskbar_mode = single_desktop
RC
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" openbox >"$work/desktop-openbox.log" 2>&1 &
  desktop_pids+=($!)
  desktop_wait 30 xprop -root _NET_SUPPORTING_WM_CHECK || { echo "openbox did not start"; return 1; }
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" tint2 -c "$work/home/.config/tint2/tint2rc" \
    >"$work/desktop-tint2.log" 2>&1 &
  desktop_pids+=($!)
  desktop_wait 30 desktop_panel_up || { echo "tint2 did not start"; return 1; }
  desktop_paint_root
}
