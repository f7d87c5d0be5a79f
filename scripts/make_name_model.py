#!/usr/bin/env python3
"""Writes the tables of the name model (src/text/name_model_tables.inc): how
plausible a token is as a name, for telling CP949 from UTF-8 in roster files
without a byte-order mark.

Usage: make_name_model.py > src/text/name_model_tables.inc

The counts come from word lists that Debian ships, and the scripts of
letters the lists do not have from Unicode's own data (unicode-data:
/usr/share/unicode/Scripts.txt and UnicodeData.txt); install them first:
    apt-get install hunspell-ko wfrench wngerman wspanish wportuguese witalian \
        wpolish wdanish wswedish wnorwegian hunspell-sk hunspell-hu hunspell-tr \
        hunspell-ro hunspell-el hunspell-ru unicode-data

  hunspell-ko   /usr/share/hunspell/ko.dic     Korean
  wfrench, wngerman, wspanish, wportuguese, witalian, wpolish, wdanish,
  wswedish, wnorwegian (/usr/share/dict/...), hunspell-sk, hunspell-hu,
  hunspell-tr, hunspell-ro (/usr/share/hunspell/...)  Latin-script languages
  hunspell-el   /usr/share/hunspell/el_GR.dic  Greek
  hunspell-ru   /usr/share/hunspell/ru_RU.dic  Russian

Each list's holders and licence (GPL-2+, GPL-3+, MPL, LGPL, CC-BY-SA, public
domain and a BSD-style licence among them), as its package's own copyright
file states them, are in debian/copyright under "Files: src/text/name_model*";
the Windows zip's and the page's notices carry the same. The tables are under
GPL-3+, which every list allows: a list only under a licence that does not
(hunspell-cs, GPL-2 only) is no source of them, whatever it would add.

The tables hold counts turned into costs, not words. A word list tells how
often a letter occurs among words rather than in running text, which is what
names are like anyway. Hunspell keeps Korean words as conjoining jamo; they
are composed (NFC) before syllables are counted. The output is the same byte
for byte on every run over the same lists.
"""

import collections
import functools
import math
import sys
import unicodedata

DICT = "/usr/share/dict/"
HUNSPELL = "/usr/share/hunspell/"
# Each list, its encoding, and whether it is a hunspell .dic (a count line
# first, affix flags after a '/').
LATIN = [
    (DICT + "french", "utf-8", False),
    (DICT + "ngerman", "utf-8", False),
    (DICT + "spanish", "utf-8", False),
    (DICT + "portuguese", "utf-8", False),
    (DICT + "italian", "utf-8", False),
    (DICT + "polish", "utf-8", False),
    (DICT + "danish", "utf-8", False),
    (DICT + "swedish", "iso8859-1", False),
    (DICT + "bokmaal", "iso8859-1", False),
    (HUNSPELL + "sk_SK.dic", "utf-8", True),
    (HUNSPELL + "hu_HU.dic", "utf-8", True),
    (HUNSPELL + "tr_TR.dic", "utf-8", True),
    (HUNSPELL + "ro_RO.dic", "utf-8", True),
]
GREEK = [(HUNSPELL + "el_GR.dic", "iso8859-7", True)]
CYRILLIC = [(HUNSPELL + "ru_RU.dic", "utf-8", True)]
KOREAN = (HUNSPELL + "ko.dic", "utf-8", True)
# How much of the European letter model each script has; within a script
# every language weighs the same, however long its list.
SCRIPTS = [(LATIN, 0.6), (GREEK, 0.2), (CYRILLIC, 0.2)]

# The letters the model knows: Latin (with its extensions up to IPA), Greek
# and Cyrillic. A letter of these blocks that no list has gets a small share,
# less in Latin Extended-B, whose letters hardly any language writes.
LETTER_RANGES = [(0x41, 0x250), (0x370, 0x530)]
UNSEEN_SHARE = 1e-6
UNSEEN_SHARE_RARE = 1e-7
# Each language's bigram is mixed with its unigram: most pairs of a name
# are seen pairs.
BIGRAM_WEIGHT = 0.95
# A word's end, where the unigram knows nothing of it.
END_SHARE = 0.2
# How much of a language's letters come from all languages' (a letter it
# never writes stays possible), and the fewest times a pair must occur in a
# language's list to be kept (rarer ones cost as unpaired letters).
LANGUAGE_MIX = 0.001
MIN_PAIR_COUNT = 3
# Syllables no word has: the 2,350 of KS X 1001 are the common ones.
UNSEEN_COMMON_SYLLABLE = 0.1
UNSEEN_RARE_SYLLABLE = 0.02
# Costs are whole hundredths of a bit, so every build decides alike.
SCALE = 100
UNICODE = "/usr/share/unicode/"
# Letters of any script, by Unicode's data: a letter costs as one of its
# script's letters drawn at random (log2 of how many it has), at most 16
# bits. Han, Hiragana, Katakana and Bopomofo are one writing: Japanese mixes
# them in a word.
MOST_SCRIPT_LETTER = 16.0
ONE_WRITING = {"Hiragana": "Han", "Katakana": "Han", "Bopomofo": "Han"}


def words(path, encoding, is_dic):
    with open(path, encoding=encoding) as f:
        lines = f.read().split("\n")
    if is_dic:
        lines = lines[1:]
    for line in lines:
        word = line.split("/")[0].strip()
        if word:
            yield unicodedata.normalize("NFC", word)


def in_ranges(o):
    return any(lo <= o < hi for lo, hi in LETTER_RANGES)


@functools.lru_cache(maxsize=None)
def is_letter(c):
    return unicodedata.category(c)[0] == "L" and in_ranges(ord(c))


@functools.lru_cache(maxsize=None)
def lower(c):
    low = c.lower()
    return low if len(low) == 1 and in_ranges(ord(low)) else c


# Case: the state before a letter and whether it is a capital.
CASE_STATES = ["start", "after_capital", "in_capitals", "in_small"]


def next_case_state(state, capital):
    if state == "start":
        return "after_capital" if capital else "in_small"
    return "in_capitals" if capital else "in_small"


def cost(p):
    return round(-math.log2(p) * SCALE)


def main():
    # Per language: its pairs (with the word's edges) and letters, as shares
    # of its words; the case of letters over all.
    languages = []
    case_weight = collections.Counter()
    for lists, script_weight in SCRIPTS:
        for path, encoding, is_dic in lists:
            share = script_weight / len(lists)
            pairs = collections.Counter()
            cases = collections.Counter()
            n = 0
            for word in words(path, encoding, is_dic):
                if not all(is_letter(c) for c in word):
                    continue
                n += 1
                state = "start"
                prev = "^"
                for c in word:
                    capital = lower(c) != c
                    cases[(state, capital)] += 1
                    state = next_case_state(state, capital)
                    low = lower(c)
                    pairs[(prev, low)] += 1
                    prev = low
                pairs[(prev, "$")] += 1
            for key, v in cases.items():
                case_weight[key] += share * v / n
            languages.append((path.rsplit("/", 1)[1].split(".")[0], share, pairs))

    # Every letter of the ranges, with the share all languages give it: a
    # language's letters are mixed with it, so a letter it never writes is
    # unlikely there, not impossible.
    overall = collections.Counter()
    for _, share, pairs in languages:
        n = sum(v for (a, b), v in pairs.items() if b != "$")
        for (a, b), v in pairs.items():
            if b != "$":
                overall[b] += share * v / n
    for lo, hi in LETTER_RANGES:
        for o in range(lo, hi):
            c = chr(o)
            if is_letter(c) and lower(c) == c:
                overall[c] += UNSEEN_SHARE_RARE if 0x180 <= o < 0x250 else UNSEEN_SHARE
    overall_total = sum(overall.values())

    # Index 0 is the word's edge (its start as the letter before, its end
    # as the letter after); the letters follow in code point order.
    alphabet = sorted(overall)
    index = {c: i + 1 for i, c in enumerate(alphabet)}
    index["^"] = 0
    index["$"] = 0

    out = sys.stdout
    out.write("// Generated by scripts/make_name_model.py from Debian's word lists; do not edit.\n")
    out.write("// Costs in hundredths of a bit (-100 log2 p).\n\n")

    # Each code point of the letter ranges: 0 where it is no letter, else
    # its small letter's index, with 0x8000 for a capital.
    for lo, hi in LETTER_RANGES:
        out.write(f"constexpr std::uint16_t letters_{lo:04X}[] = {{\n")
        row = []
        for o in range(lo, hi):
            c = chr(o)
            entry = 0
            if is_letter(c) and lower(c) in index:
                entry = index[lower(c)] | (0x8000 if lower(c) != c else 0)
            row.append(f"0x{entry:04X}")
        write_rows(out, row, 10)
        out.write("};\n")
    out.write(f"\nconstexpr int letter_count = {len(alphabet) + 1};\n")
    seen = {b for _, _, pairs in languages for (a, b) in pairs if b != "$"}
    out.write("// Whether some language's list has the letter (by index): one none has\n")
    out.write("// is a letter the model never saw.\n")
    out.write("constexpr bool letter_seen[] = {\n")
    write_rows(out, ["false"] + ["true" if c in seen else "false" for c in alphabet], 12)
    out.write("};\n")
    out.write(f"constexpr int language_count = {len(languages)};\n\n")

    names = []
    for name, share, pairs in languages:
        ident = name.replace("-", "_")
        names.append((ident, share))
        letters = collections.Counter()
        prev_total = collections.Counter()
        for (a, b), v in pairs.items():
            prev_total[a] += v
            if b != "$":
                letters[b] += v
        n = sum(letters.values())

        def backoff(c):
            if c == "$":
                return (1 - BIGRAM_WEIGHT) * END_SHARE
            p = (letters[c] + LANGUAGE_MIX * n * overall[c] / overall_total) / (n * (1 + LANGUAGE_MIX))
            return (1 - BIGRAM_WEIGHT) * p

        out.write(f"// {name}: the cost of a letter (or of the word's end, at 0) after one\n")
        out.write("// its pairs do not have it after, then the pairs seen: the letter before\n")
        out.write("// times 1024 plus the letter, sorted.\n")
        out.write(f"constexpr std::uint16_t {ident}_unpaired[] = {{\n")
        write_rows(out, [str(cost(backoff("$")))] + [str(cost(backoff(c))) for c in alphabet], 12)
        out.write("};\n")
        seen = []
        for (a, b), v in pairs.items():
            if v < MIN_PAIR_COUNT:
                continue
            p = BIGRAM_WEIGHT * v / prev_total[a] + backoff(b)
            seen.append((index[a] * 1024 + index[b], cost(p)))
        seen.sort()
        out.write(f"constexpr std::uint32_t {ident}_pair_keys[] = {{\n")
        write_rows(out, [str(k) for k, _ in seen], 10)
        out.write("};\n")
        out.write(f"constexpr std::uint16_t {ident}_pair_costs[] = {{\n")
        write_rows(out, [str(c) for _, c in seen], 12)
        out.write("};\n\n")

    out.write("// Each language, and what it costs to be in it (its share of the model).\n")
    out.write("constexpr language languages[] = {\n")
    for ident, share in names:
        out.write(f"    {{{ident}_unpaired, {ident}_pair_keys, {ident}_pair_costs, "
                  f"std::size({ident}_pair_keys), {cost(share)}}},\n")
    out.write("};\n\n")

    out.write("// A letter's case, by the state before it: small, then capital.\n")
    out.write("constexpr std::uint16_t case_costs[][2] = {\n")
    for state in CASE_STATES:
        small = case_weight[(state, False)] + 1e-4
        capital = case_weight[(state, True)] + 1e-4
        total = small + capital
        out.write(f"    {{{cost(small / total)}, {cost(capital / total)}}},  // {state}\n")
    out.write("};\n")

    syllables = collections.Counter()
    for word in words(*KOREAN):
        for c in word:
            if 0xAC00 <= ord(c) <= 0xD7A3:
                syllables[c] += 1
    common = set()
    for lead in range(0xB0, 0xC9):
        for trail in range(0xA1, 0xFF):
            try:
                common.add(bytes([lead, trail]).decode("euc-kr"))
            except UnicodeDecodeError:
                pass
    total = sum(syllables.values()) + UNSEEN_COMMON_SYLLABLE * len(common)
    total += UNSEEN_RARE_SYLLABLE * (11172 - len(common))
    out.write("\n// Each Hangul syllable, U+AC00 to U+D7A3.\n")
    out.write("constexpr std::uint16_t syllable_costs[] = {\n")
    row = []
    for o in range(0xAC00, 0xD7A4):
        c = chr(o)
        extra = UNSEEN_COMMON_SYLLABLE if c in common else UNSEEN_RARE_SYLLABLE
        row.append(str(cost((syllables[c] + extra) / total)))
    write_rows(out, row, 12)
    out.write("};\n")
    write_scripts(out)


def unicode_ranges(path):
    """(first, last, value) of a UCD file of "code points ; value" lines."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                points, value = (x.strip() for x in line.split(";")[:2])
                first, _, last = points.partition("..")
                yield int(first, 16), int(last or first, 16), value


def general_categories():
    cats = {}
    first = None
    with open(UNICODE + "UnicodeData.txt", encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            o = int(fields[0], 16)
            if fields[1].endswith("First>"):
                first = o
            elif fields[1].endswith("Last>"):
                for x in range(first, o + 1):
                    cats[x] = fields[2]
            else:
                cats[o] = fields[2]
    return cats


def write_scripts(out):
    """Each run of code points of one class: a script's letters (its id), a
    combining mark or a letter of no script of its own (1: it goes with the
    letter before), or neither (0). Unassigned code points go with the run
    before them, which keeps the runs few."""
    scripts = {}
    for first, last, value in unicode_ranges(UNICODE + "Scripts.txt"):
        for o in range(first, last + 1):
            scripts[o] = ONE_WRITING.get(value, value)
    cats = general_categories()
    names = sorted({v for o, v in scripts.items() if cats.get(o, "Cn")[0] == "L"
                    and v not in ("Common", "Inherited")})
    ids = {n: i + 2 for i, n in enumerate(names)}
    letters = collections.Counter()

    def class_of(o):
        cat = cats.get(o, "Cn")
        script = scripts.get(o, "Unknown")
        if cat[0] == "L" and script in ids:
            letters[script] += 1
            return ids[script]
        return 1 if cat[0] in "LM" else 0

    runs = []
    before = None
    for o in range(0x110000):
        c = class_of(o) if o in cats else before
        if c != before:
            runs.append(f"0x{o << 8 | c:08X}")
            before = c
    out.write("\n// Code points by script: each run's first code point times 256 plus its\n")
    out.write("// class (0: no letter; 1: a mark or a letter of no script of its own,\n")
    out.write("// which goes with the letter before; else the script's id).\n")
    out.write("constexpr std::uint32_t script_runs[] = {\n")
    write_rows(out, runs, 6)
    out.write("};\n")
    out.write("// What a letter of each script costs: as one of its letters at random,\n")
    out.write(f"// at most {MOST_SCRIPT_LETTER:g} bits.\n")
    out.write("constexpr std::uint16_t script_letter_costs[] = {\n    0, 0,\n")
    for n in names:
        bits = min(math.log2(letters[n]), MOST_SCRIPT_LETTER)
        out.write(f"    {round(bits * SCALE)},  // {n}, {letters[n]} letters\n")
    out.write("};\n")
    for n in ("Latin", "Greek", "Cyrillic", "Han", "Hangul"):
        out.write(f"constexpr int {n.lower()}_script = {ids[n]};\n")


def write_rows(out, items, per_row):
    for i in range(0, len(items), per_row):
        out.write("    " + ", ".join(items[i:i + per_row]) + ",\n")


if __name__ == "__main__":
    main()
