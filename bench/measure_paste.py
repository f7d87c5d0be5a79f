#!/usr/bin/env python3
"""Times one long token pasted at the terminal, as a person pastes it (tmux).

At the first prompt, tmux pastes (bracketed) one token of --count characters
without a blank, Hangul syllables or ASCII letters, then " 0 0 0 0 0 0" and
Enter. The script prints the time from the paste to the final wait on the
screen (tmux's drawing included) and the planner's own CPU time (user and
system, from the shell's `times`), the median of --runs runs for each kind.

Usage: measure_paste.py --binary build/mission_planner [--count 60000] [--runs 3]
"""
import argparse
import os
import shlex
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

KOREAN = "ko_KR.UTF-8"
PAUSE = "계속하려면 아무 키나"
BOUND = 120.0  # seconds: a run that takes longer is reported as such


def run_once(binary, character, count):
    with tempfile.TemporaryDirectory() as d:
        d = Path(d)
        socket = f"measure-paste-{os.getpid()}"
        env = dict(os.environ, LANG=KOREAN, LC_ALL=KOREAN, TERM="xterm")
        env.pop("TMUX", None)

        def tmux(*args):
            return subprocess.run(["tmux", "-u", "-L", socket, *args], env=env, check=True,
                                  capture_output=True, text=True).stdout

        def last_line():
            lines = [line.rstrip() for line in tmux("capture-pane", "-p", "-J", "-t", "0")
                     .split("\n") if line.strip()]
            return lines[-1] if lines else ""

        def wait_for(predicate, what):
            deadline = time.monotonic() + BOUND
            while not predicate(last_line()):
                if time.monotonic() > deadline:
                    raise RuntimeError(f"no {what} after {BOUND} s")
                time.sleep(0.01)

        config = d / "tmux.conf"
        config.write_text("set -g status off\nset -g remain-on-exit on\n")
        times = d / "times"
        # The shell's `times` gives its children's CPU time: the planner's.
        script = f"{shlex.quote(str(binary))}; times > {shlex.quote(str(times))}"
        tmux("-f", str(config), "new-session", "-d", "-x", "80", "-y", "40",
             "bash --norc --noprofile -c " + shlex.quote(script))
        try:
            wait_for(lambda line: line.endswith("궁수:"), "prompt")
            paste = d / "paste.txt"
            paste.write_text(character * count + " 0 0 0 0 0 0\n", encoding="utf-8")
            tmux("load-buffer", str(paste))
            start = time.monotonic()
            tmux("paste-buffer", "-p", "-t", "0")
            wait_for(lambda line: PAUSE in line, "final wait")
            elapsed = time.monotonic() - start
            tmux("send-keys", "-t", "0", "a")
            deadline = time.monotonic() + BOUND
            while not (times.exists() and times.read_text().count("\n") >= 2):
                if time.monotonic() > deadline:
                    raise RuntimeError("the planner did not end")
                time.sleep(0.01)
            children = times.read_text().split("\n")[1].split()
            cpu = sum(float(t.split("m")[0]) * 60 + float(t.split("m")[1].rstrip("s"))
                      for t in children)
            return elapsed, cpu
        finally:
            subprocess.run(["tmux", "-L", socket, "kill-server"], env=env, capture_output=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True, type=Path)
    parser.add_argument("--count", type=int, default=60000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    for kind, character in (("ASCII letters", "a"), ("Hangul syllables", "가")):
        runs = [run_once(args.binary.resolve(), character, args.count) for _ in range(args.runs)]
        print(f"{args.count} {kind}: {statistics.median(r[0] for r in runs):.2f} s to the final "
              f"wait, planner CPU {statistics.median(r[1] for r in runs):.2f} s")


if __name__ == "__main__":
    main()
