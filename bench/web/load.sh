#!/usr/bin/env bash
# A phone's first visit to the deployable site under each network profile,
# medians of RUNS fresh loads (see load.js), with the browser tests'
# playwright-core.
#
# usage: bench/web/load.sh [BUILD_WEB_DIR [RUNS]]   (default build-web/, 3 runs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build-web}")
(cd "$here/../../tests/web" && npm ci --no-audit --no-fund --loglevel=error)
node "$here/load.js" "$build/site" "${2:-3}"
