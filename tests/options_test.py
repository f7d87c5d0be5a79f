"""The options --help names are the options each manual page describes.

Usage: options_test.py BINARY [EMULATOR...] (the Windows .exe, redirected,
writes CP949). The manual pages are read from
docs/man: the tag of each .TP entry in their options section.
"""
import os
import re
import subprocess
import sys
import unittest
from pathlib import Path

MAN = Path(__file__).resolve().parent.parent / "docs" / "man"
COMMAND = []  # the binary, behind its emulator if it has one
OUT = "utf-8"
# An option as written: -h, --by-character, /?. Not a dash inside a word
# (CR-LF, UTF-8) or a lone '-' (standard input).
OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z-]*|/\?)")


def help_options():
    result = subprocess.run(COMMAND + ["--help"], capture_output=True, timeout=120,
                            stdin=subprocess.DEVNULL, env=dict(os.environ, WINEDEBUG="-all"))
    assert result.returncode == 0, result
    return set(OPTION.findall(result.stdout.decode(OUT)))


def man_options(page):
    """The options of a page's OPTIONS (옵션) section, from the tags of its entries."""
    lines = page.read_text(encoding="utf-8").splitlines()
    start = next(i for i, line in enumerate(lines) if line in (".SH OPTIONS", ".SH 옵션"))
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith(".SH "))
    section = lines[start:end]
    tags = [section[i + 1] for i, line in enumerate(section) if line == ".TP"]
    return set(OPTION.findall(" ".join(tags).replace("\\-", "-")))


class options(unittest.TestCase):
    def test_help_and_each_manual_page_name_the_same_options(self):
        in_help = help_options()
        self.assertIn("--help", in_help)
        for lang in ["en", "ko"]:
            page = MAN / f"mission_planner.{lang}.1.in"
            with self.subTest(page=page.name):
                in_page = man_options(page)
                self.assertEqual(in_page, in_help,
                                 f"only in {page.name}: {sorted(in_page - in_help)}; "
                                 f"only in --help: {sorted(in_help - in_page)}")


if __name__ == "__main__":
    COMMAND = sys.argv[2:] + sys.argv[1:2]
    OUT = "cp949" if len(sys.argv) > 2 else "utf-8"
    unittest.main(argv=sys.argv[:1], verbosity=2)
