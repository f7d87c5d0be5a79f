#!/usr/bin/env python3
"""Measures the whole planner on a generated roster against GNU wc -w.

Generates a roster file (Hangul-and-digit names spread over the six job
groups, each group closed by "0"), then alternates runs of the planner
(output to /dev/null) and of `wc -w` on the same bytes in the same Korean
locale, and prints the median time ratio, the cost of ten times the names,
and the peak memory against the file's size. With --bench it also reads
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


def write_roster(path, names, seed=7):
    rng = random.Random(seed)
    groups = [[] for _ in range(6)]
    for i in range(names):
        name = "".join(chr(rng.randint(0xAC00, 0xD7A3)) for _ in range(rng.randint(2, 5)))
        groups[i % 6].append(name + str(rng.randint(0, 999)))
    text = "".join("".join(n + "\n" for n in g) + "0\n" for g in groups)
    path.write_text(text, encoding="utf-8")
    return text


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
        sys.exit("planner output differs from the reference model")
    words = subprocess.run(["wc", "-w"], stdin=open(path, "rb"), capture_output=True,
                           env=ENV, text=True).stdout.split()[0]
    if int(words) != len(text.split()):
        sys.exit(f"wc -w counted {words} words, expected {len(text.split())}")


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
    parser.add_argument("--names", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=7, help="alternating runs of each")
    parser.add_argument("--check", action="store_true",
                        help="also compare the planner's output with the reference model")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        big, small = Path(tmp) / "roster.txt", Path(tmp) / "roster_tenth.txt"
        text = write_roster(big, args.names)
        write_roster(small, args.names // 10)
        if args.check:
            check_output(args.binary, big, text)

        planner, wc, planner_tenth = [], [], []
        for _ in range(args.runs):
            planner.append(timed([args.binary], big))
            wc.append(timed(["wc", "-w"], big))
            planner_tenth.append(timed([args.binary], small))
        ratios = [p / w for p, w in zip(planner, wc)]
        size = big.stat().st_size
        rss = peak_rss_bytes(args.binary, big)

        print(f"| measure ({args.names:,} names, {size:,} bytes, {args.runs} runs) | figure | limit |")
        print("|---|---|---|")
        print(f"| planner time / `wc -w` time, median of alternating runs "
              f"| {statistics.median(ratios):.2f} | 5 |")
        print(f"| time at {args.names:,} names / time at {args.names // 10:,} names, medians "
              f"| {statistics.median(planner) / statistics.median(planner_tenth):.2f} | 12 |")
        print(f"| peak memory / input size | {rss / size:.2f} | 8 |")
        if args.bench:
            print(f"| `plan_day` at 1,000,000 names / at 9 names | {plan_day_ratio(args.bench):.2f} | 2 |")


if __name__ == "__main__":
    main()
