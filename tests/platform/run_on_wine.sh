#!/usr/bin/env bash
# Runs a Windows test program under Wine on a 1600x900 virtual desktop of its
# own on a private X display, in the caller's Wine prefix or a throw-away one
# (its registry takes the autorun value). The desktop has its own explorer,
# which knows this display, whatever other tests of the prefix started; the
# program's report goes to a log beside it:
#   run_on_wine.sh TEST_EXE WORK_DIR
set -euo pipefail
source "$(dirname "$0")/../wine_support.sh"
test_exe="$1" work="$2"
rm -rf "$work"
mkdir -p "$work"
use_wine_prefix
start_virtual_display "$work"
log="$work/report.log"
status=0
run_on_desktop 200 contract "$log" cmd /c "$(win "$test_exe") > $(win "$log") 2>&1" || status=$?
for _ in $(seq 100); do grep -q '^\[==========\] .* ran\.' "$log" 2>/dev/null && break; sleep 0.1; done
cat "$log" 2>/dev/null || echo "no test report"
[ "$status" -eq 0 ] || { echo "the desktop ended with status $status"; exit 1; }
grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log"
