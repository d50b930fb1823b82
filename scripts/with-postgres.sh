#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL server, then stops the server
# and deletes its files. The server listens only on a Unix socket in a
# private temporary folder (no TCP port, so nothing else can reach it or
# collide with it) and runs as the unprivileged user "postgres" when started
# as root. The command finds the database in SOLMEA_TEST_PG_URL. The
# server skips fsync (its data is thrown away); SOLMEA_PG_FSYNC=on turns it
# back on, for benchmarks that should pay what a real server pays.
#
#   scripts/with-postgres.sh ctest --test-dir build
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
  echo "with-postgres: PostgreSQL is not installed (Debian package postgresql)" >&2
  exit 1
fi

# Run from /: the unprivileged user may not be
# allowed into the caller's folder.
as_owner=(env -C /)
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres -- env -C /)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/solmea-pg-XXXXXX")
chmod 700 "$work"
[ "$(id -u)" -eq 0 ] && chown postgres: "$work"
data="$work/data"
port=54329

stop_server() {
  "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop_server EXIT

# Trust is safe here: the socket's folder is open to its owner only.
"${as_owner[@]}" "$pg_bin/initdb" -D "$data" -U postgres --auth=trust --encoding=UTF8 \
  --locale=C.UTF-8 >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log" >&2; exit 1; }
"${as_owner[@]}" "$pg_bin/pg_ctl" -D "$data" -l "$work/server.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$work' -p $port -c fsync=${SOLMEA_PG_FSYNC:-off} \
      -c max_connections=300" start >/dev/null ||
  { cat "$work/server.log" >&2; exit 1; }
"${as_owner[@]}" "$pg_bin/createdb" -h "$work" -p "$port" -U postgres solmea_test

export SOLMEA_TEST_PG_URL="postgresql:///solmea_test?host=$work&port=$port&user=postgres"
echo "with-postgres: PostgreSQL ready in $work"
status=0
"$@" || status=$?
exit $status
