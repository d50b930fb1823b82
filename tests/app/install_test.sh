#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop gets: the
# program, its modules, its assets, the launcher entry, icons, metainfo, man
# pages and documents; and what a server gets: the program and its unit
# naming the prefix, its settings and the nginx site. Then runs the
# installed game headless on its installed assets.
#   install_test.sh CMAKE BUILD_DIR ASSET_DIR layout        the installed tree, and a run on it
#   install_test.sh CMAKE BUILD_DIR ASSET_DIR finds-assets  the game finds those assets by itself
# ASSET_DIR is the build's own assets folder, which the installed one must copy.
set -euo pipefail
cmake_command=$1
build_dir=$2
source_assets=$3
mode=$4

# The real path, as the game sees its own through /proc/self/exe.
work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/solmea-install-XXXXXX")")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$cmake_command" --install "$build_dir" --prefix "$prefix" >"$work/install.log"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

assets=$prefix/share/solmea-rpg/assets
echo dump >"$work/script"
# The build tree's assets are off: whatever the game finds, it finds in the prefix.
export SOLMEA_INSTALLED_ASSETS_ONLY=1 LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8

# Runs the installed game on the one-line script; its dump goes to $work/out.
run_game() {
  "$prefix/games/solmea" --headless --seed 7 --script "$work/script" --data-dir "$work/data" "$@" \
    >"$work/out" 2>"$work/err"
}

# The dump of a game that started on the title scene.
check_title_dump() {
  grep -q '"scenes":\["AdMob"\]' "$work/out" || fail "no title scene in the dump: $(cat "$work/out" "$work/err")"
  grep -q '"TitleTxt":{[^}]*"text":"ソルメアRPG"' "$work/out" || fail "the title's text is missing"
}

case $mode in
  layout)
    [ -x "$prefix/games/solmea" ] || fail "no executable in games/"
    for folder in scenes texts art ui audio ranking; do
      [ -d "$assets/$folder" ] || fail "assets/$folder is not installed"
    done
    # Every asset file is there, as in the build's folder.
    diff -r "$source_assets" "$assets" >/dev/null || fail "installed assets differ from $source_assets"

    desktop=$prefix/share/applications/solmea-rpg.desktop
    [ -f "$desktop" ] || fail "no desktop entry"
    for line in 'Name=ソルメアRPG' 'Name\[en\]=Solmea RPG' 'Exec=solmea' 'Icon=solmea-rpg' \
      'Categories=Game;RolePlaying;' 'Terminal=false' 'StartupWMClass=solmea-rpg'; do
      grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
    done
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the entry"
    icon=$prefix/share/icons/hicolor/scalable/apps/solmea-rpg.svg
    grep -q '<svg' "$icon" || fail "no SVG icon"
    for size in 16 22 24 32 48 64 128 256 512; do
      png=$prefix/share/icons/hicolor/${size}x${size}/apps/solmea-rpg.png
      [ "$(head -c 4 "$png" 2>/dev/null | tail -c 3)" = PNG ] || fail "no ${size}x$size PNG icon"
    done
    metainfo=$prefix/share/metainfo/com.zelvo.solmearpg.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$work/appstream" ||
      fail "appstreamcli rejects the metainfo: $(cat "$work/appstream")"
    version=$("$prefix/games/solmea" --version)
    grep -q "<release version=\"${version#solmea }\"" "$metainfo" ||
      fail "the metainfo has no release $version"
    for file in man/man6/solmea.6.gz man/man8/solmea-ranking-server.8.gz \
      doc/solmea-rpg/README.md doc/solmea-rpg/CHANGELOG.md doc/solmea-rpg/LICENSE \
      doc/solmea-rpg/copyright doc/solmea-ranking-server/examples/nginx/solmea-ranking.conf; do
      [ -s "$prefix/share/$file" ] || fail "share/$file is not installed"
    done

    # The server's unit starts the program under this prefix with its settings.
    unit=$prefix/lib/systemd/system/solmea-ranking-server@.service
    grep -q "^ExecStart=$prefix/bin/solmea-ranking-server " "$unit" ||
      fail "the unit does not start $prefix/bin/solmea-ranking-server: $(grep ExecStart "$unit")"
    grep -q "^EnvironmentFile=-$prefix/etc/solmea/ranking-server.env$" "$unit" ||
      fail "the unit does not read $prefix/etc/solmea/ranking-server.env"
    [ -f "$prefix/etc/solmea/ranking-server.env" ] || fail "no settings in etc/solmea"
    "$prefix/bin/solmea-ranking-server" --version >/dev/null || fail "the installed server does not run"
    # The parts loaded when used, each with its one entry, where the game looks for them.
    for module in audio:solmea_open_speakers http:solmea_make_http_transport; do
      library=$prefix/lib/solmea-rpg/libsolmea-${module%%:*}.so
      [ -f "$library" ] || fail "$library is not installed"
      nm -D --defined-only "$library" | grep -qw "${module#*:}" || fail "$library lacks ${module#*:}"
    done

    run_game --assets "$assets" || fail "the installed game did not run: $(cat "$work/err")"
    check_title_dump
    ;;
  finds-assets)
    run_game || fail "the installed game did not run: $(cat "$work/err")"
    check_title_dump
    # Without its scenes the installed game must stop and say where it looked.
    mv "$assets/scenes" "$work/scenes-moved"
    if run_game; then fail "the game ran without its installed scenes"; fi
    grep -qF "$assets" "$work/err" || fail "the error does not name $assets: $(cat "$work/err")"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "install $mode: ok"
