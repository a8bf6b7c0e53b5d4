#!/usr/bin/env bash
# Runs a Windows program under Wine with the users' settings: a Chinese
# locale (ANSI code page 936) and a prefix of the build's own, made on first use.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/examtext-wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}  # no Mono or Gecko installer dialogs
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -z "$wine" ] && { echo "wine64 is missing: run tools/install-deps.sh windows" >&2; exit 127; }
exec "$wine" "$@"
