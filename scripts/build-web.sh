#!/usr/bin/env bash
# Builds the game for the web with Emscripten into OUT (default build-web/):
# the libraries first, once, into a prefix outside the repository (see
# scripts/web/prefix.sh), then the game over them: the page (index.html,
# solmea.js, solmea.wasm and its packed files solmea.data), the deployable
# site made from it (site/, web/make-site.py) and the headless driver for
# node:
#
#   node build-web/solmea-headless.js --headless --seed N --data-dir DIR
#
# usage: scripts/build-web.sh [OUT [TARGET...]]   (SOLMEA_WEB_JOBS: parallel jobs)
# TARGETs replace the default three, e.g. solmea-tests for the unit tests
# under node (web/unit-tests.sh runs them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web/deps.sh
out=${1:-build-web}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(solmea solmea-site solmea-headless)
jobs=${SOLMEA_WEB_JOBS:-$(nproc)}
export SOLMEA_WEB_JOBS=$jobs

prefix=$(scripts/web/prefix.sh)

# Debian's Emscripten finds its JavaScript parser among Debian's node
# modules, and the game's libraries only in the prefix.
export NODE_PATH=/usr/share/nodejs
export EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_PATH="$EM_PKG_CONFIG_PATH"
emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLMEA_WEB_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
cmake --build "$out" -j "$jobs" --target "${targets[@]}"
