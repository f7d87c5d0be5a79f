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

The held-out sections come from sources the name model (scripts/
make_name_model.py) was not built from, to measure it on letters it never
saw: the hunspell dictionaries of Lithuanian (hunspell-lt), Latvian
(hunspell-lv), Estonian (myspell-et), Icelandic (hunspell-is), Vietnamese
(hunspell-vi), Arabic (hunspell-ar), Hebrew (hunspell-he) and Thai
(hunspell-th), and the Japanese and Chinese translations coreutils ships
(/usr/share/locale/{ja,zh_CN}/LC_MESSAGES/coreutils.mo: runs of kana and
kanji, and of hanzi). "korean utf-8-shaped" is every word of hunspell-ko
made only of the 345 syllables whose two CP949 bytes are also a UTF-8
character;
"overlap" is those of one or two such syllables, or such words, whose UTF-8
reading is, as it is, an entry of letters in one of the Latin-script lists
above (the model's and the held-out ones): the same bytes a likely Hangul
name and a word (찼, C3 A1, is Icelandic á).

Usage: make_guess_words.py [OUTPUT]  (default: guess_words.txt beside this
script). Needs the packages above installed.
"""
import gettext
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
        if re.match(rb"SET\s", line):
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


# The held-out sections: a name, the package, and its words.
HELD_OUT = 1000
HELD_OUT_DICTIONARIES = [
    ("lithuanian", "hunspell-lt", "lt_LT"),
    ("latvian", "hunspell-lv", "lv_LV"),
    ("estonian", "myspell-et", "et_EE"),
    ("icelandic", "hunspell-is", "is_IS"),
    ("vietnamese", "hunspell-vi", "vi_VN"),
    ("arabic", "hunspell-ar", "ar"),
    ("hebrew", "hunspell-he", "he_IL"),
    ("thai", "hunspell-th", "th_TH"),
]
LOCALE = Path("/usr/share/locale")
TRANSLATIONS = [
    ("japanese", "ja", "[\u3041-\u309f\u30a0-\u30ff\u4e00-\u9fff]{2,6}"),
    ("chinese", "zh_CN", "[\u4e00-\u9fff]{2,6}"),
]


def is_word(word):
    """Letters and their combining marks, not all ASCII."""
    return 2 <= len(word) <= 14 and not word.isascii() and all(
        c.isalpha() or unicodedata.category(c)[0] == "M" for c in word)


def translation_runs(language, pattern):
    with (LOCALE / language / "LC_MESSAGES" / "coreutils.mo").open("rb") as f:
        catalog = gettext.GNUTranslations(f)._catalog  # pylint: disable=protected-access
    runs = set()
    for text in catalog.values():
        if isinstance(text, str):
            runs.update(re.findall(pattern, text))
    return runs


def utf8_shaped(c):
    try:
        c.encode("cp949").decode("utf-8")
        return 0xAC00 <= ord(c) <= 0xD7A3
    except UnicodeError:
        return False


def utf8_shaped_words():
    """Words of hunspell-ko whose every syllable's CP949 bytes are UTF-8."""
    words = (unicodedata.normalize("NFC", w) for w in hunspell_words(HUNSPELL / "ko.dic"))
    return sorted({w for w in words if w and all(utf8_shaped(c) for c in w)})


def overlap(shaped_words):
    """Names of one or two UTF-8-shaped syllables, and such words, whose
    UTF-8 reading is an entry of letters of a Latin-script list."""
    entries = set()
    for name, _ in LATIN_LISTS:
        entries.update(unicodedata.normalize("NFC", w.strip()) for w in list_words(DICT / name))
    for dic in ["cs_CZ", "hu_HU", "tr_TR", "ro_RO"] + [d for _, _, d in HELD_OUT_DICTIONARIES[:5]]:
        entries.update(unicodedata.normalize("NFC", w) for w in hunspell_words(HUNSPELL / f"{dic}.dic"))
    shaped = [chr(o) for o in range(0xAC00, 0xD7A4) if utf8_shaped(chr(o))]
    names = set(shaped) | {a + b for a in shaped for b in shaped} | set(shaped_words)

    def reading(name):
        return name.encode("cp949").decode("utf-8")
    return sorted(n for n in names if reading(n) in entries and reading(n).isalpha())


def held_out_lines():
    lines = []
    for i, (name, _, dic) in enumerate(HELD_OUT_DICTIONARIES):
        words = [unicodedata.normalize("NFC", w) for w in hunspell_words(HUNSPELL / f"{dic}.dic")]
        pool = sorted({w for w in words if is_word(w)})
        lines += [f"# held-out {name}", *sample(pool, min(HELD_OUT, len(pool)), SEED + 20 + i)]
    for i, (name, language, pattern) in enumerate(TRANSLATIONS):
        pool = sorted(translation_runs(language, pattern))
        lines += [f"# held-out {name}", *sample(pool, min(HELD_OUT, len(pool)), SEED + 40 + i)]
    shaped_words = utf8_shaped_words()
    lines += ["# korean utf-8-shaped", *shaped_words, "# overlap", *overlap(shaped_words)]
    return lines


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
        "## " + ", ".join(f"{p} {package_version(p)}" for p in
                          [p for _, p, _ in HELD_OUT_DICTIONARIES] + ["coreutils"]),
        *held_out_lines(),
    ]
    out_path.write_bytes(("\n".join(lines) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
