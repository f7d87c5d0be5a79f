"""The game's core and its views never reach the console, the terminal or
the program's command line, not even through a header of a header: the web
page compiles them with none of those. Follows every #include "..." from the
files under src/core/ and src/views/ and names the chain of each one that
gets there. And every file of src/ includes only its own layer and those
below it (LAYERS): no include reaches up.
And no literal of src/ holds Hangul but in the messages and the event's
tables (HANGUL_ALLOWED): every word the user sees is written once.

Usage: layering_test.py [--src DIR]   (default: this tree's src/)
"""
import argparse
import fnmatch
import os
import re
import sys
import tempfile
import unittest
from collections import deque
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent / "src"
src_dir = SOURCE  # what the real-tree test checks; --src changes it

CHECKED_DIRS = ("core", "views")
FORBIDDEN_DIRS = ("console", "terminal")
FORBIDDEN_FILES = ("command_line.h", "main.cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


# The layers of src/, lowest first: a folder, or a file at the top of src/.
LAYERS = [
    ("platform",),
    ("text",),
    ("event",),
    ("messages",),
    ("core",),
    ("views",),
    ("command_line.h", "command_line.cc"),
    ("terminal",),
    ("console",),
    ("main.cc", "web"),
]


# Every word the user sees comes from the messages; Hangul in a literal
# anywhere else is a word written twice. The event's tables name its job
# groups, missions and month: they are the game's facts, below the messages.
# (A character written as its escape, such as the syllable table_view
# measures a cell with, is no word.)
HANGUL_ALLOWED = {
    "messages/": "every text the user sees",
    "event/tables.h": "the event's job groups, missions and month, as the game names them",
}
LITERAL_FILES = (".h", ".cc", ".inc", ".js")
HANGUL = re.compile("[\u1100-\u11ff\u3130-\u318f\ua960-\ua97f\uac00-\ud7ff\uffa0-\uffdc]")
# A comment, or a literal: a raw string, a string, a character, a JavaScript
# template. Comments come first, so a quote inside one starts nothing.
TOKEN = re.compile(r"""
    (?P<comment> //[^\n]* | /\*.*?\*/ )
  | (?P<literal>
        (?:u8|[uUL])?R"(?P<delimiter>[^()\\\s]{0,16})\(.*?\)(?P=delimiter)"
      | (?:u8|[uUL])?"(?:\\.|[^"\\\n])*"
      | (?:u8|[uUL])?'(?:\\.|[^'\\\n])*'
      | `(?:\\.|[^`\\])*`
    )""", re.S | re.X)


# docs/architecture.md's table of files ("### 파일"): each file of src/ has
# its line there. A name in its first column is a path from src/ (or from
# the top of the tree), may end in .* for every suffix, and may be a
# suffix alone after a name (`command_line.h`, `.cc`).
ARCHITECTURE = SOURCE.parent / "docs" / "architecture.md"
FILES_HEADING = "### 파일"


class layering_error(Exception):
    pass


def is_forbidden(name):
    """name: a path relative to src/, with forward slashes."""
    return name.split("/", 1)[0] in FORBIDDEN_DIRS or name in FORBIDDEN_FILES


def inside(src, path):
    """path relative to src (normalised, '/'-separated), or None when outside it."""
    relative = os.path.relpath(os.path.normpath(path), src)
    if relative == ".." or relative.startswith(".." + os.sep) or os.path.isabs(relative):
        return None
    return relative.replace(os.sep, "/")


def included(src, name):
    """The files, relative to src, that the file src/name includes: each
    "x/y.h" taken from src/ and from the including file's folder. A forbidden
    name counts even where the file is missing (it would be reached where it
    exists); other missing files are skipped."""
    text = (Path(src) / name).read_text(encoding="utf-8", errors="replace")
    found = []
    for target in INCLUDE.findall(text):
        for base in (src, os.path.join(src, os.path.dirname(name))):
            candidate = inside(src, os.path.join(base, target))
            if candidate is None or candidate in found:
                continue
            if is_forbidden(candidate) or (Path(src) / candidate).is_file():
                found.append(candidate)
    return found


def check(src):
    """(the files started from, [chain of names for each file that reaches a
    forbidden one]). Raises layering_error when there is nothing to check."""
    src = os.path.abspath(src)
    starts = sorted(inside(src, str(p)) for d in CHECKED_DIRS
                    for p in Path(src, d).rglob("*") if p.is_file())
    if not starts:
        raise layering_error(f"no file under {src}/{{{','.join(CHECKED_DIRS)}}}/: "
                             "nothing was checked")
    chains = []
    for start in starts:
        # Breadth first, so the chain shown is a shortest one.
        came_from = {start: None}
        queue = deque([start])
        while queue:
            name = queue.popleft()
            if is_forbidden(name):
                chain = []
                while name is not None:
                    chain.append(name)
                    name = came_from[name]
                chains.append(chain[::-1])
                break
            for target in included(src, name):
                if target not in came_from:
                    came_from[target] = name
                    queue.append(target)
    return starts, chains


def layer_of(name):
    """The index in LAYERS of src/name, or None for a file of no layer."""
    top = name.split("/", 1)[0]
    for index, members in enumerate(LAYERS):
        if top in members:
            return index
    return None


def upward(src):
    """[(file, what it includes)] for each include of a higher layer, or of
    a file in no layer. Raises layering_error when src/ holds no file."""
    src = os.path.abspath(src)
    files = sorted(inside(src, str(p)) for p in Path(src).rglob("*")
                   if p.is_file() and p.suffix in (".h", ".cc"))
    if not files:
        raise layering_error(f"no source file under {src}: nothing was checked")
    found = []
    for name in files:
        own = layer_of(name)
        if own is None:
            found.append((name, name))
            continue
        for target in included(src, name):
            theirs = layer_of(target)
            if theirs is None or theirs > own:
                found.append((name, target))
    return found


def hangul_literals(src):
    """[(file, line)] for each literal with Hangul in it in a source file of
    src/ outside HANGUL_ALLOWED. Raises layering_error when src/ holds none."""
    src = os.path.abspath(src)
    files = sorted(inside(src, str(p)) for p in Path(src).rglob("*")
                   if p.is_file() and p.suffix in LITERAL_FILES)
    if not files:
        raise layering_error(f"no source file under {src}: nothing was checked")
    found = []
    for name in files:
        if any(name == allowed or (allowed.endswith("/") and name.startswith(allowed))
               for allowed in HANGUL_ALLOWED):
            continue
        text = (Path(src) / name).read_text(encoding="utf-8")
        for token in TOKEN.finditer(text):
            if token.group("literal") and HANGUL.search(token.group("literal")):
                found.append((name, text.count("\n", 0, token.start()) + 1))
    return found


def table_names(doc):
    """The names in the first column of the files table of `doc` (a text),
    suffixes alone made whole. Raises layering_error when it has no table."""
    lines = doc.splitlines()
    if FILES_HEADING not in lines:
        raise layering_error(f"no '{FILES_HEADING}' heading: no table of files")
    names = []
    for line in lines[lines.index(FILES_HEADING) + 1:]:
        if not line.startswith("|"):
            if names:
                break
            continue
        cell = line.split("|")[1]
        whole = None
        for name in re.findall(r"`([^`]+)`", cell):
            if name.startswith(".") and whole is not None:
                folder, _, base = whole.rpartition("/")
                name = (folder + "/" if folder else "") + base.split(".", 1)[0] + name
            names.append(name)
            whole = name
    if not names:
        raise layering_error(f"no file named under '{FILES_HEADING}'")
    return names


def untabled(src, doc):
    """(the files of src/ no name of the table covers, the names that
    cover nothing in src/ nor at the tree's top): both sorted."""
    src = os.path.abspath(src)
    files = sorted(inside(src, str(p)) for p in Path(src).rglob("*") if p.is_file())
    names = table_names(doc)
    missing = [f for f in files if not any(fnmatch.fnmatchcase(f, n) for n in names)]
    top = Path(src).parent
    stale = sorted(n for n in names if not any(fnmatch.fnmatchcase(f, n) for f in files)
                   and not any(any(base.glob(n)) for base in (Path(src), top)))
    return missing, stale


def describe(chains):
    return "\n".join(" -> ".join("src/" + n for n in chain) for chain in chains)


class this_tree(unittest.TestCase):
    def test_core_and_views_reach_no_console_terminal_or_command_line(self):
        starts, chains = check(src_dir)
        # The real tree has sources in both folders: an empty walk is a fault here.
        for folder in CHECKED_DIRS:
            self.assertTrue(any(s.startswith(folder + "/") and s.endswith(".cc") for s in starts),
                            f"no .cc file found under {src_dir}/{folder}/")
        self.assertEqual(chains, [], "these includes reach code the web page does not have:\n"
                         + describe(chains))


    def test_every_file_includes_only_its_layer_and_below(self):
        self.assertEqual(upward(src_dir), [], "these include a layer above their own "
                         "(or a file in no layer of LAYERS):\n" +
                         "\n".join(f"src/{a} -> src/{b}" for a, b in upward(src_dir)))


    def test_no_word_the_user_sees_outside_the_messages(self):
        self.assertEqual(hangul_literals(src_dir), [], "Hangul in a literal outside the "
                         "messages and the event's tables (move the words to messages/):\n" +
                         "\n".join(f"src/{a}:{n}" for a, n in hangul_literals(src_dir)))


    def test_every_file_of_src_has_its_line_in_the_architecture(self):
        missing, stale = untabled(src_dir, ARCHITECTURE.read_text(encoding="utf-8"))
        self.assertEqual(missing, [], f"files of src/ that {ARCHITECTURE.name}'s table of "
                         f"files ('{FILES_HEADING}') does not name")
        self.assertEqual(stale, [], f"names in {ARCHITECTURE.name}'s table of files that "
                         "name no file")


class files_table(unittest.TestCase):
    """The table check, on small trees and tables made for them."""

    TREE = {"main.cc": "", "command_line.h": "", "command_line.cc": "",
            "core/a.h": "", "core/a.cc": "", "core/b.h": "", "web/api.js": ""}
    CASES = [
        ("every file, by name, a suffix alone and .*",
         "| `main.cc` | x |\n| `command_line.h`, `.cc` | x |\n| `core/a.*`, `core/b.h` | x |\n"
         "| `web/api.js` | x |\n", [], []),
        ("a file left out, and a folder covers none of its files",
         "| `main.cc`, `command_line.*` | x |\n| `core/a.*`, `web/` | x |\n",
         ["core/b.h", "web/api.js"], []),
        ("a name of no file, and a name at the tree's top",
         "| `main.cc`, `command_line.*`, `core/*`, `web/api.js` | x |\n| `core/gone.h` | x |\n"
         "| `docs/architecture.md` | x |\n", [], ["core/gone.h"]),
        ("a suffix alone after a name in a folder",
         "| `main.cc`, `command_line.*`, `core/a.h`, `.cc`, `core/b.h`, `web/*` | x |\n", [], []),
    ]

    def test_cases(self):
        for title, table, missing, stale in self.CASES:
            with self.subTest(title):
                root = fake_trees.make(self, {"src/" + n: t for n, t in self.TREE.items()}
                                       | {"docs/architecture.md": ""})
                doc = f"# x\n\n{FILES_HEADING}\n| 파일 | 담긴 것 |\n|---|---|\n{table}\n| `a` | b |\n"
                self.assertEqual(untabled(root / "src", doc), (missing, stale))

    def test_a_document_without_the_table_fails(self):
        for doc in ["# x\n| `main.cc` | x |\n", f"{FILES_HEADING}\n\nno table\n"]:
            with self.subTest(doc=doc):
                with self.assertRaises(layering_error):
                    table_names(doc)


class hangul_check(unittest.TestCase):
    """The literal check, on small trees made for it."""

    CASES = [
        ("words in the messages and the tables, Hangul in comments and escapes", {
            "messages/messages.cc": 'const auto a = L"\uc810\uc218";\n',
            "event/tables.h": 'inline constexpr auto g = L"\uad81\uc218";\n',
            "core/day_report.cc": '// writes "\uc810\uc218 : " \n/* \'\uc77c\' */\n'
                                  'auto s = L"\\uAC00";  // \uac00\n',
            "web/module_api.js": "// '\ud55c'\nconst a = 'ok';\n",
        }, []),
        ("a string, a character, a raw string, a template, each on its line", {
            "core/day_report.cc": 'int a;\nauto s = L"\uc810\uc218 : ";\nauto c = L\'\uc77c\';\n'
                                  'auto r = LR"x(\n\ucd1d\uc810)x";\n',
            "web/module_api.js": "const a = `\n\ud55c`;\n",
        }, [("core/day_report.cc", 2), ("core/day_report.cc", 3), ("core/day_report.cc", 4),
            ("web/module_api.js", 1)]),
        ("a quote or a comment's mark inside a literal starts nothing", {
            "views/v.cc": 'auto a = L"\\" // ";  auto b = L"\ud55c";\n'
                          'auto c = "/*"; auto d = L"\ud55c"; // */\n',
        }, [("views/v.cc", 1), ("views/v.cc", 2)]),
        ("a file beside the messages' folder or the tables is not theirs", {
            "messages_extra.h": 'auto a = L"\ud55c";\n',
            "event/tables.cc": 'auto a = L"\ud55c";\n',
        }, [("event/tables.cc", 1), ("messages_extra.h", 1)]),
    ]

    def test_cases(self):
        for title, files, expected in self.CASES:
            with self.subTest(title):
                self.assertEqual(sorted(hangul_literals(fake_trees.make(self, files))),
                                 sorted(expected))

    def test_an_empty_tree_fails(self):
        with self.assertRaises(layering_error):
            hangul_literals(fake_trees.make(self, {}))


class layer_order(unittest.TestCase):
    """The order check, on small trees made for it."""

    CASES = [
        ("each layer down", {
            "main.cc": '#include "console/console.h"\n#include "views/v.h"\n',
            "console/console.h": '#include "terminal/t.h"\n#include "command_line.h"\n',
            "terminal/t.h": '#include "text/x.h"\n#include "platform/p.h"\n',
            "command_line.h": '#include "messages/outcome.h"\n',
            "views/v.h": '#include "core/r.h"\n',
            "core/r.h": '#include "messages/messages.h"\n#include "event/tables.h"\n',
            "messages/messages.cc": '#include "event/tables.h"\n',
            "messages/messages.h": '#include "text/x.h"\n',
            "messages/outcome.h": '#include "event/calendar_date.h"\n',
            "event/calendar_date.h": '#include "event/tables.h"\n',
            "event/tables.h": "",
            "text/x.h": "",
            "platform/p.h": "",
        }, []),
        ("a view up to the console, the core up to a view", {
            "views/v.cc": '#include "console/console.h"\n',
            "core/c.cc": '#include "views/v.h"\n',
            "console/console.h": "",
            "views/v.h": "",
        }, [("core/c.cc", "views/v.h"), ("views/v.cc", "console/console.h")]),
        ("the messages up to the core, a table kept there too", {
            "messages/messages.cc": '#include "core/plan_day.h"\n',
            "messages/outcome.h": '#include "core/calendar_date.h"\n',
            "core/plan_day.h": "",
            "core/calendar_date.h": "",
        }, [("messages/messages.cc", "core/plan_day.h"),
            ("messages/outcome.h", "core/calendar_date.h")]),
        ("the event's tables up to the messages", {
            "event/tables.h": '#include "messages/messages.h"\n#include "text/x.h"\n',
            "messages/messages.h": "",
            "text/x.h": "",
        }, [("event/tables.h", "messages/messages.h")]),
        ("a folder in no layer", {
            "gui/window.cc": '#include "text/x.h"\n',
            "text/x.h": "",
        }, [("gui/window.cc", "gui/window.cc")]),
    ]

    def test_cases(self):
        for title, files, expected in self.CASES:
            with self.subTest(title):
                self.assertEqual(sorted(upward(fake_trees.make(self, files))), sorted(expected))

    def test_an_empty_tree_fails(self):
        with self.assertRaises(layering_error):
            upward(fake_trees.make(self, {}))


class fake_trees(unittest.TestCase):
    """The check itself, on small trees made for it."""

    CASES = [
        ("clean, with a cycle and a missing and a system header", {
            "core/a.cc": '#include "core/a.h"\n#include <vector>\n#include "gone.h"\n',
            "core/a.h": '#include "text/t.h"\n',
            "text/t.h": '#include "text/u.h"\n',
            "text/u.h": '#include "text/t.h"\n',
            "views/v.cc": '#include "core/a.h"\n',
            "console/console.h": "",
            "command_line.h": "",
        }, []),
        ("two steps to console/", {
            "core/a.cc": '#include "messages/m.h"\n',
            "messages/m.h": '#  include "console/console.h"\n',
            "console/console.h": "",
            "views/v.cc": "",
        }, [["core/a.cc", "messages/m.h", "console/console.h"]]),
        ("from the including file's folder, to command_line.h", {
            "views/v.cc": '#include "helper.h"\n',
            "views/helper.h": '#include "../command_line.h"\n',
            "command_line.h": "",
        }, [["views/helper.h", "command_line.h"],
            ["views/v.cc", "views/helper.h", "command_line.h"]]),
        ("a header of core/ to terminal/, and one to main.cc", {
            "core/k.h": '#include "terminal/key_decoder.h"\n',
            "core/m.h": '#include "../main.cc"\n',
            "terminal/key_decoder.h": "",
            "main.cc": "",
        }, [["core/k.h", "terminal/key_decoder.h"], ["core/m.h", "main.cc"]]),
        ("a forbidden header that is missing still counts", {
            "views/v.h": '#include "console/console.h"\n',
        }, [["views/v.h", "console/console.h"]]),
        ("a name like a forbidden one is not one", {
            "core/a.cc": '#include "text/console.h"\n#include "command_line_texts.h"\n',
            "text/console.h": "",
            "command_line_texts.h": "",
        }, []),
    ]

    def make(self, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = Path(folder.name)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return root

    def test_cases(self):
        for title, files, expected in self.CASES:
            with self.subTest(title):
                starts, chains = check(self.make(files))
                self.assertTrue(starts)
                self.assertEqual(sorted(chains), sorted(expected))

    def test_a_tree_with_nothing_to_check_fails(self):
        for files in [{}, {"text/t.h": '#include "console/console.h"\n'}]:
            with self.subTest(files=files):
                with self.assertRaises(layering_error):
                    check(self.make(files))

    def test_the_message_names_the_chain(self):
        chains = [["core/a.cc", "messages/m.h", "command_line.h"]]
        self.assertEqual(describe(chains),
                         "src/core/a.cc -> src/messages/m.h -> src/command_line.h")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--src", type=Path, default=SOURCE, help="the src/ folder to check")
    args, rest = parser.parse_known_args()
    src_dir = args.src
    unittest.main(argv=sys.argv[:1] + rest, verbosity=2)
