#!/usr/bin/env bash
# Runs a Windows program under Wine with the users' settings: a Chinese
# locale (ANSI code page 936) and a prefix of the build's own, made on first
# use, in which a crash ends the program instead of opening a dialog.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/examtext-wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}  # no Mono or Gecko installer dialogs
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -z "$wine" ] && { echo "wine64 is missing: run tools/install-deps.sh windows" >&2; exit 127; }
if [ ! -e "$WINEPREFIX/.examtext-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -e "$WINEPREFIX/.examtext-ready" ]; then
      "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      touch "$WINEPREFIX/.examtext-ready"
    fi
  ) 9>"$WINEPREFIX/.examtext-lock"
fi
exec "$wine" "$@"
