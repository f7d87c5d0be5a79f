"""Runs the built mission_planner in a real xterm under Xvfb, typed at by xdotool.

tmux and a pseudo-terminal stand in for a terminal elsewhere; these cases
need what only a real emulator does: answer a colour query on its own, and
send mouse reports when a click finds mouse tracking on.

Usage: xterm_test.py BINARY. The plan goes to a file; the prompts are drawn
in the window, which the test does not read: it waits on the terminal's
settings (the program has taken it when canonical input is off) and on files.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

BINARY = None
KOREAN = "ko_KR.UTF-8"
BOUND = float(os.environ.get("TERMINAL_TEST_BOUND", "15"))  # seconds any one condition may take
POLL = 0.05  # seconds between looks at a condition
# xterm reads what the program writes (the request that turns mouse reports
# off) on its own time, and nothing outside the window shows when it has.
XTERM_CATCH_UP = 0.5
# A key sent before the final wait has set the terminal is flushed by it, so
# the key is sent again after this long until the program ends.
KEY_RETRY = 1.0
TOOLS = ("xterm", "Xvfb", "xdotool")
ROSTER = "abc 0 0 0 0 0 0"
# Run in the window once the program has ended: asks xterm whether mouse
# mode 1000 is on (DECRQM) and writes the answer to the file it is given.
MODE_QUERY = r"""
import os, select, sys, termios, time, tty
fd = os.open("/dev/tty", os.O_RDWR)
saved = termios.tcgetattr(fd)
tty.setraw(fd)
answer, end = b"", time.monotonic() + float(sys.argv[2])
try:
    os.write(fd, b"\033[?1000$p")
    while b"$y" not in answer and time.monotonic() < end:
        if select.select([fd], [], [], 0.1)[0]:
            answer += os.read(fd, 64)
finally:
    termios.tcsetattr(fd, termios.TCSANOW, saved)
with open(sys.argv[1] + ".part", "wb") as f:
    f.write(answer)
os.rename(sys.argv[1] + ".part", sys.argv[1])
"""


def wait_for(condition, what):
    end = time.monotonic() + BOUND
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(POLL)
    raise AssertionError(f"not within {BOUND} s: {what}")


class xvfb:
    """One X server on a display it picks itself (-displayfd)."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.stop()
            raise AssertionError("Xvfb gave no display")
        self.display = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=BOUND)


class xterm_case(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = [t for t in TOOLS if shutil.which(t) is None]
        if missing:
            raise unittest.SkipTest("not installed: " + ", ".join(missing))
        cls.server = xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="xterm_test."))
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.env = dict(os.environ, DISPLAY=self.server.display, LANG=KOREAN, LC_ALL=KOREAN)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True, timeout=BOUND).stdout

    def run_in_xterm(self, setup, before_typing=lambda window: None, after=""):
        """Runs setup then the program in a new xterm, types the roster, and
        gives back the plan the program wrote and its exit status; after runs
        in the window once the program has ended."""
        run = Path(tempfile.mkdtemp(dir=self.dir))
        plan, status, tty = run / "plan", run / "status", run / "tty"
        script = (f"{setup}; tty > {tty}.part && mv {tty}.part {tty}; "
                  f"'{BINARY}' > {plan}; echo $? > {status}.part && mv {status}.part {status}; "
                  f"{after}")
        name = f"planner{id(self)}"
        term = subprocess.Popen(["xterm", "-u8", "-class", name, "-geometry", "80x24+0+0",
                                 "-e", "sh", "-c", script], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.close, term)
        window = self.xdotool("search", "--sync", "--class", name).split()[0]
        # No window manager: the keyboard goes to the window under the pointer.
        self.xdotool("mousemove", "--window", window, "200", "150")
        device = wait_for(lambda: tty.exists() and tty.read_text().strip(), "the terminal's name")
        wait_for(lambda: self.canonical_off(device), "the program taking the terminal")
        time.sleep(XTERM_CATCH_UP)
        before_typing(window)
        self.xdotool("type", "--delay", "20", ROSTER)
        self.xdotool("key", "Return")
        wait_for(lambda: plan.exists() and plan.stat().st_size > 0, "the plan")
        end = time.monotonic() + BOUND
        while not status.exists() and time.monotonic() < end:
            self.xdotool("key", "space")
            wait_until = time.monotonic() + KEY_RETRY
            while not status.exists() and time.monotonic() < wait_until:
                time.sleep(POLL)
        self.assertTrue(status.exists(), "the program did not end on a key")
        return plan.read_text(encoding="utf-8"), int(status.read_text())

    def canonical_off(self, device):
        settings = subprocess.run(["stty", "-F", device, "-a"], capture_output=True, text=True,
                                  timeout=BOUND).stdout
        return "-icanon" in settings.split()

    @staticmethod
    def close(term):
        if term.poll() is None:
            term.terminate()
        term.wait(timeout=BOUND)

    def expected_plan(self):
        """What the program writes for the same roster read from a pipe."""
        return subprocess.run([BINARY], input=ROSTER + "\n", capture_output=True, text=True,
                              env=self.env, timeout=BOUND, check=True).stdout

    def assert_plan_of_the_roster(self, plan, status):
        self.assertEqual(status, 0)
        names = {line.rsplit(":", 1)[1] for line in plan.splitlines()
                 if "\t" in line and ":" in line and "점수" not in line}
        self.assertEqual(names, {"abc", "궁수", "도적", "해적", "전사", "법사"})
        self.assertEqual(plan, self.expected_plan())

class strings_and_mouse_in_xterm(xterm_case):
    def test_colour_reply_after_the_start_is_no_name(self):
        # xterm answers ESC ] 11 ; rgb:... while the program starts, ended
        # as the query was: by BEL or by ST (ESC \).
        for end in ("\\007", "\\033\\\\"):
            with self.subTest(end=end):
                plan, status = self.run_in_xterm(f"printf '\\033]11;?{end}'")
                self.assertNotIn("rgb", plan)
                self.assert_plan_of_the_roster(plan, status)

    def test_click_with_mouse_tracking_left_on_is_no_input(self):
        def click(window):
            self.xdotool("mousemove", "--window", window, "300", "200", "click", "1")
            self.xdotool("mousemove", "--window", window, "200", "150")

        modes = self.dir / "modes"
        (self.dir / "mode_query.py").write_text(MODE_QUERY)
        plan, status = self.run_in_xterm(
            "printf '\\033[?1000h'", before_typing=click,
            after=f"'{sys.executable}' {self.dir / 'mode_query.py'} {modes} {BOUND}")
        self.assert_plan_of_the_roster(plan, status)
        # Left off: mode 1000 reset (2), not set (1).
        answer = wait_for(lambda: modes.exists() and modes.read_bytes(),
                          "xterm's answer on mode 1000")
        # A key typed while the program ended may come before the answer.
        self.assertTrue(answer.endswith(b"\033[?1000;2$y"), answer)


if __name__ == "__main__":
    BINARY = str(Path(sys.argv.pop(1)).resolve())
    unittest.main()
