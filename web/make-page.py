#!/usr/bin/env python3
"""Writes the page from its template once the game is linked: the title's
picture (the title scene's sky and logo) inline as data addresses, so that
it shows with the page's first bytes, the sizes of the code and the data
the download's progress is measured against, and the list of the files the
page fetches after the first frame (web/page-late-assets.js): the effects,
small and wanted by the first battle's first blow, then the tracks in their
order, the first battle's first.

usage: web/make-page.py TEMPLATE BUILD_DIR OUT
(BUILD_DIR holds solmea.wasm, solmea.data and late/, laid out as the assets)
"""
import json
import pathlib
import sys
import urllib.parse

REPOSITORY = pathlib.Path(__file__).resolve().parent.parent
PICTURES = {"{{title-background}}": "assets/art/title_bg.svg", "{{title-logo}}": "assets/art/title_logo.svg"}
DOWNLOADS = ["solmea.wasm", "solmea.data"]
LATE = "late"


def data_address(svg):
    """An SVG as a data: address; percent-encoded rather than base64, which
    the page's compression packs far better."""
    text = " ".join(svg.read_text(encoding="utf-8").split())
    return "data:image/svg+xml," + urllib.parse.quote(text, safe=" =:/;,'-_.!~*()<>?@")


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
        return 2
    template, build, out = (pathlib.Path(arg) for arg in argv[1:])
    text = template.read_text(encoding="utf-8")
    fills = {mark: data_address(REPOSITORY / svg) for mark, svg in PICTURES.items()}
    fills["{{download-sizes}}"] = json.dumps({name: (build / name).stat().st_size for name in DOWNLOADS})
    late = sorted((path.relative_to(build / LATE).as_posix() for path in (build / LATE).rglob("*") if path.is_file()),
                  key=lambda name: (not name.endswith(".wav"), name))
    fills["{{late-files}}"] = json.dumps(late)
    for mark, fill in fills.items():
        if text.count(mark) != 1:
            print(f"make-page: {template}: expected one {mark}", file=sys.stderr)
            return 1
        text = text.replace(mark, fill)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
