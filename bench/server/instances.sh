#!/usr/bin/env bash
# Several instances of the ranking server over one PostgreSQL database,
# behind Debian's nginx on loopback: for 1, 2 and 4 instances, the mixed load
# (20% saves, 40% finds, 40% counts) over 64 connections through nginx on a
# board of 100,000 records, then a check that every instance gives the same
# count and the same board, and that a record saved through one is found
# through every other. nginx is configured as in deploy/nginx (the upstream
# and keep-alive), without its per-client limit: all of the load comes from
# one address.
#
#   bench/server/instances.sh [BUILD_DIR]     (default: build, with -DSOLMEA_BENCH=ON)
#
# Without SOLMEA_TEST_PG_URL it runs itself again beside a throwaway
# PostgreSQL (scripts/with-postgres.sh, with fsync on). Not part of ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
seconds=${SOLMEA_LOAD_SECONDS:-10}
connections=${SOLMEA_LOAD_CONNECTIONS:-64}
# SOLMEA_LOAD_MIX=SAVES:FINDS:COUNTS changes the mix (0:1:1: reads alone).

# Debian's nginx and curl, needed for this benchmark only.
source scripts/deps.sh
solmea_install_missing "${SOLMEA_BENCH_PACKAGES[@]}"

if [ -z "${SOLMEA_TEST_PG_URL:-}" ]; then
  SOLMEA_PG_FSYNC=on exec scripts/with-postgres.sh "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/solmea-instances-XXXXXX")
chmod 755 "$work"
pids=()
stop_all() {
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
  rm -f "$work/nginx.pid"
}
trap 'stop_all; rm -rf "$work"' EXIT
source bench/server/start-server.sh
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

echo "== seeding 100,000 records"
"$build/solmea-ranking-seed" --db "$SOLMEA_TEST_PG_URL" --records 100000 >/dev/null

for instances in 1 2 4; do
  ports=()
  for _ in $(seq "$instances"); do
    server_pid=""
    # Behind nginx every connection comes from nginx's address.
    server_args="--max-connections-per-address 4096" start_server "$SOLMEA_TEST_PG_URL"
    pids+=("$server_pid")
    ports+=("$port")
  done
  front=$(free_port)
  {
    echo "worker_processes 4; pid $work/nginx.pid; error_log $work/nginx-error.log;"
    echo "events { worker_connections 4096; }"
    echo "http { access_log off;"
    for kind in client_body proxy fastcgi uwsgi scgi; do echo " ${kind}_temp_path $work/$kind;"; done
    echo " upstream solmea_ranking { least_conn; keepalive 256;"
    for p in "${ports[@]}"; do echo "  server 127.0.0.1:$p max_fails=0;"; done
    echo " }"
    echo " server { listen 127.0.0.1:$front; keepalive_requests 100000; client_max_body_size 4k;"
    echo "  location / { proxy_pass http://solmea_ranking; proxy_http_version 1.1;"
    echo "   proxy_set_header Connection \"\"; } } }"
  } >"$work/nginx.conf"
  nginx -c "$work/nginx.conf" -p "$work" -e "$work/nginx-error.log"
  for _ in $(seq 50); do curl -sf "http://127.0.0.1:$front/v1/health" >/dev/null && break; sleep 0.1; done

  echo "== $instances instance(s) behind nginx: mixed load, $connections connections, ${seconds} s"
  "$build/solmea-ranking-load" --port "$front" --connections "$connections" --seconds "$seconds" \
    ${SOLMEA_LOAD_MIX:+--mix "$SOLMEA_LOAD_MIX"} || true

  # Every instance must give the same answers, whichever took the saves.
  id=$(curl -sf -X POST -H 'Content-Type: application/json' \
    -d '{"name":"through one","score":123456789}' "http://127.0.0.1:${ports[0]}/v1/classes/HiScore/objects" |
    sed -n 's/.*"objectId":"\([0-9a-f]*\)".*/\1/p')
  answers=()
  for p in "${ports[@]}"; do
    answers+=("$(curl -sf "http://127.0.0.1:$p/v1/classes/HiScore/count?scoreGreaterThan=-1") \
$(curl -sf "http://127.0.0.1:$p/v1/classes/HiScore/objects?limit=30" | sha256sum | cut -c1-16) \
$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$p/v1/classes/HiScore/objects/$id")")
  done
  if [ "$(printf '%s\n' "${answers[@]}" | sort -u | wc -l)" -eq 1 ]; then
    echo "agreement: all $instances instance(s) answer ${answers[0]}"
  else
    echo "DISAGREEMENT:"; printf '  %s\n' "${answers[@]}"; exit 1
  fi
  stop_all
done
