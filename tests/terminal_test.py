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
import fcntl
import os
import pty
import re
import select
import shlex
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import reference_model as model  # noqa: E402
from look_cases import LOOK_CASES  # noqa: E402

COMMAND = []  # the binary, behind its emulator if it has one
WINDOWS = False
KOREAN = "ko_KR.UTF-8"
BOUND = float(os.environ.get("TERMINAL_TEST_BOUND", "15"))  # seconds any single thing on screen may take to appear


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

    def __init__(self, width, shell=False, int_trap=":", stty=None, redirect="", sh=False,
                 setup="", prefix="", post="", slow_link=False):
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
        # `stty` sets the terminal up as a user's may be; `redirect` is
        # shell redirection for the planner; `setup` more shell before it,
        # `prefix` words in front of it (env -u TERM, say); `sh`: the plain
        # POSIX shell runs it instead of bash; `post` more shell at the end.
        setup = (f"stty {stty}; " if stty else "") + (f"{setup}; " if setup else "")
        script = (f"trap {shlex.quote(int_trap)} INT; {setup}"
                  f"stty -g > {shlex.quote(str(self.before))}; "
                  f"{prefix} {command_line()} {redirect}; echo $? > {shlex.quote(str(self.status))}; "
                  f"{post + '; ' if post else ''}stty -g > {shlex.quote(str(self.after))}")
        env = dict(os.environ, LANG=KOREAN, LC_ALL=KOREAN, TERM="xterm", WINEDEBUG="-all")
        env.pop("TMUX", None)
        self.env = env
        if shell == "dash":  # the plain POSIX shell, interactive, with job control
            rc = d / "dashrc"
            rc.write_text("PS1='READY> '\n")
            pane = f"env ENV={shlex.quote(str(rc))} dash -i"
        elif shell == "zsh":  # its own line editor, with bracketed paste on
            (d / ".zshrc").write_text("PROMPT='READY> '\nunsetopt PROMPT_SP\n")
            pane = f"env ZDOTDIR={shlex.quote(str(d))} zsh -i"
        elif shell:  # an interactive shell with job control, at prompt "READY>"
            rc = d / "bashrc"
            rc.write_text("PS1='READY> '\n")
            pane = f"bash --noprofile --rcfile {shlex.quote(str(rc))} -i"
        elif sh:
            pane = "sh -c " + shlex.quote(script)
        else:
            pane = "bash --norc --noprofile -c " + shlex.quote(script)
        if slow_link:  # what is typed arrives 16 bytes at a time, 150 ms apart
            pane = f"{shlex.quote(sys.executable)} {shlex.quote(str(HERE / 'slow_link.py'))} {pane}"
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


def assert_still_waiting(case, term, seconds=1.0, behind_a_link=False):
    """The planner still runs `seconds` later: what came was no key."""
    time.sleep(seconds)
    case.assertFalse(term.status.exists(), "the wait ended")
    if behind_a_link:  # the pane runs the link: the wait's message is the last line
        case.assertEqual(term.screen()[-1], PAUSE, "the wait ended")
        return
    case.assertEqual(term.tmux("display", "-p", "-t", "0", "#{pane_current_command}").strip(),
                     "mission_planner", "the wait ended")


class terminal_case(unittest.TestCase):
    """What the tests of a run in tmux share: starting it, typing a line,
    pasting, the final wait, the report as the screen shows it."""

    def start(self, width=80, shell=False, int_trap=":", stty=None, redirect="", **more):
        term = terminal(width, shell, int_trap, stty, redirect, **more)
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

    def paste(self, term, text):
        path = Path(term.dir.name) / "paste.txt"
        path.write_text(text)
        term.tmux("load-buffer", str(path))
        term.tmux("paste-buffer", "-p", "-t", "0")  # bracketed where the program asks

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


class editing_case(terminal_case):
    """What the tests of the line editor share (a Windows console has its own)."""

    def setUp(self):
        if WINDOWS:
            self.skipTest("the Windows console edits lines itself")

    def send(self, term, keys):
        for k in keys:
            if isinstance(k, tuple):
                term.type(*k)
            else:
                term.type_text(k)

    def send_in_parts(self, term, parts, gap=0.3):
        """Bytes as a slow link brings them, `gap` seconds between parts."""
        for i, part in enumerate(parts):
            if i:
                time.sleep(gap)
            term.tmux("send-keys", "-t", "0", "-H", *[f"{b:02x}" for b in part.encode()])

    def planner_pid(self, term):
        shell = term.tmux("display", "-p", "-t", "0", "#{pane_pid}").strip()
        return int(subprocess.run(["pgrep", "-P", shell], capture_output=True, text=True,
                                  check=True).stdout.split()[0])


class terminal_runs(terminal_case):
    def test_typed_hangul_prompts_alignment_and_final_key(self):
        for width in (80, 200):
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
        term.wait_for_last_line(PAUSE)  # asked again below what the shell wrote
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

    def test_a_roster_file_shows_the_plan_and_waits_for_a_key(self):
        # As a file dropped on the .exe opens a console: input is the console, the roster a file.
        with tempfile.TemporaryDirectory() as d:
            roster = Path(d) / "바탕 화면 이름.txt"
            roster.write_text("궁이 0 도둑 0 0 0 0 0\n")
            path = "Z:" + str(roster).replace("/", "\\") if WINDOWS else str(roster)
            term = self.start(redirect=shlex.quote(path))
            lines = term.wait_for_last_line(PAUSE)
            self.assert_report_matches(lines, "궁이 0 도둑 0 0 0 0 0\n")
            self.assert_waits_then_ends_on_a_key(term)

    def test_an_error_waits_only_where_the_console_is_the_programs_alone(self):
        # Two files dropped on the .exe: a console of its own, which would
        # close with the message. Wine gives a program started from a Unix
        # terminal a console of its own; a Linux terminal stays open anyway.
        with tempfile.TemporaryDirectory() as d:
            folder = Path(d) / "폴더"
            folder.mkdir()
            path = "Z:" + str(folder).replace("/", "\\") if WINDOWS else str(folder)
            term = self.start(redirect=shlex.quote(path) + " second.txt")
            if WINDOWS:
                term.wait_for_last_line(PAUSE)
                time.sleep(1.0)
                self.assertFalse(term.status.exists(), "the message did not wait")
                term.type("a")
            self.assertEqual(term.wait_for_exit(), 2)
            screen = "\n".join(term.screen())
            self.assertIn("second.txt", screen)
            if not WINDOWS:
                self.assertNotIn(PAUSE, screen)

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

    def test_a_paste_past_the_last_0_is_noted_and_is_not_the_key(self):
        # Also at the Windows console, whose next reader would be the shell.
        term = self.start()
        term.wait_for_last_line("궁수:")
        self.paste(term, "가 0 0 0 0 0 0\n나머지 줄\n더\n")
        lines = term.wait_for_last_line(PAUSE)
        self.assertTrue(any("쓰지 않았습니다" in line for line in lines), lines)
        self.assert_waits_then_ends_on_a_key(term)

    def test_redirected_output_gets_the_plan_and_the_terminal_the_prompts(self):
        # Nothing else shows the prompts and the final wait's message where
        # the user types, so the terminal (the console) does; the file gets
        # what it always got.
        with tempfile.TemporaryDirectory() as d:
            out = Path(d) / "plan.txt"
            term = self.start(redirect=f"> {shlex.quote(str(out))}")
            term.wait_for_last_line("궁수:")
            self.assertIn(model.PROMPT, term.screen())
            term.type_text("가나 0")
            term.type("Enter")
            term.wait_for_last_line("궁수: 도적:")
            term.type_text("0 0 0 0 0")
            term.type("Enter")
            term.wait_for_last_line(PAUSE)
            self.assertIn("궁수: 가나 0", term.screen())
            term.type("a")
            self.assertEqual(term.wait_for_exit(), 0)
            expected = model.full_output("가나 0\n0 0 0 0 0\n")
            if WINDOWS:
                expected = expected.replace("\n", "\r\n").encode("cp949")
            else:
                expected = expected.encode()
            self.assertEqual(out.read_bytes(), expected)


# Keys typed for group 0 (text, or tmux key names in a tuple), the line the
# screen must show after "궁수: " before Enter, and the terminal's set-up.
EDITING = [
    ("Backspace over Hangul", ["가나", ("BSpace", "BSpace"), "라"], "라", None),
    ("Backspace over Hangul, iutf8 off", ["가나", ("BSpace", "BSpace"), "라"], "라", "-iutf8"),
    ("Backspace with echo off and canonical mode off", ["가나다", ("BSpace",)], "가나",
     "-echo -icanon"),
    ("Ctrl-W", ["궁이 궁삼", ("C-w",), "궁사"], "궁이 궁사", None),
    ("Ctrl-U", ["가나다", ("C-u",), "라마"], "라마", None),
    ("Ctrl-K", ["가나다", ("Home", "Right", "C-k")], "가", None),
    ("Left and insert", ["홍길동", ("Left", "Left"), "이"], "홍이길동", None),
    ("Home, End, Ctrl-A, Ctrl-E", ["길동", ("Home",), "홍", ("End",), "님", ("C-a",), "<",
                                   ("C-e",), ">"], "<홍길동님>", None),
    ("Delete and Ctrl-D", ["가나다라", ("Home", "DC", "Right", "C-d")], "나라", None),
    ("function keys, Insert, Page Up and Ctrl-Right", ["가", ("F5", "IC", "PPage", "C-Right"), "나"],
     "가나", None),
    ("a lone Esc keeps the key after it", ["가", ("Escape",), "나"], "가나", None),
    ("Tab separates names", ["가", ("Tab",), "나"], "가 나", None),
]


class line_editing(editing_case):
    def test_editing_keys(self):
        for width in (80, 200):
            for what, keys, shown, stty in EDITING:
                with self.subTest(what, width=width):
                    term = self.start(width, stty=stty)
                    term.wait_for_last_line("궁수:")
                    self.send(term, keys)
                    term.wait_for_last_line("궁수: " + shown)
                    term.type("Enter")
                    lines = self.enter(term, "0 0 0 0 0 0", PAUSE)
                    self.assert_report_matches(lines, shown + "\n0 0 0 0 0 0\n")
                    self.assert_waits_then_ends_on_a_key(term)

    def test_long_lines_wrap_and_edit_also_after_a_resize(self):
        term = self.start(30)
        term.wait_for_last_line("궁수:")
        text = "가나다라마바사아자차카타파하 " * 3
        term.type_text(text)
        term.wait_for_last_line("궁수: " + text.rstrip())
        term.tmux("resize-window", "-t", "0", "-x", "47")
        term.type("Home")
        term.type_text("처음")
        term.type("End")
        term.type_text("끝")
        term.wait_for_last_line("궁수: 처음" + text + "끝")
        term.tmux("resize-window", "-t", "0", "-x", "21")
        term.type("C-w", "BSpace")
        term.wait_for_last_line("궁수: 처음" + text.rstrip())
        term.type("Enter")
        lines = self.enter(term, "0 0 0 0 0 0", PAUSE)
        self.assert_report_matches(lines, "처음" + text.rstrip() + "\n0 0 0 0 0 0\n")

    def test_a_64_kib_line_and_2000_lines_arrive_whole(self):
        long_line = " ".join(f"이름{i}" for i in range(6200)) + " 0\n"
        self.assertGreater(len(long_line.encode()), 64 * 1024)
        many_lines = "".join(f"줄{i}\n" for i in range(2000)) + "0\n0 0 0 0\n"
        term = self.start()
        term.wait_for_last_line("궁수:")
        self.paste(term, long_line)
        term.wait_for("group 1", lambda lines: lines[-1].endswith("궁수: 도적:"))
        self.paste(term, many_lines)
        lines = term.wait_for_last_line(PAUSE)
        self.assert_report_matches(lines, long_line + many_lines)
        # Each pasted line shows once, after its prompt: nothing echoed twice.
        for i in range(1, 2000):
            self.assertEqual(lines.count(f"도적: 줄{i}"), 1, i)
        self.assert_waits_then_ends_on_a_key(term)

    def test_a_paste_at_the_final_wait_leaves_nothing_for_the_shell(self):
        term = self.start(shell=True)
        term.wait_for_last_line("READY>")
        term.type_text(command_line())
        term.type("Enter")
        term.wait_for_last_line("궁수:")
        self.enter(term, "0 0 0 0 0 0", PAUSE)
        self.paste(term, "a\n" + "echo INJECTED_RAN\n" * 20)
        assert_still_waiting(self, term)  # a paste is no key
        term.type("a")
        term.wait_for_last_line("READY>")
        time.sleep(1.0)
        self.assertFalse(any("INJECTED_RAN" in line for line in term.screen()))

    def test_ctrl_z_and_fg_in_the_middle_of_a_line(self):
        term = self.start(shell=True)
        stopped = Path(term.dir.name) / "stty.stopped"
        q = lambda path: shlex.quote(str(path))  # noqa: E731
        term.wait_for_last_line("READY>")
        term.type_text(f"stty -g > {q(term.before)}; {command_line()}")
        term.type("Enter")
        term.wait_for_last_line("궁수:")
        term.type_text("가나")
        term.type("Left")
        term.wait_for_last_line("궁수: 가나")
        term.type("C-z")
        term.wait_for_last_line("READY>")
        term.type_text(f"stty -g > {q(stopped)}; fg")
        term.type("Enter")
        term.wait_for_last_line("궁수: 가나")  # drawn again
        term.type_text("다")  # the cursor is where it was: before 나
        term.wait_for_last_line("궁수: 가다나")
        term.type("Enter")
        self.enter(term, "0 0 0 0 0 0", PAUSE)
        term.type("a")
        term.wait_for_last_line("READY>")
        term.type_text(f"echo $? > {q(term.status)}; stty -g > {q(term.after)}")
        term.type("Enter")
        self.assertEqual(term.wait_for_exit(), 0)
        self.assertEqual(term.before.read_text(), stopped.read_text(), "settings while stopped")
        self.assertEqual(term.before.read_text(), term.after.read_text(), "settings changed")
        self.assertTrue(any(line.endswith(":가다나") for line in term.screen()))

    def test_ctrl_c_and_sighup_while_editing_restore_the_terminal(self):
        for how, status in (("Ctrl-C", 128 + 2), ("SIGHUP", 128 + 1), ("SIGTERM", 128 + 15)):
            with self.subTest(how):
                term = self.start(stty="-iutf8")
                term.wait_for_last_line("궁수:")
                term.type_text("가나")
                term.wait_for_last_line("궁수: 가나")
                if how == "Ctrl-C":
                    term.type("C-c")
                else:
                    os.kill(self.planner_pid(term), getattr(signal, how))
                self.assertEqual(term.wait_for_exit(), status)
                self.assertEqual(term.before.read_text(), term.after.read_text())

    def test_control_characters_in_a_name_are_shown_not_obeyed(self):
        with tempfile.TemporaryDirectory() as d:
            roster = Path(d) / "roster.txt"
            roster.write_bytes("홍길동\x1b[D\x1b[D이 \x07벨\x7f 0 0 0 0 0 0\n".encode())
            term = self.start(redirect=f"< {shlex.quote(str(roster))}")
            self.assertEqual(term.wait_for_exit(), 0)
            lines = term.screen()
        self.assertTrue(any(line.endswith(":홍길동^[[D^[[D이") for line in lines), lines)
        self.assertTrue(any(line.endswith(":^G벨^?") for line in lines), lines)




NFD_HA = "\u1112\u1161"  # 하 as macOS writes it
FAMILY = "\U0001F468\u200D\U0001F469\u200D\U0001F467"

# What is typed (text, or a tuple of tmux keys), the line the screen shows
# before Enter, and the names the plan must hold: grapheme clusters, lone
# Esc, separators terminals draw as nothing.
TYPED_CASES = [
    ("Backspace takes a decomposed syllable whole", [NFD_HA, ("BSpace",), "가"], "가", "가"),
    ("Backspace takes a base and its mark", ["cafe\u0301", ("BSpace",)], "caf", "caf"),
    ("Left goes over a mark whole", ["cafe\u0301", ("Left",), "X"], "cafXe\u0301", "cafXe\u0301"),
    ("Left goes over a ZWJ sequence whole", [FAMILY, ("Left",), "X"], "X" + FAMILY, "X" + FAMILY),
    ("Esc then Enter enters", ["가", ("Escape",)], "가", "가"),
    ("a line separator is shown, and separates", ["가\u2028나"], "가<U+2028>나", "가 나"),
]


class clusters_pastes_and_ways_out(editing_case):
    """The editor's second round: what typing, pasting and signals must not break."""

    def test_typed_cases(self):
        for width in (20, 80, 160):
            for what, keys, shown, names in TYPED_CASES:
                with self.subTest(what, width=width):
                    term = self.start(width)
                    term.wait_for_last_line("궁수:")
                    self.send(term, keys)
                    term.wait_for_last_line("궁수: " + shown)
                    term.type("Enter")
                    lines = self.enter(term, "0 0 0 0 0 0", PAUSE)
                    self.assert_report_matches(lines, keys_as_text(keys, names))
                    self.assert_waits_then_ends_on_a_key(term)

    def test_a_multi_line_paste_is_text_on_every_line(self):
        term = self.start()
        term.wait_for_last_line("궁수:")
        self.paste(term, "가\n나\x15다\x01라\n0 0 0 0 0 0\n")  # Ctrl-U, Ctrl-A: text, dropped
        lines = term.wait_for_last_line(PAUSE)
        self.assert_report_matches(lines, "가\n나다라\n0 0 0 0 0 0\n")
        self.assert_waits_then_ends_on_a_key(term)

    def test_bytes_that_are_not_utf8_stop_with_the_line(self):
        with tempfile.TemporaryDirectory() as d:
            err = Path(d) / "err.txt"
            term = self.start(redirect=f"2> {shlex.quote(str(err))}")
            term.wait_for_last_line("궁수:")
            self.enter(term, "활 0", "궁수: 도적:")
            term.type_text("ab")
            term.type("-H", "b0", "a1")  # 가 in EUC-KR
            term.wait_for_last_line(PAUSE)
            term.type("a")
            self.assertEqual(term.wait_for_exit(), 1)
            message = err.read_text()
        self.assertIn("입력의 2번째 줄", message)
        self.assertIn("터미널", message)
        lines = term.screen()
        self.assertTrue(any(line.endswith(":활") for line in lines), lines)
        # The name the bytes cut short is not taken, as from a pipe.
        self.assertFalse(any(line.endswith(":ab") for line in lines), lines)

    def test_the_plain_editor_of_a_dumb_terminal(self):
        for prefix in ("env TERM=dumb", "env -u TERM"):
            with self.subTest(prefix):
                term = self.start(prefix=prefix)
                term.wait_for_last_line("궁수:")
                self.send(term, ["가나", ("BSpace",), "다", ("Left",), ("Home",), "a"])
                term.wait_for_last_line("궁수: 가다a")
                term.type("Enter")
                lines = self.enter(term, "0 0 0 0 0 0", PAUSE)
                self.assert_report_matches(lines, "가다a\n0 0 0 0 0 0\n")
                self.assert_waits_then_ends_on_a_key(term)

    def test_a_dumb_terminal_erases_a_wrapped_wide_character_and_its_empty_cell(self):
        # At 20 columns "궁수: a가나다라마바" fills 19: 사 wraps and leaves the
        # last cell empty. Erased, the X after it must stand in that cell, on
        # the row where the stored name has it.
        term = self.start(20, prefix="env TERM=dumb")
        term.wait_for_last_line("궁수:")
        term.type_text("a가나다라마바사")
        term.wait_for_last_line("궁수: a가나다라마바사")
        term.type("BSpace")
        term.type_text("X")

        def rows():
            text = term.tmux("capture-pane", "-p", "-t", "0")
            return [row.rstrip() for row in text.split("\n") if row.strip()]
        deadline = time.monotonic() + BOUND
        while rows()[-1] != "궁수: a가나다라마바X" and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(rows()[-1], "궁수: a가나다라마바X")
        term.type("Enter")
        lines = self.enter(term, "0 0 0 0 0 0", PAUSE)
        start = next(i for i, line in enumerate(lines) if line.endswith("11월7일 (1일차)"))
        self.assertTrue(any("a가나다라마바X" in line for line in lines[start:]), lines)

    def test_a_non_blocking_stdin_is_read_and_left_as_found(self):
        with tempfile.TemporaryDirectory() as d:
            flags = Path(d) / "flags"
            show = ("python3 -c 'import fcntl, os; "
                    "print(bool(fcntl.fcntl(0, fcntl.F_GETFL) & os.O_NONBLOCK))'")
            set_it = ("python3 -c 'import fcntl, os; "
                      "fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)'")
            term = self.start(setup=set_it, post=f"{show} > {shlex.quote(str(flags))}")
            term.wait_for_last_line("궁수:")
            lines = self.enter(term, "가 0 0 0 0 0 0", PAUSE)
            self.assert_report_matches(lines, "가 0 0 0 0 0 0\n")
            term.type("a")
            self.assertEqual(term.wait_for_exit(), 0)
            self.assertEqual(flags.read_text().strip(), "True")

    def test_ten_resizes_with_a_key_between_keep_the_line(self):
        term = self.start(40)
        term.wait_for_last_line("궁수:")
        typed = ""
        for i, width in enumerate((20, 100, 33, 61, 25, 80, 47, 90, 21, 70)):
            term.tmux("resize-window", "-t", "0", "-x", str(width))
            key = "가나다라마바사"[i % 7] * 3 + " "
            term.type_text(key)
            typed += key
            term.wait_for(f"the line at {width}",
                          lambda lines: bool(lines) and lines[-1] == ("궁수: " + typed).rstrip())
        term.type("C-l")  # repaints prompt and line on a cleared screen
        term.wait_for_last_line(("궁수: " + typed).rstrip())
        term.type("Enter")
        lines = self.enter(term, "0 0 0 0 0 0", PAUSE)
        self.assert_report_matches(lines, typed + "\n0 0 0 0 0 0\n")

    def final_wait_paste(self, count, marked):
        """`marked`: bracketed, as the wait asks; otherwise as a terminal that
        ignores the request pastes, read away by the quiet-time rule."""
        term = self.start(shell=True)
        leaked = Path(term.dir.name) / "leaked"
        term.wait_for_last_line("READY>")
        term.type_text(command_line())
        term.type("Enter")
        term.wait_for_last_line("궁수:")
        self.enter(term, "0 0 0 0 0 0", PAUSE)
        path = Path(term.dir.name) / "paste.txt"
        path.write_text("a\n" + f"echo leaked >> {shlex.quote(str(leaked))}\n" * count)
        term.tmux("load-buffer", str(path))
        term.tmux("paste-buffer", *(["-p"] if marked else []), "-t", "0")
        assert_still_waiting(self, term)  # a paste is no key
        term.type("a")
        term.wait_for_last_line("READY>")
        time.sleep(1.5)
        self.assertFalse(leaked.exists(), f"{count} pasted lines reached the shell")

    def test_a_1000_line_paste_at_the_final_wait_leaves_nothing_for_the_shell(self):
        self.final_wait_paste(1000, marked=False)

    def test_a_10000_line_paste_at_the_final_wait_leaves_nothing_for_the_shell(self):
        self.final_wait_paste(10000, marked=True)

    def test_piped_stdout_keeps_the_prompts_on_the_screen(self):
        for pipe in ("| cat", "| tee /dev/null"):
            with self.subTest(pipe):
                term = self.start(redirect=pipe)
                term.wait_for_last_line("궁수:")
                self.enter(term, "가나 0", "궁수: 도적:")
                self.assertIn("궁수: 가나 0", term.screen())
                lines = self.enter(term, "0 0 0 0 0", PAUSE)
                self.assert_report_matches(lines, "가나 0\n0 0 0 0 0\n")
                self.assert_waits_then_ends_on_a_key(term)

    def test_a_roster_pasted_into_a_pipe_to_the_terminal_shows_each_prompt_once(self):
        # tee would pass the prompts on a moment after they are written: the
        # editor draws them, and tee's copy comes only once the roster is
        # complete, after the wait's message. Each of the many lines is a
        # chance for the two to cross.
        term = self.start(redirect="| tee /dev/null")
        term.wait_for_last_line("궁수:")
        names = [f"가{i}" for i in range(40)]
        self.paste(term, "\n".join(names) + "\n0\n0 0 0 0 0\n")
        screen = term.wait_for_last_line(PAUSE)
        start = screen.index(model.PROMPT) + 1
        rows = [f"궁수: {name}" for name in names + ["0"]] + ["도적: 0 0 0 0 0"]
        self.assertEqual(screen[start:start + len(rows) + 2], rows + [PAUSE, model.PROMPT])
        self.assert_waits_then_ends_on_a_key(term)

    def test_a_redrawn_line_keeps_the_prompts_a_pipe_brought(self):
        # Ctrl-L draws the row again on a cleared screen: its prompts with it.
        term = self.start(redirect="| cat")
        term.wait_for_last_line("궁수:")
        self.enter(term, "가 0", "궁수: 도적:")
        term.type_text("나다")
        term.wait_for_last_line("궁수: 도적: 나다")
        term.type("C-l")
        time.sleep(0.5)
        term.wait_for_last_line("궁수: 도적: 나다")
        lines = self.enter(term, " 0 0 0 0 0", PAUSE)
        self.assert_report_matches(lines, "가 0\n나다 0 0 0 0 0\n")
        self.assert_waits_then_ends_on_a_key(term)

    def test_a_pipe_that_keeps_the_plan_off_the_screen_still_shows_prompts_and_the_wait(self):
        # | grep shows only the lines it matches, never the prompts or the
        # wait's message: those are drawn on the terminal instead.
        if WINDOWS:
            self.skipTest("the line editor of a POSIX terminal")
        term = self.start(redirect="| grep 20일")
        term.wait_for_last_line("궁수:")
        self.assertIn(model.PROMPT, term.screen())
        self.enter(term, "가나 0", "궁수: 도적:")
        self.assertIn("궁수: 가나 0", term.screen())
        # The wait's message comes first: grep's line follows it, never inside it.
        lines = self.enter(term, "0 0 0 0 0", "11월20일 (14일차)")
        self.assertEqual(lines[-2], PAUSE)
        time.sleep(1.0)  # the point: nothing may end the wait by itself
        self.assertFalse(term.status.exists(), "the final wait did not wait")
        term.type("a")
        self.assertEqual(term.wait_for_exit(), 0)
        self.assertEqual(term.before.read_text(), term.after.read_text())

    def test_every_way_out_restores_the_terminal_under_sh(self):
        ways = [("SIGUSR1", 128 + signal.SIGUSR1), ("SIGALRM", 128 + signal.SIGALRM),
                ("SIGUSR2", 128 + signal.SIGUSR2), ("SIGXCPU", None),
                ("SIGPROF", 128 + signal.SIGPROF), ("SIGPIPE", 128 + signal.SIGPIPE),
                ("a reader gone", None)]
        for how, status in ways:
            with self.subTest(how):
                gone = how == "a reader gone"
                redirect = "| head -c 1 > /dev/null" if gone else ""
                term = self.start(sh=True, redirect=redirect)
                term.wait_for("the editor", lambda lines: any("궁수:" in l for l in lines))
                time.sleep(0.3)
                if gone:
                    # head goes once it has its byte, which comes when the
                    # roster is complete: writing on ends the planner, at
                    # the latest once the wait's key is pressed.
                    term.type_text("가 0 0 0 0 0 0")
                    term.type("Enter")
                    term.wait_for("the end or the wait", lambda lines: term.status.exists()
                                  or (bool(lines) and lines[-1] == PAUSE))
                    if not term.status.exists():
                        term.type("a")
                else:
                    term.type_text("가나")
                    term.wait_for_last_line("궁수: 가나")
                    os.kill(self.planner_pid(term), getattr(signal, how))
                code = term.wait_for_exit()
                if status is not None:
                    self.assertEqual(code, status)
                self.assertEqual(term.before.read_text(), term.after.read_text())
                self.assertFalse(any("200~" in line for line in term.screen()))


# Keys that make signals in the user's mode, pasted inside a name.
PASTED_SIGNAL_KEYS = [("Ctrl-C", "\x03"), ("Ctrl-Z", "\x1a"), ("Ctrl-\\", "\x1c")]

# Pipes for stdout while the roster is typed: what the pipe is, the shell
# for it ({out} a file for stdout's bytes, where there is one), how long
# its reader may take to show what it has been given, and the lines it
# shows once the roster is complete.
TYPED = "가나 0\n다라 0 0 0 0 0\n"
PIPES = [
    ("a reader that sleeps first", "| (sleep 6; tee {out})", 6.5,
     model.full_output(TYPED).split("\n")[:-1]),
    ("tee", "| tee {out}", 0.5, model.full_output(TYPED).split("\n")[:-1]),
    ("head -3", "| head -3", 0.5, model.full_output(TYPED).split("\n")[:3]),
]


class signals_pastes_and_pipes(editing_case):
    """Keys that stand for signals, pastes told by their marks, and stdout
    elsewhere than the terminal, decided from what it is."""

    def start_in_shell(self):
        term = self.start(shell=True)
        term.wait_for_last_line("READY>")
        term.type_text(command_line())
        term.type("Enter")
        term.wait_for_last_line("궁수:")
        return term

    def test_a_signal_key_in_a_paste_is_text_and_nothing_reaches_the_shell(self):
        for what, byte in PASTED_SIGNAL_KEYS:
            with self.subTest(what):
                term = self.start_in_shell()
                made = Path(term.dir.name) / "PWNED"
                self.paste(term, f"활쟁이 신{byte}궁 0\ntouch {shlex.quote(str(made))}\n")
                lines = self.enter(term, "0 0 0 0 0", PAUSE)
                # The pasted control is dropped, as every pasted control is.
                self.assert_report_matches(
                    lines, f"활쟁이 신궁 0\ntouch {shlex.quote(str(made))}\n0 0 0 0 0\n")
                term.type("a")
                term.wait_for_last_line("READY>")
                time.sleep(0.5)
                self.assertFalse(made.exists(), "the paste ran in the shell")

    def test_a_paste_that_comes_in_parts_is_read_to_its_end_mark(self):
        # Three parts 300 ms apart, as over a slow link: the quiet between
        # them is no end, the end mark is.
        for where in ("at the final wait", "past the last 0"):
            with self.subTest(where):
                term = self.start_in_shell()
                made = Path(term.dir.name) / "PWNED"
                touch = f"touch {shlex.quote(str(made))}\r"
                if where == "at the final wait":
                    self.enter(term, "0 0 0 0 0 0", PAUSE)
                    self.send_in_parts(term, ["\x1b[200~a\r", touch, touch + "\x1b[201~"])
                    assert_still_waiting(self, term)
                    term.type("a")
                else:
                    self.send_in_parts(
                        term, ["\x1b[200~0 0 0 0 0 0\r", touch, touch + "\x1b[201~"])
                    lines = term.wait_for_last_line(PAUSE)
                    self.assertTrue(any("쓰지 않았습니다" in line for line in lines), lines)
                    time.sleep(1.0)  # the paste was no key: the wait goes on
                    self.assertEqual(term.tmux("display", "-p", "-t", "0",
                                               "#{pane_current_command}").strip(),
                                     "mission_planner")
                    term.type("a")
                term.wait_for_last_line("READY>")
                time.sleep(1.0)
                self.assertFalse(made.exists(), "the paste's tail ran in the shell")

    def test_a_pipe_shows_its_copy_after_the_typing_never_inside_it(self):
        typed = TYPED.split("\n")
        for what, pipe, settle, copy in PIPES:
            with self.subTest(what):
                out = Path(tempfile.mkdtemp()) / "stdout"
                self.addCleanup(lambda d=out.parent: subprocess.run(["rm", "-rf", str(d)]))
                term = self.start(redirect=pipe.format(out=shlex.quote(str(out))))
                term.wait_for_last_line("궁수:")
                self.enter(term, typed[0], "궁수: 도적:")
                time.sleep(settle)  # a reader that shows its pipe has had its time
                rows = [model.PROMPT, "궁수: " + typed[0], "궁수: 도적:"]
                self.assertEqual(term.screen(), rows, "the prompts once, the typing whole")
                term.type_text(typed[1])
                term.type("Enter")
                # The wait's message below the typing, then the reader's copy.
                rows[-1] += " " + typed[1]
                rows += [PAUSE] + [expand_tabs(line).rstrip() for line in copy]
                lines = term.wait_for(f"{what}'s copy", lambda lines: len(lines) >= len(rows))
                self.assertEqual(lines[:len(rows)], rows)
                if not term.status.exists() and any(line == PAUSE for line in lines):
                    term.type("a")  # the wait, unless the reader went (head)
                term.wait_for_exit()
                self.assertEqual(term.before.read_text(), term.after.read_text())
                if "{out}" in pipe:
                    term.wait_for("the copy", lambda lines: out.exists()
                                  and out.read_bytes() == model.full_output(TYPED).encode())

    def test_a_key_pressed_once_the_wait_shows_ahead_of_a_slow_pipe_ends_the_run(self):
        # The plan outgrows the pipe's buffer while its reader sleeps, so the
        # wait's message shows long before the wait begins: the key pressed
        # then is the one the wait takes, never one dropped as it begins.
        term = self.start(redirect="| (sleep 4; cat > /dev/null)")
        term.wait_for_last_line("궁수:")
        term.type_text("가" * 2000 + " 0 0 0 0 0 0")
        term.type("Enter")
        term.wait_for("the wait's message", lambda lines: PAUSE in lines)
        term.type("a")
        term.wait_for_exit()

    def test_stopped_and_continued_from_outside_the_line_goes_on_below_its_row(self):
        # No shell between the stop and the continue: nothing else wrote.
        for keys, after in (([], "가나다X"), (["Left", "Left"], "가X나다")):
            with self.subTest(keys=keys):
                term = self.start()
                term.wait_for_last_line("궁수:")
                term.type_text("가나다")
                if keys:
                    term.type(*keys)
                time.sleep(0.3)
                pid = self.planner_pid(term)
                os.kill(pid, signal.SIGSTOP)
                time.sleep(0.3)
                os.kill(pid, signal.SIGCONT)
                time.sleep(0.5)  # drawn again at once
                self.assertEqual(term.screen()[-2:], ["궁수: 가나다"] * 2,
                                 "drawn again on a row of its own, the old one left as it was")
                term.type_text("X")  # the cursor is where it was
                term.wait_for_last_line("궁수: " + after)
                term.type("Enter")
                lines = self.enter(term, "0 0 0 0 0 0", PAUSE)
                self.assert_report_matches(lines, after + "\n0 0 0 0 0 0\n")
                self.assert_waits_then_ends_on_a_key(term)


UNENDED_PASTE = "붙여넣기의 끝 표시가"  # the note when a paste's end mark never comes


class marks_strings_jobs_and_descriptors(editing_case):
    """Pastes that carry their own end mark or lose theirs, what the
    terminal sends of itself, job control and closed or gone outputs."""

    def start_in_shell(self, shell=True, slow_link=False):
        term = self.start(shell=shell, slow_link=slow_link)
        term.wait_for_last_line("READY>")
        term.type_text(command_line())
        term.type("Enter")
        term.wait_for_last_line("궁수:")
        return term

    def send_bytes(self, term, data):
        term.tmux("send-keys", "-t", "0", "-H", *[f"{b:02x}" for b in data.encode()])

    def test_a_paste_that_carries_its_own_end_mark_never_reaches_the_shell(self):
        # tmux passes an end mark inside pasted text as it is: the paste
        # seems to end there, and its rest comes later.
        runs = [(shell, where, gap, False) for shell in (True, "dash", "zsh")
                for where in ("at the final wait", "past the last 0") for gap in (0.3, 1.0)]
        runs += [(True, where, 1.0, True) for where in ("at the final wait", "past the last 0")]
        for shell, where, gap, slow in runs:
            with self.subTest(shell=shell, where=where, gap=gap, slow_link=slow):
                term = self.start_in_shell(shell, slow)
                made = Path(term.dir.name) / "PWNED"
                first = "x\x1b[201~" if where == "at the final wait" else "0 0 0 0 0 0\n\x1b[201~"
                if where == "at the final wait":
                    self.enter(term, "0 0 0 0 0 0", PAUSE)
                path = Path(term.dir.name) / "paste.txt"
                path.write_text(first)
                term.tmux("load-buffer", str(path))
                term.tmux("paste-buffer", "-p", "-t", "0")
                if where == "past the last 0":
                    term.wait_for_last_line(PAUSE)
                time.sleep(gap)
                self.send_bytes(term, f"touch {shlex.quote(str(made))}\r\x1b[201~")
                assert_still_waiting(self, term, 4.0 if slow else 1.0, behind_a_link=slow)
                term.type("a")
                term.wait_for_last_line("READY>")
                time.sleep(1.0)
                self.assertFalse(made.exists(), "the paste's rest ran in the shell")

    def test_a_lone_esc_is_the_key_but_not_the_start_of_a_paste(self):
        # The rest of a sequence comes within a moment of its Esc: then it
        # is the sequence, and a paste, a reply the terminal sends of itself
        # or a mouse report is no key; alone, Esc is the key.
        for rest in (None, b"[200~abc\x1b[201~", b"]11;rgb:ffff/ffff/ffff\x07", b"[<0;3;4M"):
            with self.subTest(rest=rest):
                run = pty_run(answer_after=None)
                self.addCleanup(run.close)
                run.pump("the first prompt", lambda: "궁수: ".encode() in run.shown)
                run.type("0 0 0 0 0 0\r", PAUSE)
                os.write(run.master, b"\x1b")
                if rest is not None:
                    time.sleep(0.02)
                    os.write(run.master, rest)
                    deadline = time.monotonic() + 1.0
                    run.pump("a second", lambda: time.monotonic() > deadline
                             or run.status is not None)
                    self.assertIsNone(run.status, "a paste after an Esc ended the wait")
                    os.write(run.master, b"a")
                run.pump("the end", lambda: run.status is not None)
                self.assertEqual(run.status, 0)

    def test_what_follows_the_key_is_read_away_only_for_a_moment(self):
        # Right behind the key it is read away; a moment later it is the shell's.
        for gap, reaches_the_shell in ((0, False), (0.6, True)):
            with self.subTest(gap=gap):
                term = self.start_in_shell()
                made = Path(term.dir.name) / "MADE"
                self.enter(term, "0 0 0 0 0 0", PAUSE)
                self.send_in_parts(term, ["a", f"touch {shlex.quote(str(made))}\r"], gap=gap)
                term.wait_for_last_line("READY>")
                time.sleep(1.0)
                self.assertEqual(made.exists(), reaches_the_shell)

    def test_a_paste_whose_end_never_comes_gives_the_signal_keys_back(self):
        for where in ("at the prompt", "at the final wait"):
            with self.subTest(where):
                term = self.start()
                term.wait_for_last_line("궁수:")
                if where == "at the final wait":
                    self.enter(term, "0 0 0 0 0 0", PAUSE)
                self.send_bytes(term, "\x1b[200~abc")
                term.wait_for("the note", lambda lines: any(UNENDED_PASTE in l for l in lines))
                if where == "at the prompt":
                    term.wait_for_last_line("궁수: abc")  # drawn again below the note
                else:
                    term.wait_for_last_line(PAUSE)
                term.type("C-c")
                self.assertEqual(term.wait_for_exit(), 128 + 2)
                self.assertEqual(term.before.read_text(), term.after.read_text())

    def test_a_roster_typed_after_a_start_mark_is_planned(self):
        term = self.start()
        term.wait_for_last_line("궁수:")
        self.send_bytes(term, "\x1b[200~")
        term.type_text("가 0 0 0 0 0 0")
        term.type("Enter")
        lines = term.wait_for_last_line(PAUSE)
        self.assertTrue(any(UNENDED_PASTE in line for line in lines))
        self.assert_report_matches(lines, "가 0 0 0 0 0 0\n")
        self.assert_waits_then_ends_on_a_key(term)

    def test_a_paste_whose_parts_come_a_second_apart_stays_a_paste(self):
        # Within the quiet that ends a paste: its Ctrl-C is still text.
        term = self.start()
        term.wait_for_last_line("궁수:")
        self.send_in_parts(term, ["\x1b[200~가\x03나 0\r", "0 0 0 0 0\r", "\x1b[201~"], gap=1.0)
        lines = term.wait_for_last_line(PAUSE)
        self.assertFalse(any(UNENDED_PASTE in line for line in lines))
        self.assert_report_matches(lines, "가나 0\n0 0 0 0 0\n")
        self.assert_waits_then_ends_on_a_key(term)

    def test_control_strings_and_mouse_reports_are_no_names(self):
        term = self.start()
        term.wait_for_last_line("궁수:")
        self.send_bytes(term, "활\x1b]11;rgb:ffff/ffff/ffff\x07A\x1bP1$r0m\x1b\\B\x1b_foo\x1b\\C"
                              "\x1b[M !!D\u009b1;2mE\x1b]0;title")
        time.sleep(0.3)
        self.send_bytes(term, "\x07쟁")
        term.wait_for_last_line("궁수: 활ABCDE쟁")
        lines = self.enter(term, " 0 0 0 0 0 0", PAUSE)
        self.assert_report_matches(lines, "활ABCDE쟁 0 0 0 0 0 0\n")
        self.assert_waits_then_ends_on_a_key(term)

    def test_a_hand_typed_esc_bracket_swallows_no_signal_key_and_ends_in_quiet(self):
        # Esc ] starts a control string that nothing typed ends: a signal
        # key ends it and acts, and so does the quiet that ends a paste.
        for then in ("C-c", "quiet"):
            with self.subTest(then):
                term = self.start()
                term.wait_for_last_line("궁수:")
                self.send_bytes(term, "가\x1b]ab")
                if then == "C-c":
                    term.type("C-c")
                    self.assertEqual(term.wait_for_exit(), 128 + 2)
                    continue
                time.sleep(2.5)
                term.type_text("나")
                term.wait_for_last_line("궁수: 가나")
                lines = self.enter(term, " 0 0 0 0 0 0", PAUSE)
                self.assert_report_matches(lines, "가나 0 0 0 0 0 0\n")
                self.assert_waits_then_ends_on_a_key(term)

    def test_mouse_reporting_left_on_is_turned_off(self):
        term = self.start(setup="printf '\\033[?1000h\\033[?1002h\\033[?1006h'")
        term.wait_for_last_line("궁수:")
        flags = "#{mouse_standard_flag}#{mouse_button_flag}#{mouse_sgr_flag}#{mouse_any_flag}"
        self.assertEqual(term.tmux("display", "-p", "-t", "0", flags).strip(), "0000")

    def test_bg_leaves_the_terminal_to_the_shell(self):
        for shell in (True, "dash", "zsh"):
            with self.subTest(shell=shell):
                self.check_bg_leaves_the_terminal_to(shell)

    def check_bg_leaves_the_terminal_to(self, shell):
        term = self.start_in_shell(shell)
        term.type_text("가")
        term.wait_for_last_line("궁수: 가")
        term.type("C-z")
        term.wait_for_last_line("READY>")
        term.type_text("bg")
        term.type("Enter")
        term.wait_for_last_line("READY>")
        time.sleep(0.5)
        term.type_text("echo one")
        term.type("Enter")
        term.wait_for_last_line("READY>")
        lines = term.screen()
        self.assertEqual(sum("echo one" in line for line in lines), 1, lines)
        self.assertFalse(any("200~" in line for line in lines), lines)
        term.type_text("fg")
        term.type("Enter")
        term.wait_for_last_line("궁수: 가")
        lines = self.enter(term, " 0 0 0 0 0 0", PAUSE)
        self.assert_report_matches(lines, "가 0 0 0 0 0 0\n")
        term.type("a")
        term.wait_for_last_line("READY>")

    def test_closed_standard_descriptors(self):
        for redirect, status in ((">&-", 1), ("<&-", 1), ("2>&-", 0)):
            with self.subTest(redirect):
                term = self.start(redirect=redirect)
                if redirect == "2>&-":
                    term.wait_for_last_line("궁수:")
                    self.enter(term, "가 0 0 0 0 0 0", PAUSE)
                    term.type("a")
                self.assertEqual(term.wait_for_exit(), status)
                screen = term.screen()
                text = "\n".join(screen)
                if redirect == ">&-":
                    self.assertEqual(text.count("결과를 출력하지 못했습니다"), 1, text)
                    self.assertNotIn("궁수:", text)
                if redirect == "<&-":
                    self.assertIn("오류:", text)
                if redirect != "<&-":  # prompts on stdout where nobody types
                    self.assertEqual(text.count(model.PROMPT), 0 if status else 1, text)
                self.assertEqual(term.before.read_text(), term.after.read_text())

    def test_a_pipe_whose_reader_goes_ends_the_run_at_once(self):
        # | head -3 goes after three lines, and a plan far larger than the
        # pipe holds fails to be written: the run ends with the broken
        # pipe's status, the terminal given back, with no key pressed and
        # no message about the disk, whether SIGPIPE is ignored or not.
        for trap in ("", "trap '' PIPE"):
            with self.subTest(trap=trap):
                term = self.start(redirect="| head -3", setup="set -o pipefail" +
                                  (f"; {trap}" if trap else ""))
                term.wait_for_last_line("궁수:")
                term.type_text("가" * 2000 + " 0 0 0 0 0 0")
                term.type("Enter")
                self.assertEqual(term.wait_for_exit(), 128 + signal.SIGPIPE)
                text = "\n".join(term.screen())
                self.assertNotIn("오류", text)
                self.assertEqual(term.before.read_text(), term.after.read_text())

    def test_ctrl_c_mid_line_keeps_the_prompts_held_for_a_pipe(self):
        out = Path(tempfile.mkdtemp()) / "held"
        self.addCleanup(lambda d=out.parent: subprocess.run(["rm", "-rf", str(d)]))
        term = self.start(redirect=f"| (trap '' INT; cat > {shlex.quote(str(out))})")
        term.wait_for_last_line("궁수:")
        self.enter(term, "가나 0", "궁수: 도적:")
        term.type_text("다라")
        term.wait_for_last_line("궁수: 도적: 다라")
        term.type("C-c")
        term.wait_for_exit()
        self.assertEqual(out.read_text(), model.PROMPT + "\n궁수: 궁수: 도적: ")


class pty_run:
    """The planner on a pseudo-terminal of this test's own, with stdout a
    pipe the test reads and never shows, as | grep would: a terminal that
    answers a cursor-position query late (as over ssh), or never."""

    def __init__(self, answer_after):
        self.answer_after = answer_after  # seconds, or None: never
        self.shown = b""  # all written to the terminal
        self.out = b""    # all written to stdout
        self.queries = 0
        self.answers = []  # when each answer is due
        read_end, write_end = os.pipe()
        self.pid, self.master = pty.fork()
        if self.pid == 0:  # the child: stdout to the pipe, a window of 80 columns
            os.close(read_end)
            os.dup2(write_end, 1)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
            env = dict(os.environ, LANG=KOREAN, LC_ALL=KOREAN, TERM="xterm")
            os.execvpe(COMMAND[0], COMMAND, env)
        os.close(write_end)
        self.stdout = read_end
        self.status = None

    def pump(self, what, predicate):
        deadline = time.monotonic() + BOUND
        while not predicate():
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; the terminal got:\n" +
                                     self.shown.decode(errors="replace"))
            now = time.monotonic()
            while self.answers and self.answers[0] <= now:
                self.answers.pop(0)
                os.write(self.master, b"\x1b[2;7R")
            ready, _, _ = select.select([self.master, self.stdout], [], [], 0.05)
            for fd in ready:
                try:
                    data = os.read(fd, 65536)
                except OSError:  # the terminal's other end has gone
                    data = b""
                if fd == self.master:
                    self.shown += data
                    asked = self.shown.count(b"\x1b[6n")
                    if self.answer_after is not None:
                        self.answers += [now + self.answer_after] * (asked - self.queries)
                    self.queries = asked
                else:
                    self.out += data
            if self.status is None:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
                if pid:
                    self.status = os.waitstatus_to_exitcode(status)

    def type(self, text, then):
        os.write(self.master, text.encode())
        self.pump(repr(then), lambda: then.encode() in self.shown)

    def close(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.master)
        os.close(self.stdout)


class slow_terminals(unittest.TestCase):
    def setUp(self):
        if WINDOWS:
            self.skipTest("the line editor of a POSIX terminal")

    def test_prompts_show_on_a_terminal_that_answers_late_or_never(self):
        typed = "가나 0\r다라 0 0 0 0 0\r"
        for answer_after in (0.4, None):
            with self.subTest(answer_after=answer_after):
                run = pty_run(answer_after)
                self.addCleanup(run.close)
                run.pump("the first prompt", lambda: "궁수: ".encode() in run.shown)
                self.assertEqual(run.shown.decode().count(model.PROMPT), 1)
                run.type(typed[:5], "도적: ")  # the editor draws the prompts itself
                run.type(typed[5:], PAUSE)
                os.write(run.master, b"a")
                run.pump("the end", lambda: run.status is not None)
                self.assertEqual(run.status, 0)
                self.assertEqual(run.queries, 0, "the terminal was asked where its cursor is")
                run.pump("stdout's end", lambda: run.out.endswith(PAUSE.encode() + b" \n"))
                self.assertEqual(run.out, model.full_output(typed.replace("\r", "\n")).encode())


LONG_NAMES = ("가나다라마바사아자차카타파하 궁수의아주긴이름하나 0 도적긴이름도적긴이름도적 0 해적 0 "
              "전사의이름은길어서잘린다 짧은이 0 긴법사이름긴법사이름긴법사 0 0")


class views_at_the_terminal(unittest.TestCase):
    def start(self, width=80, redirect="", args="", **more):
        term = terminal(width, redirect=f"{args} {redirect}", **more)
        self.addCleanup(term.close)
        return term

    def test_day_keeps_its_colon_column_whatever_the_names(self):
        # At a terminal nothing of a name may reorder, move or hide what is
        # around it: what it would obey or draw on nothing is shown by code point.
        if WINDOWS:
            self.skipTest("Wine lays out tabs its own way")
        shown = {"a right-to-left override": ":<U+202E>abc", "a control": ":a^[b"}
        for what, name in LOOK_CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                roster = Path(d) / "roster.txt"
                roster.write_text(f"{name} B 0 0 0 0 0 0\n")
                term = self.start(args="--day 7", redirect=f"< {shlex.quote(str(roster))}")
                self.assertEqual(term.wait_for_exit(), 0)
                lines = term.screen()
                top = next(i for i, line in enumerate(lines) if line.endswith("11월7일 (1일차)"))
                rows = lines[top + 1:top + 10]
                for row in rows:
                    self.assertEqual(display_width(row[:row.index(":")]), 16, rows)
                if what in shown:
                    self.assertTrue(any(row.endswith(shown[what]) for row in rows), rows)

    def test_table_takes_the_terminals_width(self):
        if WINDOWS:
            self.skipTest("Wine draws wide characters its own way")
        for width in (80, 200):
            with self.subTest(width=width):
                term = self.start(width, args="--table")
                term.wait_for_last_line("궁수:")
                term.type_text(LONG_NAMES)
                term.type("Enter")
                lines = term.wait_for_last_line(PAUSE)
                top = next(i for i, line in enumerate(lines) if line.strip().startswith("7·12·17일"))
                total = next(i for i, line in enumerate(lines) if line.startswith("총점 : "))
                self.assertEqual(total - top, 11)
                table = lines[top:total + 1]
                # Wrapped lines come back joined: none may be wider than the pane.
                self.assertLessEqual(max(display_width(line) for line in table), width)
                self.assertEqual(lines[top + 1].split()[0], "레범몬300")
                listed = [line for line in lines[total + 1:-1] if " = " in line]
                if width == 80:
                    self.assertEqual(lines[total + 1], "줄여 쓴 이름:")
                    self.assertGreaterEqual(len(listed), 4)
                else:  # the room is used: a line past 80 columns, and nothing cut
                    self.assertGreater(max(display_width(line) for line in table), 80)
                    self.assertEqual(listed, [])
                    self.assertIn("가나다라마바사아자차카타파하", " ".join(table))
                term.type("a")
                self.assertEqual(term.wait_for_exit(), 0)

    def test_table_fits_down_to_16_columns_and_below_says_how_wide_it_must_be(self):
        if WINDOWS:
            self.skipTest("Wine draws wide characters its own way")
        with tempfile.TemporaryDirectory() as d:
            roster = Path(d) / "roster.txt"
            roster.write_text(LONG_NAMES + "\n")
            for width in (16, 20, 22):
                with self.subTest(width=width):
                    term = self.start(width, args=f"--table {shlex.quote(str(roster))}")
                    lines = term.wait_for_last_line(PAUSE)
                    top = next(i for i, line in enumerate(lines) if line.strip() == "7·12·17일")
                    total = next(i for i, line in enumerate(lines) if line.startswith("총점 : "))
                    table = lines[top:total + 1]
                    # Wrapped lines come back joined: none may be wider than the pane.
                    self.assertLessEqual(max(display_width(line) for line in table), width)
                    self.assertEqual(sum(line.startswith("레범몬300") for line in table), 5)
                    term.type("a")
                    self.assertEqual(term.wait_for_exit(), 0)
            # Narrower, one line on stderr says how wide, before any name is asked.
            err = Path(d) / "err.txt"
            term = self.start(15, args="--table", redirect=f"2> {shlex.quote(str(err))}")
            self.assertEqual(term.wait_for_exit(), 1)
            message = err.read_text().splitlines()
            self.assertEqual(len(message), 1, message)
            self.assertIn("15칸", message[0])
            self.assertIn("16칸 이상", message[0])
            self.assertFalse(any("궁수:" in line for line in term.screen()))

    def test_csv_typed_asks_on_the_terminal_and_writes_only_the_file(self):
        with tempfile.TemporaryDirectory() as d:
            out = Path(d) / "plan.csv"
            term = self.start(args="--csv", redirect=f"> {shlex.quote(str(out))}",
                              post="echo AFTER")
            lines = term.wait_for_last_line("궁수:")
            self.assertIn(model.PROMPT, lines)
            term.type_text("활쟁이 =1+1 0")
            term.type("Enter")
            # The line editor drew the typing after the prompts stderr wrote.
            term.wait_for_last_line("궁수: 궁수: 도적:")
            self.assertIn("궁수: 활쟁이 =1+1 0", term.screen())
            term.type_text("0 0 0 0 제논일 0")
            term.type("Enter")
            self.assertEqual(term.wait_for_exit(), 0)  # no final wait
            screen = term.wait_for("what runs next", lambda lines: "AFTER" in lines)
            self.assertFalse(any(PAUSE in line for line in screen))
            # The prompts written after the last Enter end their row.
            self.assertEqual(screen[screen.index("AFTER") - 1], "해적: 전사: 법사: 제논: 제논:")
            self.assertEqual(out.read_bytes(),
                             model.csv_bytes("활쟁이 =1+1 0\n0 0 0 0 제논일 0\n"))


    def test_csv_at_the_terminal_is_shown_as_text(self):
        if WINDOWS:
            self.skipTest("Wine's console is not a Windows console's layout")
        with tempfile.TemporaryDirectory() as d:
            roster = Path(d) / "이름.txt"
            roster.write_text("활쟁이 0 0 0 0 0 0\n")
            term = self.start(args=f"--csv {shlex.quote(str(roster))}")
            self.assertEqual(term.wait_for_exit(), 0)  # no final wait
            expected = model.csv_bytes("활쟁이 0 0 0 0 0 0\n")[3:].decode().split("\r\n")[:-1]
            # No prompts (nobody types), no byte-order mark, no CR: the rows as lines.
            self.assertEqual(term.screen()[:len(expected)], expected)


def keys_as_text(keys, names):
    """What the plan was made from: the names entered on one line, then the zeros."""
    del keys
    return names + "\n0 0 0 0 0 0\n"


if __name__ == "__main__":
    COMMAND = sys.argv[2:] + [str(Path(sys.argv[1]).resolve())]
    WINDOWS = len(sys.argv) > 2
    del sys.argv[1:]
    unittest.main(verbosity=2)
