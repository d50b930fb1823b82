#!/usr/bin/env bash
# Builds the C and C++ libraries of the web build with Emscripten, from
# Debian's source packages, into a prefix outside the repository, and prints
# the prefix's path. The prefix is named by a hash of Emscripten's version,
# the libraries' versions and this recipe, so it is reused while they hold
# and built afresh when any changes or the prefix is missing. A build that
# stops half-way leaves no prefix behind: it is built beside, each library
# marked when done so that the next run goes on from there, and renamed
# when all are.
#
# usage: scripts/web/prefix.sh        (progress on stderr, the path on stdout)
# SOLMEA_WEB_CACHE overrides the cache folder; SOLMEA_WEB_JOBS the job count.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache_root=${SOLMEA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/solmea-web}
jobs=${SOLMEA_WEB_JOBS:-$(nproc)}

# Each source package, found through the binary package apt would install.
source_of=(
  sqlite3:libsqlite3-dev
  libsodium:libsodium-dev
  icu:libicu-dev
  freetype:libfreetype-dev
  libsdl2:libsdl2-dev
  libsdl2-image:libsdl2-image-dev
  libsdl2-ttf:libsdl2-ttf-dev
  libsdl2-mixer:libsdl2-mixer-dev
  cpp-httplib:libcpp-httplib-dev
  nlohmann-json3:nlohmann-json3-dev
)
# The source version of a binary package: a binary rebuilt on its own
# carries "Source: name (version)".
source_version() {
  local fields
  fields=$(apt-cache show --no-all-versions "$1" 2>/dev/null || true)
  awk '/^Source:/ && NF == 3 { gsub(/[()]/, "", $3); own = $3 }
       /^Version:/ && !version { version = $2 }
       END { print own ? own : version }' <<<"$fields"
}
wanted=()
refreshed=false
for pair in "${source_of[@]}"; do
  name=${pair%%:*}
  binary=${pair#*:}
  version=$(source_version "$binary")
  # A fresh machine may have no package lists yet.
  if [ -z "$version" ] && ! $refreshed; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get -qq update >&2
    refreshed=true
    version=$(source_version "$binary")
  fi
  if [ -z "$version" ]; then
    echo "scripts/web/prefix.sh: apt knows no version of $binary" >&2
    exit 1
  fi
  wanted+=("$name=$version")
done
key=$({
  dpkg-query -W -f='emscripten=${Version}\n' emscripten
  printf '%s\n' "${wanted[@]}"
  cat "$here/prefix.sh"
} | sha256sum | cut -c1-16)
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "== web libraries: building $prefix (${wanted[*]})" >&2
partial="$prefix.partial"
mkdir -p "$partial/src" "$partial/build" "$partial/lib/pkgconfig" "$partial/include"
src="$partial/src"
build="$partial/build"
if [ ! -f "$partial/.done-sources" ]; then
  "$here/sources.sh" "$src" "${wanted[@]}" >&2
  touch "$partial/.done-sources"
fi

export NODE_PATH=/usr/share/nodejs
export PKG_CONFIG_LIBDIR="$partial/lib/pkgconfig"
export EM_PKG_CONFIG_LIBDIR="$partial/lib/pkgconfig"
opt="-O2"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$partial"
  -DCMAKE_PREFIX_PATH="$partial" -DCMAKE_FIND_ROOT_PATH="$partial" -DBUILD_SHARED_LIBS=OFF)
log() { echo "-- $1 ($(date +%T))" >&2; }

version_of() {
  local entry
  for entry in "${wanted[@]}"; do
    if [ "${entry%%=*}" = "$1" ]; then echo "${entry#*=}"; fi
  done
}

# For the libraries whose own build installs no pkg-config file here.
write_pc() { # name version cflags libs
  cat >"$partial/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
Name: $1
Description: $1 for the web build
Version: $2
Cflags: -I\${prefix}/include $3
Libs: -L\${prefix}/lib $4
EOF
}

# SQLite: the amalgamation, generated on this machine (tclsh) and compiled
# once; one thread, no extensions loaded at run time.
build_sqlite3() {
  mkdir -p "$build/sqlite3"
  (cd "$build/sqlite3" && "$src/sqlite3/configure" >/dev/null && make sqlite3.c >/dev/null)
  emcc $opt -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$build/sqlite3/sqlite3.c" \
    -o "$build/sqlite3/sqlite3.o"
  emar rcs "$partial/lib/libsqlite3.a" "$build/sqlite3/sqlite3.o"
  cp "$build/sqlite3/sqlite3.h" "$src/sqlite3/src/sqlite3ext.h" "$partial/include/"
  write_pc sqlite3 "$(version_of sqlite3)" "" "-lsqlite3"
}

# libsodium: plain C, no assembly, threads or stack protector in WebAssembly.
build_libsodium() {
  cd "$src/libsodium"
  DO_NOT_UPDATE_CONFIG_SCRIPTS=1 ./autogen.sh >/dev/null 2>&1
  CFLAGS="$opt" emconfigure ./configure --host=wasm32-unknown-linux --prefix="$partial" \
    --disable-shared --enable-static --disable-asm --without-pthreads --disable-ssp \
    --disable-dependency-tracking >/dev/null
  emmake make -j "$jobs" >/dev/null
  emmake make install >/dev/null
}

# ICU: only the common and i18n libraries, with the services the game never
# asks for compiled out, and neither tools nor data built: the game's build
# cuts its own data out of the prebuilt package kept in share/icu. ICU's
# configure wants a native ICU's build folder when it cross-compiles; no
# tool of it runs for these two libraries, so a stub of that folder does.
icu_off="-DUCONFIG_NO_COLLATION=1 -DUCONFIG_NO_TRANSLITERATION=1 -DUCONFIG_NO_REGULAR_EXPRESSIONS=1"
icu_off+=" -DUCONFIG_NO_LEGACY_CONVERSION=1 -DUCONFIG_NO_IDNA=1 -DUCONFIG_NO_SERVICE=1"
build_icu() {
  mkdir -p "$build/icu-host/config" "$build/icu" "$partial/share/icu"
  local upstream
  upstream=$(version_of icu)
  upstream=${upstream%%-*}
  printf 'CROSS_ICU_VERSION=%s\nTOOLEXEEXT=\nTOOLBINDIR=/usr/sbin\nTOOLLIBDIR=/usr/lib\n' \
    "$upstream" >"$build/icu-host/config/icucross.mk"
  : >"$build/icu-host/config/icucross.inc"
  cd "$build/icu"
  CFLAGS="$opt" CXXFLAGS="$opt" CPPFLAGS="$icu_off" \
    emconfigure "$src/icu/source/configure" --host=wasm32-unknown-linux --prefix="$partial" \
    --with-cross-build="$build/icu-host" --disable-shared --enable-static --disable-tools \
    --disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex \
    --with-data-packaging=static >/dev/null
  mkdir -p lib bin data/out/tmp
  for part in stubdata common i18n; do emmake make -j "$jobs" -C "$part" >/dev/null; done
  emmake make -C common install >/dev/null
  emmake make -C i18n install >/dev/null
  emmake make install-pkgconfig >/dev/null
  # The game links its own cut of the data in place of libicudata.
  for pc in icu-uc icu-i18n; do
    sed -i -e "s|^Cflags:.*|& $icu_off|" -e "s| -licudata||" "$partial/lib/pkgconfig/$pc.pc"
  done
  cp "$src"/icu/source/data/in/icudt*l.dat "$partial/share/icu/"
}

# FreeType for SDL2_ttf: the game's fonts are OpenType outlines, so no
# compressed fonts, PNG glyphs or HarfBuzz.
build_freetype() {
  emcmake cmake -S "$src/freetype" -B "$build/freetype" "${cmake_common[@]}" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$build/freetype" -j "$jobs" --target install >/dev/null
}

# SDL2 with its own build (Emscripten's ports would download it), no
# threads, and none of the subsystems the game leaves alone.
build_libsdl2() {
  emcmake cmake -S "$src/libsdl2" -B "$build/libsdl2" "${cmake_common[@]}" -DSDL_PTHREADS=OFF \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
    -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF >/dev/null
  cmake --build "$build/libsdl2" -j "$jobs" --target install >/dev/null
}

# SDL2_image: the game's pictures are SVG, drawn by its own nanosvg.
build_libsdl2-image() {
  emcmake cmake -S "$src/libsdl2-image" -B "$build/libsdl2-image" "${cmake_common[@]}" \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON \
    -DCMAKE_C_FLAGS="-I/usr/include/stb" >/dev/null
  cmake --build "$build/libsdl2-image" -j "$jobs" --target install >/dev/null
  write_pc SDL2_image "$(version_of libsdl2-image)" "-I\${prefix}/include/SDL2" "-lSDL2_image"
}

build_libsdl2-ttf() {
  emcmake cmake -S "$src/libsdl2-ttf" -B "$build/libsdl2-ttf" "${cmake_common[@]}" \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF >/dev/null
  cmake --build "$build/libsdl2-ttf" -j "$jobs" --target install >/dev/null
  write_pc SDL2_ttf "$(version_of libsdl2-ttf)" "-I\${prefix}/include/SDL2" "-lSDL2_ttf -lfreetype"
}

# SDL2_mixer: WAV for the effects and Ogg Vorbis (stb_vorbis) for the music.
build_libsdl2-mixer() {
  emcmake cmake -S "$src/libsdl2-mixer" -B "$build/libsdl2-mixer" "${cmake_common[@]}" \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON >/dev/null
  cmake --build "$build/libsdl2-mixer" -j "$jobs" --target install >/dev/null
  write_pc SDL2_mixer "$(version_of libsdl2-mixer)" "-I\${prefix}/include/SDL2" "-lSDL2_mixer"
}

# Two header-only libraries: Debian builds cpp-httplib as a shared library,
# so its upstream header is taken whole; nlohmann-json with its CMake
# package, which finds its headers relative to itself.
build_cpp-httplib() {
  cp "$src/cpp-httplib/httplib.h" "$partial/include/"
  write_pc cpp-httplib "$(version_of cpp-httplib)" "" ""
}

build_nlohmann-json3() {
  emcmake cmake -S "$src/nlohmann-json3" -B "$build/nlohmann-json3" "${cmake_common[@]}" \
    -DJSON_BuildTests=OFF -DJSON_Install=ON >/dev/null
  cmake --build "$build/nlohmann-json3" --target install >/dev/null
}

for pair in "${source_of[@]}"; do
  name=${pair%%:*}
  [ -f "$partial/.done-$name" ] && continue
  log "$name"
  (set -e && "build_$name")
  touch "$partial/.done-$name"
done

# Keep the libraries and headers only, and name the final place in the
# files that carry it.
rm -rf "$src" "$build"
grep -rlIF "$partial" "$partial" 2>/dev/null | while read -r file; do
  sed -i "s|$partial|$prefix|g" "$file"
done
touch "$partial/.complete"
rm -rf "$prefix"
mv "$partial" "$prefix"
log done
echo "$prefix"
