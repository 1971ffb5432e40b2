#!/usr/bin/env python3
"""Keeps the layers apart: fails when the engine includes the game, when core includes another
module, when the game or a tool includes a backend header, or when GL, OpenAL, GLFW or
emscripten headers appear outside their backends.

Usage: tools/check_layers.py [ROOT]   (ROOT: the repository, default the folder above this one)
Prints one line per broken rule, "file:line: what"; exits 1 when there is any, else 0.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# System headers that only a backend may include.
BACKEND_HEADER = re.compile(r'^(GL|GLES\d*|GLFW|AL|emscripten)(/|\.h$)|^emscripten\.h$')
# Files allowed to talk to GL, GLFW, OpenAL or emscripten directly.
BACKENDS = (
    "platform/render/gl/",
    "platform/app/native_window.",
    "platform/app/openal_audio_device.",
    "platform/app/web_app.",
)
SOURCE_FOLDERS = ("platform", "game", "tools")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def problems(root: pathlib.Path):
    for folder in SOURCE_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quoted, header = m.group(1) == '"', m.group(2)
                where = f"{rel}:{number}"
                if rel.startswith("platform/") and quoted and header.startswith(("game/", "tools/")):
                    yield f"{where}: the engine includes {header}; platform/ never depends on the game or its tools"
                if rel.startswith("platform/core/") and quoted and header.startswith("platform/") \
                        and not header.startswith("platform/core/"):
                    yield f"{where}: core includes {header}; core depends on no other module"
                if rel.startswith(("game/", "tools/")) and quoted and header.startswith(BACKENDS):
                    yield f"{where}: includes the backend header {header}; the game reaches the engine through platform/"
                if BACKEND_HEADER.search(header) and not rel.startswith(BACKENDS):
                    yield f"{where}: {header} outside the GL, window, sound and browser backends"


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    found = list(problems(root))
    for p in found:
        print(p)
    if found:
        print(f"check_layers: {len(found)} broken layer rule{'s' if len(found) != 1 else ''}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
