#!/usr/bin/env python3
"""Makes the deployable site from the linked page.

The game's files get content-hashed names (NAME.HASH.EXT, HASH the first 16
hex digits of their SHA-256) so a server may let browsers keep them for
good; the page names them (the .wasm and .data through Module.locateFile,
which Emscripten's loader and file packager both ask) and finds the ranking
at its own origin. Beside them: the manifest and its icons, rendered from
the game's art, and the service worker that keeps the site for offline play.
Every compressible file gets .br and .gz siblings for the server to send.

The site is built in a temporary sibling of OUT and swapped in whole, so a
server serving OUT never sees half a site. Compressed siblings of hashed
files already in OUT are kept instead of being made again: the same name is
the same content.

usage: web/make-site.py BUILD_DIR [OUT]   (OUT default BUILD_DIR/site;
BUILD_DIR holds solmea.js, solmea.wasm, solmea.data, late/ and
site-page/index.html;
SOLMEA_WEB_JOBS: parallel compressions)
"""
import concurrent.futures
import ctypes
import hashlib
import html
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

WEB = pathlib.Path(__file__).resolve().parent
REPOSITORY = WEB.parent
COMPRESSIBLE = {".html", ".js", ".wasm", ".data", ".webmanifest", ".svg", ".json", ".wav", ".ogg"}
# The game's own files from the build, and the page's scripts from web/.
BUILT_FILES = ["solmea.js", "solmea.wasm", "solmea.data"]
# The sound the page fetches after the first frame (web/page-late-assets.js).
LATE_FOLDER = "late"
PAGE_SCRIPTS = ["offline.js"]
LOADER_TAG = '<script async src="solmea.js"></script>'
PRELOAD_TAG = '<link rel="preload" href="solmea.data" as="fetch" crossorigin>'


class SiteError(Exception):
    pass


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 20), b""):
            sha.update(block)
    return sha.hexdigest()[:16]


def hashed_name(name, file_hash):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{file_hash}{ext}"


def copy_hashed(sources, site):
    """Copies each source into the site under its hashed name; returns the
    map from the plain name to the hashed one."""
    names = {}
    for source in sources:
        name = hashed_name(source.name, digest(source))
        shutil.copyfile(source, site / name)
        names[source.name] = name
    return names


def icon_svg(art, sky, size, art_share):
    """The icon: the title's sky, top to bottom, with the art centred on it
    at art_share of the side. The art's own SVG is nested whole, so its ids
    and gradients stay its own."""
    text = art.read_text(encoding="utf-8")
    match = re.search(r"<svg\b([^>]*)>(.*)</svg>\s*$", text, re.S)
    view_box = match and re.search(r'viewBox="([^"]+)"', match.group(1))
    if not view_box:
        raise SiteError(f"{art}: no <svg viewBox=...> to draw the icon from")
    side = size * art_share
    offset = (size - side) / 2
    stops = "".join(
        f'<stop offset="{i / (len(sky) - 1):.3f}" stop-color="{colour}"/>' for i, colour in enumerate(sky))
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">'
        f'<defs><linearGradient id="site-icon-sky" x1="0" y1="0" x2="0" y2="1">{stops}</linearGradient></defs>'
        f'<rect width="{size}" height="{size}" fill="url(#site-icon-sky)"/>'
        f'<svg x="{offset}" y="{offset}" width="{side}" height="{side}" viewBox="{view_box.group(1)}">'
        f"{match.group(2)}</svg></svg>")


def render_icons(settings, site):
    art = REPOSITORY / settings["icon_art"]
    for icon in settings["icons"] + [settings["apple_touch_icon"]]:
        target = site / icon["file"]
        target.parent.mkdir(parents=True, exist_ok=True)
        svg = icon_svg(art, settings["icon_sky"], icon["size"], icon["art"])
        subprocess.run(["rsvg-convert", "--format=png", "--output", str(target)], input=svg.encode(),
                       check=True)


def write_manifest(settings, site):
    manifest = dict(settings["manifest"])
    manifest["icons"] = [
        {"src": icon["file"], "sizes": f'{icon["size"]}x{icon["size"]}', "type": "image/png",
         "purpose": icon["purpose"]} for icon in settings["icons"]]
    (site / "manifest.webmanifest").write_text(json.dumps(manifest, ensure_ascii=False, indent=2) + "\n",
                                               encoding="utf-8")


def late_files(build):
    return sorted(path for path in (build / LATE_FOLDER).rglob("*") if path.is_file())


def write_page(page, names, late, build, settings, site):
    """The linked page with the manifest, its colour and icons, the offline
    script, and the game's files under their hashed names: the code and the
    data (its preload too) and the sound fetched after the first frame."""
    text = page.read_text(encoding="utf-8")
    if text.count("</head>") != 1 or text.count(LOADER_TAG) != 1 or text.count(PRELOAD_TAG) != 1:
        raise SiteError(f"{page}: expected one </head>, one {LOADER_TAG} and one {PRELOAD_TAG}")
    colour = html.escape(settings["manifest"]["theme_color"])
    head = "\n".join([
        '<link rel="manifest" href="manifest.webmanifest">',
        f'<meta name="theme-color" content="{colour}">',
        f'<link rel="icon" href="{settings["icons"][0]["file"]}">',
        f'<link rel="apple-touch-icon" href="{settings["apple_touch_icon"]["file"]}">',
        f'<script defer src="{names["offline.js"]}"></script>',
        "</head>"])
    located = {name: names[name] for name in ("solmea.wasm", "solmea.data")}
    located.update({path.relative_to(build).as_posix(): names[path.name] for path in late})
    loader = "\n".join([
        "<script>",
        "  // The game's files carry their content's hash in their names.",
        f"  var solmeaSiteFiles = {json.dumps(located)};",
        "  Module.locateFile = function (name) { return solmeaSiteFiles[name] || name; };",
        "</script>",
        f'<script async src="{names["solmea.js"]}"></script>'])
    preload = PRELOAD_TAG.replace("solmea.data", names["solmea.data"])
    text = text.replace("</head>", head).replace(LOADER_TAG, loader).replace(PRELOAD_TAG, preload)
    (site / "index.html").write_text(text, encoding="utf-8")


def write_service_worker(site, precache):
    """sw.js: web/sw.js after the build's precache list and its cache's name,
    a hash over the list and each file's content, so any change to the site
    makes a new worker with a new cache."""
    listing = "".join(f"{name} {digest(site / name)}\n" for name in precache)
    cache = "solmea-" + hashlib.sha256(listing.encode()).hexdigest()[:16]
    header = (f"// Made by web/make-site.py for this build.\n"
              f"const SOLMEA_CACHE = {json.dumps(cache)};\n"
              f"const SOLMEA_PRECACHE = {json.dumps(precache, indent=2)};\n\n")
    (site / "sw.js").write_text(header + (WEB / "sw.js").read_text(encoding="utf-8"), encoding="utf-8")


def compress(site, previous, jobs):
    """A .br (brotli, best) and a .gz (zopfli) beside each compressible file;
    a hashed file's siblings come from the previous site when it has them."""
    hashed = re.compile(r"\.[0-9a-f]{16}\.[^.]+$")
    work = []
    for path in sorted(site.rglob("*")):
        if not path.is_file() or path.suffix not in COMPRESSIBLE:
            continue
        for ext, command in ((".br", ["brotli", "--best", "--keep", "--force"]),
                             (".gz", ["zopfli", "--gzip"])):
            sibling = path.with_name(path.name + ext)
            kept = previous / sibling.relative_to(site) if previous else None
            if kept and hashed.search(path.name) and kept.is_file():
                shutil.copyfile(kept, sibling)
            else:
                work.append(command + [str(path)])
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for result in pool.map(lambda command: subprocess.run(command, capture_output=True), work):
            if result.returncode != 0:
                raise SiteError(f"{' '.join(result.args)}: {result.stderr.decode(errors='replace').strip()}")


def swap_in(new, out):
    """Puts new at out in one step where Linux can exchange two names
    (renameat2), else by two renames; returns the old site's path, or None."""
    if not out.exists():
        os.rename(new, out)
        return None
    libc = ctypes.CDLL(None, use_errno=True)
    at_fdcwd, rename_exchange = -100, 2
    if getattr(libc, "renameat2", None) and libc.renameat2(
            at_fdcwd, os.fsencode(new), at_fdcwd, os.fsencode(out), rename_exchange) == 0:
        return new
    old = pathlib.Path(tempfile.mkdtemp(prefix=f".{out.name}.old-", dir=out.parent))
    os.rename(out, old / out.name)
    os.rename(new, out)
    return old


def make_site(build, out, jobs):
    settings = json.loads((WEB / "site.json").read_text(encoding="utf-8"))
    page = build / "site-page" / "index.html"
    late = late_files(build)
    if not late:
        raise SiteError(f"{build / LATE_FOLDER}: no sound; build the page first (scripts/build-web.sh)")
    sources = [build / name for name in BUILT_FILES] + late + [WEB / name for name in PAGE_SCRIPTS]
    for source in sources + [page]:
        if not source.is_file():
            raise SiteError(f"{source}: missing; build the page first (scripts/build-web.sh)")
    site = pathlib.Path(tempfile.mkdtemp(prefix=f".{out.name}.new-", dir=out.parent))
    try:
        os.chmod(site, 0o755)
        names = copy_hashed(sources, site)
        render_icons(settings, site)
        write_manifest(settings, site)
        write_page(page, names, late, build, settings, site)
        precache = ["index.html", *sorted(names.values()), "manifest.webmanifest",
                    *sorted(str(path.relative_to(site)) for path in (site / "icons").glob("*.png"))]
        write_service_worker(site, precache)
        compress(site, out if out.is_dir() else None, jobs)
        old = swap_in(site, out)
    except BaseException:
        shutil.rmtree(site, ignore_errors=True)
        raise
    if old:
        shutil.rmtree(old)


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
        return 2
    build = pathlib.Path(argv[1]).resolve()
    out = pathlib.Path(argv[2]).resolve() if len(argv) == 3 else build / "site"
    jobs = int(os.environ.get("SOLMEA_WEB_JOBS") or os.cpu_count() or 1)
    try:
        make_site(build, out, jobs)
    except (SiteError, subprocess.CalledProcessError, OSError) as error:
        print(f"make-site: {error}", file=sys.stderr)
        return 1
    print(f"make-site: {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
