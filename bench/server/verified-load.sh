#!/usr/bin/env bash
# Saves alone with and without --verified-scores, side by side on SQLite:
# the same 64 keep-alive connections (solmea-ranking-load), plain saves of
# random scores on a plain server, then on a verifying server saves of
# battles each connection has just played, with their journals (registered
# installs, the journal since the last save, its total). Not part of
# ./test.sh but for its short smoke (SOLMEA_LOAD_SECONDS=1).
#
#   bench/server/verified-load.sh [BUILD_DIR]   (default: build, with -DSOLMEA_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
seconds=${SOLMEA_LOAD_SECONDS:-10}
connections=${SOLMEA_LOAD_CONNECTIONS:-64}

work=$(mktemp -d "${TMPDIR:-/tmp}/solmea-verified-load-XXXXXX")
source bench/server/start-server.sh
trap 'stop_server; rm -rf "$work"' EXIT

echo "== plain saves, $connections connections, ${seconds} s"
start_server "sqlite:$work/plain.db"
"$build/solmea-ranking-load" --port "$port" --connections "$connections" --seconds "$seconds" \
  --mix 1:0:0
stop_server

echo "== verified saves (--verified-scores), $connections connections, ${seconds} s"
server_args="--verified-scores --max-body-bytes 65536"
start_server "sqlite:$work/verified.db"
"$build/solmea-ranking-load" --port "$port" --connections "$connections" --seconds "$seconds" \
  --mix 1:0:0 --journals on
stop_server
