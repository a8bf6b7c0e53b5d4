#!/usr/bin/env bash
# Installs the package as a user does, into a fresh Debian 12 root made with
# debootstrap (minbase), and checks what the user gets:
#   tools/test-deb.sh BUILD_DIR
# The pristine root is cached in BUILD_DIR/deb-root (with apt's downloads);
# each run starts from a fresh copy. Exit status 77 (skipped) when no root
# can be made here: not root, no debootstrap, no chroot.
set -euo pipefail
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")  # of the packaged build
deb=$(ls "$build"/examtext_"$version"_*.deb)
cache=$build/deb-root
pristine=$cache/bookworm-minbase.tar
target=$cache/run
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
started=$(date +%s)

skip() { echo "SKIPPED: $*" >&2; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root (debootstrap, chroot)"
command -v debootstrap >/dev/null || skip "debootstrap is missing (tools/install-deps.sh deb)"

failures=0
check() {  # check WHAT COMMAND...: runs the command, says ok or FAILED
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
quietly() { "$@" >>"$cache/install.log" 2>&1; }  # apt's chatter goes to the log
in_root() { chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

mounted=()
unmount_all() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  mounted=()
}
mount_into() {  # mount_into TYPE-OR-BIND SOURCE DIR
  mkdir -p "$3"
  if [ "$1" = bind ]; then mount --bind "$2" "$3"; else mount -t "$1" "$2" "$3"; fi ||
    skip "cannot mount $2 in the root (a container without the right to mount?)"
  mounted+=("$3")
}
tidy() { unmount_all; rm -rf "$target"; }
trap tidy EXIT

mkdir -p "$cache/archives"
if [ ! -f "$pristine" ]; then
  echo "making the Debian 12 root (debootstrap --variant=minbase; cached in $pristine)"
  rm -rf "$target"
  debootstrap --variant=minbase bookworm "$target" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    skip "debootstrap could not make a root (see $cache/debootstrap.log)"
  echo "deb $mirror bookworm main" >"$target/etc/apt/sources.list"
  in_root apt-get update -qq || skip "apt-get update failed in the new root"
  tar -C "$target" -cf "$pristine.part" . && mv "$pristine.part" "$pristine"
fi
rm -rf "$target"
mkdir -p "$target"
tar -C "$target" -xf "$pristine"
mount_into proc proc "$target/proc"
mount_into tmpfs tmpfs "$target/dev/shm"
mount_into bind "$cache/archives" "$target/var/cache/apt/archives"
cp "$deb" "$target/tmp/"
name=$(basename "$deb")

# 1. apt installs it with what the programs need.
rm -f "$cache/install.log"
check "apt-get install ./$name" quietly in_root apt-get install -y -qq "/tmp/$name"
programs=(/usr/bin/examtext-cli /usr/libexec/examtext/examtext
          /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so)
libraries_found() {  # ldd itself fails on a file that is missing or no program
  local listing
  listing=$(in_root ldd "$1") && ! grep -q "not found" <<<"$listing"
}
for program in "${programs[@]}"; do
  check "every library of $program is installed" libraries_found "$program"
done
says_version() { [ "$(in_root examtext-cli --version)" = "examtext-cli $version" ]; }
check "examtext-cli --version" says_version

# 2. The installed examtext-cli on the installed sample pages.
samples=/usr/share/doc/examtext/samples
for page in 示例试卷-utf8.html 示例试卷-gbk.html 示例试卷-utf8-bom.html; do
  check "examtext-cli $page gives expected-output.txt" \
    cmp -s <(in_root examtext-cli "$samples/$page") "$root/samples/expected-output.txt"
done
check "examtext-cli 示例试卷-utf16.html as the build's" \
  cmp -s <(in_root examtext-cli "$samples/示例试卷-utf16.html" 2>&1; echo "status $?") \
         <("$build/app/examtext-cli" "$root/samples/示例试卷-utf16.html" 2>&1 | sed "s|$root/samples|$samples|"; \
           echo "status ${PIPESTATUS[0]}")

# 3. The manual page, as man shows it.
quietly in_root apt-get install -y -qq --no-install-recommends man-db
man_page_reads() {
  local page
  page=$(in_root env MANPAGER=cat MANWIDTH=80 man examtext-cli 2>&1) &&
    grep -q "examtext $version" <<<"$page" && grep -q SIGPIPE <<<"$page"
}
check "man examtext-cli shows the version and SIGPIPE" man_page_reads

# 4. The installed window program under Xvfb in the root shows its window.
quietly in_root apt-get install -y -qq --no-install-recommends xvfb xauth xdotool
window_shows() {
  in_root xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    examtext & program=$!
    for i in $(seq 100); do
      if xdotool search --onlyvisible --name "^获取砚衡网题目$" >/dev/null 2>&1; then
        kill $program; wait $program; exit 0
      fi
      sleep 0.2
    done
    kill $program; exit 1'
}
check "examtext shows its window under Xvfb" window_shows

# 5. Removed, nothing of it is left.
in_root dpkg-query -L examtext >"$cache/files.txt"
check "apt-get purge examtext" quietly in_root apt-get purge -y -qq examtext
left() {
  local path found=0
  while read -r path; do
    # Every file and link goes; a folder stays only while not empty or
    # another package owns it too.
    if [ -L "$target$path" ] || [ -f "$target$path" ]; then
      echo "  left: $path"; found=1
    elif [ -d "$target$path" ] && [ -z "$(ls -A "$target$path")" ] &&
         ! in_root dpkg-query -S "$path" >/dev/null 2>&1; then
      echo "  left: $path/"; found=1
    fi
  done <"$cache/files.txt"
  return $found
}
check "nothing of the package is left" left
unknown_to_dpkg() { ! in_root dpkg-query -W examtext >/dev/null 2>&1; }
check "dpkg knows it no more" unknown_to_dpkg

echo "install test: $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed (logs in $cache)"; exit 1; }
echo "the package installs, works and goes cleanly"
