#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs
# each for a fixed number of inputs, starting from its seeds in
# fuzz/corpus/NAME/ plus what earlier runs found (build-fuzz/corpus/NAME/).
# A crash, hang, leak or sanitizer report fails the script; the input that
# did it is left in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh            short runs, as ./test.sh does
#   scripts/fuzz.sh 2000000    a long run: two million inputs per target
#   scripts/fuzz.sh 500 scene_data ranking_api    only these targets
# SOLMEA_FUZZ_JOBS limits the build's parallel jobs (default: every core).
# The short runs use a fixed seed so that a run of ./test.sh tries the same
# inputs every time; a long run, or SOLMEA_FUZZ_SEED=0, takes a fresh one.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
solmea_install_develop

runs=${1:-10000}
if [ $# -eq 0 ]; then seed=${SOLMEA_FUZZ_SEED:-1}; else seed=${SOLMEA_FUZZ_SEED:-0}; fi
shift || true
jobs=${SOLMEA_FUZZ_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSOLMEA_FUZZ=ON -DSOLMEA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target solmea_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for folder in fuzz/corpus/*/; do targets+=("$(basename "$folder")"); done
fi
mkdir -p build-fuzz/artifacts build-fuzz/logs
failed=0
for name in "${targets[@]}"; do
  found=build-fuzz/corpus/$name
  log=build-fuzz/logs/$name.log
  mkdir -p "$found"
  start=$SECONDS
  if UBSAN_OPTIONS=print_stacktrace=1 build-fuzz/fuzz/"${name}"_fuzz -runs="$runs" -seed="$seed" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$name"- \
    "$found" fuzz/corpus/"$name" >"$log" 2>&1; then
    summary=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 |
      sed -E 's/^#([0-9]+)[[:space:]]+DONE[[:space:]]+/\1 runs, /; s/ lim: .*//' || true)
    echo "$name: ok, ${summary:-no summary} ($((SECONDS - start)) s)"
  else
    echo "$name: FAILED ($((SECONDS - start)) s); the end of $log:"
    tail -n 40 "$log"
    failed=1
  fi
done
exit $failed
