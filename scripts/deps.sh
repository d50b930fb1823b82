#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and test, if any are
# missing. Sourced by run.sh and test.sh.
set -euo pipefail

SOLMEA_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsodium-dev libicu-dev icu-devtools nlohmann-json3-dev
  libsqlite3-dev libcpp-httplib-dev libmicrohttpd-dev
  libpq-dev postgresql libhiredis-dev redis-server
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev
  fonts-noto-cjk timgm6mb-soundfont desktop-file-utils
  clang libfuzzer-14-dev libclang-rt-14-dev
  locales
)

source "$(dirname "${BASH_SOURCE[0]}")/install-missing.sh"
solmea_install_missing "${SOLMEA_PACKAGES[@]}"

# The locales the tests are also run under (test.sh), made when missing;
# Debian's images ship only C.UTF-8.
solmea_ensure_locales() {
  local name
  for name in "$@"; do
    local compact
    compact=$(echo "$name" | sed 's/UTF-8$/utf8/')
    locale -a 2>/dev/null | grep -qx "$compact" && continue
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "Making the locale $name"
    "${sudo_cmd[@]}" localedef -i "${name%%.*}" -f UTF-8 "$name"
  done
}

# What the server benchmarks need beyond the above (bench/server/instances.sh:
# nginx in front, curl and psql to check and set up; /usr/bin/time for peak
# memory). Not installed by test.sh; bench scripts call this.
SOLMEA_BENCH_PACKAGES=(nginx curl postgresql-client time)
solmea_install_bench_deps() {
  solmea_install_missing "${SOLMEA_BENCH_PACKAGES[@]}"
}
