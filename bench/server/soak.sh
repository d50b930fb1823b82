#!/usr/bin/env bash
# Holds the ranking server at its benchmark load for a long while and
# watches whether it leaks: the mixed load of run-load.sh (20% saves, 40%
# top-30 finds, 40% rank counts, 64 keep-alive connections, 100,000 records
# seeded) from solmea-ranking-load, while the server's resident memory
# (VmRSS in /proc/PID/status) and its open file descriptors (/proc/PID/fd)
# are sampled every few seconds. At the end it prints the requests answered
# of those sent, the errors, and whether memory and descriptors stayed flat:
# the largest sample of the last quarter against the largest of the first.
# Not part of ./test.sh.
#
#   bench/server/soak.sh [BUILD_DIR] [sqlite|postgresql]   (default: build sqlite)
#
#   SOLMEA_SOAK_SECONDS     how long to hold the load (default 600)
#   SOLMEA_SOAK_CONNECTIONS keep-alive connections of the load (default 64)
#   SOLMEA_SOAK_INTERVAL    seconds between samples (default 5)
#   SOLMEA_SOAK_RSS_PERCENT allowed growth of memory, in percent (default 10)
#   SOLMEA_SOAK_FD_SLACK    allowed growth of descriptors (default 8)
#   SOLMEA_SOAK_CSV         where to keep the samples (default: removed)
#
# postgresql runs itself again beside a throwaway PostgreSQL
# (scripts/with-postgres.sh, fsync on) unless SOLMEA_TEST_PG_URL names one.
# Exit status 0 when everything was answered without error and stayed flat.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
kind=${2:-sqlite}
seconds=${SOLMEA_SOAK_SECONDS:-600}
interval=${SOLMEA_SOAK_INTERVAL:-5}
connections=${SOLMEA_SOAK_CONNECTIONS:-64}
rss_percent=${SOLMEA_SOAK_RSS_PERCENT:-10}
fd_slack=${SOLMEA_SOAK_FD_SLACK:-8}

case "$kind" in
  sqlite | postgresql) ;;
  *) echo "usage: $0 [BUILD_DIR] [sqlite|postgresql]" >&2; exit 2 ;;
esac
for tool in solmea-ranking-server solmea-ranking-seed solmea-ranking-load; do
  [ -x "$build/$tool" ] || { echo "soak: $build/$tool is missing (build with -DSOLMEA_BENCH=ON)" >&2; exit 2; }
done
if [ "$kind" = postgresql ] && [ -z "${SOLMEA_TEST_PG_URL:-}" ]; then
  SOLMEA_PG_FSYNC=on exec scripts/with-postgres.sh "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/solmea-soak-XXXXXX")
server_pid=""
load_pid=""
stop_all() {
  for pid in "$load_pid" "$server_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  server_pid="" load_pid=""
}
trap 'stop_all; rm -rf "$work"' EXIT

if [ "$kind" = sqlite ]; then
  db="sqlite:$work/ranking.db"
else
  db=$SOLMEA_TEST_PG_URL
fi

echo "== $kind: seeding 100,000 records"
"$build/solmea-ranking-seed" --db "$db" --records 100000 >/dev/null

source bench/server/start-server.sh
start_server "$db"

echo "== $kind: mixed load, $connections connections, ${seconds} s, a sample every ${interval} s"
"$build/solmea-ranking-load" --port "$port" --connections "$connections" --seconds "$seconds" \
  >"$work/load.out" 2>&1 &
load_pid=$!

samples="$work/samples.csv"
# VmRSS split as the kernel reports it: the heap and other private memory
# (RssAnon), mapped files such as SQLite's wal-index (RssFile, RssShmem).
echo "seconds,rss_kib,fds,anon_kib,file_kib,shmem_kib" >"$samples"
start=$(date +%s)
while kill -0 "$load_pid" 2>/dev/null; do
  kill -0 "$server_pid" 2>/dev/null || { echo "soak: the server ended during the load" >&2; break; }
  memory=$(awk '/^(VmRSS|RssAnon|RssFile|RssShmem):/ {v[$1] = $2}
    END {if ("VmRSS:" in v) print v["VmRSS:"] "," v["RssAnon:"] "," v["RssFile:"] "," v["RssShmem:"]}' \
    "/proc/$server_pid/status" 2>/dev/null || true)
  fds=$(find "/proc/$server_pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
  if [ -n "$memory" ]; then
    echo "$(($(date +%s) - start)),${memory%%,*},$fds,${memory#*,}" >>"$samples"
  fi
  sleep "$interval"
done
load_status=0
wait "$load_pid" || load_status=$?
load_pid=""
server_alive=yes
kill -0 "$server_pid" 2>/dev/null || server_alive=no
stop_all
[ -n "${SOLMEA_SOAK_CSV:-}" ] && cp "$samples" "$SOLMEA_SOAK_CSV"

cat "$work/load.out"
# Quarters by sample count; the first quarter includes the warm-up, when the
# thread pool, the connections and the caches fill.
verdict=$(awk -F, -v rssPercent="$rss_percent" -v fdSlack="$fd_slack" '
  NR > 1 { n++; rss[n] = $2; fd[n] = $3 }
  END {
    if (n < 4) { print "too few samples (" n ")"; exit 1 }
    q = int(n / 4)
    for (i = 1; i <= q; i++) { if (rss[i] > r1) r1 = rss[i]; if (fd[i] > f1) f1 = fd[i] }
    for (i = n - q + 1; i <= n; i++) { if (rss[i] > r4) r4 = rss[i]; if (fd[i] > f4) f4 = fd[i] }
    rssFlat = r4 <= r1 * (1 + rssPercent / 100)
    fdFlat = f4 <= f1 + fdSlack
    printf "samples %d; memory (VmRSS) max first quarter %d KiB, last quarter %d KiB (%+.1f%%, allowed %d%%): %s\n",
      n, r1, r4, (r4 - r1) * 100 / r1, rssPercent, rssFlat ? "flat" : "GREW"
    printf "open descriptors max first quarter %d, last quarter %d (allowed +%d): %s\n",
      f1, f4, fdSlack, fdFlat ? "flat" : "GREW"
    exit !(rssFlat && fdFlat)
  }' "$samples") && flat=yes || flat=no
echo "$verdict"
errors=$(grep -c '^[^ ]* error ' "$work/server.log" || true)
echo "server: $([ "$server_alive" = yes ] && echo "alive to the end" || echo "ENDED EARLY"); $errors errors in its log"
if [ "$flat" = yes ] && [ "$load_status" -eq 0 ] && [ "$server_alive" = yes ]; then
  echo "soak: passed"
else
  echo "soak: FAILED"
  exit 1
fi
