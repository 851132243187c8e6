#!/usr/bin/env bash
# Runs one command on a private X desktop (desktop.sh) and stops the desktop
# afterwards, whatever the command's outcome.
#   run_on_desktop.sh [--no-wm] WORK_DIR COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
wm_flag=""
if [ "$1" = "--no-wm" ]; then wm_flag="--no-wm"; shift; fi
work="$1"; shift
rm -rf "$work"
mkdir -p "$work"
trap desktop_stop EXIT
desktop_start "$work" $wm_flag
set +e
timeout 240 "$@"
status=$?
set -e
[ "$status" -eq 124 ] && echo "timed out: $*"
exit "$status"
