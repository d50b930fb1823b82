#!/usr/bin/env bash
# Runs a command beside a throwaway Redis server, then stops it and deletes
# its files: like scripts/with-postgres.sh, it listens only on a Unix socket
# in a private temporary folder (no TCP port) and keeps its data there. The
# command finds it in SOLMEA_TEST_REDIS_URL (unix:PATH), and the redis-server
# binary in SOLMEA_TEST_REDIS_SERVER, for tests that start their own to stop
# it. Append-only file with everysec, as deployed (deploy/redis).
#
#   scripts/with-postgres.sh scripts/with-redis.sh ctest --test-dir build
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
redis_server=$(command -v redis-server || true)
if [ -z "$redis_server" ]; then
  echo "with-redis: Redis is not installed (Debian package redis-server)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/solmea-redis-XXXXXX")
chmod 700 "$work"
socket="$work/redis.sock"

stop_server() {
  local pid
  pid=$(cat "$work/redis.pid" 2>/dev/null || true)
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
  rm -rf "$work"
}
trap stop_server EXIT

"$redis_server" --port 0 --unixsocket "$socket" --unixsocketperm 700 --dir "$work" \
  --pidfile "$work/redis.pid" --daemonize yes --logfile "$work/redis.log" \
  --appendonly yes --appendfsync everysec --save '' >/dev/null
for _ in $(seq 100); do
  [ -S "$socket" ] && redis-cli -s "$socket" ping >/dev/null 2>&1 && break
  sleep 0.05
done
redis-cli -s "$socket" ping >/dev/null 2>&1 || { cat "$work/redis.log" >&2; exit 1; }

export SOLMEA_TEST_REDIS_URL="unix:$socket"
export SOLMEA_TEST_REDIS_SERVER="$redis_server"
echo "with-redis: Redis ready in $work"
status=0
"$@" || status=$?
exit $status
