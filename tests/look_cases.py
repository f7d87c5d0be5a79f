"""Names of every look, for the tests that run the program: what a terminal
would draw on what stands before them, obey, or reorder by, and what takes
two columns."""

LOOK_CASES = [
    ("a leading combining mark", "\u0301X"),
    ("a Thai vowel sign alone", "\u0e33"),
    ("a name made only of marks", "\u0301\u0323"),
    ("a line separator", "a\u2028b"),
    ("a control", "a\x1bb"),
    ("a right-to-left override", "\u202eabc"),
    ("decomposed Hangul", "\u1112\u1161\u11ab\u1100\u1173\u11af"),
    ("a wide character", "漢字"),
    ("an emoji", "\U0001F600"),
]
