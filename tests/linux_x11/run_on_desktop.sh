#!/usr/bin/env bash
# Runs one command on a private X desktop (desktop.sh) and stops the desktop
# afterwards, whatever the command's outcome.
#   run_on_desktop.sh [--no-wm] [--compositor=picom] WORK_DIR COMMAND [ARGS...]
# A compositor named there runs with its shadows on.
set -euo pipefail
source "$(dirname "$0")/desktop.sh"
wm_flag=""
compositor=""
if [ "$1" = "--no-wm" ]; then wm_flag="--no-wm"; shift; fi
case "$1" in --compositor=*) compositor="${1#--compositor=}"; shift ;; esac
work="$1"; shift
rm -rf "$work"
mkdir -p "$work"
trap desktop_stop EXIT
desktop_start "$work" $wm_flag
[ -z "$compositor" ] || desktop_start_compositor "$work" "$compositor"
set +e
timeout 240 "$@"
status=$?
set -e
[ "$status" -eq 124 ] && echo "timed out: $*"
if [ "$status" -ne 0 ]; then
  # What the desktop's own programs said, for the failure's report.
  for log in "$work"/desktop-*.log; do echo "--- $log"; tail -n 15 "$log"; done
  if ! kill -0 "${desktop_pids[0]}" 2>/dev/null; then echo "the X server had ended"; fi
fi
exit "$status"
