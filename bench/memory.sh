#!/usr/bin/env bash
# Peak memory of a battle played to its end and drawn on SDL's offscreen
# driver: the maximum resident set size that /usr/bin/time -v reports for
# tools/screenshots/battle_won.txt, ten runs by default and ten with
# --preload, each on a fresh data folder (SOLMEA_MEMORY_RUNS=N for other
# counts). A run takes a fraction of a second; how far the picture thread
# has got when it ends decides most of the spread, hence the ten.
#
#   bench/memory.sh [BUILD_DIR...]
#
# Several build folders (this build and an earlier one) run by turns, so
# their figures meet the same load on the machine. The targets are at most
# 40 MB by default and 80 MB with --preload.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/bench/game-builds.sh"
# GNU time, of the bench list (scripts/deps.sh), without the nginx that
# only the instances benchmark needs.
solmea_install_missing time
game_builds "$@"
script="$root/tools/screenshots/battle_won.txt"
runs="${SOLMEA_MEMORY_RUNS:-10}"

# Prints the peak in kB of one run.
peak() {
  local build=$1
  shift
  LANG=ja_JP.UTF-8 LC_ALL='' LC_MESSAGES='' /usr/bin/time -v -o "$work/time.txt" \
    "$build/solmea" --screenshot "$work/shot.png" --script "$script" --seed 7 \
    --data-dir "$(new_data_dir)" "$@" >/dev/null 2>"$work/err.txt" || {
    echo "memory.sh: $build/solmea failed:" >&2
    cat "$work/err.txt" >&2
    exit 1
  }
  sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/time.txt"
}

for mode in default --preload; do
  if [[ $mode == default ]]; then by_turns "$runs" peak; else by_turns "$runs" peak --preload; fi
  for build in "${builds[@]}"; do
    printf '%-10s %s: ' "$mode" "$build"
    for kb in ${figures[$build]}; do printf '%s MB ' "$(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1000 }')"; done
    echo
  done
done
