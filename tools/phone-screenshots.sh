#!/usr/bin/env bash
# The phone's screenshots kept with the sources, in docs/screenshots/: every
# play script of tools/screenshots drawn on a window of a phone's 390 x 844
# (the game letterboxed in it, the banners in the bands above and below),
# each squeezed to a palette by pngquant so that the set stays small.
#
#   tools/phone-screenshots.sh [NAME...]   (pngquant: apt-get install pngquant)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/docs/screenshots"
if ! command -v pngquant >/dev/null; then
  echo "phone-screenshots: needs pngquant (apt-get install pngquant)" >&2
  exit 2
fi

mkdir -p "$out"
SOLMEA_SHOT_WINDOW=390x844 "$root/tools/screenshots.sh" "$out" "$@" | while read -r shot; do
  # 98: the squeezed picture would be larger, 99: it would look too far
  # from the drawn one; either keeps the drawn one as it is.
  status=0
  pngquant --force --skip-if-larger --strip --quality=80-98 --speed 1 --output "$shot" "$shot" ||
    status=$?
  if [[ $status -ne 0 && $status -ne 98 && $status -ne 99 ]]; then
    echo "phone-screenshots: pngquant failed on $shot ($status)" >&2
    exit 1
  fi
  echo "$shot"
done
