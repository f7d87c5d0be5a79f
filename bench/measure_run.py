#!/usr/bin/env python3
"""Measures the whole planner on generated rosters against GNU wc -w.

Two roster shapes, each at --names names and at ten times that:
  long   Hangul-and-digit names of about 14 bytes a line, like 갈빛나217;
  short  one-syllable names, 4 bytes a line with the line break.
The names are spread over the six job groups, each group closed by "0".
For each roster the planner (output to /dev/null) and `wc -w` run on the
same bytes in the same Korean locale, alternating; the script prints the
median time ratio, the peak memory against the input's size, and how the
time grows from --names to ten times as many. With --bench it also reads
plan_day's cost at 9 and 1,000,000 names from the benchmark binary.
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

KOREAN = "ko_KR.UTF-8"
ENV = dict(os.environ, LC_ALL=KOREAN, LANG=KOREAN)
SHAPES = ("long", "short")
TIME_LIMIT, MEMORY_LIMIT, GROWTH_LIMIT = 1.0, 4.0, 11.0


def name(rng, shape):
    syllable = lambda: chr(rng.randint(0xAC00, 0xD7A3))
    if shape == "short":
        return syllable()
    return "".join(syllable() for _ in range(rng.randint(2, 5))) + str(rng.randint(0, 999))


def write_roster(path, names, shape, seed=7):
    """Writes the roster group by group, so ten million names need little memory."""
    with open(path, "w", encoding="utf-8") as out:
        for g in range(6):
            rng = random.Random(seed * 6 + g)
            count = len(range(g, names, 6))  # name i goes to group i mod 6
            for start in range(0, count, 100_000):
                out.write("".join(name(rng, shape) + "\n"
                                  for _ in range(min(100_000, count - start))))
            out.write("0\n")


def timed(cmd, path):
    with open(path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        result = subprocess.run(cmd, stdin=stdin, stdout=devnull, env=ENV)
        elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"{cmd[0]} failed with status {result.returncode}")
    return elapsed


def peak_rss_bytes(binary, path):
    with open(path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        result = subprocess.run(["/usr/bin/time", "-v", binary], stdin=stdin, stdout=devnull,
                                stderr=subprocess.PIPE, env=ENV, text=True)
    for line in result.stderr.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1]) * 1024
    sys.exit("could not read the peak memory from /usr/bin/time -v")


def check_output(binary, path, text):
    """The planner's whole output must be the reference model's."""
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
    import reference_model
    with open(path, "rb") as stdin:
        result = subprocess.run([binary], stdin=stdin, capture_output=True, env=ENV)
    if result.returncode != 0 or result.stderr:
        sys.exit(f"planner failed: status {result.returncode}, stderr {result.stderr!r}")
    if result.stdout.decode("utf-8") != reference_model.full_output(text):
        sys.exit(f"planner output differs from the reference model on {path.name}")
    with open(path, "rb") as stdin:
        words = subprocess.run(["wc", "-w"], stdin=stdin, capture_output=True, env=ENV,
                               text=True).stdout.split()[0]
    if int(words) != len(text.split()):
        sys.exit(f"wc -w counted {words} words in {path.name}, expected {len(text.split())}")


def measure(binary, path, runs):
    """Medians of alternating runs, and the peak memory."""
    planner, wc = [], []
    for _ in range(runs):
        planner.append(timed([binary], path))
        wc.append(timed(["wc", "-w"], path))
    return {
        "size": path.stat().st_size,
        "time": statistics.median(planner),
        "ratio": statistics.median(p / w for p, w in zip(planner, wc)),
        "memory": peak_rss_bytes(binary, path) / path.stat().st_size,
    }


def plan_day_ratio(bench):
    out = subprocess.run([bench, "--benchmark_filter=plan_day_by_roster_size",
                          "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         capture_output=True, check=True, text=True).stdout
    times = {b["run_name"].split("/")[-1]: b["cpu_time"] for b in json.loads(out)["benchmarks"]
             if b.get("aggregate_name") == "median"}
    return times["1000000"] / times["9"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the built mission_planner")
    parser.add_argument("--bench", help="the built planner_bench, for plan_day's ratio")
    parser.add_argument("--names", type=int, default=1_000_000,
                        help="the smaller roster's names; the larger has ten times as many")
    parser.add_argument("--runs", type=int, default=7, help="alternating runs of each")
    parser.add_argument("--check", action="store_true",
                        help="also compare the planner's output with the reference model")
    args = parser.parse_args()

    rows, over = [], []
    with tempfile.TemporaryDirectory() as tmp:
        for shape in SHAPES:
            figures = {}
            for names in (args.names, args.names * 10):
                path = Path(tmp) / f"{shape}_{names}.txt"
                write_roster(path, names, shape)
                if args.check and names == args.names:
                    check_output(args.binary, path, path.read_text(encoding="utf-8"))
                figures[names] = measure(args.binary, path, args.runs)
                path.unlink()
                f = figures[names]
                rows.append((f"{shape} names, {names:,} ({f['size']:,} bytes): planner time / "
                             f"`wc -w` time", f["ratio"], TIME_LIMIT))
                rows.append((f"{shape} names, {names:,}: peak memory / input size",
                             f["memory"], MEMORY_LIMIT))
            growth = figures[args.names * 10]["time"] / figures[args.names]["time"]
            rows.append((f"{shape} names: time at {args.names * 10:,} / at {args.names:,}",
                         growth, GROWTH_LIMIT))

    print(f"| measure (medians of {args.runs} alternating runs) | figure | limit |")
    print("|---|---|---|")
    for what, figure, limit in rows:
        print(f"| {what} | {figure:.2f} | {limit:g} |")
        if figure > limit:
            over.append(what)
    if args.bench:
        print(f"| `plan_day` at 1,000,000 names / at 9 names | {plan_day_ratio(args.bench):.2f} "
              f"| 2 |")
    # The limits are set for rosters of a million names and more.
    if over and args.names >= 1_000_000:
        print("over the limit: " + "; ".join(over), file=sys.stderr)


if __name__ == "__main__":
    main()
