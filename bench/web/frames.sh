#!/usr/bin/env bash
# The page's frames and the page at rest in full (frames.js): three new
# players' sessions at 4x and at 6x CPU (the DevTools protocol's
# Emulation.setCPUThrottlingRate), the longest main-thread task of each
# scene load and tap, medians of the three; then a standing battle screen
# for 30 s against a blank page. About ten minutes.
#
# usage: bench/web/frames.sh [BUILD_WEB_DIR [RUNS [IDLE_SECONDS [RATES]]]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build-web}")
(cd "$here/../../tests/web" && npm ci --no-audit --no-fund --loglevel=error)
node "$here/frames.js" "$build" "${2:-3}" "${3:-30}" "${4:-4,6}"
