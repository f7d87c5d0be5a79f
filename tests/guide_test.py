"""The guide in docs/ says what the manual page of its language says.

The reference is written twice, as a manual page (docs/man/*.1.in) and as a
guide a browser shows (docs/guide.*.md). For the lists a reader looks things
up in (the options, the editing keys, the exit statuses) each entry's name
and text must be the same in both, once the markup of each is taken away.
Each README names the options its manual page describes.

Usage: guide_test.py (reads the sources only).
"""
import re
import sys
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
DOCS = SOURCE / "docs"
# The same lists in the two languages: (manual page heading, guide heading).
SECTIONS = {
    "ko": [("옵션", "옵션"), ("편집 키", "편집 키"), ("끝 상태", "끝 상태")],
    "en": [("OPTIONS", "Options"), ("EDITING KEYS", "Editing keys"),
           ("EXIT STATUS", "Exit status")],
}
READMES = {"ko": "README.md", "en": "README.en.md"}
# An option as written: -h, --by-character, /?. Not a dash inside a word
# (CR-LF, UTF-8) or a lone '-' (standard input).
OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z-]*|/\?)")
ROFF_ESCAPES = {r"\-": "-", r"\(en": "–", r"\(em": "—", r"\(aq": "'", r"\(lq": "“",
                r"\(rq": "”", r"\(<-": "←", r"\(->": "→", r"\(bu": "•", r"\&": "", r"\e": "\\"}


def squeezed(text):
    return " ".join(text.split())


def page_strings(lines):
    """The strings a page defines (.ds), each as first defined: the English
    page defines a word in Hangul first, then its romanization for an output
    with no Hangul, and a browser shows the guide in Hangul."""
    strings = {}
    for line in lines:
        match = re.fullmatch(r"(?:\.ie \S+ )?\.ds (\S+) ?(.*)", line)
        if match:
            strings.setdefault(match.group(1), match.group(2))
    return strings


def roff_text(line, strings):
    """A roff line as the reader sees it: strings, fonts, escapes and macros
    gone."""
    joined = False
    line = re.sub(r"\\\*\[([^]]+)\]", lambda m: strings[m.group(1)], line)
    if line.startswith("."):
        macro, _, args = line[1:].partition(" ")
        words = re.findall(r'"([^"]*)"|(\S+)', args)
        words = [quoted or plain for quoted, plain in words]
        if macro in ("B", "I"):
            line = " ".join(words)
        elif macro in ("BR", "RB", "BI", "IB", "IR", "RI"):
            line = "".join(words)  # alternating fonts, no space between
        else:
            raise ValueError(f"macro not expected in a list: {line}")
    line = re.sub(r"\\f(\[[^]]*\]|.)", "", line)
    if line.endswith("\\c"):
        line, joined = line[:-2], True
    for escape, text in ROFF_ESCAPES.items():
        # A backslash the page prints (\e) is no escape left unknown.
        line = line.replace(escape, "\0" if text == "\\" else text)
    assert "\\" not in line, f"an escape this test does not know: {line}"
    return line.replace("\0", "\\"), joined


def roff_join(lines, strings):
    text = ""
    for line in lines:
        part, joined = roff_text(line, strings)
        text += part + ("" if joined else " ")
    return squeezed(text)


def page_entries(page, heading):
    """The .TP entries of a manual page's section: [(tag, text)]."""
    lines = page.read_text(encoding="utf-8").splitlines()
    start = lines.index(f".SH {heading}")
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith(".SH ")),
               len(lines))
    entries, current = [], None
    for line in lines[start + 1:end]:
        if line == ".TP":
            current = []
            entries.append(current)
        elif re.match(r"\.(PP|SS|IP|RS|RE|EX|EE)\b", line):
            current = None
        elif current is not None and not line.startswith('.\\"'):
            current.append(line)
    strings = page_strings(lines)
    return [(roff_join(entry[:1], strings), roff_join(entry[1:], strings)) for entry in entries]


def markdown_text(text):
    return squeezed(text.replace("`", "").replace("**", ""))


def guide_entries(guide, heading):
    """The list items of a guide's section, '- `tag`: text' and the lines
    indented under it: [(tag, text)]."""
    lines = guide.read_text(encoding="utf-8").splitlines()
    start = lines.index(f"## {heading}")
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("## ")),
               len(lines))
    entries = []
    item = re.compile(r"- (`[^`]+`(?:, `[^`]+`)*): (.*)")
    for line in lines[start + 1:end]:
        match = item.fullmatch(line)
        if match:
            entries.append([match.group(1), match.group(2)])
        elif line.startswith("- "):
            raise ValueError(f"a list item without a tag in {guide.name}: {line}")
        elif line.startswith("  ") and entries:
            entries[-1][1] += " " + line
        elif line.strip() and entries:
            break  # the prose after the list
    return [(markdown_text(tag), markdown_text(text)) for tag, text in entries]


def readme_options(readme):
    """The options in the first column of the README's table of options."""
    lines = readme.read_text(encoding="utf-8").splitlines()
    cells = [line.split("|")[1] for line in lines if line.startswith("| `")]
    return set(OPTION.findall(" ".join(cells)))


class guide(unittest.TestCase):
    def test_each_list_is_the_same_in_the_guide_and_the_manual_page(self):
        for lang, sections in SECTIONS.items():
            page = DOCS / "man" / f"mission_planner.{lang}.1.in"
            guide_file = DOCS / f"guide.{lang}.md"
            for page_heading, guide_heading in sections:
                with self.subTest(lang=lang, section=page_heading):
                    in_page = page_entries(page, page_heading)
                    in_guide = guide_entries(guide_file, guide_heading)
                    self.assertGreaterEqual(len(in_page), 3, "the list was not found")
                    self.assertEqual([tag for tag, _ in in_guide], [tag for tag, _ in in_page])
                    for (tag, page_text), (_, guide_text) in zip(in_page, in_guide):
                        self.assertEqual(guide_text, page_text, f"{tag} in {guide_file.name}")

    def test_each_readme_names_the_options_of_its_manual_page(self):
        for lang, name in READMES.items():
            with self.subTest(readme=name):
                page = DOCS / "man" / f"mission_planner.{lang}.1.in"
                heading = SECTIONS[lang][0][0]
                in_page = set(OPTION.findall(" ".join(tag for tag, _ in
                                                      page_entries(page, heading))))
                self.assertIn("--help", in_page)
                self.assertEqual(readme_options(SOURCE / name), in_page)

    def test_the_readmes_link_each_other_and_their_guide(self):
        for lang, name in READMES.items():
            other = READMES["en" if lang == "ko" else "ko"]
            text = (SOURCE / name).read_text(encoding="utf-8")
            with self.subTest(readme=name):
                for link in [f"]({other})", f"](docs/guide.{lang}.md)", "man mission_planner"]:
                    self.assertTrue(link in text, f"{name} does not name {link}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
