"""The text catalogue's generator: it takes the shipped tables as they are,
and a broken table, a key written twice or a wrong total stops the build
naming the file and line."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import tomllib
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[2]
CODEGEN = ROOT / "tools" / "codegen" / "codegen.py"
TEXTS = ROOT / "resources" / "text"
VOCABULARY = ROOT / "resources" / "vocabulary" / "CorvanStrings.toml"


class TextCatalogueTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.texts = pathlib.Path(self.dir.name) / "text"
        shutil.copytree(TEXTS, self.texts)

    def tearDown(self):
        self.dir.cleanup()

    def generate(self):
        sources = sorted(self.texts.glob("*.strings")) + [self.texts / "catalogue.toml", VOCABULARY]
        out = pathlib.Path(self.dir.name) / "out"
        return subprocess.run([sys.executable, str(CODEGEN), "text_catalogue", "--out", str(out), *map(str, sources)],
                              capture_output=True, text=True), out

    def edit(self, name, old, new):
        path = self.texts / name
        text = path.read_text(encoding="utf-8")
        self.assertIn(old, text)
        path.write_text(text.replace(old, new, 1), encoding="utf-8")
        return path

    def line_of(self, name, needle):
        lines = (self.texts / name).read_text(encoding="utf-8").splitlines()
        return next(i for i, line in enumerate(lines, 1) if needle in line)

    def test_the_shipped_tables_generate(self):
        result, out = self.generate()
        self.assertEqual(result.returncode, 0, result.stderr)
        english = (out / "resources" / "en.lproj" / "Localizable.strings").read_text(encoding="utf-8")
        self.assertIn('"superuserSmallNameLabel" = "";', english)
        self.assertIn('"rightToLeftMenuItemTitle" = " Right to Left";', english)
        self.assertIn('"CorvanStrings_PhoneType_Custom" = "Custom...";', english)
        self.assertNotIn('"lowercaseCommentLabel"', english)

    def test_faults_name_the_file_and_line(self):
        line = self.line_of("common.strings", '"yes" = "Yes";')
        # The table's total as the manifest states it, which grows with the
        # table; one text taken out must be told against it.
        manifest = tomllib.loads((TEXTS / "catalogue.toml").read_text(encoding="utf-8"))
        stated = next(t["texts"] for t in manifest["table"] if t["file"] == "common.strings")
        cases = [
            ('"yes" = "Yes";', '"yes" = "Yes"', "common.strings", line + 1, "expected"),
            ('"yes" = "Yes";', '"yes" "Yes";', "common.strings", line, "expected \"=\""),
            ('"yes" = "Yes";', '"yes" = "Yes\\";', "common.strings", line + 1, 'expected ";"'),
            ('"yes" = "Yes";', '"ok" = "Yes";', "common.strings", line, "duplicate key ok"),
            ('"yes" = "Yes";', '"yes" = "Yes";\n"cancel" = "Cancel";', "common.strings", None,
             f"(first at {{}}/common.strings:{line + 1})"),
            ('"yes" = "Yes";', '"CorvanStrings_Gender_Male" = "Yes";', "CorvanStrings.toml", None,
             "duplicate key CorvanStrings_Gender_Male"),
            ('"yes" = "Yes";', '', "common.strings", None, f"{stated - 1} texts, the manifest states {stated}"),
        ]
        for old, new, where, line_number, message in cases:
            with self.subTest(new=new):
                self.tearDown()
                self.setUp()
                self.edit("common.strings", old, new)
                result, _ = self.generate()
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message.replace("{}", str(self.texts)), result.stderr)
                if line_number is not None:
                    self.assertIn(f"{where}:{line_number}:", result.stderr)
                else:
                    self.assertIn(where, result.stderr)

    def test_every_chosen_text_needs_a_wording(self):
        self.edit("chosen.strings", '"scanItemsToAddThemToTheEntryLabel"', '"someOtherLabel"')
        result, _ = self.generate()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no wording for scanItemsToAddThemToTheEntryLabel", result.stderr)


if __name__ == "__main__":
    unittest.main()
