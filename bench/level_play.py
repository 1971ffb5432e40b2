#!/usr/bin/env python3
"""Whole-process figures of the headless game on one core: start-up, and how many times faster
than real time the bot plays a level (wall clock of the process per second of game time).

    bench/level_play.py [--binary build/release/twofold-headless] [--runs 7] [--core 0] [--career 20]
                        [--baseline OTHER_BINARY]

Each timed run gets a fresh copy of its progress folder, so every run plays the same level. The
level-N profile is made once by the bot playing on from level 1 (a career) until it reaches N.

Start-up is timed in pairs, a bare `--help` process right beside a `--frames 1` run, so a busy
machine slows both alike; the figure to read is the median of the pairs' ratios. With --baseline,
that binary's runs alternate with the first's (same pairs, same core), for a before/after that
a changing machine load cannot skew. Run it from the repository, so both find `assets/`."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def timed(cmd, core):
    """Wall seconds of one run of `cmd` pinned to `core`, and its standard output."""
    if core is not None:
        cmd = ["taskset", "-c", str(core)] + cmd
    start = time.perf_counter()
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
    return time.perf_counter() - start, out.stdout


def play_line(stdout):
    for line in stdout.splitlines():
        if line.startswith("{") and '"play"' in line:
            return json.loads(line)
    return None


def run_summary(stdout):
    lines = [json.loads(l) for l in stdout.splitlines() if l.startswith("{") and '"frames"' in l]
    return lines[-1] if lines else None


def level_play(binary, profile_src, runs, core, seed, fixed_dt):
    """Times one level play `runs` times from a copy of `profile_src`; returns figures."""
    walls, game_seconds, line = [], None, None
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as tmp:
            profile = os.path.join(tmp, "profile")
            if profile_src:
                shutil.copytree(profile_src, profile)
            wall, out = timed([binary, "--headless", "--autoplay", "--levels", "1", "--seed", str(seed),
                               "--profile", profile, "--summary"], core)
            summary = run_summary(out)
            line = play_line(out)
            if not summary or not line:
                raise SystemExit(f"the run printed no summary: {out[-400:]}")
            walls.append(wall)
            game_seconds = summary["frames"] * fixed_dt
    wall = statistics.median(walls)
    return {"level": line["level"], "outcome": line["outcome"], "gameSeconds": round(game_seconds, 2),
            "wallMs": round(wall * 1000, 1), "bestWallMs": round(min(walls) * 1000, 1),
            "timesRealTime": round(game_seconds / wall)}


def start_up_pairs(binaries, pairs, core):
    """Wall seconds of `pairs` pairs of a `--help` and a `--frames 1` run per binary, the binaries
    taking turns and each pair's order alternating; one {"--help": [...], "--frames 1": [...]} each."""
    figures = [{"--help": [], "--frames 1": []} for _ in binaries]
    for k in range(pairs):
        for binary, into in zip(binaries, figures):
            with tempfile.TemporaryDirectory() as tmp:
                runs = [("--help", [binary, "--help"]), ("--frames 1", [binary, "--headless", "--frames", "1", "--profile", tmp])]
                for name, cmd in runs if k % 2 == 0 else reversed(runs):
                    into[name].append(timed(cmd, core)[0])
    return figures


def career_profile(binary, level, seed, folder):
    """Plays on from level 1 until the stored level is `level`; the folder then holds that profile."""
    for _ in range(level * 4):
        _, out = timed([binary, "--headless", "--autoplay", "--levels", "1", "--seed", str(seed),
                        "--profile", folder, "--summary"], None)
        summary = run_summary(out)
        if summary and summary["level"] >= level:
            return summary["level"] == level
    return False


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default="build/release/twofold-headless")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--core", type=int, default=0, help="the core every timed run is pinned to")
    ap.add_argument("--career", type=int, default=20, help="also time this level, reached by the bot's career")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--baseline", help="another build's binary, timed alongside at start-up (then only start-up is timed)")
    args = ap.parse_args()
    fixed_dt = 1.0 / 60

    binaries = [args.binary] + ([args.baseline] if args.baseline else [])
    for binary, figures in zip(binaries, start_up_pairs(binaries, args.runs * 3, args.core)):
        for name in ("--help", "--frames 1"):
            walls = figures[name]
            print(f"start-up {name:11s} median {statistics.median(walls) * 1000:6.1f} ms  "
                  f"best {min(walls) * 1000:6.1f} ms  ({binary})")
        ratios = [f / h for f, h in zip(figures["--frames 1"], figures["--help"])]
        print(f"start-up --frames 1 / --help: median of {len(ratios)} pairs {statistics.median(ratios):.2f}  ({binary})")
    if args.baseline:
        return

    first = level_play(args.binary, None, args.runs, args.core, args.seed, fixed_dt)
    print(f"level {first['level']:2d} play: {json.dumps(first)}")
    if args.career > 1:
        with tempfile.TemporaryDirectory() as tmp:
            folder = os.path.join(tmp, "career")
            if not career_profile(args.binary, args.career, args.seed, folder):
                raise SystemExit(f"the bot's career with seed {args.seed} did not stop at level {args.career}")
            later = level_play(args.binary, folder, args.runs, args.core, args.seed, fixed_dt)
            print(f"level {later['level']:2d} play: {json.dumps(later)}")


if __name__ == "__main__":
    main()
