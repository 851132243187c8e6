#!/usr/bin/env bash
# What the native program costs a user: its processor time plus the X
# server's, against its window model's floor (x11_floor, the same pictures
# through the same kind of window with precomputed shapes) measured in the
# same windows of time on a second private desktop beside it. Prints ms of
# CPU per second (program + Xvfb, and its compositor when one runs) and
# program / floor: a line per window, a line per size and run (with the load
# average), and with --runs N a median line per size over the runs.
# Idle, each window starts once the bird's window has kept still for a
# second, and a window in which it moved (a take-off: its place is looked at
# before and after) is dropped and another measured, at most 3 x WINDOWS.
# --unattended measures one long window whatever the bird does.
# --flying keeps the bird in the air as a user chasing it would: every
# 100 ms, when its window kept still since the last look, the pointer goes
# onto its body (a take-off); the looks cost the program's X server a
# little, counted with the program. The floor then moves its window 4 px
# with each of 60 pictures a second. --max-fps N runs the program with
# max_fps = N in its windcourier.ini (none: the default). --compositor runs
# xcompmgr on both desktops, --compositor=picom picom (xrender, shadows on).
#   idle_cost.sh [--compositor[=xcompmgr|picom]] [--unattended | --flying] [--max-fps N]
#                [--runs N] [--windows N] [--seconds S] [SIZE...]
# SIZE is WxH (default: 1600x900 1920x1080 2560x1440 3840x2160). Not a test:
# it takes minutes (--seconds 3 --windows 1 1600x900 is a smoke run). Stopped
# from outside (INT, TERM), it stops what it started, by process id.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WC_XVFB="${WC_XVFB:-$(command -v Xvfb)}"
source "$ROOT/tests/linux_x11/desktop.sh"
compositor="" unattended=0 flying=0 runs=1 windows=3 seconds=20 max_fps="" sizes=()
while [ $# -gt 0 ]; do
  case "$1" in
    --compositor) compositor=xcompmgr ;;
    --compositor=*) compositor="${1#*=}" ;;
    --unattended) unattended=1; seconds=240; windows=1 ;;
    --flying) flying=1 ;;
    --max-fps) max_fps="$2"; shift ;;
    --runs) runs="$2"; shift ;;
    --windows) windows="$2"; shift ;;
    --seconds) seconds="$2"; shift ;;
    [0-9]*x[0-9]*) sizes+=("$1") ;;
    *) echo "unknown argument: $1"; exit 2 ;;
  esac
  shift
done
[ ${#sizes[@]} -gt 0 ] || sizes=(1600x900 1920x1080 2560x1440 3840x2160)
dist="${DIST:-$ROOT/build/linux/dist}" floor="${FLOOR:-$ROOT/build/linux/bench/native/x11_floor}"
[ -x "$dist/windcourier" ] && [ -x "$floor" ] || { echo "build the linux preset first"; exit 1; }
case "$compositor" in
  "") ;;
  xcompmgr) command -v xcompmgr >/dev/null || { echo "no xcompmgr (scripts/deps)"; exit 1; } ;;
  picom) WC_PICOM="${WC_PICOM:-$(command -v picom)}" || { echo "no picom (scripts/deps)"; exit 1; } ;;
  *) echo "no such compositor: $compositor"; exit 2 ;;
esac
hz=$(getconf CLK_TCK)
work="$(mktemp -d "${TMPDIR:-/tmp}/wc-native-cost.XXXXXX")"
pids=() pause_pid=""
# pause SECONDS: a sleep that a stop from outside ends at once (bash runs a
# trap only once its foreground command has ended).
pause() { sleep "$1" & pause_pid=$!; wait "$pause_pid"; pause_pid=""; }
# stop_started: the program, the floor and the chaser, then the desktops.
stop_started() {
  local pid
  [ -z "$pause_pid" ] || kill "$pause_pid" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  pids=()
  desktop_stop
}
trap 'stop_started; rm -rf "$work"' EXIT
trap "exit 1" INT TERM  # stopped from outside: clean up all the same

# ticks PID...: their processor time together, in clock ticks.
# A process that has ended stops the benchmark with a word why.
ticks() {
  local pid t sum=0
  for pid in "$@"; do
    t=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null) || { echo "process $pid has ended" >&2; return 1; }
    sum=$((sum + t))
  done
  echo "$sum"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
place() { DISPLAY="$1" xwininfo -id "$2" 2>/dev/null | awk '/Absolute upper-left [XY]/ { printf "%s ", $4 }'; }

# chase DISPLAY WINDOW SIZE: puts the pointer on the bird's body (a third of
# the window's height above its bottom, a pixel to either side each time)
# whenever its window kept still between two looks 100 ms apart.
chase() {
  local last="" now side=1 x y
  for _ in $(seq 100000); do
    now=$(place "$1" "$2")
    if [ "$now" = "$last" ]; then
      side=$((-side))
      read -r x y <<<"$now"
      DISPLAY="$1" xdotool mousemove $((x + $3 / 2 + side)) $((y + $3 - $3 / 3 - $3 / 8)) 2>/dev/null || true
    fi
    last="$now"
    sleep 0.1
  done
}

# start_desktop NAME: a desktop (and a compositor when asked); sets
# desktop_display and desktop_servers (its Xvfb and compositor, counted with
# the side: the compositor's work follows the bird's damage).
start_desktop() {
  local first=${#desktop_pids[@]}
  DESKTOP_SCREEN="$size" desktop_start "$work/$1" >"$work/$1.start" ||
    { echo "$1: $(cat "$work/$1.start")"; exit 1; }
  desktop_display="$DISPLAY" desktop_servers="${desktop_pids[$first]}"
  case "$compositor" in
    xcompmgr)
      xcompmgr >"$work/$1-xcompmgr.log" 2>&1 &
      desktop_pids+=($!) ;;
    picom) desktop_start_compositor "$work/$1" picom ;;
  esac
  [ -z "$compositor" ] || desktop_servers+=" ${desktop_pids[-1]}"
  if [ -n "$compositor" ]; then
    desktop_wait 10 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null && xdpyinfo >/dev/null"
    sleep 1
  fi
}

# wait_still DISPLAY WINDOW TENTHS: until the window has kept its place for
# TENTHS looks 100 ms apart (at most a minute); its place is in "last".
wait_still() {
  local now still=0
  last=""
  for _ in $(seq 600); do
    now=$(place "$1" "$2")
    if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
    last="$now"
    [ "$still" -ge "$3" ] && return 0
    sleep 0.1
  done
}

mode=$([ "$unattended" -eq 1 ] && echo unattended || { [ "$flying" -eq 1 ] && echo flying; } || echo idle)$([ -z "$compositor" ] || echo ", $compositor")$([ -z "$max_fps" ] || echo ", max_fps = $max_fps")
servers="Xvfb${compositor:+ + $compositor}"
declare -A run_programs run_floors run_ratios

# measure SIZE RUN: one run at one screen size; adds its medians to the
# run_* lists of SIZE.
measure() {
  local size="$1" run="$2" w="${1%x*}" h="${1#*x}"
  local program_display program_servers floor_display floor_servers program bird floor_pid bx by
  local before p0 p1 f0 f1 t0 t1 moved rates pr fr ra rss load
  local program_rates=() floor_rates=() ratios=() dropped=0 floor_args=()
  # The idle pictures at this screen size: one idle cycle from the simulator.
  if [ ! -d "$work/$size/pictures" ]; then
    mkdir -p "$work/$size/frames" "$work/$size/pictures"
    printf 'screen %s %s\ntaskbar 0 %s %s %s\nseed 1\nstep 20\nduration 16000\n' "$w" "$h" "$((h - 30))" "$w" "$h" \
      >"$work/$size/idle.scn"
    "$dist/windcourier-sim" --pack "$dist/Data/textures_pack" --trace "$work/$size/idle.csv" \
      --frames "$work/$size/frames" --frames-every 40 "$work/$size/idle.scn" >/dev/null
    awk -F, 'NR > 1 && $2 % 40 == 0 {
      if ($4 == 0 && first == "") first = $15
      if (first == "") next
      if ($4 != 0 || ($15 == first && other)) exit
      if ($15 != first) other = 1
      printf "t%06d-bird.png\n", $2 }' "$work/$size/idle.csv" | while read -r name; do
      mv "$work/$size/frames/$name" "$work/$size/pictures/"
    done
    rm -rf "$work/$size/frames"
  fi

  start_desktop "$size-$run-program"; program_display="$desktop_display" program_servers="$desktop_servers"
  start_desktop "$size-$run-floor"; floor_display="$desktop_display" floor_servers="$desktop_servers"
  rm -rf "$work/$size/program" "$work/$size/data" "$work/$size/config" && cp -r "$dist" "$work/$size/program"
  [ -z "$max_fps" ] || echo "max_fps = $max_fps" >"$work/$size/program/windcourier.ini"
  mkdir -p "$work/$size/data" "$work/$size/config"
  DISPLAY="$program_display" XDG_DATA_HOME="$work/$size/data" XDG_CONFIG_HOME="$work/$size/config" \
    "$work/$size/program/windcourier" \
    >"$work/$size/program.log" 2>&1 &
  program=$!; pids+=("$program")
  bird=""
  for _ in $(seq 200); do
    bird=$(DISPLAY="$program_display" xdotool search --pid "$program" --classname Windcourier 2>/dev/null | head -n1 || true)
    [ -n "$bird" ] && break
    sleep 0.05
  done
  [ -n "$bird" ] || { echo "$size: no window"; exit 1; }
  # At rest once its window kept still for two seconds.
  wait_still "$program_display" "$bird" 20
  read -r bx by <<<"$last"
  [ "$flying" -eq 0 ] || floor_args=(60 4)
  DISPLAY="$floor_display" "$floor" "$work/$size/pictures" "$bx" "$by" "${floor_args[@]}" >"$work/$size/floor.log" 2>&1 &
  floor_pid=$!; pids+=("$floor_pid")
  if [ "$flying" -eq 1 ]; then
    chase "$program_display" "$bird" "$(DISPLAY="$program_display" xwininfo -id "$bird" | awk '/Width/ { print $2 }')" &
    pids+=($!)
  fi
  pause 2
  while [ ${#ratios[@]} -lt "$windows" ] && [ "$dropped" -lt $((windows * 3)) ]; do
    # Idle, from a second after the bird last moved (just after a landing,
    # the longest wait for the next take-off).
    [ "$unattended" -eq 1 ] || [ "$flying" -eq 1 ] || wait_still "$program_display" "$bird" 10
    before=$(place "$program_display" "$bird")
    # shellcheck disable=SC2086  # the servers are a list of pids
    p0=$(ticks "$program" $program_servers)
    # shellcheck disable=SC2086
    f0=$(ticks "$floor_pid" $floor_servers)
    t0=$(date +%s.%N)
    # Looked at only before and after: a query during the window would be
    # the program's desktop's cost alone. A take-off lands elsewhere.
    pause "$seconds"
    moved=0
    [ "$(place "$program_display" "$bird")" = "$before" ] || moved=1
    # shellcheck disable=SC2086
    p1=$(ticks "$program" $program_servers)
    # shellcheck disable=SC2086
    f1=$(ticks "$floor_pid" $floor_servers)
    t1=$(date +%s.%N)
    if [ "$moved" -eq 1 ] && [ "$unattended" -eq 0 ] && [ "$flying" -eq 0 ]; then
      dropped=$((dropped + 1))
      echo "$size run $run: window dropped, the bird moved"
      continue
    fi
    rates=$(awk -v p=$((p1 - p0)) -v f=$((f1 - f0)) -v hz="$hz" -v a="$t0" -v b="$t1" \
      'BEGIN { d = b - a; pr = p * 1000 / hz / d; fr = f * 1000 / hz / d; printf "%.1f %.1f %.2f", pr, fr, (fr > 0 ? pr / fr : 0) }')
    read -r pr fr ra <<<"$rates"
    program_rates+=("$pr") floor_rates+=("$fr") ratios+=("$ra")
    echo "$size run $run window ${#ratios[@]}: program + $servers $pr ms/s, floor + $servers $fr ms/s, program / floor $ra"
  done
  rss=$(awk '/VmRSS/ { print $2 / 1024 }' "/proc/$program/status")
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  if [ ${#ratios[@]} -eq 0 ]; then
    echo "$size $mode, run $run: every window had a take-off ($dropped dropped; load $load)"
  else
    pr=$(median "${program_rates[@]}") fr=$(median "${floor_rates[@]}") ra=$(median "${ratios[@]}")
    run_programs[$size]+="$pr " run_floors[$size]+="$fr " run_ratios[$size]+="$ra "
    printf '%s %s, run %d: program + %s %s ms/s, floor + %s %s ms/s, program / floor %s (medians of %d windows of %d s, %d dropped); RSS %.0f MB; load %s\n' \
      "$size" "$mode" "$run" "$servers" "$pr" "$servers" "$fr" "$ra" "${#ratios[@]}" "$seconds" "$dropped" "$rss" "$load"
  fi
  stop_started
}

for run in $(seq "$runs"); do
  for size in "${sizes[@]}"; do measure "$size" "$run"; done
done
[ "$runs" -gt 1 ] || exit 0
for size in "${sizes[@]}"; do
  read -r -a ratios <<<"${run_ratios[$size]:-}"
  if [ ${#ratios[@]} -eq 0 ]; then echo "$size $mode: no run kept a window"; continue; fi
  read -r -a programs <<<"${run_programs[$size]}"
  read -r -a floors <<<"${run_floors[$size]}"
  echo "$size $mode, median of ${#ratios[@]} runs: program + $servers $(median "${programs[@]}") ms/s," \
       "floor + $servers $(median "${floors[@]}") ms/s, program / floor $(median "${ratios[@]}") (runs: ${ratios[*]})"
done
