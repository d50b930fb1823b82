#!/usr/bin/env bash
# Installs the Debian packages the web build needs, if any are missing:
# Emscripten, the tools that unpack and configure Debian's source packages
# of the libraries, stb's headers for SDL2_image, tclsh for SQLite's
# amalgamation, fonttools with the font it cuts the page's font from,
# fluidsynth, the soundfont and oggenc that render the music to Ogg Vorbis,
# GoogleTest's sources for the unit tests, and chromium with node and npm
# for the browser tests.
# Sourced by scripts/build-web.sh.
set -euo pipefail

SOLMEA_WEB_PACKAGES=(
  emscripten cmake ninja-build make pkg-config python3
  dpkg-dev autoconf automake libtool
  libstb-dev icu-devtools fonttools fonts-noto-cjk tcl googletest
  fluidsynth timgm6mb-soundfont vorbis-tools chromium
)
# Debian's node and npm, unless a node with its own npm is installed already.
command -v npm >/dev/null 2>&1 || SOLMEA_WEB_PACKAGES+=(nodejs npm)

web_missing=()
for package in "${SOLMEA_WEB_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || web_missing+=("$package")
done
if [ ${#web_missing[@]} -gt 0 ]; then
  echo "Installing: ${web_missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${web_missing[@]}"
fi
