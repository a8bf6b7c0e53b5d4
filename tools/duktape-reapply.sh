#!/usr/bin/env bash
# Applies the engine's patch series (cmake/duktape-patches) to another
# release of Duktape's source and reports, patch by patch, what still
# applies where it was made, what applies only moved (an offset: look at it
# again) and what no longer applies. Changes nothing in that folder.
#   tools/duktape-reapply.sh FOLDER-WITH-duktape.c
set -uo pipefail
source_dir=${1:?usage: $0 FOLDER-WITH-duktape.c}
root=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$source_dir/duktape.c" ] || { echo "no duktape.c in $source_dir" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/duktape.c" "$work/"
echo "DUK_VERSION there: $(sed -n 's/^#define DUK_VERSION *\([0-9]*\)L.*/\1/p' "$source_dir/duktape.h" 2>/dev/null)"
echo "recorded release:  $(sed -n 's/^version //p' "$root/cmake/duktape-release.txt")"
status=0
for p in "$root"/cmake/duktape-patches/[0-9][0-9][0-9][0-9]-*.patch; do
  name=$(basename "$p")
  # Each patch on what the ones before it made, as the build applies them.
  if said=$(patch -d "$work" -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch -i "$p" 2>&1); then
    if grep -q "offset" <<<"$said"; then
      echo "moved:     $name ($(grep -o 'offset [-0-9]* lines\?' <<<"$said" | head -1))"
      status=1
    else
      echo "applies:   $name"
    fi
  else
    echo "FAILS:     $name"
    sed 's/^/    /' <<<"$said"
    status=1
  fi
done
exit $status
