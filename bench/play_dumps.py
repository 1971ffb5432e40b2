#!/usr/bin/env python3
"""Scene dumps of seeded bot plays, to show a change left the game's answers as they were.

    bench/play_dumps.py --out DIR [--binary build/release/twofold-headless] [--against DIR]

Writes DIR/<play>.json for a fixed set of plays (level 1 on a few seeds, the first levels of a
career, a novice player) from fresh progress folders; with --against, compares each dump byte for
byte with the one of the same name there and exits 1 on any difference."""
import argparse
import filecmp
import os
import subprocess
import sys
import tempfile

# name: extra arguments. Each play starts from an empty progress folder.
PLAYS = {
    "level1-seed1": ["--levels", "1", "--seed", "1"],
    "level1-seed3": ["--levels", "1", "--seed", "3"],
    "level1-seed8": ["--levels", "1", "--seed", "8"],
    "career6-seed2": ["--levels", "6", "--seed", "2"],
    "career4-seed5-novice": ["--levels", "4", "--seed", "5", "--skill", "novice"],
}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default="build/release/twofold-headless")
    ap.add_argument("--out", required=True)
    ap.add_argument("--against")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    differ = []
    for name, extra in PLAYS.items():
        dump = os.path.join(args.out, name + ".json")
        with tempfile.TemporaryDirectory() as profile:
            cmd = [args.binary, "--headless", "--autoplay", "--profile", profile, "--dump", dump, "--seconds", "3600", "--summary"] + extra
            run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
        if run.returncode != 0 or not os.path.exists(dump):
            sys.exit(f"{name}: the play failed ({run.returncode}): {run.stderr[-400:]}")
        if args.against:
            same = filecmp.cmp(dump, os.path.join(args.against, name + ".json"), shallow=False)
            print(f"{name}: {'same' if same else 'DIFFERS'}")
            if not same:
                differ.append(name)
        else:
            print(f"{name}: {os.path.getsize(dump)} bytes")
    if differ:
        sys.exit(f"{len(differ)} of {len(PLAYS)} dumps differ: {', '.join(differ)}")


if __name__ == "__main__":
    main()
