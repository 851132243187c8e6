#!/usr/bin/env bash
# Runs the Wine test driver against a fresh copy of dist/ inside Wine's
# virtual 1600x900 desktop on a private virtual X display.
#   run_wine_tests.sh DRIVER_EXE DIST_DIR WORK_DIR
set -euo pipefail
source "$(dirname "$0")/../wine_support.sh"
driver="$1" dist="$2" work="$3"

rm -rf "$work"
mkdir -p "$work/out"
cp -r "$dist" "$work/dist"
use_wine_prefix
start_virtual_display "$work"

log="$work/driver.log"
set +e
# The desktop named "shell" has Wine's taskbar, the bird's ground line.
run_on_desktop 360 shell "$log" "$driver" \
  --program="$(win "$work/dist/windcourier.exe")" --out="$(win "$work/out")" --log="$(win "$log")"
status=$?
set -e
finish_driver_report "$status" "$log" "$work/out"
