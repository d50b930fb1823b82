#!/usr/bin/env bash
# ICU's data for the native build, as C source for the data library: takes
# ICU's prebuilt package out of the static data library (its array is the
# whole package, byte for byte), keeps the items web/icu-data.txt names and
# every locale's own formats and currency names (so that a desktop in any
# language formats numbers and dates as it did with the full data), and
# cuts it with web/icu-data.sh.
#
# usage: cmake/icu-package.sh LIBICUDATA.a WEB_LIST OUT_DIR
set -euo pipefail

archive=$1
web_list=$2
out=$3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
member="$(ar t "$archive" | head -n 1)"
name="${member%_dat.o}"
(cd "$work" && ar x "$archive" "$member")
mkdir -p "$out"
objcopy -O binary --only-section=.rodata "$work/$member" "$work/$name.dat"
{
  cat "$web_list"
  icupkg --list "$work/$name.dat" | grep -E '^(curr/)?[A-Za-z0-9_]+\.res$'
} >"$work/items.txt"
bash "$here/../web/icu-data.sh" "$work/$name.dat" "$work/items.txt" "$out"

# ICU reads its data at random: a binary search of the table of contents,
# then the one item. Told so, the kernel maps only the pages read rather
# than the 64 KiB around each, which would hold most of the package in the
# process's resident memory for a few dozen items.
cat >>"$out/${name}_dat.c" <<C
#include <stdint.h>
#include <sys/mman.h>
#include <unistd.h>
__attribute__((constructor)) static void solmea_advise_icu_data(void) {
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  const uintptr_t begin = ((uintptr_t)&${name%?}_dat + page - 1) & ~(page - 1);
  const uintptr_t end = ((uintptr_t)&${name%?}_dat + sizeof ${name%?}_dat) & ~(page - 1);
  if (end > begin) madvise((void*)begin, end - begin, MADV_RANDOM);
}
C
