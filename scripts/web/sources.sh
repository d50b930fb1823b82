#!/usr/bin/env bash
# Fetches and unpacks Debian's source packages of the web build's libraries
# into DEST, each at the version of its binary package that apt would
# install here. The deb-src entries are derived from this machine's own
# Debian deb entries and live in a private apt state under DEST, so the
# system's apt configuration is never touched and nothing needs removing.
#
# usage: scripts/web/sources.sh DEST SOURCE=VERSION...
set -euo pipefail

dest=$1
shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
state="$dest/.apt"
rm -rf "$state"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/parts"

# One deb-src stanza per Debian deb entry: one-line entries of sources.list
# and the deb822 stanzas of sources.list.d/*.sources.
{
  if [ -f /etc/apt/sources.list ]; then
    awk '$1 == "deb" && /debian/ {
      $1 = "deb-src"
      print
    }' /etc/apt/sources.list
  fi
} >"$state/sources.list"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  awk -v RS='' -v ORS='\n\n' '
    /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)URIs:[^\n]*debian/ && !/(^|\n)Enabled: *no/ {
      sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src")
      sub(/^\n/, "")
      print
    }' "$file" >"$state/parts/$(basename "$file")"
done
if ! grep -q . "$state/sources.list" "$state"/parts/*.sources 2>/dev/null; then
  echo "scripts/web/sources.sh: no Debian deb entry in /etc/apt to derive deb-src entries from" >&2
  exit 1
fi

apt_private=(
  -o "Dir::Etc::SourceList=$state/sources.list"
  -o "Dir::Etc::SourceParts=$state/parts"
  -o "Dir::State::Lists=$state/lists"
  -o "Dir::Cache=$state/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=root"
)
apt-get "${apt_private[@]}" -qq update
cd "$dest"
for wanted in "$@"; do
  name=${wanted%%=*}
  version=${wanted#*=}
  # Unpacked folders are named after the upstream version; one per source.
  if [ -f "$dest/$name.unpacked" ] && [ "$(cat "$dest/$name.unpacked")" = "$version" ]; then continue; fi
  rm -rf "$dest/$name" "$dest/$name.unpacked"
  work=$(mktemp -d "$dest/.fetch-XXXXXX")
  (cd "$work" && apt-get "${apt_private[@]}" -qq source "$name=$version" >/dev/null)
  folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  mv "$folder" "$dest/$name"
  rm -rf "$work"
  echo "$version" >"$dest/$name.unpacked"
done
rm -rf "$state"
