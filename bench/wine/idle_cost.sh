#!/usr/bin/env bash
# Benchmark, not a test (no thresholds): what the Windows program costs a user
# under Wine, default settings, while it idles on the taskbar or (--flying)
# while it flies, against its window model's floor measured in the same
# windows of time beside it.
# Each side has an Xvfb display and a Wine prefix of its own (a prefix has one
# wineserver, which serves every desktop of the prefix, and an X server serves
# every client on it, so only separate prefixes on separate displays keep the
# two sides' costs apart): the program on a 1600x900 virtual desktop of one,
# wine_idle_floor.exe on the same kind of desktop of the other. Each side's
# CPU (user + system, all threads, from /proc) counts its program (or floor),
# its wineserver, its explorer.exe (the virtual desktop) and its Xvfb.
# The program flies in and settles for SETTLE seconds (18); the floor then
# starts where the bird sat and gets a few seconds of its own; then WINDOWS
# (3) windows of SPAN seconds (20) are measured on both sides at once. Idle,
# each window starts once the bird's window kept still for a second, and a
# window in which it moved (a take-off: its place is looked at before and
# after) is dropped and another measured, at most 3 x WINDOWS of them. The
# floor stays where the bird first sat.
# --flying keeps the bird in the air the way a user chasing it would: every
# 100 ms, when its window kept still since the last look (it has landed or
# sits), the pointer goes onto its body, which makes it take off; the looks
# cost the program's Xvfb a little, counted with the program. No window is
# dropped. The floor flies too, the way the program's flight loads the window
# system: 60 passes a second, each moving the window 4 px sideways (to and fro
# along the taskbar), and a new picture 33 times a second.
# The floor's pictures are the idle bird's own: one whole cycle of the idle
# animation after the landing, a picture every 40 ms, recorded at the start
# with the simulator (windcourier-sim of the linux build, SIM to name
# another) from bench/wine/idle_pictures.scn on the program's own pack.
# LP_NUM_THREADS is passed on as set and printed (unset: Mesa's default, one
# drawing thread per processor).
#   bench/wine/idle_cost.sh [--flying] [PROGRAM_FOLDER]   (default build/windows/dist)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
mode=idle
if [ "${1:-}" = "--flying" ]; then mode=flying; shift; fi
dist="$(cd "${1:-$ROOT/build/windows/dist}" && pwd)"
floor="${FLOOR:-$dist/../bench/wine/wine_idle_floor.exe}"
sim="${SIM:-$ROOT/build/linux/dist/windcourier-sim}"
[ -f "$floor" ] || { echo "no floor program $floor (build the windows preset, or set FLOOR)"; exit 1; }
[ -x "$sim" ] || { echo "no simulator $sim (build the linux preset, or set SIM)"; exit 1; }
settle="${SETTLE:-18}" span="${SPAN:-20}" windows="${WINDOWS:-3}"
threads="${LP_NUM_THREADS-unset = Mesa default}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
hz=$(getconf CLK_TCK)
work="$(mktemp -d /tmp/wc-wine-cost.XXXXXX)"
xvfbs=() chaser=""
cleanup() {
  if [ -n "$chaser" ]; then kill "$chaser" 2>/dev/null || true; fi
  for side in program floor; do
    if [ -d "$work/$side-prefix" ]; then
      WINEPREFIX="$work/$side-prefix" timeout 30 wineserver -k >/dev/null 2>&1 || true
    fi
  done
  for pid in "${xvfbs[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM  # stopped from outside: clean up all the same

# start_side NAME: an Xvfb display and a booted prefix; sets side_display
# and side_xvfb.
start_side() {
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/$1-display" >/dev/null 2>&1 &
  side_xvfb=$!
  xvfbs+=("$side_xvfb")
  for _ in $(seq 100); do [ -s "$work/$1-display" ] && break; sleep 0.1; done
  side_display=":$(head -n1 "$work/$1-display")"
  mkdir "$work/$1-prefix"
  DISPLAY="$side_display" WINEPREFIX="$work/$1-prefix" timeout 300 wineboot -i >/dev/null 2>&1
  WINEPREFIX="$work/$1-prefix" timeout 60 wineserver -w || true
}

# of_prefix PREFIX NAME: the processes of PREFIX whose program (the file
# name of the command line's first word; a launcher names the program later)
# starts with NAME (wineserver may be wineserver64), one a line.
of_prefix() {
  local program
  for dir in /proc/[0-9]*; do
    program=""
    { IFS= read -r -d '' program <"$dir/cmdline"; } 2>/dev/null || [ -n "$program" ] || continue
    program="${program##*[/\\]}"
    case "${program,,}" in "$2"*) ;; *) continue ;; esac
    { tr '\0' '\n' <"$dir/environ" | grep -qxF "WINEPREFIX=$1"; } 2>/dev/null || continue
    echo "${dir#/proc/}"
  done
}
# ticks PID...: their CPU time together, in clock ticks (a gone one counts 0).
ticks() {
  local sum=0 pid t
  for pid in "$@"; do
    t=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)
    sum=$((sum + t))
  done
  echo "$sum"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The bird window on the program's display, or nothing.
bird_window() { DISPLAY="$program_display" xdotool search --name '^Windcourier$' 2>/dev/null | head -n1 || true; }
# geometry WINDOW: "X Y W H" of a window on the program's display.
geometry() {
  DISPLAY="$program_display" xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2}
         END { if (x != "") print x, y, w, h }'
}

# chase WINDOW: every 100 ms looks at the bird's window; when it is where it
# was at the last look, moves the pointer onto the bird's body (the middle of
# the window, an eighth of its height above the bird's reference point, which
# is a third of the height above the window's bottom; a pixel to either side
# each time so that every touch is a move).
chase() {
  local last="" side=1 now x y w h
  for _ in $(seq 100000); do
    now=$(geometry "$1")
    if [ -n "$now" ] && [ "$now" = "$last" ]; then
      side=$((-side))
      read -r x y w h <<<"$now"
      DISPLAY="$program_display" xdotool mousemove $((x + w / 2 + side)) $((y + h - h / 3 - h / 8)) 2>/dev/null || true
    fi
    last="$now"
    sleep 0.1
  done
}

# The idle pictures: the simulator's frames of one cycle of the idle
# animation, from the first idle frame until its first picture comes again
# (the trace says which frame shows what), in time order.
mkdir -p "$work/frames" "$work/pictures"
"$sim" --pack "$dist/Data/textures_pack" --trace "$work/idle.csv" --frames "$work/frames" --frames-every 40 \
       "$ROOT/bench/wine/idle_pictures.scn" >/dev/null
awk -F, 'NR > 1 && $2 % 40 == 0 {
  if ($4 == 0 && first == "") first = $15
  if (first == "") next
  if ($4 != 0 || ($15 == first && other)) exit
  if ($15 != first) other = 1
  printf "t%06d-bird.png\n", $2 }' "$work/idle.csv" >"$work/pictures.txt"
[ -s "$work/pictures.txt" ] || { echo "the simulator's bird never idled"; exit 1; }
while read -r name; do mv "$work/frames/$name" "$work/pictures/"; done <"$work/pictures.txt"
rm -rf "$work/frames"

start_side program; program_display="$side_display" program_xvfb="$side_xvfb"
start_side floor; floor_display="$side_display" floor_xvfb="$side_xvfb"
program_prefix="$work/program-prefix" floor_prefix="$work/floor-prefix"
cp -r "$dist" "$work/program"
DISPLAY="$program_display" WINEPREFIX="$program_prefix" \
  wine explorer /desktop=shell,1600x900 "$work/program/windcourier.exe" >/dev/null 2>&1 &
sleep "$settle"
bird=$(bird_window)
[ -n "$bird" ] || { echo "no bird window on the program's desktop"; exit 1; }
place=""
if [ "$mode" = idle ]; then
  read -r x y _ <<<"$(geometry "$bird")"
  place="$x $y"
fi
floor_args=()
[ "$mode" = idle ] || floor_args=(--fps 60 --pictures 33 --move 4)
pictures="$(WINEPREFIX="$floor_prefix" winepath -w "$work/pictures" 2>/dev/null)"
# shellcheck disable=SC2086  # place is "X Y" or empty
DISPLAY="$floor_display" WINEPREFIX="$floor_prefix" \
  wine explorer /desktop=shell,1600x900 "$floor" "$pictures" ${place:+--at $place} "${floor_args[@]}" >/dev/null 2>&1 &
sleep 5

# Each side's processes, found once the desktops and programs run.
read -r -a program_parts <<<"$(of_prefix "$program_prefix" windcourier.exe | tr '\n' ' ')"
read -r -a program_server <<<"$(of_prefix "$program_prefix" wineserver | tr '\n' ' ')"
read -r -a program_explorer <<<"$(of_prefix "$program_prefix" explorer.exe | tr '\n' ' ')"
read -r -a floor_parts <<<"$(of_prefix "$floor_prefix" wine_idle_floor.exe | tr '\n' ' ')"
read -r -a floor_server <<<"$(of_prefix "$floor_prefix" wineserver | tr '\n' ' ')"
read -r -a floor_explorer <<<"$(of_prefix "$floor_prefix" explorer.exe | tr '\n' ' ')"
for part in program_parts program_server program_explorer floor_parts floor_server floor_explorer; do
  declare -n list="$part"
  [ ${#list[@]} -gt 0 ] || { echo "no process for $part"; exit 1; }
done
unset -n list
echo "counted: windcourier.exe ${program_parts[*]}, wineserver ${program_server[*]}, explorer.exe ${program_explorer[*]}," \
     "Xvfb $program_xvfb; wine_idle_floor.exe ${floor_parts[*]}, wineserver ${floor_server[*]}," \
     "explorer.exe ${floor_explorer[*]}, Xvfb $floor_xvfb"
program_rss=$(awk '/VmRSS/ { print int($2 / 1024) }' "/proc/${program_parts[0]}/status")
program_threads=$(awk '/Threads/ { print $2 }' "/proc/${program_parts[0]}/status")

if [ "$mode" = flying ]; then
  chase "$bird" &
  chaser=$!
  sleep 2  # the first touch and the take-off
fi

# sample: the CPU ticks of every counted process, "program server explorer
# xvfb" for the program's side, then the same for the floor's.
sample() {
  echo "$(ticks "${program_parts[@]}") $(ticks "${program_server[@]}") $(ticks "${program_explorer[@]}") $(ticks "$program_xvfb")" \
       "$(ticks "${floor_parts[@]}") $(ticks "${floor_server[@]}") $(ticks "${floor_explorer[@]}") $(ticks "$floor_xvfb")"
}
program_rates=() floor_rates=() ratios=() dropped=0
while [ ${#ratios[@]} -lt "$windows" ] && [ "$dropped" -lt $((windows * 3)) ]; do
  # Idle, a window starts once the bird has kept still for a second (just
  # after a landing, the longest wait for the next take-off).
  if [ "$mode" = idle ]; then
    last="" still=0
    for _ in $(seq 600); do
      now=$(geometry "$bird")
      if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
      last="$now"
      [ "$still" -ge 10 ] && break
      sleep 0.1
    done
  fi
  before=$(geometry "$bird")
  s0=$(sample) t0=$(date +%s.%N)
  sleep "$span"
  s1=$(sample) t1=$(date +%s.%N)
  if [ "$mode" = idle ] && [ "$(geometry "$bird")" != "$before" ]; then
    dropped=$((dropped + 1))
    echo "window dropped: the bird moved"
    continue
  fi
  line=$(awk -v a="$s0" -v b="$s1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
    n = split(a, x, " "); split(b, y, " "); d = t1 - t0
    for (i = 1; i <= n; i++) r[i] = (y[i] - x[i]) * 1000 / hz / d
    p = r[1] + r[2] + r[3] + r[4]; f = r[5] + r[6] + r[7] + r[8]
    printf "%.1f %.1f %.2f ", p, f, (f > 0 ? p / f : 0)
    printf "program %.1f + wineserver %.1f + explorer %.1f + Xvfb %.1f = %.1f ms/s;", r[1], r[2], r[3], r[4], p
    printf " floor %.1f + wineserver %.1f + explorer %.1f + Xvfb %.1f = %.1f ms/s;", r[5], r[6], r[7], r[8], f
    printf " program / floor %.2f", (f > 0 ? p / f : 0) }')
  read -r pr fr ra detail <<<"$line"
  program_rates+=("$pr") floor_rates+=("$fr") ratios+=("$ra")
  echo "window ${#ratios[@]} ($mode): $detail"
done
if [ -n "$chaser" ]; then
  kill "$chaser" 2>/dev/null || true
  wait "$chaser" 2>/dev/null || true
  chaser=""
fi
if [ ${#ratios[@]} -eq 0 ]; then
  echo "$mode: every window had a take-off ($dropped dropped)"
  exit 1
fi
echo "median of ${#ratios[@]} windows of $span s ($mode, $dropped dropped, LP_NUM_THREADS $threads):" \
     "program side $(median "${program_rates[@]}") ms/s, floor side $(median "${floor_rates[@]}") ms/s," \
     "program / floor $(median "${ratios[@]}"); program RSS $program_rss MB, $program_threads threads"
