"""Drives the built mission_planner in a real terminal (tmux) as a person would.

Every wait is on what the screen shows, bounded in time; the program's exit
status and the terminal's settings before and after come from a small shell
wrapper that runs it in the pane.

Usage: terminal_test.py BINARY [EMULATOR...]. Under Wine the Windows .exe
gets a console that Wine draws on the terminal, so its console input, output
and final wait are exercised; Wine's drawing of tabs and wide characters is
not a Windows console's, so there the layout is not checked, and Ctrl-C and
Ctrl-Z reach Wine as Unix signals rather than as console keys, so those
cases are left to the native build.
"""
import re
import os
import shlex
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import reference_model as model  # noqa: E402

COMMAND = []  # the binary, behind its emulator if it has one
WINDOWS = False
KOREAN = "ko_KR.UTF-8"
BOUND = 15.0  # seconds any single thing on screen may take to appear


def display_width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def expand_tabs(line):
    """How a terminal with tab stops every 8 columns lays out a line."""
    out, col = [], 0
    for c in line:
        if c == "\t":
            out.append(" " * (8 - col % 8))
            col += 8 - col % 8
        else:
            out.append(c)
            col += display_width(c)
    return "".join(out)


def command_line():
    """The shell command that starts the planner (Wine kept quiet)."""
    return ("WINEDEBUG=-all " if WINDOWS else "") + shlex.join(COMMAND)


class terminal:
    """One tmux server with one pane running the planner."""

    count = 0

    def __init__(self, width, shell=False, int_trap=":"):
        terminal.count += 1
        self.dir = tempfile.TemporaryDirectory()
        d = Path(self.dir.name)
        self.socket = f"mission-planner-test-{os.getpid()}-{terminal.count}"
        self.status = d / "status"
        self.before, self.after = d / "stty.before", d / "stty.after"
        config = d / "tmux.conf"
        config.write_text("set -g remain-on-exit on\nset -g history-limit 10000\n"
                          "set -g status off\n")
        # A trap that runs a command (not one that ignores) lets the shell
        # outlive Ctrl-C while the planner gets the signal's default action.
        script = (f"trap {shlex.quote(int_trap)} INT; stty -g > {shlex.quote(str(self.before))}; "
                  f"{command_line()}; echo $? > {shlex.quote(str(self.status))}; "
                  f"stty -g > {shlex.quote(str(self.after))}")
        env = dict(os.environ, LANG=KOREAN, LC_ALL=KOREAN, TERM="xterm", WINEDEBUG="-all")
        env.pop("TMUX", None)
        self.env = env
        if shell:  # an interactive shell with job control, at prompt "READY>"
            rc = d / "bashrc"
            rc.write_text("PS1='READY> '\n")
            pane = f"bash --noprofile --rcfile {shlex.quote(str(rc))} -i"
        else:
            pane = "bash --norc --noprofile -c " + shlex.quote(script)
        self.tmux("-f", str(config), "new-session", "-d", "-x", str(width), "-y", "40", pane)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-u", "-L", self.socket, *args], env=self.env,
                              check=True, capture_output=True, text=True,
                              timeout=BOUND).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        self.dir.cleanup()

    def type(self, *keys):
        self.tmux("send-keys", "-t", "0", *keys)

    def type_text(self, text):
        self.tmux("send-keys", "-t", "0", "-l", text)

    def screen(self):
        """All lines of the pane and its history, wrapped lines joined."""
        text = self.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "0")
        lines = [line.rstrip() for line in text.split("\n")]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def wait_for(self, what, predicate):
        deadline = time.monotonic() + BOUND
        while True:
            lines = self.screen()
            if predicate(lines):
                return lines
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; screen:\n" +
                                     "\n".join(lines))
            time.sleep(0.05)

    def wait_for_last_line(self, expected):
        return self.wait_for(repr(expected), lambda lines: bool(lines) and lines[-1] == expected)

    def wait_for_exit(self):
        """The planner's exit status, once the wrapper has recorded everything."""
        self.wait_for("the planner to end", lambda lines: self.status.exists()
                      and self.after.exists() and bool(self.after.read_text().strip()))
        return int(self.status.read_text())


PAUSE = model.PAUSE.rstrip()


class terminal_runs(unittest.TestCase):
    def start(self, width=80, shell=False, int_trap=":"):
        term = terminal(width, shell, int_trap)
        self.addCleanup(term.close)
        return term

    def enter(self, term, line, then_prompts):
        """Types one line and waits for the prompts that must follow it."""
        term.type_text(line)
        term.type("Enter")
        return term.wait_for_last_line(then_prompts)

    def assert_waits_then_ends_on_a_key(self, term):
        term.wait_for_last_line(PAUSE)
        time.sleep(1.0)  # the point: nothing may end the wait by itself
        self.assertFalse(term.status.exists(), "the final wait did not wait")
        term.type("a")
        self.assertEqual(term.wait_for_exit(), 0)
        self.assertEqual(term.before.read_text(), term.after.read_text(),
                         "terminal settings changed")

    def assert_report_matches(self, lines, typed):
        """The fourteen blocks on screen are the model's, laid out as a terminal does."""
        expected = model.full_output(typed).split("\n")
        first = next(i for i, line in enumerate(expected) if line.endswith("11월7일 (1일차)"))
        blocks = expected[first:first + 14 * 11]
        blocks[0] = "11월7일 (1일차)"
        start = next(i for i, line in enumerate(lines) if line.endswith("11월7일 (1일차)"))
        shown = lines[start:start + 14 * 11]
        self.assertEqual(len(shown), 14 * 11)
        for i, (got, want) in enumerate(zip(shown, blocks)):
            if i == 0:
                self.assertTrue(got.endswith(want), got)
            elif WINDOWS:  # Wine lays out tabs its own way; the text must be intact
                self.assertEqual(re.sub(r"\s+", " ", got), re.sub(r"\s+", " ", want).rstrip())
            else:
                self.assertEqual(got, expand_tabs(want).rstrip())
            if 1 <= i % 11 <= 9 and not WINDOWS:
                colon = got.index(":")
                self.assertEqual(display_width(got[:colon]), 16, got)

    def test_typed_hangul_prompts_alignment_and_final_key(self):
        for width in (80, 160):
            with self.subTest(width=width):
                term = self.start(width)
                lines = term.wait_for_last_line("궁수:")
                self.assertEqual(lines[0], model.PROMPT)
                typed = ""
                for line, prompts in [("궁이", "궁수:"),
                                      ("궁삼 궁사 0", "궁수: 궁수: 도적:"),
                                      ("0", "해적:"),
                                      ("해일", "해적:"),
                                      ("0", "전사:"),
                                      ("전일 전이 전삼 0", "전사: 전사: 전사: 법사:"),
                                      ("0", "제논:"),
                                      ("제논일 제논이 0", PAUSE)]:
                    lines = self.enter(term, line, prompts)
                    typed += line + "\n"
                self.assert_report_matches(lines, typed)
                self.assertTrue(any("총점 : 1," in line for line in lines))
                self.assert_waits_then_ends_on_a_key(term)

    def test_enter_typed_ahead_does_not_end_the_wait(self):
        term = self.start()
        term.wait_for_last_line("궁수:")
        term.type_text("0 0 0 0 0 0")
        term.type("Enter", "Enter")
        self.assert_waits_then_ends_on_a_key(term)

    def test_ctrl_c_during_the_wait_restores_the_terminal(self):
        if WINDOWS:
            self.skipTest("under Wine Ctrl-C is a Unix signal, not a console key")
        term = self.start()
        term.wait_for_last_line("궁수:")
        self.enter(term, "0 0 0 0 0 0", PAUSE)
        term.type("C-c")
        self.assertEqual(term.wait_for_exit(), 128 + 2)  # ended by SIGINT
        self.assertEqual(term.before.read_text(), term.after.read_text(),
                         "terminal settings changed")

    def test_ctrl_c_stays_ignored_where_the_caller_ignores_it(self):
        if WINDOWS:
            self.skipTest("under Wine Ctrl-C is a Unix signal, not a console key")
        term = self.start(int_trap="")  # an empty trap: the planner inherits SIGINT ignored
        term.wait_for_last_line("궁수:")
        self.enter(term, "0 0 0 0 0 0", PAUSE)
        term.type("C-c")
        self.assert_waits_then_ends_on_a_key(term)

    def test_ctrl_z_during_the_wait_gives_the_shell_its_terminal(self):
        if WINDOWS:
            self.skipTest("under Wine Ctrl-Z is a Unix signal, not a console key")
        term = self.start(shell=True)
        stopped = Path(term.dir.name) / "stty.stopped"
        q = lambda path: shlex.quote(str(path))  # noqa: E731

        def shell_line(line):
            term.type_text(line)
            term.type("Enter")

        term.wait_for_last_line("READY>")
        shell_line(f"stty -g > {q(term.before)}")
        term.wait_for_last_line("READY>")
        shell_line(command_line())
        term.wait_for_last_line("궁수:")
        self.enter(term, "0 0 0 0 0 0", PAUSE)
        term.type("C-z")
        term.wait_for_last_line("READY>")
        shell_line(f"stty -g > {q(stopped)}; fg")
        term.wait_for("the stty record", lambda lines: stopped.exists())
        time.sleep(1.0)  # continued, it must be waiting for its key again
        self.assertEqual(term.tmux("display", "-p", "-t", "0", "#{pane_current_command}").strip(),
                         "mission_planner", "the wait ended when continued")
        term.type("a")
        term.wait_for_last_line("READY>")
        shell_line(f"echo $? > {q(term.status)}; stty -g > {q(term.after)}")
        self.assertEqual(term.wait_for_exit(), 0)
        self.assertEqual(term.before.read_text(), stopped.read_text(),
                         "terminal settings while stopped")
        self.assertEqual(term.before.read_text(), term.after.read_text(),
                         "terminal settings changed")

    def test_ctrl_d_closes_the_remaining_groups(self):
        if WINDOWS:
            self.skipTest("a Windows console ends input with Ctrl-Z, which Wine's terminal stops on")
        term = self.start()
        term.wait_for_last_line("궁수:")
        self.enter(term, "가나 다라", "궁수: 궁수:")
        term.type("C-d")
        lines = term.wait_for_last_line(PAUSE)
        self.assertEqual(lines[-155], "궁수: 궁수: 도적: 해적: 전사: 법사: 제논: 11월7일 (1일차)")
        self.assert_report_matches(lines, "가나 다라\n")
        self.assert_waits_then_ends_on_a_key(term)


if __name__ == "__main__":
    COMMAND = sys.argv[2:] + [str(Path(sys.argv[1]).resolve())]
    WINDOWS = len(sys.argv) > 2
    del sys.argv[1:]
    unittest.main(verbosity=2)
