#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need;
# with "bench", "fuzz", "windows" or "deb", those of the benchmark's peers,
# the fuzzers, the Windows programs or the Debian package.
# As root it runs apt-get for whatever is missing; otherwise it prints the command.
set -euo pipefail

case "${1:-}" in
  bench) packages=(jq python3 time) ;;            # the peers the load benchmark runs beside the tool; time measures a peak
  fuzz) packages=(clang libclang-rt-14-dev) ;;    # libFuzzer and the sanitizers' runtimes
  deb) packages=(
  dpkg-dev                              # dpkg-shlibdeps: the package's dependencies from its programs
  lintian desktop-file-utils appstream  # the checks of the package and its desktop files
  debootstrap                           # the fresh Debian root the install test uses
) ;;
  windows) packages=(
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix  # the cross compilers (POSIX threads: std::thread)
  wine64 wine32:i386                    # runs the tests, 64- and 32-bit (i386 added to dpkg first)
  googletest                            # GoogleTest's source, built for Windows
  locales                               # zh_CN.UTF-8: Wine's ANSI code page 936; en_US.UTF-8: another
  python3 xvfb xauth xdotool            # the end-to-end runs under Wine
  librsvg2-bin                          # the icon's pictures, from app/examtext.svg
  zip                                   # the zips for Windows
) ;;
  *) packages=(
  build-essential cmake pkg-config
  qt6-base-dev            # GUI runtime backend
  duktape-dev             # JavaScript engine (its source is built by the project)
  patch                   # applies our changes to the engine's source
  libicu-dev              # code page 936 with Windows' mappings
  libgtest-dev googletest # tests
  fonts-wqy-microhei      # CJK glyphs for the window
  xvfb xauth              # a display for the program where none exists
  xdotool xclip python3   # the end-to-end test drives the program as a person
  librsvg2-bin            # the icon's pictures, from app/examtext.svg
) ;;
esac

# 32-bit Wine comes from the i386 architecture, which dpkg must know first.
need_i386() { [ "${1:-}" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; }
if need_i386 "${1:-}"; then
  [ "$(id -u)" -eq 0 ] || { echo "add the i386 architecture as root: dpkg --add-architecture i386" >&2; exit 1; }
  dpkg --add-architecture i386
  apt-get update -qq
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Wine takes its ANSI code page from the locale, which must exist: the
# users' Chinese one, and an English one for the tests of other locales.
need_locale() {
  [ "${1:-}" = windows ] || return 1
  ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$' || ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'
}
make_locale() {
  for l in zh_CN en_US; do
    sed -i "s/^# *$l.UTF-8 UTF-8/$l.UTF-8 UTF-8/" /etc/locale.gen
    grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen || echo "$l.UTF-8 UTF-8" >>/etc/locale.gen
  done
  locale-gen >/dev/null
}

if [ ${#missing[@]} -eq 0 ]; then
  if need_locale "${1:-}"; then
    [ "$(id -u)" -eq 0 ] || { echo "generate the zh_CN.UTF-8 locale (locale-gen) as root" >&2; exit 1; }
    make_locale
  fi
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
  if need_locale "${1:-}"; then make_locale; fi
else
  echo "missing packages; install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
