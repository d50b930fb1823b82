#!/usr/bin/env bash
# The Debian packages each use of the repository needs, and the functions
# that install the missing ones. Sourced by run.sh, test.sh and the scripts;
# sourcing installs nothing by itself.
#   solmea_install_missing "${SOLMEA_PLAY_PACKAGES[@]}"   build and play the game (./run.sh)
#   solmea_install_develop                                everything ./test.sh needs
set -euo pipefail

# Building the game alone (-DBUILD_TESTING=OFF -DSOLMEA_SERVER=OFF) and
# playing it: the compilers, the libraries it links, the Japanese font and
# the soundfont it opens.
SOLMEA_PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsodium-dev libicu-dev icu-devtools nlohmann-json3-dev
  libsqlite3-dev libcpp-httplib-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev
  fonts-noto-cjk timgm6mb-soundfont
)

# The ranking server's libraries (-DSOLMEA_SERVER=ON, the default).
SOLMEA_SERVER_PACKAGES=(libmicrohttpd-dev libpq-dev libhiredis-dev)

# The rest of what ./test.sh builds and runs: PostgreSQL, the tests and
# their tools, fuzzing, the formatting check and the locales the tests also
# run under.
SOLMEA_TEST_PACKAGES=(
  postgresql redis-server
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format desktop-file-utils
  clang libfuzzer-14-dev libclang-rt-14-dev
  locales python3
  # scripts/forget-transfer-code.sh, tested over both stores
  sqlite3 postgresql-client
)

# What the benchmark scripts call, installed by those scripts (not by
# ./test.sh, since Debian's nginx starts serving port 80 once installed):
# curl, nginx and psql (bench/server/instances.sh, which installs the list),
# GNU time's /usr/bin/time -v (bench/memory.sh, which installs time alone).
SOLMEA_BENCH_PACKAGES=(curl nginx postgresql-client time xvfb)

# The Debian packages (scripts/package.sh) and their checks in ./test.sh:
# the icons drawn from the SVG, the ELF check of CPack's dpkg-shlibdeps,
# lintian and the validators of the installed metainfo and unit.
SOLMEA_PACKAGE_TOOLS=(
  librsvg2-bin file dpkg-dev lintian appstream desktop-file-utils systemd
)

source "$(dirname "${BASH_SOURCE[0]}")/install-missing.sh"

solmea_install_develop() {
  solmea_install_missing "${SOLMEA_PLAY_PACKAGES[@]}" "${SOLMEA_SERVER_PACKAGES[@]}" \
    "${SOLMEA_TEST_PACKAGES[@]}" "${SOLMEA_PACKAGE_TOOLS[@]}"
}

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

# What the benchmark scripts install for themselves (SOLMEA_BENCH_PACKAGES).
solmea_install_bench_deps() {
  solmea_install_missing "${SOLMEA_BENCH_PACKAGES[@]}"
}
