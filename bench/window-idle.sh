#!/usr/bin/env bash
# The window host at rest: the CPU time the game's process spends while the
# battle screen stands with nothing moving, in a window on a virtual X
# display (Xvfb, with no audio driver, so no sound is fed: music off). The window is
# brought there by the driver's script (the title's lead, the tutorial, the
# encounter's line), left to settle, and then its user and system time are
# read from /proc/PID/stat over SOLMEA_IDLE_SECONDS (30 by default).
#
#   bench/window-idle.sh [BUILD_DIR...]
#
# Several build folders (this build and an earlier one) run by turns, three
# times each (SOLMEA_IDLE_RUNS), so their figures meet the same load.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/install-missing.sh"
solmea_install_missing xvfb
builds=("$@")
[[ ${#builds[@]} -gt 0 ]] || builds=("$root/build")
seconds="${SOLMEA_IDLE_SECONDS:-30}"
runs="${SOLMEA_IDLE_RUNS:-3}"

work="$(mktemp -d)"
xvfb=""
game=""
cleanup() {
  [[ -z "$game" ]] || kill "$game" 2>/dev/null || true
  [[ -z "$xvfb" ]] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cat >"$work/battle.txt" <<'SCRIPT'
wait 3.2
tap StartTu
wait 0.5
tap Page1Go
SCRIPT

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

# The process's user and system time in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Prints the percent of a core one run of the build spent at rest.
idle_percent() {
  local build=$1 data before after
  data="$(mktemp -d "$work/data.XXXXXX")"
  DISPLAY="$display" SDL_AUDIODRIVER=none "$build/solmea" --script "$work/battle.txt" --seed 7 \
    --data-dir "$data" --window-size 540x960 >/dev/null 2>"$work/err.txt" &
  game=$!
  # The script's taps, the encounter's line revealed, its continue control up.
  sleep 8
  before=$(ticks "$game")
  sleep "$seconds"
  after=$(ticks "$game")
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=""
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%.2f", t / hz / s * 100 }'
}

for build in "${builds[@]}"; do
  [[ -x "$build/solmea" ]] || { echo "window-idle.sh: no $build/solmea" >&2; exit 1; }
done
declare -A figures
for ((run = 1; run <= runs; run++)); do
  for build in "${builds[@]}"; do
    figures[$build]+="$(idle_percent "$build")% "
  done
done
for build in "${builds[@]}"; do
  echo "$build: a standing battle screen for ${seconds} s: ${figures[$build]}of a core"
done
