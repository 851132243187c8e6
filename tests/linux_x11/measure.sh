#!/usr/bin/env bash
# Measures the native program on a private desktop (not a test; prints
# figures): processor time per second while it flies in and while it idles
# on the panel, frames per second in both, and its resident memory once
# started. CPU is the whole process over all threads, from the program's own
# frame statistics. LP_NUM_THREADS is passed on as set (unset: the program
# picks 0).
#   measure.sh PROGRAM_FOLDER WORK_DIR
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
dist="$1" work="$2"
rm -rf "$work"; mkdir -p "$work/data"
cp -r "$dist" "$work/program"
echo "hook_frame_statistics = 1" > "$work/program/windcourier.ini"
trap 'kill "$pid" 2>/dev/null || true; desktop_stop' EXIT
pid=""
desktop_start "$work/desktop"

XDG_DATA_HOME="$work/data" "$work/program/windcourier" >"$work/program.log" 2>&1 &
pid=$!
bird=""
for _ in $(seq 200); do
  bird=$(xdotool search --pid "$pid" --classname Windcourier 2>/dev/null | head -n1 || true)
  [ -n "$bird" ] && xprop -id "$bird" WcFrames 2>/dev/null | grep -q '= ' && break
  sleep 0.05
done
[ -n "$bird" ] || { echo "no window"; exit 1; }

stat() { xprop -id "$bird" "$1" | sed 's/.* = //'; }
now() { date +%s.%N; }
# sample SECONDS: frames and CPU milliseconds over that span.
sample() {
  local p0 f0 c0 t0 p1 f1 c1 t1
  p0=$(stat WcPasses); f0=$(stat WcFrames); c0=$(stat WcCpuMs); t0=$(now)
  sleep "$1"
  p1=$(stat WcPasses); f1=$(stat WcFrames); c1=$(stat WcCpuMs); t1=$(now)
  awk -v p="$((p1 - p0))" -v f="$((f1 - f0))" -v c="$((c1 - c0))" -v t0="$t0" -v t1="$t1" \
    'BEGIN { d = t1 - t0; printf "%5.0f ms CPU/s, %5.1f passes/s, %5.1f frames drawn/s", c / d, p / d, f / d }'
}
geometry() { xwininfo -id "$bird" | awk '/Absolute upper-left [XY]/ { printf "%s ", $4 }'; }

threads="${LP_NUM_THREADS:-unset, so 0}"
echo "flying in:        $(sample 1.5)  (LP_NUM_THREADS=$threads)"
sleep 1
echo "resident memory:  $(awk '/VmRSS/ { print $2, $3 }' "/proc/$pid/status") after start-up"
# At rest once the window has kept still for a second.
last="" still=0
for _ in $(seq 300); do
  g=$(geometry)
  if [ "$g" = "$last" ]; then still=$((still + 1)); else still=0; fi
  last="$g"
  [ "$still" -ge 10 ] && break
  sleep 0.1
done
echo "idle on the panel: $(sample 4)  (LP_NUM_THREADS=$threads)"
echo "window at rest: $last; threads of the process: $(ls /proc/$pid/task | wc -l)"
