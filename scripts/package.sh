#!/usr/bin/env bash
# Builds the Debian packages solmea-rpg and solmea-ranking-server with CPack
# (cmake/Package.cmake) in their own build folder: a release build of the
# game and the server alone, with the shared ICU of Debian (the developer
# build links a cut static ICU, for its memory figures) and stripped
# binaries. Prints the packages' paths, one a line, on standard output; the
# build's own output goes to BUILD_DIR/package.log.
#
# usage: scripts/package.sh [BUILD_DIR]   (default build-package)
#   (SOLMEA_PACKAGE_JOBS: parallel jobs, default all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
jobs=${SOLMEA_PACKAGE_JOBS:-$(nproc)}
source scripts/deps.sh
solmea_install_missing "${SOLMEA_PLAY_PACKAGES[@]}" "${SOLMEA_SERVER_PACKAGES[@]}" \
  "${SOLMEA_PACKAGE_TOOLS[@]}"

mkdir -p "$build"
log=$build/package.log
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DSOLMEA_BENCH=OFF -DSOLMEA_STATIC_ICU=OFF >"$log" 2>&1 ||
  { cat "$log" >&2; exit 1; }
cmake --build "$build" -j "$jobs" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB) >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
ls "$(realpath "$build")"/*.deb
