#!/usr/bin/env bash
# Installs what is missing, builds the game in build/ and starts it.
# Until the window arrives the game plays headless at a prompt; any
# arguments are passed on (for example --seed 7 or --script FILE).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target solmea
exec build/solmea --headless "$@"
