#!/usr/bin/env bash
# The packaging stage of ./test.sh: builds the Debian packages
# (scripts/package.sh), checks them with lintian, installs them with
# apt-get, validates the installed launcher entry, metainfo and unit, plays
# the README's first battle from the installed game, starts the installed
# server by its unit's command line against SQLite and asks it /v1/health,
# then purges both packages and checks that nothing of them is left.
# Installing needs root: without it the packages are built and linted only.
#
# usage: scripts/check-packages.sh [BUILD_DIR]   (default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
packages=(solmea-rpg solmea-ranking-server)

fail() {
  echo "check-packages: $*" >&2
  exit 1
}

debs=$(scripts/package.sh "$build")
game_deb=$(grep '/solmea-rpg_[^/]*\.deb$' <<<"$debs") || fail "no solmea-rpg package in: $debs"
server_deb=$(grep '/solmea-ranking-server_[^/]*\.deb$' <<<"$debs") ||
  fail "no solmea-ranking-server package in: $debs"
echo "-- built $(basename "$game_deb") and $(basename "$server_deb")"

echo "-- lintian"
# Warnings are listed; an error fails the stage. (lintian warns that it runs as root.)
lintian_status=0
lintian_output=$(lintian --fail-on error "$game_deb" "$server_deb" 2>&1) || lintian_status=$?
grep -v 'root privileges' <<<"$lintian_output" || true
[ "$lintian_status" = 0 ] || fail "lintian found errors"

if [ "$(id -u)" -ne 0 ]; then
  echo "-- install stage skipped: installing the packages needs root (CI runs as root)"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/solmea-packages-XXXXXX")
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

echo "-- apt-get install"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y \
  "$game_deb" "$server_deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install failed"; }
# From here on the packages go again, whatever fails.
trap 'cleanup; DEBIAN_FRONTEND=noninteractive apt-get purge -y "${packages[@]}" >/dev/null 2>&1 || true' EXIT

echo "-- the installed launcher entry, metainfo and unit"
desktop-file-validate /usr/share/applications/solmea-rpg.desktop
appstreamcli validate --no-net /usr/share/metainfo/com.zelvo.solmearpg.metainfo.xml
unit=/lib/systemd/system/solmea-ranking-server@.service
# An instance of the template, as systemctl would start it.
ln -s "$unit" "$work/solmea-ranking-server@8480.service"
systemd-analyze verify "$work/solmea-ranking-server@8480.service"

echo "-- the README's first battle, from the installed game"
# The commands of the README's code block marked as this check's.
awk '/check-packages.sh plays the block below/ { found = 1 }
     found && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' README.md >"$work/first-battle"
[ -s "$work/first-battle" ] || fail "no first battle found in README.md"
LANG=C.UTF-8 /usr/games/solmea --headless --data-dir "$work/player" <"$work/first-battle" \
  >"$work/battle.out" 2>"$work/battle.err" ||
  fail "the first battle failed (status $?): $(cat "$work/battle.err")"
grep -q '"scenes":\["Main"\]' "$work/battle.out" ||
  fail "the first battle did not end in the battle scene: $(head -c 400 "$work/battle.out")"

echo "-- the installed server, by its unit's command line, against SQLite"
# ExecStart with the unit's own settings, on a port the server picks; as
# the user and in the folder the package made.
command=$(sed -n 's/^ExecStart=//p' "$unit")
db=$(sed -n 's/^Environment=SOLMEA_RANKING_DB=//p' "$unit")
command=${command//%i/0}
command=${command//\$\{SOLMEA_RANKING_DB\}/$db}
command=${command//\$SOLMEA_RANKING_OPTIONS/}
state=$(sed -n 's/^WorkingDirectory=//p' "$unit")
user=$(sed -n 's/^User=//p' "$unit")
umask_value=$(sed -n 's/^UMask=//p' "$unit")
if [ ! -d "$state" ] || [ "$(stat -c %U "$state")" != "$user" ]; then
  fail "the package made no state folder $state owned by $user"
fi
mkfifo "$work/server.out"
# shellcheck disable=SC2086
(cd "$state" && umask "$umask_value" &&
  exec setpriv --reuid="$user" --regid="$user" --init-groups -- $command) \
  >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
exec 3<"$work/server.out"
read -r listening <&3 || fail "the server did not start: $(cat "$work/server.log")"
port=${listening##*:}
health=$(curl -fsS "http://127.0.0.1:$port/v1/health") || fail "no /v1/health: $(cat "$work/server.log")"
echo "/v1/health: $health"
grep -q '"ok"' <<<"$health" || fail "the server is not healthy: $health"
kill -TERM "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly: $(cat "$work/server.log")"
server_pid=
[ "$(stat -c %a "${db#sqlite:}")" = 600 ] || fail "the database is not the service's alone"

echo "-- apt-get purge"
DEBIAN_FRONTEND=noninteractive apt-get purge -y "${packages[@]}" >"$work/purge.log" 2>&1 ||
  { cat "$work/purge.log" >&2; fail "apt-get purge failed"; }
trap cleanup EXIT
for package in "${packages[@]}"; do
  if dpkg -L "$package" >/dev/null 2>&1; then fail "$package is still known to dpkg"; fi
done
for path in /usr/share/solmea-rpg /usr/lib/solmea-rpg /usr/games/solmea /etc/solmea \
  /var/lib/solmea-ranking /usr/share/doc/solmea-rpg /usr/share/doc/solmea-ranking-server; do
  [ ! -e "$path" ] || fail "$path is left after the purge"
done
echo "packages: ok"
