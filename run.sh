#!/usr/bin/env bash
# Installs what building and playing the game needs (scripts/deps.sh:
# SOLMEA_PLAY_PACKAGES), builds the game in build/ and starts it in a
# window. Without a display (no X11 or Wayland session) it plays headless at
# a prompt instead. Any arguments are passed on (for example --seed 7,
# --window-size 720x1280, or --headless; see build/solmea --help).
#
# Standard output is the game's alone: the installer's and the build's
# output go to build/run.log, with one progress line on standard error, so
# `./run.sh --headless < script | jq` reads only the game's dumps. Nothing
# is asked: without a terminal, sudo fails rather than prompt for a password.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
mkdir -p build
log=build/run.log
: >"$log"

# Ninja's "[3/120] ..." lines as one line on standard error that counts up.
progress() {
  local line
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [ -t 2 ] && [[ $line =~ ^\[([0-9]+/[0-9]+)\] ]]; then
      printf '\rrun.sh: building the game %s' "${BASH_REMATCH[1]}" >&2
    fi
  done
}

failed() {
  echo "run.sh: $1 failed; the end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}

solmea_install_missing "${SOLMEA_PLAY_PACKAGES[@]}" >>"$log" 2>&1 || failed "installing packages"
# A new build folder builds the game alone; one ./test.sh configured keeps its settings.
configure=()
[ -f build/CMakeCache.txt ] || configure=(-DBUILD_TESTING=OFF -DSOLMEA_SERVER=OFF)
echo "run.sh: building the game (log: $log)" >&2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >>"$log" 2>&1 ||
  failed "configuring"
cmake --build build --target solmea 2>&1 | progress || failed "building"
[ -t 2 ] && printf '\n' >&2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]] &&
  [[ " $* " != *" --screenshot"* ]]; then
  echo "run.sh: no display found; playing headless at the prompt (see the README)" >&2
  exec build/solmea --headless "$@"
fi
exec build/solmea "$@"
