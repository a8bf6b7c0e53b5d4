#!/usr/bin/env bash
# Runs a Windows program under Wine with the users' settings: a Chinese
# locale (ANSI code page 936; EXAMTEXT_WINE_LANG gives another) and a prefix
# of the build's own, made on first use, in which a crash ends the program
# instead of opening a dialog. A 32-bit program runs in 32-bit Wine, in the
# same prefix.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/examtext-wine-wow64}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}  # no Mono or Gecko installer dialogs
export LANG=${EXAMTEXT_WINE_LANG:-zh_CN.UTF-8}
export LC_ALL=$LANG

# The machine a PE file is for: its COFF header's first field.
pe_machine() {
  python3 - "$1" <<'PY' 2>/dev/null || echo unknown
import struct, sys
with open(sys.argv[1], "rb") as f:
    data = f.read(4096)
pe = struct.unpack_from("<I", data, 0x3C)[0]
print({0x14C: "x86", 0x8664: "x64"}.get(struct.unpack_from("<H", data, pe + 4)[0], "unknown"))
PY
}

find_wine() {  # x86|x64
  local names
  if [ "$1" = x86 ]; then names=(/usr/lib/wine/wine wine); else names=(/usr/lib/wine/wine64 wine64); fi
  for w in "${names[@]}"; do
    if [ -x "$w" ] || command -v "$w" >/dev/null 2>&1; then echo "$w"; return; fi
  done
}

# --restart-server: ends the prefix's Wine server and its processes, so that
# the next program starts a new one on the current DISPLAY (a server keeps
# the display it was started with, and consoles need it).
if [ "${1:-}" = --restart-server ]; then
  server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  "$server" -k 2>/dev/null || true
  exec "$server" -w
fi

arch=x64
[ $# -gt 0 ] && [ -f "$1" ] && arch=$(pe_machine "$1")
[ "$arch" = unknown ] && arch=x64
wine=$(find_wine "$arch")
[ -z "$wine" ] && { echo "wine for $arch is missing: run tools/install-deps.sh windows" >&2; exit 127; }
wine64=$(find_wine x64)
[ -z "$wine64" ] && wine64=$wine
# The prefix's settings, made once (the marker names their version):
# - a crash ends the program instead of opening a dialog;
# - windows are not handed to a window manager: the tests' X servers have
#   none, and Wine waits 2 s for one on every window it hides (each closing
#   dialog took 2 s so).
ready=$WINEPREFIX/.examtext-ready-2
if [ ! -e "$ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -e "$ready" ]; then
      "$wine64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      touch "$ready"
    fi
  ) 9>"$WINEPREFIX/.examtext-lock"
fi
exec "$wine" "$@"
