#!/usr/bin/env python3
"""Measures each view against the plain run on the same generated rosters.

Five rosters, written to a temporary folder one at a time:
  many      1,000,000 names like 갈빛나217, spread over the six job groups;
  long      one name of 10,000,000 syllables;
  nine      nine names of 500,000 syllables each (the archers');
  controls  one name of 10,000,000 U+0001, which take no columns in a file;
  marks     one name of an e and 10,000,000 U+0301: one cluster of one column.
The last two fit a table's cell whole however long they are.
Each view (and the plain run) reads the roster as a file argument and
writes to /dev/null; `/usr/bin/time -f '%e %M'` gives its time and peak
memory. The script prints, per roster, the median time and the largest
peak of --runs runs for each, and their ratios to the plain run's; a view
past --limit times the plain run is named at the end.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

KOREAN = "ko_KR.UTF-8"
ENV = dict(os.environ, LC_ALL=KOREAN, LANG=KOREAN)
VIEWS = ((), ("--day", "7"), ("--table",), ("--by-character",), ("--csv",), ("--advice",))
ZEROS = "0\n" * 6


def syllables(rng, count):
    return "".join(chr(rng.randint(0xAC00, 0xD7A3)) for _ in range(count))


def write_many(path, names, seed=7):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8") as out:
        for g in range(6):
            count = len(range(g, names, 6))
            for start in range(0, count, 100_000):
                out.write("".join(syllables(rng, rng.randint(2, 5)) + str(rng.randint(0, 999))
                                  + "\n" for _ in range(min(100_000, count - start))))
            out.write("0\n")


def write_long(path, names, length, seed=11):
    """`names` archers of `length` syllables, written a piece at a time."""
    rng = random.Random(seed)
    piece = 100_000
    with open(path, "w", encoding="utf-8") as out:
        for _ in range(names):
            for start in range(0, length, piece):
                out.write(syllables(rng, min(piece, length - start)))
            out.write("\n")
        out.write(ZEROS)


def write_repeated(path, start, character, count):
    """One archer: `start`, then `character` `count` times, written a piece at a time."""
    piece = 1_000_000
    with open(path, "w", encoding="utf-8") as out:
        out.write(start)
        for done in range(0, count, piece):
            out.write(character * min(piece, count - done))
        out.write("\n" + ZEROS)


def run_once(binary, args, path):
    result = subprocess.run(["/usr/bin/time", "-f", "%e %M", binary, *args, str(path)],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=ENV, text=True)
    lines = result.stderr.strip().splitlines()
    if result.returncode != 0:
        sys.exit(f"{' '.join(args) or 'plain'} on {path.name} failed ({result.returncode}): "
                 + "\n".join(lines[:-1]))
    seconds, kib = lines[-1].split()
    return float(seconds), int(kib)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the built mission_planner")
    parser.add_argument("--runs", type=int, default=3, help="runs of each view on each roster")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="multiplies every roster's size (0.01 for a quick check)")
    parser.add_argument("--limit", type=float, default=2.0,
                        help="the most a view may cost, in times the plain run")
    args = parser.parse_args()

    many = max(6, int(1_000_000 * args.scale))
    long = max(1, int(10_000_000 * args.scale))
    nine = max(1, int(500_000 * args.scale))
    rosters = (
        (f"{many:,} names like 갈빛나217", lambda p: write_many(p, many)),
        (f"one name of {long:,} syllables", lambda p: write_long(p, 1, long)),
        (f"nine names of {nine:,} syllables", lambda p: write_long(p, 9, nine)),
        (f"one name of {long:,} U+0001", lambda p: write_repeated(p, "", "\x01", long)),
        (f"one name of e and {long:,} U+0301", lambda p: write_repeated(p, "e", "\u0301", long)),
    )
    over = []
    print(f"| roster | view | time (s, median of {args.runs}) | peak memory (KB) "
          "| time / plain | memory / plain |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp:
        for label, write in rosters:
            path = Path(tmp) / "roster.txt"
            write(path)
            plain = None
            for view in VIEWS:
                runs = [run_once(args.binary, view, path) for _ in range(args.runs)]
                seconds = statistics.median(r[0] for r in runs)
                kib = max(r[1] for r in runs)
                if plain is None:
                    plain = (seconds, kib)
                # Times under a tenth of a second are mostly the machine's noise.
                time_ratio = max(seconds, 0.01) / max(plain[0], 0.01)
                memory_ratio = kib / plain[1]
                name = " ".join(view) or "(plain)"
                print(f"| {label} | {name} | {seconds:.2f} | {kib:,} | {time_ratio:.2f} "
                      f"| {memory_ratio:.2f} |", flush=True)
                if view and (memory_ratio > args.limit
                             or (time_ratio > args.limit and seconds > 0.1)):
                    over.append(f"{name} on {label}")
            path.unlink()
    if over:
        print("over the limit: " + "; ".join(over), file=sys.stderr)


if __name__ == "__main__":
    main()
