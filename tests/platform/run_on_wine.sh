#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private X display, in the
# caller's Wine prefix or a throw-away one (its registry takes the autorun
# value):
#   run_on_wine.sh TEST_EXE WORK_DIR
set -euo pipefail
source "$(dirname "$0")/../wine_support.sh"
test_exe="$1" work="$2"
rm -rf "$work"
mkdir -p "$work"
use_wine_prefix
start_virtual_display "$work"
timeout 200 wine "$test_exe"
