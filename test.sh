#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal
# build (build/) and once under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/); then the web build (build-web/): its unit tests under node,
# its dumps against the native ones and its page in headless chromium. Also
# checks the formatting, runs each fuzz target briefly (build-fuzz/, with
# clang) and runs the benchmarks briefly. The Debian packages are built in
# build-package/ and checked (scripts/check-packages.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
solmea_install_develop
jobs=$(nproc)

echo "== formatting"
files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'server/*.cpp' 'server/*.h' 'tools/*.cpp' 'tools/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 2>/dev/null || true)
if [ -n "$files" ]; then
  # shellcheck disable=SC2086
  clang-format --dry-run -Werror $files
fi

echo "== build and test"
# Everything on, over a build/ that ./run.sh made for the game alone.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DSOLMEA_SERVER=ON -DSOLMEA_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
scripts/with-postgres.sh scripts/with-redis.sh ctest --test-dir build --output-on-failure -j "$jobs"

echo "== unit tests under other locales"
# Nothing the tests check may follow the machine's locale.
solmea_ensure_locales en_US.UTF-8 ja_JP.UTF-8
for locale in en_US.UTF-8 ja_JP.UTF-8; do
  echo "-- LANG=$locale LC_ALL=$locale"
  scripts/with-postgres.sh env LANG="$locale" LC_ALL="$locale" build/tests/solmea_tests --gtest_brief=1
done

echo "== build and test under ASan/UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSOLMEA_SANITIZE=ON -DSOLMEA_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  scripts/with-postgres.sh scripts/with-redis.sh ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== Debian packages"
# Built, linted, installed, played and purged (needs root; else built and linted).
SOLMEA_PACKAGE_JOBS=$jobs scripts/check-packages.sh build-package

echo "== web build"
# The page with its deployable site and the headless driver, and the unit
# tests for node.
scripts/build-web.sh build-web solmea solmea-site solmea-headless solmea-tests

echo "== web: unit tests under node"
web/unit-tests.sh build-web --gtest_brief=1

echo "== web: the same dumps as the native build"
web/parity.sh build/solmea build-web/solmea-headless.js

echo "== web: the page in a browser"
tests/web/run.sh build-web

echo "== fuzzing (short runs)"
scripts/fuzz.sh

echo "== benchmarks (short runs)"
build/solmea_bench --benchmark_min_time=0.05
SOLMEA_LOAD_SECONDS=1 SOLMEA_LOAD_CONNECTIONS=4 bench/server/verified-load.sh build
bench/web/run.sh build-web 1
