#!/usr/bin/env bash
# Runs every test program of a build once, its tests in a random order, so
# that a test that leans on another's leftovers shows up. As many programs
# run at once as the machine has cores; each one's output is shown whole
# when it ends.
set -uo pipefail
build=${1:-build}
jobs=${JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_one() {  # run_one PROGRAM: its output and status into the logs folder
  local name
  name=$(basename "$1")
  "$1" --gtest_shuffle --gtest_brief=1 >"$logs/$name.out" 2>&1
  echo $? >"$logs/$name.status"
}

programs=()
for program in "$build"/tests/test_*; do
  [[ -x $program && ! $program == *.cmake ]] && programs+=("$program")
done
# The longest first (the command-line program's tests wait out the shipped
# bounds, about 80 s): a long one started last would run alone.
mapfile -t programs < <(printf '%s\n' "${programs[@]}" | grep '/test_cli$'; printf '%s\n' "${programs[@]}" | grep -v '/test_cli$')

running=0
for program in "${programs[@]}"; do
  if ((running >= jobs)); then wait -n; running=$((running - 1)); fi
  run_one "$program" &
  running=$((running + 1))
done
wait

status=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  echo "== $name (shuffled)"
  cat "$logs/$name.out"
  if [[ ! -f $logs/$name.status ]] || [[ $(cat "$logs/$name.status") != 0 ]]; then
    echo "== $name FAILED (status $(cat "$logs/$name.status" 2>/dev/null || echo none))"
    status=1
  fi
done
exit $status
