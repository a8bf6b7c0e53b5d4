#!/usr/bin/env bash
# Runs every test program of a build once, its tests in a random order, so
# that a test that leans on another's leftovers shows up.
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
status=0
for program in "$build"/tests/test_*; do
  [[ -x $program && ! $program == *.cmake ]] || continue
  echo "== $(basename "$program") (shuffled)"
  if ! "$program" --gtest_shuffle --gtest_brief=1; then
    status=1
  fi
done
exit $status
