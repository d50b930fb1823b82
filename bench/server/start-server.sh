# Sourced by the load scripts. start_server DB [BUILD] starts
# solmea-ranking-server from BUILD (default $build) on a free loopback port
# over the store DB, without a rate limit (every request comes from one
# address) and with the extra options in $server_args, writing into $work;
# sets $server_pid and $port, and ends the script if the server does not
# start. stop_server ends the server started last.
server_pid=""
start_server() {
  local from=${2:-$build}
  : >"$work/listening"
  # The load makes many records from one address: no limit on new ones,
  # where the build (an earlier one, side by side) has it.
  local unlimited=()
  if "$from/solmea-ranking-server" --help | grep -q -- --new-records-per-range; then
    unlimited=(--new-records-per-range 0)
  fi
  "$from/solmea-ranking-server" --listen 127.0.0.1:0 --db "$1" --rate-limit 0 "${unlimited[@]}" \
    ${server_args:-} >"$work/listening" 2>>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 100); do
    grep -q '^listening on' "$work/listening" && break
    sleep 0.1
  done
  port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/listening")
  [ -n "$port" ] || { cat "$work/server.log" >&2; exit 1; }
}

stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
