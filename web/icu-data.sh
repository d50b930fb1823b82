#!/usr/bin/env bash
# Cuts ICU's prebuilt data package down to the items a list names and writes
# it as C source for the data library: Debian's icupkg and genccode, run on
# the build machine. A line of the list may name, after its item, the
# top-level tables of it to keep: that item is dumped (derb), cut
# (web/icu-tables.awk) and compiled again (genrb) in the package.
#
# usage: web/icu-data.sh PACKAGE.dat LIST OUT_DIR
set -euo pipefail

package=$1
list=$2
out=$3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
name=$(basename "$package" .dat)
mkdir -p "$out"
grep -v '^#' "$list" | sed '/^[[:space:]]*$/d' >"$out/lines.txt"
awk '{ print $1 }' "$out/lines.txt" | sort -u >"$out/wanted.txt"
icupkg --list "$package" | sort -u >"$out/all.txt"
missing=$(comm -23 "$out/wanted.txt" "$out/all.txt")
if [ -n "$missing" ]; then
  echo "icu-data.sh: $list names items that $package lacks:" >&2
  echo "$missing" >&2
  exit 1
fi
comm -13 "$out/wanted.txt" "$out/all.txt" >"$out/removed.txt"
rm -f "$out/$name.dat"
# Rules files and dictionaries the root and ja tables name for other
# break kinds are left out on purpose.
icupkg --ignore-deps --remove "$out/removed.txt" "$package" "$out/$name.dat"

rm -rf "$out/cut"
mkdir -p "$out/cut"
: >"$out/cut/items.txt"
awk 'NF > 1' "$out/lines.txt" | while read -r item tables; do
  work="$out/cut/work/${item%.res}"
  mkdir -p "$work" "$out/cut/$(dirname "$item")"
  icupkg --ignore-deps -x "$item" -d "$work" "$out/$name.dat"
  # derb finds the file only by a path relative to where it runs.
  (cd "$work/$(dirname "$item")" && derb -d . "./$(basename "$item")" >/dev/null)
  awk -v keep="$tables" -f "$here/icu-tables.awk" "$work/${item%.res}.txt" >"$work/cut.txt"
  # genrb names what it writes after the bundle, which is the item's name.
  genrb -q -d "$out/cut/$(dirname "$item")" "$work/cut.txt"
  echo "$item" >>"$out/cut/items.txt"
done
if [ -s "$out/cut/items.txt" ]; then icupkg --ignore-deps -a "$out/cut/items.txt" -s "$out/cut" "$out/$name.dat"; fi

genccode -d "$out" "$out/$name.dat" >/dev/null
# ICU's libraries look for the entry point without the byte-order letter
# ("icudt72_dat"); genccode names its C array after the file.
sed -i "s/\b${name}_dat\b/${name%?}_dat/" "$out/${name}_dat.c"
