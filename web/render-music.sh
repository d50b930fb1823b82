#!/usr/bin/env bash
# Renders one MIDI track to Ogg Vorbis for the page, which has no MIDI
# synthesiser: Debian's fluidsynth with the same General MIDI soundfont the
# desktop plays the tracks with, then oggenc at quality 3, in mono: the ten
# tracks come to 2.7 MB instead of stereo's 4.3 MB of the page's download,
# and the tracks' few voices lose little.
# usage: web/render-music.sh TRACK.mid SOUNDFONT.sf2 OUT.ogg
set -euo pipefail
track=$1 soundfont=$2 out=$3
wav=$(mktemp --suffix=.wav)
trap 'rm -f "$wav"' EXIT
fluidsynth -ni -q -F "$wav" -T wav -r 44100 "$soundfont" "$track" >/dev/null
oggenc -Q -q3 --downmix -o "$out.part" "$wav"
mv "$out.part" "$out"
