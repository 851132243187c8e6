#!/usr/bin/env bash
# Four copies asked at the same moment whether another runs: exactly one may
# go on. Once it has ended, the next copy goes on again.
#   single_instance_test.sh PROBE WORK
set -euo pipefail
probe="$1" work="$2"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

for i in 1 2 3 4; do
  mkfifo "$work/in$i"
  timeout 60 "$probe" <"$work/in$i" >"$work/out$i" &
  pids+=($!)
  exec {fd}>"$work/in$i"
  eval "hold$i=$fd"
done
for i in 1 2 3 4; do
  for _ in $(seq 100); do [ -s "$work/out$i" ] && break; sleep 0.1; done
done
alone=$(cat "$work"/out? | grep -c '^alone$' || true)
running=$(cat "$work"/out? | grep -c '^running$' || true)
echo "started together: alone=$alone running=$running"
[ "$alone" -eq 1 ] && [ "$running" -eq 3 ] || { echo "FAILED: exactly one copy must go on"; exit 1; }

# End every copy; a new one finds none.
for i in 1 2 3 4; do fd_var="hold$i"; eval "exec ${!fd_var}>&-"; done
for p in "${pids[@]}"; do wait "$p" || true; done
pids=()
after=$(timeout 30 "$probe" </dev/null)
echo "after they ended: $after"
[ "$after" = "alone" ] || { echo "FAILED: the claim outlived its copy"; exit 1; }
echo "PASSED"
