#!/usr/bin/env bash
# examtext-cli.exe under Wine gives the Linux build's output, byte for byte,
# with the same exit status, on every fixture page and sample page, as UTF-8
# and as GBK, each page alone and all of them in one run.
#   cli_same_output.sh LINUX_CLI WINDOWS_CLI PAGE...
set -uo pipefail
linux=$1
windows=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
run_windows() { "$here/../../tools/wine-run.sh" "$windows" "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wine sees the Linux file system as drive Z:.
winpaths=()
for p in "$@"; do winpaths+=("Z:$p"); done

failed=0
compare() {  # label, then the arguments of both runs after --
  local label=$1; shift
  local -a largs=() wargs=()
  for a in "$@"; do
    case $a in
      /*) largs+=("$a"); wargs+=("Z:$a") ;;
      *) largs+=("$a"); wargs+=("$a") ;;
    esac
  done
  "$linux" "${largs[@]}" >"$work/linux.out" 2>/dev/null; local ls=$?
  run_windows "${wargs[@]}" >"$work/windows.out" 2>/dev/null; local ws=$?
  if [ "$ls" != "$ws" ] || ! cmp -s "$work/linux.out" "$work/windows.out"; then
    echo "DIFFERENT: $label (status Linux $ls, Windows $ws; $(stat -c %s "$work/linux.out") and $(stat -c %s "$work/windows.out") bytes)"
    cmp "$work/linux.out" "$work/windows.out" | head -1
    failed=1
  fi
}

for p in "$@"; do
  compare "$(basename "$p")" "$p"
  compare "$(basename "$p") --gbk" --gbk "$p"
done
compare "all pages" "$@"
compare "all pages --gbk" --gbk "$@"
[ $failed -eq 0 ] && echo "examtext-cli.exe and examtext-cli agree on $# pages"
exit $failed
