#!/usr/bin/env bash
# Proves the engine's patched sites one by one: builds the engine's tests
# once with sites that can be switched off (EXAMTEXT_DUK_SITES_SWITCHABLE),
# then runs them with each named site off in turn (EXAMTEXT_DUK_SITE_OFF),
# each test alone and bounded in time. The patches' headers say what proves
# each site:
#   Site NAME: TEST...             these tests fail with the site off;
#   Site NAME with A,B: TEST...    they fail with NAME, A and B off, and pass
#                                  with only A and B off (sites that overlap);
#   Site NAME: none. WHY           no test: the header says why.
# Prints a line a site; fails when a site is not proved as its patch says,
# when a site is not named in any patch, or when a test fails with every
# site in.
#   tools/duktape-sites.sh [BUILD_DIR] [SITE...]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-sites}
shift || true
patches=$root/cmake/duktape-patches
each_test_seconds=15  # a call's bound in these tests is 2.3 s

declare -A proving with
while IFS='|' read -r site others tests; do
  proving[$site]=$tests
  with[$site]=$others
done < <(sed -n 's/^Site \([a-z_]*\)\( with \([a-z_,]*\)\)\{0,1\}: \(.*\)$/\1|\3|\4/p' "$patches"/*.patch)
sites=("$@")

# The tests that fail (or do not end in time), one run each.
failing_tests() {
  local program=$build/tests/test_script test
  for test in $("$program" --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}'); do
    # (A crash is a failure too; the shell's word about it is not wanted.)
    { timeout "$each_test_seconds" "$program" --gtest_filter="$test" >/dev/null 2>&1; } 2>/dev/null || echo "$test"
  done
}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXAMTEXT_DUK_SITES_SWITCHABLE=ON >/dev/null ||
  { echo "cannot configure $build"; exit 1; }
cmake --build "$build" --target test_script -j "$(nproc)" >"$build/sites-build.log" 2>&1 ||
  { echo "does not build (see $build/sites-build.log)"; exit 1; }

# Every site (and first none of them), unless named.
[ ${#sites[@]} -eq 0 ] && sites=("" $(cat "$build/duktape/sites.txt"))
status=0
for named in "${!proving[@]}"; do  # a patch that names a site the source lacks
  grep -qx "$named" "$build/duktape/sites.txt" || { echo "$named: named in a patch, but no such site"; status=1; }
done
for site in "${sites[@]}"; do
  if [ -n "$site" ] && ! grep -qx "$site" "$build/duktape/sites.txt"; then
    echo "$site: no such site"; status=1; continue
  fi
  off=$site
  [ -n "$site" ] && [ -n "${with[$site]:-}" ] && off=$site,${with[$site]}
  failed=$(EXAMTEXT_DUK_SITE_OFF=$off failing_tests | tr '\n' ' ')
  if [ -z "$site" ]; then
    if [ -n "$failed" ]; then echo "every site in: FAILED $failed"; status=1; else echo "every site in: all pass"; fi
    continue
  fi
  tests=${proving[$site]:-}
  if [ -z "$tests" ]; then
    echo "$site off: named in no patch (failing: ${failed:-none})"; status=1; continue
  fi
  if [[ $tests == none* ]]; then
    echo "$site off: no test, as its patch says (failing: ${failed:-none})"; continue
  fi
  missing=""
  for t in $tests; do
    [[ " $failed " == *"/$t "* || " $failed " == *" $t "* ]] || missing+=" $t"
  done
  if [ -n "$missing" ]; then
    echo "$site off: NOT PROVED, still passing:$missing (failing: ${failed:-none})"; status=1; continue
  fi
  others=${with[$site]:-}
  if [ -n "$others" ]; then
    # The failures are this site's: with only the others off they pass.
    without=$(EXAMTEXT_DUK_SITE_OFF=$others failing_tests | tr '\n' ' ')
    also=""
    for t in $tests; do
      [[ " $without " == *"/$t "* || " $without " == *" $t "* ]] && also+=" $t"
    done
    if [ -n "$also" ]; then
      echo "$site off: NOT PROVED, failing with only $others off as well:$also"; status=1; continue
    fi
    echo "$site off (and $others): proved by $tests"
  else
    echo "$site off: proved by $tests (failing: $failed)"
  fi
done
exit $status
