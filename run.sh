#!/usr/bin/env bash
# Installs what is missing, builds the game in build/ and starts it in a
# window. Without a display (no X11 or Wayland session) it plays headless at
# a prompt instead. Any arguments are passed on (for example --seed 7,
# --window-size 720x1280, or --headless).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target solmea
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]] &&
  [[ " $* " != *" --screenshot "* ]]; then
  echo "run.sh: no display found; playing headless at the prompt (see the README)" >&2
  exec build/solmea --headless "$@"
fi
exec build/solmea "$@"
