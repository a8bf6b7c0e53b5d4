#!/usr/bin/env bash
# Builds examtext_<version>_<arch>.deb from a build tree's install rules, and
# checks it as Debian does: lintian, desktop-file-validate, appstreamcli.
#   tools/make-deb.sh BUILD_DIR        -> BUILD_DIR/examtext_<version>_<arch>.deb
# The Depends line is computed from the programs (dpkg-shlibdeps).
set -euo pipefail
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)

# The version and the homepage of the build that is packaged.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
homepage=$(sed -n 's/^EXAMTEXT_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
date=$(sed -n 's/^set(EXAMTEXT_RELEASE_DATE \([0-9-]*\)).*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
work=$build/deb
stage=$work/root
deb=$build/examtext_${version}_${arch}.deb

rm -rf "$work"
mkdir -p "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >/dev/null

# Debian's places: compressed manual pages and changelog (a native package:
# changelog.gz), the copyright file beside them.
doc=$stage/usr/share/doc/examtext
gzip -9n "$stage"/usr/share/man/man1/*.1
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$(LC_ALL=C date -R -u -d "$date 12:00")/" \
  "$root/dist/debian/changelog.in" | gzip -9n >"$doc/changelog.gz"
install -m 644 "$root/dist/debian/copyright" "$doc/copyright"
# Files as a package installs them: no group or other write, no stray modes.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage/usr/bin/examtext-cli" "$stage/usr/libexec/examtext/examtext"

# dpkg-shlibdeps reads the libraries the programs link and the packages
# that ship them; it wants a debian/control to stand in.
mkdir -p "$work/src/debian"
printf 'Source: examtext\n\nPackage: examtext\nArchitecture: any\n' >"$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O -e"$stage/usr/bin/examtext-cli" \
  -e"$stage/usr/libexec/examtext/examtext" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps gave no dependencies" >&2; exit 1; }

mkdir -p "$stage/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@INSTALLED_SIZE@/$size/" \
  -e "s|@DEPENDS@|$depends|" -e "s|@HOMEPAGE@|$homepage|" "$root/dist/debian/control.in" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb ($(stat -c %s "$deb") bytes)"
echo "Depends: $depends"

# Checked as Debian checks packages. lintian's errors fail the build; its
# warnings are printed.
desktop-file-validate "$stage"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml >/dev/null
echo "lintian:"
lintian --fail-on error --tag-display-limit 0 "$deb" | sed 's/^/  /'
