#!/usr/bin/env bash
# Screenshots of the game's screens, drawn by the real renderer without a
# display: one PNG per play script in tools/screenshots/NAME.txt.
#
#   tools/screenshots.sh [OUT_DIR [NAME...]]
#
# OUT_DIR defaults to build/screenshots; SOLMEA_SHOT_WINDOW=WxH draws them on
# a window of that size (default 540x960; 390x844 is a phone's screen, the
# game letterboxed in it). Each script names its dice seed and
# the device language in its header ("# seed: N", "# lang: ja|en"), so a
# shot comes out the same on every run. Every shot plays on a fresh data
# folder: no save carries over from one shot to the next.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SOLMEA_BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"
shift || true

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j 3 --target solmea >/dev/null

mkdir -p "$out"
scripts=()
if [[ $# -gt 0 ]]; then
  for name in "$@"; do scripts+=("$root/tools/screenshots/$name.txt"); done
else
  scripts=("$root"/tools/screenshots/*.txt)
fi

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

failed=0
for script in "${scripts[@]}"; do
  name="$(basename "$script" .txt)"
  if [[ ! -f "$script" ]]; then
    echo "screenshots: no script $script" >&2
    failed=1
    continue
  fi
  seed="$(sed -n 's/^# seed: *\([0-9][0-9]*\).*/\1/p' "$script" | head -n 1)"
  lang="$(sed -n 's/^# lang: *\([a-z][a-z]*\).*/\1/p' "$script" | head -n 1)"
  case "$lang" in
    en) locale=en_US.UTF-8 ;;
    ja | "") locale=ja_JP.UTF-8 ;;
    *) echo "screenshots: $name: unknown language $lang" >&2; failed=1; continue ;;
  esac
  mkdir "$data/$name"
  if LANG="$locale" LC_ALL='' LC_MESSAGES='' "$build/solmea" --screenshot "$out/$name.png" \
    --script "$script" --seed "${seed:-1}" --data-dir "$data/$name" \
    --window-size "${SOLMEA_SHOT_WINDOW:-540x960}" \
    >"$data/$name.log" 2>&1; then
    echo "$out/$name.png"
  else
    echo "screenshots: $name failed:" >&2
    cat "$data/$name.log" >&2
    failed=1
  fi
done
exit "$failed"
