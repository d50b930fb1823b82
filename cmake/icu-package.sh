#!/usr/bin/env bash
# Takes ICU's prebuilt data package out of the static data library (the
# array is the whole package, byte for byte), so that web/icu-data.sh can
# cut it down to the items the game opens.
#
# usage: cmake/icu-package.sh LIBICUDATA.a OUT.dat
set -euo pipefail

archive=$1
out=$2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
member="$(ar t "$archive" | head -n 1)"
(cd "$work" && ar x "$archive" "$member")
mkdir -p "$(dirname "$out")"
objcopy -O binary --only-section=.rodata "$work/$member" "$out"
