#!/usr/bin/env python3
"""Writes the game's scene and template files (MainScene, Shop and the templates they place) and
the interface's sprites and the figures' clips (config/ui_sprites.json, config/figure_clips.json).

Usage: gen_scenes.py [--assets DIR] [--check]
  --assets DIR  the assets folder to write into (default: the repository's assets/)
  --check       write nothing; exit 1 if any file on disk differs from what would be written
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source folder free of caches

from figure_clips import figure_clips  # noqa: E402
from main_scene import main_scene  # noqa: E402
from shop_scene import shop_scene  # noqa: E402
from templates import template_files  # noqa: E402
from ui_sprites import ui_sprites  # noqa: E402


def render(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def render_compact(doc):
    """As render, with each list of plain numbers (a key) on one line: a file of numbers reads
    better short."""
    text = json.dumps(doc, indent=1, ensure_ascii=False)
    return re.sub(r"\[\s*(-?[\d.e-]+(?:,\s*-?[\d.e-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text) + "\n"


def outputs():
    files = {
        os.path.join("scenes", "MainScene.json"): render(main_scene()),
        os.path.join("scenes", "Shop.json"): render(shop_scene()),
        os.path.join("config", "ui_sprites.json"): render(ui_sprites()),
        os.path.join("config", "figure_clips.json"): render_compact(figure_clips()),
    }
    for name, doc in template_files().items():
        files[os.path.join("templates", name + ".json")] = render(doc)
    return files


def main(argv):
    parser = argparse.ArgumentParser(description="Write the game's scene and template files.")
    parser.add_argument("--assets", default=os.path.normpath(os.path.join(HERE, "..", "..", "assets")),
                        help="assets folder to write into (default: the repository's assets/)")
    parser.add_argument("--check", action="store_true", help="only compare with the files on disk")
    args = parser.parse_args(argv)

    if not os.path.isdir(args.assets):
        print("gen_scenes: no assets folder at %s" % args.assets, file=sys.stderr)
        return 2
    try:
        files = outputs()
    except (ValueError, KeyError) as e:
        print("gen_scenes: the scene description is inconsistent: %s" % e, file=sys.stderr)
        return 1

    stale = []
    for rel, content in sorted(files.items()):
        path = os.path.join(args.assets, rel)
        try:
            with open(path, encoding="utf-8") as f:
                same = f.read() == content
        except OSError:
            same = False
        if same:
            continue
        if args.check:
            stale.append(rel)
            continue
        try:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(content)
        except OSError as e:
            print("gen_scenes: cannot write %s: %s" % (path, e.strerror), file=sys.stderr)
            return 1
        print("wrote %s (%d KB)" % (rel, (len(content) + 1023) // 1024))
    if stale:
        print("gen_scenes: out of date: %s" % ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
