#!/usr/bin/env bash
# The ranking server under load on loopback, driven from a separate client
# process (solmea-ranking-load): for SQLite and for PostgreSQL, a mixed load
# (20% saves, 40% top-30 finds, 40% rank counts) over 64 keep-alive
# connections on a board of 100,000 records, then the rank count alone over
# one connection on a board of 1,000,000 records. Not part of ./test.sh.
#
#   bench/server/run-load.sh [BUILD_DIR]     (default: build, with -DSOLMEA_BENCH=ON)
#
# Without SOLMEA_TEST_PG_URL it runs itself again beside a throwaway
# PostgreSQL (scripts/with-postgres.sh, with fsync on). The rate limit is
# off for the run: every request comes from the one loopback address.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
seconds=${SOLMEA_LOAD_SECONDS:-10}

if [ -z "${SOLMEA_TEST_PG_URL:-}" ]; then
  SOLMEA_PG_FSYNC=on exec scripts/with-postgres.sh "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/solmea-load-XXXXXX")
source bench/server/start-server.sh
trap 'stop_server; rm -rf "$work"' EXIT

# Runs the two loads against store $2 (named $1), seeded in two steps.
measure() {
  local name=$1 db=$2
  echo "== $name: seeding 100,000 records"
  "$build/solmea-ranking-seed" --db "$db" --records 100000 >/dev/null
  start_server "$db"
  echo "== $name: mixed load, 64 connections, ${seconds} s"
  "$build/solmea-ranking-load" --port "$port" --connections 64 --seconds "$seconds"
  stop_server
  echo "== $name: seeding up to 1,000,000 records"
  "$build/solmea-ranking-seed" --db "$db" --records 900000 >/dev/null
  start_server "$db"
  echo "== $name: rank count alone at 1,000,000 records, 1 connection"
  "$build/solmea-ranking-load" --port "$port" --connections 1 --seconds "$seconds" --mix 0:0:1
  stop_server
}

measure sqlite "sqlite:$work/ranking.db"
measure postgresql "$SOLMEA_TEST_PG_URL"
