#!/usr/bin/env bash
# Builds the web build (scripts/build-web.sh) and the ranking server (the
# native build in build/, as ./test.sh makes it), then serves the deployable
# site build-web/site with the ranking beside it, on every address of this
# machine, until Ctrl+C. It prints the addresses to open: this machine's, and
# those a phone on the same network can open (README: "Play on a phone").
# The ranking's database is kept in the data folder, outside the repository.
#
# usage: scripts/serve-web.sh [PORT [SITE]]
#   PORT  default 8080; 0 picks a free one
#   SITE  serve this folder instead of building build-web/site
#   (SOLMEA_WEB_JOBS: parallel jobs for both builds)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
site=${2:-}
jobs=${SOLMEA_WEB_JOBS:-$(nproc)}
export SOLMEA_WEB_JOBS=$jobs

if [ -z "$site" ]; then
  scripts/build-web.sh build-web
  site=build-web/site
  if [ ! -f "$site/index.html" ]; then
    echo "serve-web.sh: the web build made no $site/index.html" >&2
    exit 1
  fi
fi

source scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target solmea-ranking-server

data=${XDG_DATA_HOME:-$HOME/.local/share}/solmea-rpg
mkdir -p "$data"
db="sqlite:$data/serve-web-ranking.db"

# The server says its port on its first line of output (useful with 0).
exec 3< <(exec build/solmea-ranking-server --web-root "$site" --listen "0.0.0.0:$port" --db "$db")
server=$!
trap 'kill -TERM "$server" 2>/dev/null || true' INT TERM
if ! read -r listening <&3; then
  wait "$server" || exit $?
  exit 1
fi
port=${listening##*:}

# This machine's IPv4 addresses but loopback, where a phone can reach it.
addresses=$(hostname -I 2>/dev/null || ip -4 -o addr show scope global | awk '{sub(/\/.*/, "", $4); print $4}')
echo
echo "The game:  http://127.0.0.1:$port/   (this machine)"
lan=0
for address in $addresses; do
  case $address in
    *:* | 127.*) continue ;;
  esac
  echo "           http://$address:$port/   (a phone on the same network)"
  lan=1
done
[ "$lan" = 1 ] || echo "           (no network address found: a phone cannot reach this machine)"
echo "Ranking database: ${db#sqlite:}. Ctrl+C stops."
echo
# Ctrl+C interrupts the wait; the server then finishes its requests first.
while kill -0 "$server" 2>/dev/null; do wait "$server" || true; done
