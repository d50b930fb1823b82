#!/usr/bin/env bash
# Plays every script of tools/screenshots, followed by a dump, in the native
# headless driver and in the WebAssembly one under node, and compares what
# each prints: the same seed, language and fresh data folder for both.
#
# usage: web/parity.sh NATIVE_SOLMEA WEB_HEADLESS_JS [NAME...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native=$1
web=$2
shift 2
scripts=()
if [ $# -gt 0 ]; then
  for name in "$@"; do scripts+=("$root/tools/screenshots/$name.txt"); done
else
  scripts=("$root"/tools/screenshots/*.txt)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for script in "${scripts[@]}"; do
  name=$(basename "$script" .txt)
  seed=$(sed -n 's/^# seed: *\([0-9][0-9]*\).*/\1/p' "$script" | head -n 1)
  lang=$(sed -n 's/^# lang: *\([a-z][a-z]*\).*/\1/p' "$script" | head -n 1)
  case "$lang" in
    en) locale=en_US.UTF-8 ;;
    *) locale=ja_JP.UTF-8 ;;
  esac
  for side in native web; do
    mkdir -p "$work/$name-$side"
    command=("$native")
    [ "$side" = web ] && command=(node "$web")
    { cat "$script" && echo dump; } |
      LANG="$locale" LC_ALL='' LC_MESSAGES='' "${command[@]}" --headless --seed "${seed:-1}" \
        --data-dir "$work/$name-$side" >"$work/$name.$side.out" 2>"$work/$name.$side.err" ||
      echo "exit $?" >>"$work/$name.$side.out"
  done
  if cmp -s "$work/$name.native.out" "$work/$name.web.out" &&
    cmp -s "$work/$name.native.err" "$work/$name.web.err"; then
    echo "same: $name"
  else
    echo "DIFFERENT: $name" >&2
    diff <(tr ',' '\n' <"$work/$name.native.out") <(tr ',' '\n' <"$work/$name.web.out") | head -n 20 | cut -c1-200 >&2 || true
    diff "$work/$name.native.err" "$work/$name.web.err" | head -n 10 | cut -c1-200 >&2 || true
    failed=1
  fi
done
exit "$failed"
