#!/usr/bin/env bash
# Cuts ICU's prebuilt data package down to the items a list names and writes
# it as C source for the data library: Debian's icupkg and genccode, run on
# the build machine.
#
# usage: web/icu-data.sh PACKAGE.dat LIST OUT_DIR
set -euo pipefail

package=$1
list=$2
out=$3
name=$(basename "$package" .dat)
mkdir -p "$out"
grep -v '^#' "$list" | sed '/^[[:space:]]*$/d' | sort -u >"$out/wanted.txt"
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
genccode -d "$out" "$out/$name.dat" >/dev/null
# ICU's libraries look for the entry point without the byte-order letter
# ("icudt72_dat"); genccode names its C array after the file.
sed -i "s/\b${name}_dat\b/${name%?}_dat/" "$out/${name}_dat.c"
