#!/usr/bin/env bash
# Measures the page's first frame in Debian's headless chromium (see
# first-frame.js), with the browser tests' playwright-core.
#
# usage: bench/web/run.sh [BUILD_WEB_DIR [RUNS]]   (default build-web/, 7 runs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(cd "$here/../../tests/web" && npm ci --no-audit --no-fund --loglevel=error)
exec node "$here/first-frame.js" "$(realpath "${1:-build-web}")" "${2:-7}"
