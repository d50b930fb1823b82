#!/usr/bin/env bash
# Cuts the Japanese font down to the letters the page can show: every
# letter of the game's texts and scenes, printable ASCII, the kana and the
# full-width forms (for names typed into the ranking). Debian's fonttools.
#
# usage: web/font-subset.sh FONT.ttc ASSETS_DIR OUT.otf
set -euo pipefail

font=$1
assets=$2
out=$3
letters=$(mktemp)
trap 'rm -f "$letters"' EXIT
python3 - "$assets" >"$letters" <<'PY'
import pathlib, sys
letters = set()
for path in pathlib.Path(sys.argv[1]).rglob("*.json"):
    letters.update(path.read_text(encoding="utf-8"))
for first, last in ((0x20, 0x7E), (0x3000, 0x30FF), (0xFF00, 0xFFEF)):
    letters.update(chr(c) for c in range(first, last + 1))
sys.stdout.write("".join(sorted(c for c in letters if c.isprintable())))
PY
# Face 0 of Noto's collection is its Japanese one. The page's FreeType and
# SDL_ttf are built without HarfBuzz and lay text out horizontally, glyph by
# glyph from the character map: the layout tables, the glyphs only they
# reach (vertical and alternate forms, over half of the glyphs) and the
# vertical metrics would be bytes before the first frame that nothing reads.
pyftsubset "$font" --font-number=0 --text-file="$letters" --output-file="$out" \
  --layout-features='' --drop-tables+=GSUB,GPOS,VORG,vhea,vmtx --no-hinting
