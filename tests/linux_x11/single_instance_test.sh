#!/usr/bin/env bash
# Four copies asked at the same moment whether another runs: exactly one may
# go on. Once it has ended, the next copy goes on again. A copy held between
# its look and its claim keeps every other copy out.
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

# A copy held between its look at the claim and its claim: a copy started
# meanwhile waits for the server (the claim's grab) and then finds it taken.
mkfifo "$work/paused-in"
timeout 60 "$probe" --pause-before-claim <"$work/paused-in" >"$work/paused-out" &
pids+=($!)
exec {paused}>"$work/paused-in"
for _ in $(seq 100); do grep -q '^looked$' "$work/paused-out" 2>/dev/null && break; sleep 0.1; done
grep -q '^looked$' "$work/paused-out" || { echo "FAILED: the paused copy never looked"; exit 1; }
timeout 60 "$probe" </dev/null >"$work/meanwhile-out" &
pids+=($!)
# Time for the second copy to get as far as the server lets it.
for _ in $(seq 30); do [ -s "$work/meanwhile-out" ] && break; sleep 0.1; done
echo >&"$paused"
for _ in $(seq 100); do [ -s "$work/meanwhile-out" ] && grep -q '^alone$\|^running$' "$work/paused-out" && break; sleep 0.1; done
echo "paused copy: $(tail -n1 "$work/paused-out"), started meanwhile: $(cat "$work/meanwhile-out")"
[ "$(tail -n1 "$work/paused-out")" = "alone" ] && [ "$(cat "$work/meanwhile-out")" = "running" ] ||
  { echo "FAILED: a copy got between another's look and its claim"; exit 1; }
echo "PASSED"
