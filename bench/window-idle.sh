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
source "$root/bench/game-builds.sh"
solmea_install_missing xvfb
game_builds "$@"
seconds="${SOLMEA_IDLE_SECONDS:-30}"
runs="${SOLMEA_IDLE_RUNS:-3}"

xvfb=""
game=""
stop_processes() {
  [[ -z "$game" ]] || kill "$game" 2>/dev/null || true
  [[ -z "$xvfb" ]] || kill "$xvfb" 2>/dev/null || true
}
at_exit+=(stop_processes)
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
  local build=$1 before after
  DISPLAY="$display" SDL_AUDIODRIVER=none "$build/solmea" --script "$work/battle.txt" --seed 7 \
    --data-dir "$(new_data_dir)" --window-size 540x960 >/dev/null 2>"$work/err.txt" &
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
    'BEGIN { printf "%.2f%%", t / hz / s * 100 }'
}

by_turns "$runs" idle_percent
for build in "${builds[@]}"; do
  echo "$build: a standing battle screen for ${seconds} s: ${figures[$build]}of a core"
done
