#!/usr/bin/env bash
# Measures the page's first frame in Debian's headless chromium (see
# first-frame.js), then the deployable site's cold visit and warm start
# through its service worker (site.js), one phone's first visit on the 4G
# profile (load.js; bench/web/load.sh gives its figures on every profile)
# and one session of the page's frames at 4x CPU (frames.js;
# bench/web/frames.sh runs it in full, with the page at rest), with the
# browser tests' playwright-core.
#
# usage: bench/web/run.sh [BUILD_WEB_DIR [RUNS]]   (default build-web/, 7 runs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build-web}")
(cd "$here/../../tests/web" && npm ci --no-audit --no-fund --loglevel=error)
node "$here/first-frame.js" "$build" "${2:-7}"
echo "-- the site, build-web/site/"
node "$here/site.js" "$build/site" "${2:-7}"
echo "-- a phone's first visit, one load (bench/web/load.sh for the figures)"
node "$here/load.js" "$build/site" 1 4g
echo "-- the page's frames on a phone, one session at 4x CPU"
node "$here/frames.js" "$build" 1 0 4
