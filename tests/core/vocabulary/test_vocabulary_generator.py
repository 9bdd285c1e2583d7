"""The vocabulary generator refuses catalogues that break its invariants."""

from __future__ import annotations

import pathlib
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "codegen"))
sys.path.insert(0, str(ROOT / "tools" / "codegen" / "generators"))

import vocabulary  # noqa: E402
from codegen_support import SourceError  # noqa: E402

GOOD = """
categories = 2
entries = 3

[[category]]
name = "Alpha"
entries = [ { tag = -1, text = "Gone" }, { tag = 2, text = "Custom..." } ]

[[category]]
name = "Beta"
identifier_from_tag = true
entries = [ { tag = 10, text = "##-##" } ]
"""


class VocabularyGenerator(unittest.TestCase):
    def generate(self, text: str) -> dict[str, str]:
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "catalogue.toml"
            path.write_text(text, encoding="utf-8")
            return vocabulary.generate([path])

    def test_good_catalogue_yields_keys_identifiers_and_lookups(self):
        outputs = self.generate(GOOD)
        self.assertEqual(sorted(outputs), ["CorvanStrings.cpp", "CorvanStrings.h"])
        self.assertIn('inline const QString CorvanStrings_Beta = QStringLiteral("CorvanStrings_Beta");',
                      outputs["CorvanStrings.h"])
        self.assertIn("QString stringForAlphaTag(qint64 tag) const;", outputs["CorvanStrings.h"])
        source = outputs["CorvanStrings.cpp"]
        self.assertIn('{0, 2, u"CorvanStrings_Alpha_Custom", u"Custom..."}', source)
        self.assertIn('{1, 10, u"CorvanStrings_Beta_10", u"##-##"}', source)

    def test_broken_catalogues_stop_the_build(self):
        cases = {
            "count": GOOD.replace("entries = 3", "entries = 4"),
            "category order": GOOD.replace('name = "Beta"', 'name = "Aardvark"'),
            "tag order": GOOD.replace("tag = -1", "tag = 7"),
            "repeated identifier": GOOD.replace('text = "Gone"', 'text = "Cus-tom"'),
            "letters in a tag category": GOOD.replace('"##-##"', '"#A#"'),
            "no letters": GOOD.replace('"Gone"', '"..."'),
        }
        for name, text in cases.items():
            with self.subTest(name), self.assertRaises(SourceError):
                self.generate(text)

    def test_non_ascii_text_becomes_utf16_escapes(self):
        self.assertEqual(vocabulary.utf16_literal('a\u2026"\\'), 'u"a\\u2026\\"\\\\"')


if __name__ == "__main__":
    unittest.main()
