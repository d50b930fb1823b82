#!/usr/bin/env bash
# Builds the web build (scripts/build-web.sh) and serves it on 127.0.0.1,
# gzip-compressed as a web server would, until Ctrl+C; open the address it
# prints in a browser.
#
# usage: scripts/serve-web.sh [PORT]   (default 8080; 0: any free port)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
scripts/build-web.sh build-web
exec node tests/web/static-server.js build-web "$port"
