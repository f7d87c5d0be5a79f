#!/usr/bin/env python3
"""Writes tests/text/guess_words.txt: a fixed sample of real words, from
which tests/text/encoding_guess_corpus_test.cc builds the rosters it feeds
to the guess between UTF-8 and CP949.

Run again, it writes the same bytes from the same word lists (the sample is
drawn with a fixed seed from each list sorted). The lists come from these
Debian packages (the versions used are written into the sample's header):

  hunspell-ko  /usr/share/hunspell/ko.dic (UTF-8, conjoining jamo)
               spellcheck-ko contributors; MPL-1.1 or GPL-2+ or LGPL-2.1+,
               its word entries CC-BY-SA-4.0
  wfrench      /usr/share/dict/french, Paul Leyland; GPL-2+
  wngerman     /usr/share/dict/ngerman, Björn Jacke (igerman98); GPL-2+
  wspanish     /usr/share/dict/spanish; public domain
  wportuguese  /usr/share/dict/portuguese, José João de Almeida;
               GPL-2+ or LGPL-2.1+ or MPL-1.1
  witalian     /usr/share/dict/italian, Davide G. M. Salvetti; GPL-3+
  wpolish      /usr/share/dict/polish, Polish Alternative Dictionary
               Editing Team; GPL-2 or LGPL-2.1 or MPL-1.1 or Apache-2.0 or
               CC-BY-4.0
  hunspell-el  /usr/share/hunspell/el_GR.dic (ISO-8859-7), Evripidis
               Papakostas, Steve Stavropoulos; MPL-1.1 or GPL-2 or LGPL-2.1
  hunspell-ru  /usr/share/hunspell/ru_RU.dic (UTF-8), Alexander I. Lebedev;
               a BSD-style licence of four clauses

Usage: make_guess_words.py [OUTPUT]  (default: guess_words.txt beside this
script). Needs the packages above installed.
"""
import random
import re
import subprocess
import sys
import unicodedata
from pathlib import Path

SEED = 27
HUNSPELL = Path("/usr/share/hunspell")
DICT = Path("/usr/share/dict")

# How many of each: section -> count (the Latin section is per language).
KOREAN = 3000
LATIN_PER_LANGUAGE = 500
GREEK = 1000
CYRILLIC = 1000
ASCII = 600

LATIN_LISTS = [
    ("french", "wfrench"),
    ("ngerman", "wngerman"),
    ("spanish", "wspanish"),
    ("portuguese", "wportuguese"),
    ("italian", "witalian"),
    ("polish", "wpolish"),
]


def package_version(name):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], check=True,
                         capture_output=True, text=True)
    return out.stdout.strip()


def aff_encoding(dic):
    """The encoding the matching .aff's SET line names (hunspell's default:
    ISO-8859-1)."""
    for line in dic.with_suffix(".aff").read_bytes().splitlines():
        if line.startswith(b"SET "):
            name = line.split()[1].decode("ascii")
            return {"ISO8859-7": "iso-8859-7", "KOI8-R": "koi8-r"}.get(name, name)
    return "iso-8859-1"


def hunspell_words(dic):
    """The stems of a .dic: its first line is a count; a stem ends at '/'
    (its flags) or a blank (its fields)."""
    text = dic.read_bytes().decode(aff_encoding(dic))
    lines = text.splitlines()[1:]
    return [re.split(r"[/\s]", line, maxsplit=1)[0] for line in lines]


def list_words(path):
    return path.read_text(encoding="utf-8").splitlines()


def in_script(word, script):
    return all(c.isalpha() and unicodedata.name(c, "").startswith(script) for c in word)


def sample(words, count, seed):
    pool = sorted(set(words))
    if len(pool) < count:
        sys.exit(f"only {len(pool)} words to draw {count} from")
    return sorted(random.Random(seed).sample(pool, count))


def main():
    out_path = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("guess_words.txt")

    korean = []
    for stem in hunspell_words(HUNSPELL / "ko.dic"):
        word = unicodedata.normalize("NFC", stem)
        if 1 <= len(word) <= 5 and all(0xAC00 <= ord(c) <= 0xD7A3 for c in word):
            korean.append(word)

    latin = []
    ascii_words = []
    for i, (name, _) in enumerate(LATIN_LISTS):
        words = [unicodedata.normalize("NFC", w.strip()) for w in list_words(DICT / name)]
        words = [w for w in words if 2 <= len(w) <= 14 and in_script(w, "LATIN")]
        latin.append((name, sample([w for w in words if not w.isascii()], LATIN_PER_LANGUAGE,
                                   SEED + 10 + i)))
        ascii_words += [w for w in words if w.isascii() and len(w) <= 6]

    def script_words(dic, script):
        words = (unicodedata.normalize("NFC", w) for w in hunspell_words(dic))
        return [w for w in words if 2 <= len(w) <= 14 and in_script(w, script)]

    lines = [
        "## Made by tests/text/make_guess_words.py from Debian's word lists: do not edit.",
        "## " + ", ".join(f"{p} {package_version(p)}" for p in
                          ["hunspell-ko"] + [p for _, p in LATIN_LISTS] +
                          ["hunspell-el", "hunspell-ru"]),
        "# korean",
        *sample(korean, KOREAN, SEED),
        "# latin",
    ]
    for name, words in latin:
        lines += [f"## {name}", *words]
    lines += [
        "# greek",
        *sample(script_words(HUNSPELL / "el_GR.dic", "GREEK"), GREEK, SEED + 1),
        "# cyrillic",
        *sample(script_words(HUNSPELL / "ru_RU.dic", "CYRILLIC"), CYRILLIC, SEED + 2),
        "# ascii",
        *sample(ascii_words, ASCII, SEED + 3),
    ]
    out_path.write_bytes(("\n".join(lines) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
