#!/usr/bin/env bash
# Runs the browser tests (tests/web/*.test.js) against a web build in
# Debian's headless chromium, after installing playwright-core as the lock
# file pins it. Screenshots of every step go to BUILD_WEB_DIR/shots/.
#
# usage: tests/web/run.sh [BUILD_WEB_DIR]   (default build-web/; SOLMEA_CHROMIUM: the browser)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build-web}")
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
# The tests' waits have no limit of time, as each ends on an answer of the
# game or the page; a test that hangs is stopped after half an hour.
SOLMEA_WEB_BUILD=$build node --test --test-timeout=1800000 "$here/"
