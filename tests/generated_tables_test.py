#!/usr/bin/env python3
"""The committed tables of the encoding guess are what their scripts make
from Debian's word lists (scripts/setup.sh test installs the lists): the
name model's tables, and the sample of words the guess is measured on."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


class generated_tables(unittest.TestCase):
    def test_the_name_model_tables_are_regenerated_byte_for_byte(self):
        made = subprocess.run([sys.executable, str(ROOT / "scripts/make_name_model.py")],
                              check=True, capture_output=True).stdout
        self.assertEqual(made, (ROOT / "src/text/name_model_tables.inc").read_bytes(),
                         "run scripts/make_name_model.py > src/text/name_model_tables.inc")

    def test_the_word_sample_is_regenerated_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as d:
            out = Path(d) / "guess_words.txt"
            subprocess.run([sys.executable, str(ROOT / "tests/text/make_guess_words.py"), str(out)],
                           check=True, capture_output=True)
            self.assertEqual(out.read_bytes(), (ROOT / "tests/text/guess_words.txt").read_bytes(),
                             "run tests/text/make_guess_words.py")


if __name__ == "__main__":
    unittest.main(verbosity=2)
