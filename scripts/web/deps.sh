#!/usr/bin/env bash
# Installs the Debian packages the web build needs, if any are missing:
# Emscripten, the tools that unpack and configure Debian's source packages
# of the libraries, stb's headers for SDL2_image, tclsh for SQLite's
# amalgamation, fonttools with the font it cuts the page's font from,
# fluidsynth, the soundfont and oggenc that render the music to Ogg Vorbis,
# GoogleTest's sources for the unit tests, brotli and zopfli for the
# deployable site's compressed files and librsvg's rsvg-convert for its
# icons, and chromium with node and npm for the browser tests.
# Sourced by scripts/build-web.sh.
set -euo pipefail

SOLMEA_WEB_PACKAGES=(
  emscripten cmake ninja-build make pkg-config python3
  dpkg-dev autoconf automake libtool
  libstb-dev icu-devtools fonttools fonts-noto-cjk tcl googletest
  fluidsynth timgm6mb-soundfont vorbis-tools brotli zopfli librsvg2-bin chromium
)
# Debian's node and npm, unless a node with its own npm is installed already.
command -v npm >/dev/null 2>&1 || SOLMEA_WEB_PACKAGES+=(nodejs npm)

source "$(dirname "${BASH_SOURCE[0]}")/../install-missing.sh"
solmea_install_missing "${SOLMEA_WEB_PACKAGES[@]}"
