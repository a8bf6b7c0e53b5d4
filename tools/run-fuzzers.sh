#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a bounded time (or a number of
# executions), its corpus seeded from the test data. Findings go to
# BUILD/artifacts/<target>/; the script fails when there is one, and when a
# fuzzer is missing or ends otherwise than well (a wrong flag, a crash
# before it could write an artifact, a run that never got going).
#   tools/run-fuzzers.sh BUILD SECONDS [RUNS] [TARGETS...]
set -uo pipefail
build=$1
seconds=$2
runs=${3:-0}
shift 3 2>/dev/null || shift $#
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(text pipeline json differential numbers builtins)
root=$(cd "$(dirname "$0")/.." && pwd)
data=$root/tests/data

seed() {  # target corpus-folder
  case $1 in
    text) cp -n "$data"/pages/*.html "$2"/ ;;
    pipeline) cp -n "$data"/pages/*.html "$data"/hostile/* "$root"/samples/*.html "$2"/ 2>/dev/null ;;
    json|differential)
      find "$data/JSONTestSuite/test_parsing" -name '*.json' -size -10k -exec cp -n {} "$2"/ \; ;;
    builtins|numbers) cp -n "$root"/fuzz/seeds/$1/* "$2"/ ;;
  esac
}

# The text target's pages reach past the 64 KiB chunks of the UTF-8
# conversion; the others stay at 64 KiB, where an engine run is quick.
max_len() { [ "$1" = text ] && echo 200000 || echo 65536; }

failed=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  artifacts=$build/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  seed "$t" "$corpus"
  limits=(-max_total_time="$seconds")
  [ "$runs" -gt 0 ] && limits=(-runs="$runs")
  echo "== fuzz_$t (${limits[*]})"
  fuzzer=$build/fuzz/fuzz_$t
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz_$t: no fuzzer at $fuzzer"
    failed=1
    continue
  fi
  export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}  # short allocation stacks: a finding is rerun for more
  # The engine's own bounds cut scripts within a second; ten is a hang.
  log=$build/fuzz-$t.log
  "$fuzzer" "$corpus" "${limits[@]}" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$t")" \
      -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1
  status=$?
  grep -E "^(#[0-9]+ +(DONE|INITED)|stat::|==[0-9]+==|SUMMARY|.*check failed|.*differ)" "$log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$t: ended with status $status (its output: $log)"
    failed=1
  elif grep -q "WARNING: unrecognized flag" "$log"; then
    echo "fuzz_$t: a flag it does not know (its output: $log)"
    failed=1
  elif ! grep -q "^stat::number_of_executed_units" "$log"; then
    echo "fuzz_$t: ran no inputs (its output: $log)"
    failed=1
  fi
  if [ -n "$(ls -A "$artifacts")" ]; then
    echo "fuzz_$t: findings in $artifacts"
    failed=1
  fi
done
exit $failed
