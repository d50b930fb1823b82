#!/usr/bin/env bash
# Several instances of the ranking server over one PostgreSQL database and
# one Redis (the rank index), behind Debian's nginx on loopback, alternated
# in one run with the landed server (an earlier build, on a database of its
# own): for each of those, the mixed load (20% saves, 40% top-30 finds, 40%
# counts) and then saves alone, over 256 connections through nginx on a
# board of 100,000 records, followed by a check that every instance gives the
# same count and board and finds a record saved through another. nginx is
# configured as in deploy/nginx (the upstream, keep-alive, what it resends),
# without its per-client limit: all of the load comes from one address.
#
#   bench/server/instances.sh [BUILD_DIR [BASE_BUILD_DIR]]
#       BUILD_DIR       default build (with -DSOLMEA_BENCH=ON)
#       BASE_BUILD_DIR  the landed server to compare with (its server and
#                       seeding tool); none: only this build is measured
#
#   SOLMEA_LOAD_SECONDS      seconds per load (default 10)
#   SOLMEA_LOAD_CONNECTIONS  connections (default 256)
#   SOLMEA_INSTANCES         instance counts of this build (default "1 2 4")
#   SOLMEA_INSTANCES_ROUNDS  rounds of the whole alternation (default 2)
#
# Without SOLMEA_TEST_PG_URL it runs itself again beside a throwaway
# PostgreSQL (scripts/with-postgres.sh, with fsync on), without
# SOLMEA_TEST_REDIS_URL beside a throwaway Redis (scripts/with-redis.sh).
# Not part of ./test.sh. Installs nginx, curl and psql when missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
base=${2:+$(realpath "$2")}
seconds=${SOLMEA_LOAD_SECONDS:-10}
connections=${SOLMEA_LOAD_CONNECTIONS:-256}
counts=${SOLMEA_INSTANCES:-1 2 4}
rounds=${SOLMEA_INSTANCES_ROUNDS:-2}

source scripts/deps.sh
solmea_install_bench_deps
if [ -z "${SOLMEA_TEST_PG_URL:-}" ]; then
  SOLMEA_PG_FSYNC=on exec scripts/with-postgres.sh "$0" "$@"
fi
if [ -z "${SOLMEA_TEST_REDIS_URL:-}" ]; then
  exec scripts/with-redis.sh "$0" "$@"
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

# CPU time (clock ticks) of processes, threads included; gone ones count 0.
cpu_ticks() {
  local total=0 pid
  for pid in "$@"; do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
# The processes of one part: nginx's, the instances', this run's PostgreSQL
# and Redis (not other users' of the machine). The load client's own use
# comes from /usr/bin/time.
declare -A parts=([nginx]=1 [servers]=1 [postgresql]=1 [redis]=1)
pg_master=$(head -n 1 "$(echo "$SOLMEA_TEST_PG_URL" | sed 's/.*host=\([^&]*\).*/\1/')/data/postmaster.pid" 2>/dev/null || true)
redis_pid=$(cat "$(dirname "${SOLMEA_TEST_REDIS_URL#unix:}")/redis.pid" 2>/dev/null || true)
part_pids() {
  case $1 in
    nginx) [ -f "$work/nginx.pid" ] && { cat "$work/nginx.pid"; pgrep -P "$(cat "$work/nginx.pid")"; } ;;
    servers) echo "${pids[@]}" ;;
    postgresql) [ -n "$pg_master" ] && { echo "$pg_master"; pgrep -P "$pg_master"; } ;;
    redis) echo "$redis_pid" ;;
  esac
  true
}

# The landed server keeps a count tree in its tables, which this build
# drops: each gets a database of its own.
new_db=$SOLMEA_TEST_PG_URL
base_db=${SOLMEA_TEST_PG_URL/\/solmea_test\?//solmea_base?}
echo "== seeding 100,000 records"
"$build/solmea-ranking-seed" --db "$new_db" --records 100000 >/dev/null
if [ -n "$base" ]; then
  psql -q "$new_db" -c "CREATE DATABASE solmea_base"
  "$base/solmea-ranking-seed" --db "$base_db" --records 100000 >/dev/null
fi

# run NAME BUILD DB INSTANCES [SERVER OPTIONS...]
run() {
  local name=$1 from=$2 db=$3 instances=$4
  shift 4
  local ports=()
  for _ in $(seq "$instances"); do
    # Behind nginx every connection comes from nginx's address.
    server_args="--max-connections-per-address 4096 $*" start_server "$db" "$from"
    pids+=("$server_pid")
    ports+=("$port")
  done
  front=$(free_port)
  {
    echo "worker_processes 4; pid $work/nginx.pid; error_log $work/nginx-error.log;"
    echo "events { worker_connections 8192; }"
    echo "http { access_log off;"
    for kind in client_body proxy fastcgi uwsgi scgi; do echo " ${kind}_temp_path $work/$kind;"; done
    echo " upstream solmea_ranking { least_conn; keepalive 512;"
    for p in "${ports[@]}"; do echo "  server 127.0.0.1:$p max_fails=0;"; done
    echo " }"
    echo " server { listen 127.0.0.1:$front; keepalive_requests 100000; client_max_body_size 4k;"
    echo "  location / { proxy_pass http://solmea_ranking; proxy_http_version 1.1;"
    echo "   proxy_set_header Connection \"\"; proxy_next_upstream error timeout; } } }"
  } >"$work/nginx.conf"
  nginx -c "$work/nginx.conf" -p "$work" -e "$work/nginx-error.log"
  for _ in $(seq 50); do curl -sf "http://127.0.0.1:$front/v1/health" >/dev/null && break; sleep 0.1; done

  for mix in 20:40:40 1:0:0; do
    echo "== $name, $instances instance(s) behind nginx: mix $mix, $connections connections, ${seconds} s"
    /usr/bin/time -f '%e %U %S' -o "$work/load.time" \
      "$build/solmea-ranking-load" --port "$front" --connections "$connections" --seconds "$seconds" \
      --mix "$mix" &
    local load_pid=$!
    # What each part used of the cores over the load (its warm-up second too).
    declare -A before=()
    for part in "${!parts[@]}"; do before[$part]=$(cpu_ticks $(part_pids "$part")); done
    local started=$SECONDS
    wait "$load_pid" || true
    local line="cores used:"
    for part in nginx servers postgresql redis; do
      local after
      after=$(cpu_ticks $(part_pids "$part"))
      line+=$(awk -v a="$after" -v b="${before[$part]}" -v t="$(getconf CLK_TCK)" -v s="$((SECONDS - started))" \
        -v p="$part" 'BEGIN { printf " %s %.1f", p, (a - b) / t / (s > 0 ? s : 1) }')
    done
    line+=$(awk '{ printf " load %.1f", ($2 + $3) / $1 }' "$work/load.time")
    echo "$line (of $(nproc); load average $(cut -d' ' -f1 /proc/loadavg))"
  done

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
}

for round in $(seq "$rounds"); do
  echo "=== round $round"
  [ -n "$base" ] && run "landed server" "$base" "$base_db" 1
  for n in $counts; do
    run "PostgreSQL + Redis" "$build" "$new_db" "$n" --redis "$SOLMEA_TEST_REDIS_URL"
  done
done
