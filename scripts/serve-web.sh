#!/usr/bin/env bash
# Builds the web build (scripts/build-web.sh) and the ranking server (the
# native build in build/, as ./test.sh makes it), then serves the deployable
# site build-web/site with the ranking beside it until Ctrl+C: on loopback
# only, or with --lan on every address of this machine, for the phones of
# the local network (README: "Play on a phone"). It prints the addresses to
# open. The ranking's database is kept in the data folder, outside the
# repository.
#
# usage: scripts/serve-web.sh [--lan] [PORT [SITE]]
#   --lan  listen on every address, not 127.0.0.1 alone
#   PORT   default 8080; 0 picks a free one
#   SITE   serve this folder instead of building build-web/site
#   (SOLMEA_WEB_JOBS: parallel jobs for both builds)
set -euo pipefail
cd "$(dirname "$0")/.."
lan=0
if [ "${1:-}" = --lan ]; then
  lan=1
  shift
fi
case ${1:-} in
  -*)
    echo "serve-web.sh: unknown option $1 (usage: scripts/serve-web.sh [--lan] [PORT [SITE]])" >&2
    exit 2
    ;;
esac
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
solmea_install_missing "${SOLMEA_PLAY_PACKAGES[@]}" "${SOLMEA_SERVER_PACKAGES[@]}"
# A new build folder builds no tests; one ./test.sh configured keeps them.
configure=()
[ -f build/CMakeCache.txt ] || configure=(-DBUILD_TESTING=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLMEA_SERVER=ON \
  "${configure[@]}" >/dev/null
cmake --build build -j "$jobs" --target solmea-ranking-server

data=${XDG_DATA_HOME:-$HOME/.local/share}/solmea-rpg
mkdir -p "$data"
db="sqlite:$data/serve-web-ranking.db"

# The server says its port on its first line of output (useful with 0).
host=127.0.0.1
[ "$lan" = 1 ] && host=0.0.0.0
exec 3< <(exec build/solmea-ranking-server --web-root "$site" --listen "$host:$port" --db "$db")
server=$!
trap 'kill -TERM "$server" 2>/dev/null || true' INT TERM
if ! read -r listening <&3; then
  wait "$server" || exit $?
  exit 1
fi
port=${listening##*:}

echo
echo "The game:  http://127.0.0.1:$port/   (this machine)"
if [ "$lan" = 1 ]; then
  # This machine's IPv4 addresses but loopback, where a phone can reach it.
  addresses=$(hostname -I 2>/dev/null || ip -4 -o addr show scope global | awk '{sub(/\/.*/, "", $4); print $4}')
  reachable=0
  for address in $addresses; do
    case $address in
      *:* | 127.*) continue ;;
    esac
    echo "           http://$address:$port/   (a phone on the same network)"
    reachable=1
  done
  [ "$reachable" = 1 ] || echo "           (no network address found: a phone cannot reach this machine)"
else
  echo "           (this machine only; scripts/serve-web.sh --lan serves the local network's phones)"
fi
echo "Ranking database: ${db#sqlite:}. Ctrl+C stops."
echo
# Ctrl+C interrupts the wait; the server then finishes its requests first.
while kill -0 "$server" 2>/dev/null; do wait "$server" || true; done
