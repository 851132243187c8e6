#!/usr/bin/env bash
# Runs the Wine test driver against a fresh copy of dist/ inside Wine's
# virtual 1600x900 desktop on a private virtual X display.
#   run_wine_tests.sh DRIVER_EXE DIST_DIR WORK_DIR
# Uses the caller's WINEPREFIX (scripts/test makes one per run); without one it
# makes and removes a throw-away prefix. Every step has a time limit.
set -euo pipefail
driver="$1" dist="$2" work="$3"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$work"
mkdir -p "$work/out"
cp -r "$dist" "$work/dist"

pids=()
own_prefix=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$own_prefix" ]; then
    timeout 30 wineserver -k >/dev/null 2>&1 || true
    rm -rf "$own_prefix"
  fi
}
trap cleanup EXIT

if [ -z "${WINEPREFIX:-}" ]; then
  own_prefix="$(mktemp -d /tmp/wc-wine-test.XXXXXX)"
  export WINEPREFIX="$own_prefix"
  timeout 300 wineboot -i >/dev/null 2>&1
fi

# A private X display: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

win() { winepath -w "$1" 2>/dev/null; }
program="$(win "$work/dist/windcourier.exe")"
out="$(win "$work/out")"
log="$work/driver.log"

set +e
timeout 360 wine explorer "/desktop=shell,1600x900" "$driver" \
  --program="$program" --out="$out" --log="$(win "$log")" >/dev/null 2>&1
status=$?
set -e

# The desktop goes away with its last program; wait for the driver's report.
for _ in $(seq 100); do grep -q '^\[==========\] .* ran\.' "$log" 2>/dev/null && break; sleep 0.1; done
cat "$log" 2>/dev/null || echo "no driver report"
if command -v convert >/dev/null; then
  for bmp in "$work"/out/*.bmp; do [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"; done
fi
echo "screenshots and measurements: $work/out"
[ "$status" -eq 124 ] && { echo "driver timed out"; exit 1; }
grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log"
