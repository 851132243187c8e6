#!/usr/bin/env bash
# Benchmark, not a test (no thresholds): what the Windows program costs under
# Wine, default settings, while it idles on the taskbar or (--flying) while it
# flies. Three runs; each starts the program on a virtual desktop of its own,
# lets it fly in and settle for SETTLE seconds (18), then samples SPAN seconds
# (20) of process CPU time (user + system, all threads, from /proc) of
# windcourier.exe and of this prefix's wineserver, and the program's resident
# memory and threads.
# --flying keeps the bird in the air the way a user chasing it would: whenever
# its window has kept still since the last look (it has landed or sits), the
# pointer is put on its body, which makes it take off for another place; while
# it flies the pointer is left alone. The counts of touches and of looks in
# flight are printed with the figures.
# LP_NUM_THREADS is passed on as set and printed with every figure (unset:
# Mesa's default, one drawing thread per processor).
# The floor: after each program run, the same measure of wine_idle_floor.exe
# (bench/wine, built beside the program's folder) and the wineserver, on a
# fresh virtual desktop of the same kind. It shows the idle bird's own
# pictures in the program's window model (same window, same place, same paced
# wait, only the changed box copied, 25 a second) and nothing else, so it is
# what the window system alone costs for an idle bird; each run prints it and
# program / floor, and the last line the medians. The pictures are recorded
# at the start with the simulator (windcourier-sim of the linux build, SIM to
# name another) from bench/wine/idle_pictures.scn, on the program's own pack:
# one whole cycle of the idle animation after the landing, a picture every
# 40 ms. With --flying the floor flies too, the way the program's flight
# loads the window system: 60 passes a second, each moving the window 4 px
# sideways across the screen (to and fro along the taskbar), and a new
# picture 33 times a second (the same idle pictures: their outlines change as
# a flight's do).
#   bench/wine/idle_cost.sh [--flying] [PROGRAM_FOLDER]   (default build/windows/dist)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
mode=idle
if [ "${1:-}" = "--flying" ]; then mode=flying; shift; fi
dist="$(cd "${1:-$ROOT/build/windows/dist}" && pwd)"
floor="${FLOOR:-$dist/../bench/wine/wine_idle_floor.exe}"
sim="${SIM:-$ROOT/build/linux/dist/windcourier-sim}"
[ -f "$floor" ] || { echo "no floor program $floor (build the windows preset, or set FLOOR)"; exit 1; }
[ -x "$sim" ] || { echo "no simulator $sim (build the linux preset, or set SIM)"; exit 1; }
settle="${SETTLE:-18}" span="${SPAN:-20}" runs="${RUNS:-3}"
threads="${LP_NUM_THREADS-unset = Mesa default}"
start_wine >/dev/null
work="$(mktemp -d /tmp/wc-idle-cost.XXXXXX)"
xvfb="" chaser=""
cleanup() {
  [ -n "$chaser" ] && kill "$chaser" 2>/dev/null || true
  WINEPREFIX="$WINEPREFIX" timeout 30 wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
  stop_wine
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# The newest process of this prefix whose command line contains $1.
of_prefix() {
  local found=""
  for dir in /proc/[0-9]*; do
    grep -qaF "$1" "$dir/cmdline" 2>/dev/null || continue
    tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    found="${dir#/proc/}"
  done
  echo "$found"
}
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)

# chase LOG: every 100 ms looks at the bird's window; when it is where it was
# at the last look, moves the pointer onto the bird's body (the middle of the
# window, an eighth of its height above the bird's reference point, which is a
# third of the height above the window's bottom; a pixel to either side each
# time so that every touch is a move). Appends "touch" or "flying" per look.
chase() {
  local bird="" last="" side=1 geometry
  for _ in $(seq 100); do
    bird=$(xdotool search --name '^Windcourier$' 2>/dev/null | head -n1 || true)
    [ -n "$bird" ] && break
    sleep 0.1
  done
  [ -n "$bird" ] || return 0
  for _ in $(seq 100000); do
    geometry=$(xwininfo -id "$bird" 2>/dev/null |
               awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2}
                    END {print x, y, w, h}') || return 0
    if [ "$geometry" = "$last" ]; then
      side=$((-side))
      read -r x y w h <<<"$geometry"
      xdotool mousemove $((x + w / 2 + side)) $((y + h - h / 3 - h / 8)) 2>/dev/null || true
      echo touch >>"$1"
    else
      echo flying >>"$1"
    fi
    last="$geometry"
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
pictures="$(winepath -w "$work/pictures" 2>/dev/null)"

# cpu_rate TICKS SECONDS: ms of CPU per second.
cpu_rate() { awk -v t="$1" -v hz="$hz" -v d="$2" 'BEGIN { printf "%.1f", t * 1000 / hz / d }'; }
# median of the arguments
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The bird window's upper-left corner on the desktop, "X Y", or nothing.
bird_place() {
  local bird
  bird=$(xdotool search --name '^Windcourier$' 2>/dev/null | head -n1 || true)
  [ -n "$bird" ] || return 0
  xwininfo -id "$bird" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {if (x != "") print x, y}'
}

cp -r "$dist" "$work/program"
totals=() floors=() ratios=()
for run in $(seq "$runs"); do
  wine explorer /desktop=shell,1600x900 "$work/program/windcourier.exe" >/dev/null 2>&1 &
  sleep "$settle"
  program=$(of_prefix windcourier.exe) server=$(of_prefix wineserver)
  [ -n "$program" ] && [ -n "$server" ] || { echo "run $run: the program or wineserver is missing"; exit 1; }
  place=""
  [ "$mode" = idle ] && place=$(bird_place)
  rss=$(awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$program/status")
  nthreads=$(awk '/Threads/ {print $2}' "/proc/$program/status")
  looks="$work/looks.$run" note=""
  if [ "$mode" = flying ]; then
    : >"$looks"
    chase "$looks" &
    chaser=$!
    sleep 2  # the first touch and the take-off
    : >"$looks"
  fi
  p0=$(ticks "$program") s0=$(ticks "$server") t0=$(date +%s.%N)
  sleep "$span"
  p1=$(ticks "$program") s1=$(ticks "$server") t1=$(date +%s.%N)
  if [ -n "$chaser" ]; then
    kill "$chaser" 2>/dev/null || true
    wait "$chaser" 2>/dev/null || true
    chaser=""
    note="; $(grep -c flying "$looks" || true) of $(wc -l <"$looks") looks in flight, $(grep -c touch "$looks" || true) touches"
  fi
  awk -v p="$((p1 - p0))" -v s="$((s1 - s0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v run="$run" \
      -v rss="$rss" -v n="$nthreads" -v lp="$threads" -v mode="$mode" -v note="$note" 'BEGIN {
    d = t1 - t0; pm = p * 1000 / hz / d; sm = s * 1000 / hz / d
    printf "run %d (LP_NUM_THREADS %s): program %.1f ms/s + wineserver %.1f ms/s = %.1f ms/s CPU %s; RSS %d MB, %d threads%s\n",
           run, lp, pm, sm, pm + sm, mode, rss, n, note }'
  total=$(cpu_rate "$((p1 - p0 + s1 - s0))" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
  WINEPREFIX="$WINEPREFIX" timeout 30 wineserver -k >/dev/null 2>&1 || true
  sleep 1

  # The floor, on a fresh desktop, where the idle bird sat (in the middle of
  # the taskbar when it was not found or flew).
  # shellcheck disable=SC2086  # place is "X Y" or empty
  if [ "$mode" = flying ]; then
    floor_args=(--fps 60 --pictures 33 --move 4)
  else
    floor_args=()
  fi
  wine explorer /desktop=shell,1600x900 "$floor" "$pictures" ${place:+--at $place} "${floor_args[@]}" >/dev/null 2>&1 &
  sleep "$settle"
  shower=$(of_prefix wine_idle_floor.exe) server=$(of_prefix wineserver)
  [ -n "$shower" ] && [ -n "$server" ] || { echo "run $run: the floor or wineserver is missing"; exit 1; }
  f0=$(ticks "$shower") s0=$(ticks "$server") t0=$(date +%s.%N)
  sleep "$span"
  f1=$(ticks "$shower") s1=$(ticks "$server") t1=$(date +%s.%N)
  d=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  floor_total=$(cpu_rate "$((f1 - f0 + s1 - s0))" "$d")
  ratio=$(awk -v a="$total" -v b="$floor_total" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  totals+=("$total") floors+=("$floor_total") ratios+=("$ratio")
  echo "run $run floor ($mode, idle pictures${place:+ at $place}): floor $(cpu_rate "$((f1 - f0))" "$d") ms/s + wineserver" \
       "$(cpu_rate "$((s1 - s0))" "$d") ms/s = $floor_total ms/s CPU; program / floor $ratio"
  WINEPREFIX="$WINEPREFIX" timeout 30 wineserver -k >/dev/null 2>&1 || true
  sleep 1
done
echo "median of $runs runs (LP_NUM_THREADS $threads): program $(median "${totals[@]}") ms/s $mode," \
     "floor $(median "${floors[@]}") ms/s $mode, program / floor $(median "${ratios[@]}")"
