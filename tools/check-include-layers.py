#!/usr/bin/env python3
"""Fails when an #include runs back up the layers of the game's folders.

Usage: tools/check-include-layers.py [SOURCE_ROOT]

The layers, top first: a file may include its own folder and any folder of a
lower layer, never one of its own layer or above. Folders that share a layer
are siblings that know nothing of each other. The rules of the battle are
replayed by the server, so they may see no more of the engine than its dice,
its arithmetic and its stores (RULES_MAY_SEE).
"""
import pathlib
import re
import sys

# (folders of the sources, include roots they own), top layer first.
LAYERS = [
    ["app"],
    ["game"],
    ["gallery", "ranking", "services", "presentation"],
    ["rules"],
    ["session"],
    ["platform"],
]
# Where each include root's sources live, beside src/.
SOURCE_FOLDERS = {"web/app": "app", "web/platform": "platform"}
# The only parts of the engine and of the records the rules may include:
# the dice, the saturating arithmetic, the save; not the engine, its scenes
# or the records that hold the screen's objects.
RULES_MAY_SEE = ("platform/core/Random.h", "platform/core/SafeMath.h", "platform/storage/",
                 "session/")
RULES_MAY_NOT_SEE = ("session/ProcessRecords.h",)

INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/([^"]+)"', re.MULTILINE)


def layer_of(root):
    for rank, folders in enumerate(LAYERS):
        if root in folders:
            return rank
    return None


def sources(top):
    for path in sorted((top / "src").rglob("*")):
        if path.suffix in (".h", ".cpp", ".in"):
            yield path, path.relative_to(top / "src").parts[0]
    for folder, root in SOURCE_FOLDERS.items():
        for path in sorted((top / folder).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                yield path, root
    # The page's own sources that sit loose in web/ belong to no layer: say so.
    for path in sorted((top / "web").glob("*.[ch]*")):
        if path.suffix in (".h", ".cpp"):
            yield path, None


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    for path, own in sources(top):
        name = path.relative_to(top)
        own_rank = layer_of(own)
        if own_rank is None:
            faults.append(f"{name}: in no declared layer")
            continue
        text = path.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            root, rest = match.group(1), match.group(2)
            rank = layer_of(root)
            line = text.count("\n", 0, match.start()) + 1
            if rank is None:
                continue  # a library's own header, such as "nlohmann/json.hpp"
            if root == own:
                continue
            if rank <= own_rank:
                faults.append(f"{name}:{line}: {own} includes {root}/{rest}, which is not below it")
            elif own == "rules" and (not f"{root}/{rest}".startswith(RULES_MAY_SEE) or
                                     f"{root}/{rest}".startswith(RULES_MAY_NOT_SEE)):
                faults.append(f"{name}:{line}: the rules include {root}/{rest}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) against the layers: " +
              " > ".join("/".join(folders) for folders in LAYERS), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
