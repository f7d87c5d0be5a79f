"""Runs the built mission_planner with piped input and checks all it writes.

Usage: end_to_end_test.py BINARY [EMULATOR...]. With an emulator (Wine, for
the Windows .exe) the same checks run on the .exe, whose line ends are
CR-LF; the checks of POSIX-only behaviour (named locales, SIGPIPE) are
replaced by their Windows counterparts.
"""
import atexit
import os
import random
import re
import shutil
import signal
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
from look_cases import LOOK_CASES  # noqa: E402

COMMAND = []  # the binary, behind its emulator if it has one
WINDOWS = False
ENV = dict(os.environ, WINEDEBUG="-all")
# Redirected, the Windows build writes the Korean code page, as Windows tools read.
OUT = "utf-8"


def text_lines(data):
    """Windows writes CR-LF: check that every line end is one, then drop the CRs."""
    if WINDOWS:
        assert data.count(b"\n") == data.count(b"\r\n"), "a line end is not CR-LF"
        return data.replace(b"\r\n", b"\n")
    return data


def run(stdin_bytes, env_extra=None, stdout=subprocess.PIPE, args=()):
    env = dict(ENV)
    env.update(env_extra or {})
    result = subprocess.run(COMMAND + list(args), input=stdin_bytes, stdout=stdout,
                            stderr=subprocess.PIPE, env=env, timeout=120)
    if result.stdout is not None:
        result.stdout = text_lines(result.stdout)
    result.stderr = text_lines(result.stderr)
    return result


class piped_runs(unittest.TestCase):
    def test_small_roster_matches_expected_file(self):
        typed = (HERE / "data" / "small_roster.in").read_bytes()
        expected = (HERE / "data" / "small_roster.out").read_bytes()
        result = run(typed)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.stdout, expected.decode("utf-8").encode(OUT))

    def test_empty_roster_totals_are_grouped(self):
        result = run(b"0 0 0 0 0 0\n")
        self.assertEqual(result.returncode, 0)
        out = result.stdout.decode(OUT)
        self.assertIn("점수 : 540\t총점 : 1,080\n", out)
        self.assertTrue(out.endswith("점수 : 540\t총점 : 7,560\n" + model.PAUSE + "\n"))

    def test_random_rosters_match_the_model(self):
        rng = random.Random(1107)
        alphabet = "가나다라마바사아자차카타파하궁수도적해적0123456789abcXYZ"
        separators = [" ", "\n", "\t", "  ", "\r\n", "\u3000"]
        for trial in range(150):
            tokens = []
            for _ in range(6):
                for _ in range(rng.choice([0, 0, 1, 2, 3, 5, 9, 14])):
                    name = "".join(rng.choice(alphabet) for _ in range(rng.randint(1, 6)))
                    tokens.append("00" if name == "0" else name)
                tokens.append("0")
            if rng.random() < 0.2:  # input that ends before the roster is closed
                tokens = tokens[: rng.randint(0, len(tokens))]
            text = "".join(t + rng.choice(separators) for t in tokens)
            result = run(text.encode("utf-8"))
            self.assertEqual(result.returncode, 0, f"{text!r}, stderr {result.stderr!r}")
            self.assertEqual(result.stderr, b"", text)
            self.assertEqual(result.stdout.decode(OUT), model.full_output(text), text)

    def test_missing_locale_says_how_to_make_it(self):
        if WINDOWS:
            self.skipTest("the Windows build uses no named locale")
        with tempfile.TemporaryDirectory() as empty:
            result = run(b"0 0 0 0 0 0\n", {"LOCPATH": empty})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        message = result.stderr.decode(OUT)
        self.assertIn("ko_KR.UTF-8", message)
        self.assertIn("localedef -i ko_KR -c -f UTF-8 ko_KR.UTF-8", message)

    def test_undecodable_input_keeps_what_came_before(self):
        typed = "궁이 궁삼 0 도둑 ".encode("utf-8") + b"\xb0\xa1 0 0 0 0 0\n"
        result = run(typed)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode(OUT), model.full_output("궁이 궁삼 0 도둑 "))
        message = result.stderr.decode(OUT)
        self.assertIn("UTF-8", message)
        self.assertEqual(message.count("\n"), 1)

    def test_input_left_open_after_the_roster_does_not_hold_the_plan_back(self):
        # The writer keeps the pipe open: the plan, the note on what had
        # arrived and the end all come without waiting for it to close,
        # whatever the first line's length (an odd one could end in half a
        # UTF-16 unit).
        # An ASCII roster leaves the encoding undecided for what follows it.
        for typed, roster, unused in [("가 0 0 0 0 0 0 더\n", "가 0 0 0 0 0 0\n", True),
                                      ("ab 0 0 0 0 0 0\n", "ab 0 0 0 0 0 0\n", False),
                                      ("ab 0 0 0 0 0 0 더\n", "ab 0 0 0 0 0 0\n", True)]:
            with self.subTest(typed=typed):
                planner = subprocess.Popen(COMMAND, stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           env=ENV)
                try:
                    planner.stdin.write(typed.encode(OUT))
                    planner.stdin.flush()
                    started = time.monotonic()
                    status = planner.wait(timeout=30)
                    self.assertLess(time.monotonic() - started, 10)
                    out, err = planner.stdout.read(), planner.stderr.read()
                finally:
                    planner.stdin.close()
                    if planner.poll() is None:
                        planner.kill()
                    planner.stdout.close()
                    planner.stderr.close()
                self.assertEqual(status, 0)
                self.assertEqual(text_lines(out).decode(OUT), model.full_output(roster))
                self.assertEqual(UNUSED in text_lines(err).decode(OUT), unused)

    def test_a_pipe_that_delivers_a_byte_at_a_time_reads_as_a_file(self):
        # One decision for the whole roster, whatever the pace: a first line
        # that reads either way (치킨 in CP949 is ġŲ in UTF-8) and a later
        # one that tells (Jonas★ is UTF-8 only; 활쟁이 CP949 only).
        rosters = [(b"\xc4\xa1\xc5\xb2 0\n" + "Jonas\u2605 0\n0 0 0 0\n".encode(),
                    "\u0121\u0172 0\nJonas\u2605 0\n0 0 0 0\n"),
                   ("챠챠 0\n활쟁이 0\n0 0 0 0\n".encode("cp949"), "챠챠 0\n활쟁이 0\n0 0 0 0\n")]
        for typed, names in rosters:
            with self.subTest(typed=typed):
                with tempfile.TemporaryDirectory() as d:
                    path = Path(d) / "roster.txt"
                    path.write_bytes(typed)
                    from_file = run(b"", args=[str(path)])
                    with open(path, "rb") as f:
                        redirected = subprocess.run(COMMAND, stdin=f, capture_output=True,
                                                    env=ENV, timeout=120)
                planner = subprocess.Popen(COMMAND, stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           env=ENV)
                try:
                    for i in range(len(typed)):
                        planner.stdin.write(typed[i:i + 1])
                        planner.stdin.flush()
                        time.sleep(0.002)
                    planner.stdin.close()
                    out, err = planner.stdout.read(), planner.stderr.read()
                    status = planner.wait(timeout=120)
                finally:
                    if planner.poll() is None:
                        planner.kill()
                    planner.stdout.close()
                    planner.stderr.close()
                self.assertEqual(from_file.returncode, 0, from_file.stderr.decode(OUT))
                if not WINDOWS:  # where every name can be shown
                    self.assertEqual(from_file.stdout.decode(OUT), model.full_output(names))
                self.assertEqual(status, 0, text_lines(err).decode(OUT))
                self.assertEqual(text_lines(out), from_file.stdout)
                self.assertEqual(text_lines(redirected.stdout), from_file.stdout)
                # The note's advice is worded for where the bytes came from (a
                # file's name, or none for a pipe); whether it is given is not.
                self.assertEqual(READ_AS_CP949 in text_lines(err).decode(OUT),
                                 READ_AS_CP949 in from_file.stderr.decode(OUT))

    def test_output_that_cannot_be_written_is_a_failure(self):
        # The plan, the usage and the version alike: a full disk or a closed
        # stdout (>&-) ends with status 1 and the message on stderr.
        for args in ([], ["--help"], ["--version"]):
            with self.subTest(args=args, stdout="/dev/full"):
                with open("/dev/full", "wb") as full:
                    result = run(b"0 0 0 0 0 0\n", stdout=full, args=args)
                self.check_output_error(result)
            with self.subTest(args=args, stdout="closed"):
                result = subprocess.run(["sh", "-c", 'exec "$@" >&-', "sh"] + COMMAND + args,
                                        input=b"0 0 0 0 0 0\n", stderr=subprocess.PIPE,
                                        env=ENV, timeout=120)
                result.stderr = text_lines(result.stderr)
                self.check_output_error(result)
            if not WINDOWS:  # ulimit -f: the write fails (EFBIG), no SIGXFSZ ends the run
                with self.subTest(args=args, stdout="past ulimit -f"), \
                        tempfile.TemporaryFile() as limited:
                    import resource
                    fsize = (resource.RLIMIT_FSIZE, (16, 16))  # under even the version's line
                    result = subprocess.run(
                        COMMAND + args, input=MANY_NAMES.encode(), stdout=limited,
                        stderr=subprocess.PIPE, env=ENV, timeout=120,
                        preexec_fn=lambda: resource.setrlimit(*fsize))
                    self.check_output_error(result)
                    self.assertLessEqual(limited.seek(0, os.SEEK_END), 16)

    def check_output_error(self, result):
        self.assertEqual(result.returncode, 1)
        err = result.stderr.decode(OUT)
        self.assertIn("출력", err)
        self.assertEqual(err.count("\n"), 1, err)


ROSTER = "활쟁이 신궁 0\n그림자 0\n0\n전사일 전사이 전사삼 0\n마법사 대마법사 0\n제논일 0\n"
UNUSED = "쓰지 않았습니다"
NOT_SHOWN = "chcp 65001"
READ_AS_CP949 = "CP949로 읽었습니다"


def encoding_rows():
    """What was fed in, the text read before any fault, the status, and what stderr must hold."""
    same = (ROSTER, 0, [])
    rows = [
        ("UTF-8", ROSTER.encode(), *same),
        ("UTF-8 with a mark", b"\xef\xbb\xbf" + ROSTER.encode(), *same),
        ("UTF-16LE with a mark", "\ufeff".encode("utf-16-le") + ROSTER.encode("utf-16-le"), *same),
        ("UTF-16BE with a mark", "\ufeff".encode("utf-16-be") + ROSTER.encode("utf-16-be"), *same),
        ("UTF-16LE without a mark", ROSTER.encode("utf-16-le"), *same),
        ("UTF-16BE without a mark", ROSTER.encode("utf-16-be"), *same),
        ("UTF-32LE with a mark", "\ufeff".encode("utf-32-le") + ROSTER.encode("utf-32-le"), *same),
        ("UTF-32BE with a mark", "\ufeff".encode("utf-32-be") + ROSTER.encode("utf-32-be"), *same),
        ("CR-LF line ends", ROSTER.replace("\n", "\r\n").encode(),
         ROSTER.replace("\n", "\r\n"), 0, []),
        ("a bad byte inside a name on line 4",
         ROSTER.replace("전사이", "전\uFFFF사이").encode().replace("\uFFFF".encode(), b"\xff"),
         ROSTER[:ROSTER.index("전사이")], 1, ["4번째 줄"]),
        ("a no-break space inside a name", "활\u00a0쟁이 0 0 0 0 0 0\n".encode(),
         "활\u00a0쟁이 0 0 0 0 0 0\n", 0, []),
        ("an emoji in a name", "별😀 0 0 0 0 0 0\n".encode(), "별😀 0 0 0 0 0 0\n", 0, []),
        ("names after the last group's 0", (ROSTER + "남은 이름\n").encode(), ROSTER, 0, [UNUSED]),
        ("files joined with their marks",
         b"\xef\xbb\xbf" + ROSTER[:ROSTER.index("0\n") + 2].encode() + b"\xef\xbb\xbf"
         + ROSTER[ROSTER.index("0\n") + 2:].encode(), *same),
        ("a doubled mark at the start, and one before a 0",
         b"\xef\xbb\xbf\xef\xbb\xbf" + ROSTER.replace("\n0\n", "\n\ufeff0\n").encode(), *same),
        ("a mark inside a name is kept", "활\ufeff쟁 0 0 0 0 0 0\n".encode(),
         "활\ufeff쟁 0 0 0 0 0 0\n", 0, []),
        ("a UTF-8 file cut inside its last character", "활쟁이 0 0 0 0 0 가".encode()[:-1],
         "활쟁이 0 0 0 0 0 ", 1, ["1번째 줄", "잘리지"]),
        ("a UTF-16 file cut inside its last character (a pair)",
         "\ufeff활쟁이 0 0 0 0 0 😀".encode("utf-16-le")[:-1], "활쟁이 0 0 0 0 0 ", 1,
         ["1번째 줄", "잘리지"]),
        ("a UTF-8 file with CP949 lines appended",
         "활쟁이 0\n".encode() + "그림자 0 0 0 0 0\n".encode("cp949"), "활쟁이 0\n", 1,
         ["2번째 줄", "섞여"]),
        ("UTF-16LE without a mark, with syllables whose low byte is zero",
         "김준 대장 0 0 0 0 0 0\r\n".encode("utf-16-le"), "김준 대장 0 0 0 0 0 0\r\n", 0, []),
        ("decomposed (NFD) Hangul, as from a Mac",
         "\u1112\u1161\u11ab\u1100\u1173\u11af 0 0 0 0 0 0\n".encode(),
         "\u1112\u1161\u11ab\u1100\u1173\u11af 0 0 0 0 0 0\n", 0, []),
        ("CR-only line ends, a bad byte on line 4",
         ROSTER.replace("\n", "\r").replace("전사이", "전\uFFFF사이").encode()
         .replace("\uFFFF".encode(), b"\xff"),
         ROSTER.replace("\n", "\r")[:ROSTER.index("전사이")], 1, ["4번째 줄"]),
    ]
    # CP949 without a mark is read on both; on POSIX, where UTF-8 is the
    # rule, a note says so and how to save the file as UTF-8.
    cp949 = [] if WINDOWS else [READ_AS_CP949]
    rows += [
        ("CP949", ROSTER.encode("cp949"), ROSTER, 0, cp949),
        ("CP949 syllables that also read as UTF-8",
         "치킨 창천 0 천 0 짱 0 0 0 0\r\n".encode("cp949"), "치킨 창천 0 천 0 짱 0 0 0 0\r\n", 0,
         cp949),
        ("CP949 whose first line also reads as Latin letters beside ASCII ones",
         "JS창천 0\r\n그림자 0 0 0 0 0\r\n".encode("cp949"),
         "JS창천 0\r\n그림자 0 0 0 0 0\r\n", 0, cp949),
        ("UTF-8 Latin names beside ASCII letters", "José Müller 0 0 0 0 0 0\r\n".encode(),
         "José Müller 0 0 0 0 0 0\r\n", 0, []),
        ("UTF-8 Greek and Latin letters", "αβγ Óscar Ñ 0 0 0 0 0 0\n".encode(),
         "αβγ Óscar Ñ 0 0 0 0 0 0\n", 0, []),
        ("a Latin name after 64 KiB of blank lines, past the first read",
         b"\n" * 65534 + "Zoë 0 0 0 0 0 0\n".encode(), "\n" * 65534 + "Zoë 0 0 0 0 0 0\n",
         0, []),
    ]
    if WINDOWS:
        rows += [
            ("a final Ctrl-Z", ROSTER.encode() + b"\x1a", *same),
            ("Ctrl-Z right after the last 0", ROSTER.rstrip("\n").encode() + b"\x1a", *same),
        ]
    else:
        rows += [
            ("a final Ctrl-Z is text", ROSTER.encode() + b"\x1a", ROSTER, 0, [UNUSED]),
            ("Ctrl-Z right after the last 0 is part of a name",
             ROSTER.rstrip("\n").encode() + b"\x1a", ROSTER.rstrip("\n") + "\x1a", 0, []),
        ]
    return rows


def cannot_show(text):
    try:
        text.encode(OUT)
        return False
    except UnicodeEncodeError:
        return True


def run_slowly(fed):
    """Feeds `fed` through a pipe that pauses inside its first character past ASCII."""
    cut = next((i + 1 for i, b in enumerate(fed) if b >= 0x80), len(fed) // 2)
    proc = subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=ENV)
    proc.stdin.write(fed[:cut])
    proc.stdin.flush()
    time.sleep(0.5)
    out, err = proc.communicate(fed[cut:], timeout=120)
    return subprocess.CompletedProcess(COMMAND, proc.returncode, text_lines(out), text_lines(err))


def as_written(text):
    """The plan as the output holds it: composed (NFC) in code page 949."""
    return unicodedata.normalize("NFC", text) if OUT == "cp949" else text


class encodings(unittest.TestCase):
    def check(self, result, read, status, gists):
        self.assertEqual(result.returncode, status)
        expected = as_written(model.full_output(read))
        # The code page's substitute for what it lacks, and a note that says so.
        self.assertEqual(result.stdout, expected.encode(OUT, errors="replace"))
        err = result.stderr.decode(OUT)
        if cannot_show(expected):
            gists = gists + [NOT_SHOWN]
        for gist in gists:
            self.assertEqual(err.count(gist), 1, err)
        # One line each: the fault, the unused input, the names not shown.
        messages = (status != 0) + (UNUSED in gists) + (NOT_SHOWN in gists) + (READ_AS_CP949 in gists)
        self.assertEqual(err.count("\n"), messages, err)

    def test_table(self):
        with tempfile.TemporaryDirectory() as d:
            for what, fed, read, status, gists in encoding_rows():
                roster = Path(d) / "목록.txt"
                roster.write_bytes(fed)
                with self.subTest(what, given="on standard input"):
                    self.check(run(fed), read, status, gists)
                with self.subTest(what, given="as a file"):
                    self.check(run(b"", args=[native_path(roster)]), read, status, gists)

    def test_a_pipe_that_pauses_inside_a_character_reads_the_same(self):
        for what, fed, read, status, gists in encoding_rows():
            if any(b >= 0x80 for b in fed) and status == 0:
                with self.subTest(what):
                    self.check(run_slowly(fed), read, status, gists)

    def test_an_emoji_is_named_in_the_note(self):
        if not WINDOWS:
            self.skipTest("UTF-8 output holds every character")
        result = run("별😀 0 0 0 0 0 0\n".encode())
        self.assertIn("별<U+1F600>", result.stderr.decode(OUT))

    def test_windows_code_page_does_not_follow_wines_language(self):
        if not WINDOWS:
            self.skipTest("the Windows build only")
        outputs = [run(ROSTER.encode(), {"LANG": lang}).stdout
                   for lang in ("ko_KR.UTF-8", "C.UTF-8")]
        self.assertEqual(outputs[0], outputs[1])
        self.assertEqual(outputs[0].decode("cp949"), model.full_output(ROSTER))

    def test_windows_type_shows_the_saved_plan(self):
        if not WINDOWS:
            self.skipTest("the Windows build only")
        with tempfile.TemporaryDirectory() as d:
            plan = Path(d) / "plan.txt"
            with open(plan, "wb") as f:
                subprocess.run(COMMAND, input=ROSTER.encode(), stdout=f, stderr=subprocess.PIPE,
                               env=ENV, timeout=120, check=True)
            shown = subprocess.run([*COMMAND[:-1], "cmd", "/c", "type", "Z:" + str(plan)],
                                   capture_output=True, env=ENV, timeout=120, check=True).stdout
        self.assertEqual(text_lines(shown).decode("cp949"), model.full_output(ROSTER))


def first_line_within(stream, seconds):
    """The first line `stream` gives, or "" when none begins within `seconds`."""
    import select
    if not select.select([stream], [], [], seconds)[0]:
        return ""
    return stream.readline().decode()


def native_path(path):
    """How the program is given a path: Wine's drive Z: is the Unix root."""
    return "Z:" + str(path).replace("/", "\\") if WINDOWS else str(path)


class command_lines(unittest.TestCase):
    def test_table(self):
        with tempfile.TemporaryDirectory() as d:
            folder = Path(d) / "바탕 화면"
            folder.mkdir()
            roster = folder / "이름 목록.txt"
            roster.write_bytes(ROSTER.encode())
            loop = folder / "고리 목록.txt"
            (folder / "고리").symlink_to(loop)
            loop.symlink_to(folder / "고리")
            piped = run(ROSTER.encode())
            self.assertEqual(piped.returncode, 0)
            # The version is the CMake project's, the one place it is written.
            version = re.search(r"project\(mission_planner VERSION ([0-9.]+)",
                                (HERE.parent / "CMakeLists.txt").read_text()).group(1)
            rows = [
                # arguments, stdin, status, stdout (None: not checked), gists on stderr
                (["--help"], b"", 0, None, []),
                (["-h"], b"", 0, None, []),
                (["--version"], b"", 0, f"mission_planner {version}\n".encode(), []),
                ([native_path(roster)], b"", 0, piped.stdout, []),
                (["-"], ROSTER.encode(), 0, piped.stdout, []),
                ([native_path(folder / "없는 파일.txt")], b"", 1, b"", ["없는 파일.txt", "없습니다"]),
                ([native_path(folder)], b"", 1, b"", ["바탕 화면", "폴더"]),
                # Symbolic links that lead back to themselves (ELOOP).
                ([native_path(loop)], b"", 1, b"", ["고리 목록", "심볼릭 링크", "실제 경로"]),
                # A file name longer than the system allows.
                ([native_path(folder / ("가" * 300 + ".txt"))], b"", 1, b"",
                 ["가" * 300, "허용하는 길이보다 깁니다", "짧은 경로"]),
                (["--bogus"], b"", 2, b"", ["--bogus", "사용법"]),
                ([native_path(roster), "second.txt"], b"", 2, b"", ["second.txt", "사용법"]),
                # At most one view, and --day within the period.
                (["--table", "--csv"], ROSTER.encode(), 2, b"", ["--csv", "하나만", "사용법"]),
                (["--day", "7", "--day", "8"], ROSTER.encode(), 2, b"", ["--day", "하나만"]),
                (["--day", "21"], ROSTER.encode(), 2, b"", ["'21'", "7", "20", "사용법"]),
                (["--day=6"], ROSTER.encode(), 2, b"", ["'6'", "7", "20"]),
                (["--day", "1e1"], ROSTER.encode(), 2, b"", ["'1e1'", "7", "20"]),
                (["--day"], ROSTER.encode(), 2, b"", ["--day", "7", "20"]),
                (["--day", "13", native_path(roster)], b"", 0,
                 model.day_output(ROSTER, 13).encode(OUT), []),
            ]
            if WINDOWS:
                rows.append((["/?"], b"", 0, None, []))
            for args, stdin, status, stdout, gists in rows:
                with self.subTest(args=args):
                    result = run(stdin, args=args)
                    self.assertEqual(result.returncode, status)
                    err = result.stderr.decode(OUT)
                    if stdout is not None:
                        self.assertEqual(result.stdout, stdout)
                    else:  # the usage: no prompts, no plan, no wait
                        out = result.stdout.decode(OUT)
                        self.assertIn("사용법: mission_planner", out)
                        self.assertIn("--version", out)
                        self.assertNotIn(model.PROMPT, out)
                        self.assertNotIn(model.PAUSE, out)
                    for gist in gists:
                        self.assertIn(gist, err)
                    if status == 0:
                        self.assertEqual(err, "")

    def test_a_file_without_read_permission(self):
        if WINDOWS:
            self.skipTest("POSIX permissions")
        with tempfile.TemporaryDirectory() as d:
            os.chmod(d, 0o755)
            roster = Path(d) / "잠긴 목록.txt"
            roster.write_bytes(ROSTER.encode())
            roster.chmod(0)
            # root reads everything: run as nobody then.
            as_user = (["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
                       if os.geteuid() == 0 else [])
            result = subprocess.run(as_user + COMMAND + [str(roster)], input=b"",
                                    capture_output=True, env=ENV, timeout=120)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        err = result.stderr.decode()
        self.assertIn("잠긴 목록.txt", err)
        self.assertIn("권한", err)

    def test_a_named_pipe_without_a_writer_is_waited_for_and_said_so(self):
        if WINDOWS:
            self.skipTest("POSIX named pipes")
        piped = run(ROSTER.encode())
        with tempfile.TemporaryDirectory() as d:
            fifo = Path(d) / "목록 파이프"
            os.mkfifo(fifo)
            proc = subprocess.Popen(COMMAND + [str(fifo)], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV)
            try:
                # Told before the wait, not after the writer came.
                note = first_line_within(proc.stderr, 60)
                self.assertIn("'" + str(fifo) + "'", note)
                self.assertIn("기다립니다", note)
                self.assertIn("Ctrl-C", note)
                self.assertIsNone(proc.poll())
                fifo.write_bytes(ROSTER.encode())
                out, err = proc.communicate(timeout=120)
            finally:
                proc.kill()
                proc.wait()
            self.assertEqual(proc.returncode, 0, err)
            self.assertEqual(out, piped.stdout)
            self.assertEqual(err, b"")
            # Ctrl-C during the wait ends the program as the signal does.
            proc = subprocess.Popen(COMMAND + [str(fifo)], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV)
            try:
                self.assertIn("기다립니다", first_line_within(proc.stderr, 60))
            finally:
                proc.send_signal(signal.SIGINT)
                out, _ = proc.communicate(timeout=120)
            self.assertEqual(proc.returncode, -signal.SIGINT)
            self.assertEqual(out, b"")
        # A pipe that has its writer already (as <(...) gives) is read at once,
        # unsaid; and whole when its bytes came before the program looked.
        for written_first in (False, True):
            with self.subTest(written_first=written_first):
                read_end, write_end = os.pipe()
                with os.fdopen(write_end, "wb") as writer:
                    if written_first:
                        writer.write(ROSTER.encode())
                        writer.close()
                    proc = subprocess.Popen(COMMAND + [f"/dev/fd/{read_end}"],
                                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, env=ENV, pass_fds=[read_end])
                    os.close(read_end)
                    if not written_first:
                        time.sleep(0.2)  # the program opens the pipe before the first byte
                        writer.write(ROSTER.encode())
                out, err = proc.communicate(timeout=120)
                self.assertEqual((proc.returncode, out, err), (0, piped.stdout, b""))

    def test_windows_exe_carries_its_version(self):
        if not WINDOWS:
            self.skipTest("the Windows build only")
        exe = Path(COMMAND[-1]).read_bytes()
        for text in ("ProductName", "mission_planner", "ProductVersion", "FileDescription"):
            self.assertIn(text.encode("utf-16-le"), exe)


def display_width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def file_columns(text):
    """Columns a terminal gives text written as it is: marks, joining jamo,
    controls and format characters none, wide characters two."""
    def columns(c):
        if unicodedata.category(c) in ("Mn", "Me", "Cf", "Cc", "Zl", "Zp"):
            return 0
        if "\u1160" <= c <= "\u11ff" or "\ud7b0" <= c <= "\ud7ff":
            return 0
        return 2 if unicodedata.east_asian_width(c) in "WF" else 1
    return sum(columns(c) for c in text)




# Rosters the views are checked on: names of their own kinds, the same
# name several times, more names than slots, none at all.
VIEW_ROSTERS = [
    ("the usual roster", ROSTER),
    ("no names", "0 0 0 0 0 0\n"),
    ("one name", "가 0 0 0 0 0 0\n"),
    ("a name entered four times, in two groups",
     "활쟁이 활쟁이 활쟁이 0 그림자 0 0 활쟁이 0 0 0\n"),
    ("more names than slots", "궁일 궁이 궁삼 궁사 궁오 궁육 0 도일 도이 0 해일 0 전일 전이 전삼 0 "
                              "법일 0 제일 제이 제삼 0\n"),
    ("only the stand-in group", "0 0 0 0 0 제논하나 제논둘 제논셋\n"),
    ("names a spreadsheet would misread", 'a,b "q" 0 =1+1 -1 0 @x 0 +x \'=,\' 0 0 "" 0\n'),
]


def random_rosters(count, seed):
    rng = random.Random(seed)
    alphabet = "가나다라마바사아자차카타파하궁수도적AB,=\"@-1"
    for trial in range(count):
        groups = []
        for _ in range(6):
            names = ["".join(rng.choice(alphabet) for _ in range(rng.randint(1, 4)))
                     for _ in range(rng.choice([0, 1, 2, 3, 5, 8]))]
            groups.append(" ".join("00" if n == "0" else n for n in names) + " 0")
        yield f"random roster {trial}", "\n".join(groups) + "\n"


class views(unittest.TestCase):
    def test_day_is_the_reports_block_with_its_running_total(self):
        for what, roster in VIEW_ROSTERS:
            for day in (7, 13, 20):
                with self.subTest(what, day=day):
                    result = run(roster.encode(), args=["--day", str(day)])
                    self.assertEqual(result.returncode, 0)
                    self.assertEqual(result.stderr, b"")
                    self.assertEqual(result.stdout.decode(OUT), model.day_output(roster, day))

    def table_lines(self, roster, result):
        self.assertEqual(result.returncode, 0, result.stderr)
        _, _, prompts = model.read_roster(roster)
        out = result.stdout.decode(OUT)
        self.assertTrue(out.startswith(prompts) and out.endswith(model.PAUSE + "\n"))
        lines = out[len(prompts):-len(model.PAUSE) - 1].split("\n")[:-1]
        self.assertEqual(lines[0], "")  # the table starts on a row of its own
        return lines[1:]

    def test_table_rows_are_the_five_plans(self):
        for what, roster in VIEW_ROSTERS + list(random_rosters(20, 1120)):
            with self.subTest(what):
                lines = self.table_lines(roster, run(roster.encode(), args=["--table"]))
                columns, total = model.table_plans(roster)
                self.assertEqual(lines[0].split(), [heading for heading, _, _ in columns])
                self.assertEqual(lines[0].split(), ["7·12·17일", "8·13·18일", "9·14·19일",
                                                    "10·15·20일", "11·16일"])
                for k in range(9):  # names hold no blanks: the blanks part the cells
                    self.assertEqual(lines[1 + k].split(),
                                     [model.mission_name(k)] + [s[k] for _, s, _ in columns])
                self.assertEqual(lines[10].split(), ["점수"] + [str(score) for _, _, score in columns])
                self.assertEqual(lines[11], f"총점 : {total:,}")
                self.assertEqual(len(lines), 12)  # nothing shortened, so no list
                # Aligned: every cell of a column starts where its heading does.
                starts = [display_width(lines[0][:lines[0].index(h)]) for h, _, _ in columns]
                for line in lines[1:11]:
                    cells = line.split()[1:]
                    at, col = 0, []
                    for cell in cells:
                        at = line.index(cell, at)
                        col.append(display_width(line[:at]))
                        at += len(cell)
                    self.assertEqual(col, starts, line)

    def test_table_columns_line_up_whatever_the_names(self):
        # Written to a file the names are as they are: every cell must start
        # at the display column of its heading, as a terminal shows the file.
        for what, name in LOOK_CASES:
            if cannot_show(name):  # written as '?', which the look does not measure yet
                continue
            with self.subTest(what):
                roster = f"{name} B 0 0 0 0 0 0\n"
                result = run(roster.encode(OUT), args=["--table"])
                self.assertEqual(result.returncode, 0, result.stderr)
                out = result.stdout.decode(OUT)
                lines = out.split("\n")
                lines = lines[next(i for i, line in enumerate(lines) if "7·12·17일" in line):]
                starts = [file_columns(lines[0][:m.start()]) for m in re.finditer("[^ ]+", lines[0])]
                self.assertEqual(len(starts), 5)
                for line in lines[1:11]:
                    cells = [file_columns(line[:m.start()]) for m in re.finditer("[^ ]+", line)]
                    self.assertEqual(cells[1:], starts, repr(line))

    def test_table_fits_80_columns_and_lists_what_it_shortens(self):
        long = ("가나다라마바사아자차카타파하 " "궁수의아주긴이름하나 0 도적긴이름도적긴이름도적 0 "
                "해적 0 전사의이름은길어서잘린다 짧은이 0 긴법사이름긴법사이름긴법사 0 0\n")
        lines = self.table_lines(long, run(long.encode(), args=["--table"]))
        for line in lines:
            self.assertLessEqual(display_width(line), 80, line)
        columns, total = model.table_plans(long)
        listed = lines.index("줄여 쓴 이름:")
        self.assertEqual(lines[listed - 1], f"총점 : {total:,}")
        shortened = {}
        for line in lines[listed + 1:]:
            shorts, full = line.strip().split(" = ")
            self.assertNotIn(full, shortened.values(), "a name listed twice")
            for short in shorts.split(", "):
                self.assertTrue(short.endswith("…") and full.startswith(short[:-1]), line)
                shortened[short] = full
        for k in range(9):
            cells = lines[1 + k].split()[1:]
            for cell, (_, slots, _) in zip(cells, columns):
                # In full, or shortened and listed with the name it stands for.
                self.assertEqual(shortened.get(cell, cell), slots[k])
        self.assertIn("짧은이", lines[1 + 9 - 1] + "".join(lines[1:10]))
        self.assertGreaterEqual(len(shortened), 4)

    def test_by_character_and_advice_are_the_models(self):
        # --by-character follows each entry through all fourteen days;
        # --advice plans again with one more name per group.
        for option, expected, seed in [("--by-character", model.by_character_output, 1121),
                                       ("--advice", model.advice_output, 1123)]:
            for what, roster in VIEW_ROSTERS + list(random_rosters(20, seed)):
                with self.subTest(what, option=option):
                    result = run(roster.encode(), args=[option])
                    self.assertEqual(result.returncode, 0)
                    self.assertEqual(result.stdout.decode(OUT), expected(roster))

    def test_by_character_gives_a_repeated_name_each_entrys_own_slots(self):
        # Four names, so the last goes through the leftovers: the first
        # 활쟁이 takes the archers' slots, the second the leftover's.
        roster = "활쟁이 활쟁이 0 그림자 0 0 전사 0 0 0\n"
        lines = run(roster.encode(), args=["--by-character"]).stdout.decode(OUT).split("\n")
        self.assertEqual(lines, model.by_character_output(roster).split("\n"))
        self.assertEqual(lines[2], "활쟁이 (궁수): 아케인300 7·12·17일, 멀티킬100 8·13·18일, "
                                   "엘몹3 9·14·19일, 룬1 10·15·20일, 몬파1 11·16일")
        self.assertEqual(lines[3], "활쟁이 (궁수): 멀티킬100 7·10·12·15·17·20일, 엘몹3 8·13·18일, "
                                   "아케인300 9·11·14·16·19일")

    def test_csv_is_the_same_bytes_everywhere(self):
        for what, roster in VIEW_ROSTERS + list(random_rosters(20, 1122)):
            with self.subTest(what):
                result = subprocess.run(COMMAND + ["--csv"], input=roster.encode(),
                                        capture_output=True, env=ENV, timeout=120)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, b"")  # no prompts nobody reads, no wait
                self.assertEqual(result.stdout, model.csv_bytes(roster))

    def test_csv_quotes_and_defuses_formulas(self):
        roster = 'a,b "q" 0 =1+1 -1 0 @x 0 +x 0 0 0\n'
        out = run(roster.encode(), args=["--csv"]).stdout.decode("utf-8-sig")
        rows = out.replace("\r\n", "\n").split("\n")
        self.assertEqual(rows[0], "날짜,일차,레범몬300,콤보100,일일보스,스타포스300,몬파1,룬1,엘몹3,"
                                  "멀티킬100,아케인300,점수,총점")
        cells = set(",".join(rows[1:]).split(","))
        for field in ('"a', 'b"', '"""q"""', "'=1+1", "'-1", "'@x", "'+x"):
            self.assertIn(field, cells)

    def test_csv_to_a_full_disk_is_a_failure(self):
        with open("/dev/full", "wb") as full:
            result = run(ROSTER.encode(), stdout=full, args=["--csv"])
        self.assertEqual(result.returncode, 1)
        self.assertIn("출력", result.stderr.decode(OUT))


    def test_today_inside_and_outside_the_period(self):
        if WINDOWS:
            self.skipTest("faketime does not reach a program under Wine")
        if os.environ.get("MISSION_PLANNER_SANITIZED") == "1":
            # libfaketime's clock_gettime is called by the sanitizers' start-up
            # before it is ready, and the program never gets to main.
            self.skipTest("libfaketime hangs a program built with the sanitizers")
        rows = [("2026-11-07 08:00:00", 0, 7), ("2025-11-13 23:59:00", 0, 13),
                ("2026-11-20 00:01:00", 0, 20), ("2026-11-06 12:00:00", 1, None),
                ("2026-11-21 00:00:00", 1, None), ("2027-03-15 12:00:00", 1, None)]
        self.assertIsNotNone(shutil.which("faketime"), "faketime: bash scripts/setup.sh test")
        for when, status, day in rows:
            with self.subTest(when):
                result = subprocess.run(["faketime", when] + COMMAND + ["--today"],
                                        input=ROSTER.encode(), capture_output=True, env=ENV,
                                        timeout=120)
                self.assertEqual(result.returncode, status, result.stderr)
                if day is not None:
                    self.assertEqual(result.stdout.decode(), model.day_output(ROSTER, day))
                    continue
                # Before roster entry: no prompt, and the date and the period named.
                self.assertEqual(result.stdout, b"")
                year, month, mday = (int(x) for x in when.split()[0].split("-"))
                err = result.stderr.decode()
                self.assertIn(f"{year}년 {month}월 {mday}일", err)
                self.assertIn("11월 7일", err)
                self.assertIn("11월 20일", err)
        # A clock whose time has no local date: its year is past what one holds.
        for offset in ("+100000000000000000s", "-100000000000000000s"):
            with self.subTest(offset=offset):
                result = subprocess.run(["faketime", "-f", offset] + COMMAND + ["--today"],
                                        input=ROSTER.encode(), capture_output=True, env=ENV,
                                        timeout=120)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stdout, b"")
                err = result.stderr.decode()
                self.assertIn("시스템 시계에서 오늘 날짜를 읽을 수 없어서", err)
                self.assertIn("--day D", err)
                self.assertEqual(err.count("\n"), 1, err)


ZEROS = "0 0 0 0 0 0\n"
MANY_NAMES = " ".join(f"n{i}" for i in range(300_000)) + " " + ZEROS
# A million names of one character each, Hangul and ASCII, over all six groups.
ONE_CHARACTER_NAMES = "".join(
    "\n".join(chr(0xAC00 + i % 11172) if i % 7 else chr(0x41 + i % 26)
               for i in range(g, 1_000_000, 6)) + "\n0\n" for g in range(6))

# What was typed, the status it must end with, and the text read before a
# fault (all of it when there is none): the report is the model's for that.
HOSTILE = [
    # A NUL is a bad byte: the name it is in is cut short, not taken.
    ("a NUL byte inside a name", b"A\0B \0 0 0 0 0 0 0\n", 1, ""),
    ("a NUL byte on a later line", b"A 0\nB\0C 0 0 0 0 0\n", 1, "A 0\n"),
    ("one name of six megabytes", ("가" * 2_000_000 + " " + ZEROS).encode(), 0,
     "가" * 2_000_000 + " " + ZEROS),
    ("nothing but whitespace", b" \t\n\r\n \x0b\x0c\n", 0, " \t\n\r\n \x0b\x0c\n"),
    ("CR-LF line ends", b"A B\r\n0\r\nC\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", 0,
     "A B\r\n0\r\nC\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"),
    ("an overlong encoding", b"A 0 B \xc0\xaf 0 0 0 0\n", 1, "A 0 B "),
    ("a four-byte overlong", b"A \xf0\x80\x80\xaf 0\n", 1, "A "),
    ("an encoded surrogate", b"A \xed\xa0\x80 0 " + ZEROS.encode(), 1, "A "),
    ("a character cut off by the end", "A 가 ".encode() + b"\xeb\x82", 1, "A 가 "),
    ("300,000 names in one group", MANY_NAMES.encode(), 0, MANY_NAMES),
    ("1,000,000 one-character names", ONE_CHARACTER_NAMES.encode(), 0, ONE_CHARACTER_NAMES),
]


# Redirected input that is not UTF-8 but reads as code page 949 is read as
# that (on POSIX with a note).
READS_AS_CP949 = {"an overlong encoding"}


class hostile_inputs(unittest.TestCase):
    def test_table(self):
        for what, typed, status, read in HOSTILE:
            noted = what in READS_AS_CP949 and not WINDOWS
            if what in READS_AS_CP949:
                status, read = 0, typed.decode("cp949")
            with self.subTest(what):
                result = run(typed)
                self.assertEqual(result.returncode, status)
                self.assertEqual(result.stdout.decode(OUT), model.full_output(read))
                if noted:
                    self.assertEqual(result.stderr.decode(OUT).count(READ_AS_CP949), 1)
                elif status == 0:
                    self.assertEqual(result.stderr, b"")
                else:
                    self.assertEqual(result.stderr.decode(OUT).count("\n"), 1)

    def test_a_nul_is_a_bad_byte_in_every_encoding_told_with_its_line(self):
        def utf16le(text):
            return b"\xff\xfe" + text.encode("utf-16-le")
        def utf32be(text):
            return b"\0\0\xfe\xff" + text.encode("utf-32-be")
        cases = [("UTF-8", "A 0\n가\0 0 0 0 0 0\n".encode()),
                 ("CP949", "궁 0\n궁\0 0 0 0 0 0\n".encode("cp949")),
                 ("UTF-16", utf16le("A 0\n가\0 0 0 0 0 0\n")),
                 ("UTF-32", utf32be("A 0\n가\0 0 0 0 0 0\n"))]
        for what, typed in cases:
            with self.subTest(what):
                result = run(typed)
                self.assertEqual(result.returncode, 1)
                errors = [line for line in result.stderr.decode(OUT).splitlines()
                          if line.startswith("오류: ")]
                self.assertEqual(len(errors), 1, result.stderr.decode(OUT))
                self.assertIn("2번째 줄", errors[0])
                self.assertIn("널 문자", errors[0])
                self.assertNotIn("UTF-8로", errors[0])

    def test_the_cp949_note_names_the_file_given_and_gives_a_pipe_no_iconv(self):
        if WINDOWS:
            self.skipTest("the note is the Linux rule's")
        roster = "궁수 0 0 0 0 0 0\n".encode("cp949")
        with tempfile.TemporaryDirectory() as d:
            path = Path(d) / "목록 1.txt"
            path.write_bytes(roster)
            named = run(b"", args=[str(path)]).stderr.decode(OUT)
            self.assertIn(f"iconv -f CP949 -t UTF-8 < '{path}' > 새파일", named)
            self.assertNotIn("원래파일", named)
            with path.open("rb") as f:
                redirected = subprocess.run(COMMAND, stdin=f, capture_output=True, env=ENV,
                                            timeout=120).stderr.decode(OUT)
            self.assertIn("iconv -f CP949 -t UTF-8 < 원래파일", redirected)
        piped = run(roster).stderr.decode(OUT)
        self.assertIn(READ_AS_CP949, piped)
        self.assertNotIn("iconv", piped)

    def test_closed_pipe(self):
        proc = subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=ENV)
        proc.stdout.read(50)  # less than the first prompts in any encoding
        proc.stdout.close()
        _, err = proc.communicate(MANY_NAMES.encode(), timeout=120)
        if WINDOWS:  # no SIGPIPE: the write fails, and that is a failure
            self.assertEqual(proc.returncode, 1)
            self.assertIn("출력", text_lines(err).decode(OUT))
        else:
            self.assertEqual(proc.returncode, -13)  # ended by SIGPIPE, as is normal
            self.assertEqual(err, b"")


# Each way of showing the plan, the report first.
VIEWS = ([], ["--day", "7"], ["--table"], ["--by-character"], ["--csv"], ["--advice"])


def limited_run(limit_bytes, stdin=b"", args=(), stdout=subprocess.PIPE):
    """A run whose address space is limited to `limit_bytes`, as `ulimit -v` does.

    `stdin` is the bytes it reads, or a file it reads from."""
    import resource

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_bytes, limit_bytes))
    source = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    return subprocess.run(COMMAND + list(args), **source, stdout=stdout,
                          stderr=subprocess.PIPE, env=ENV, timeout=120, preexec_fn=limit)


# Every way a run that cannot go on for want of memory may end.
MEMORY_MESSAGES = ("메모리가 부족해서", "이름 하나가 너무 길어서")


@unittest.skipIf(os.environ.get("MISSION_PLANNER_SANITIZED") == "1",
                 "the sanitizers reserve more address space than any limit here")
class memory_limits(unittest.TestCase):
    def setUp(self):
        if WINDOWS:
            self.skipTest("POSIX resource limits")

    def test_any_limit_ends_with_the_plan_or_a_korean_message(self):
        loaded = 0
        for kib in range(4_000, 14_000, 100):
            with self.subTest(kib=kib):
                result = limited_run(kib * 1024, ROSTER.encode())
                err = result.stderr.decode("utf-8", errors="replace")
                if result.returncode == 127:  # the loader, before the program runs
                    self.assertTrue("error while loading shared libraries" in err
                                    or "cannot allocate TLS data structures" in err, err)
                    continue
                loaded += 1
                if result.returncode == 0:
                    self.assertEqual(result.stdout, model.full_output(ROSTER).encode())
                    continue
                self.assertEqual(result.returncode, 1, err)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(err.startswith("오류: "), err)
                self.assertTrue(any(m in err for m in MEMORY_MESSAGES), err)
        self.assertGreater(loaded, 0)

    def test_a_long_name_costs_about_four_times_its_size_in_every_view(self):
        # Four bytes a character where it is kept, and room to start; the
        # views are written as they go: none holds a copy of the name or the
        # roster. VIEWS holds the plain run too. Whatever its characters: a
        # name that takes few columns in a file (controls, marks on one
        # letter) fits a table's cell whole, or is shortened to most of it.
        size = 20 * 1024 * 1024
        names = (
            ("letters", b"a" * size),
            ("control characters", b"\x01" * size),
            ("marks on one letter", b"e" + "\u0301".encode() * (size // 2)),
            ("controls, then letters", b"\x01" * size + b"a" * 100),
        )
        with tempfile.TemporaryDirectory() as d:
            roster = Path(d) / "long.txt"
            for what, name in names:
                roster.write_bytes(name + b" " + ZEROS.encode())
                for view in VIEWS:
                    with self.subTest(name=what, view=view):
                        result = limited_run(16 * 1024 * 1024 + 5 * size,
                                             args=[*view, str(roster)], stdout=subprocess.DEVNULL)
                        self.assertEqual(result.returncode, 0, result.stderr.decode())
                        self.assertEqual(result.stderr, b"")

    def test_a_view_that_runs_out_names_the_long_name(self):
        # Short of memory anywhere, reading or showing, one long name is
        # what ran out: never advice to enter fewer names.
        size = 4 * 1024 * 1024
        with tempfile.TemporaryDirectory() as d:
            roster = Path(d) / "long.txt"
            roster.write_bytes("가".encode() * size + b" " + ZEROS.encode())
            for view in VIEWS:
                for mib in range(12, 12 + 4 * size // (1024 * 1024) * 2, 4):
                    with self.subTest(view=view, mib=mib):
                        result = limited_run(mib * 1024 * 1024, args=[*view, str(roster)],
                                             stdout=subprocess.DEVNULL)
                        err = result.stderr.decode("utf-8", errors="replace")
                        if result.returncode == 0:
                            self.assertEqual(err, "")
                            continue
                        self.assertEqual(result.returncode, 1, err)
                        self.assertEqual(err.count("\n"), 1, err)
                        self.assertIn("이름 하나가 너무 길어서", err)

    def test_an_endless_name_is_told_as_one_name_too_long(self):
        # An endless run of "a" through a pipe (a NUL would be a bad byte).
        with open("/dev/zero", "rb") as zeros:
            endless = subprocess.Popen(["tr", "\\000", "a"], stdin=zeros,
                                       stdout=subprocess.PIPE)
        try:
            result = limited_run(200 * 1024 * 1024, stdin=endless.stdout,
                                 stdout=subprocess.DEVNULL)
        finally:
            endless.stdout.close()
            endless.kill()
            endless.wait()
        self.assertEqual(result.returncode, 1)
        self.assertIn("이름 하나가 너무 길어서", result.stderr.decode())


if __name__ == "__main__":
    binary, emulator = sys.argv[1], sys.argv[2:]
    del sys.argv[1:]
    COMMAND = emulator + [binary]
    WINDOWS = bool(emulator)
    OUT = "cp949" if WINDOWS else "utf-8"
    if WINDOWS:
        # Wine starts its background services with the first program and they
        # inherit that program's pipes; a persistent server started first, and
        # a first run with no pipes, keep every later run's pipes its own.
        server = str(Path(emulator[-1]).with_name("wineserver"))
        # One already running (another Wine program's) serves as well, and
        # is not this run's to stop.
        if subprocess.run([server, "-p"], env=ENV).returncode == 0:
            atexit.register(subprocess.run, [server, "-k"], env=ENV)
        subprocess.run(COMMAND, input=b"", stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=ENV, timeout=300)
    unittest.main(verbosity=2)
