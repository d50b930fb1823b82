#!/usr/bin/env bash
# The page of a web build linked again with --profiling-funcs, into a folder
# of its own, for bench/web/profile.js: the WebAssembly's functions then
# have their names in a profile. Only the link runs again (the build's own
# link command, from its ninja file), over the objects the build made; the
# page is written for it as the build writes its own.
#
# usage: bench/web/profiling-build.sh [BUILD_WEB_DIR [OUT]]   (default build-web, build-web-profiling)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-build-web}")
out=$(realpath -m "${2:-build-web-profiling}")
# Debian's Emscripten finds its JavaScript parser among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$out"
link=$(cd "$build" && ninja -t commands solmea | tail -1)
case $link in
  *" -o solmea.js "*) ;;
  *) echo "profiling-build: no link of solmea.js in $build" >&2; exit 1 ;;
esac
link=${link/ -o solmea.js / --profiling-funcs -o $out/solmea.js }
(cd "$build" && bash -c "$link")
cp -r "$build/late" "$out/"
python3 "$root/web/make-page.py" "$build/page-template/index.html" "$out" "$out/index.html"
echo "profiling-build: $out"
