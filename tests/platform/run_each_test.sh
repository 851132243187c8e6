#!/usr/bin/env bash
# Runs every test case of a GoogleTest program in a process of its own, one
# after another, so that no case sees what an earlier one left in the
# backend (a quit posted, a window made):
#   run_each_test.sh TEST_EXE [ARGS...]
set -uo pipefail
exe="$1"; shift
cases="$("$exe" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')"
[ -n "$cases" ] || { echo "no test cases in $exe"; exit 1; }
failed=()
for name in $cases; do
  "$exe" --gtest_filter="$name" "$@" || failed+=("$name")
done
[ "${#failed[@]}" -eq 0 ] && exit 0
printf 'failed: %s\n' "${failed[@]}"
exit 1
