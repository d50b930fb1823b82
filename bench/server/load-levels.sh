#!/usr/bin/env bash
# The mixed load (20% saves, 40% top-30 finds, 40% rank counts) on SQLite
# with 100,000 records at 8, 64, 256 and 1,024 keep-alive connections, from
# a separate client process. Given a second build folder (of an earlier
# version), it runs that build's server on a copy of the same database right
# after each run of this one, so the two are measured side by side.
#
#   bench/server/load-levels.sh [BUILD_DIR] [EARLIER_BUILD_DIR]
#
# Every connection comes from 127.0.0.1, so this build's server runs with
# its per-address cap raised to let them all in. Not part of ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
earlier=${2:+$(realpath "$2")}
seconds=${SOLMEA_LOAD_SECONDS:-10}
levels=${SOLMEA_LOAD_LEVELS:-8 64 256 1024}

work=$(mktemp -d "${TMPDIR:-/tmp}/solmea-levels-XXXXXX")
source bench/server/start-server.sh
trap 'stop_server; rm -rf "$work"' EXIT
ulimit -n "$(ulimit -Hn)"

echo "== seeding 100,000 records"
"$build/solmea-ranking-seed" --db "sqlite:$work/seeded.db" --records 100000 >/dev/null

run() {  # run NAME BUILD CONNECTIONS
  rm -f "$work"/run.db*
  cp "$work/seeded.db" "$work/run.db"
  start_server "sqlite:$work/run.db" "$2"
  echo "== $1: mixed load, $3 connections, ${seconds} s"
  "$build/solmea-ranking-load" --port "$port" --connections "$3" --seconds "$seconds" || true
  stop_server
}

for connections in $levels; do
  server_args="--max-connections-per-address 4096" run "this build" "$build" "$connections"
  if [ -n "$earlier" ]; then
    server_args="" run "earlier build" "$earlier" "$connections"
  fi
done
