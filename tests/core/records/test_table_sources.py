"""The table definitions as the generators load them: the sources in the
repository pass, and a source that breaks a rule stops the build."""

import pathlib
import sys
import tempfile
import tomllib
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "codegen"))

from codegen_support import SourceError  # noqa: E402
from table_sources import load_tables  # noqa: E402

TABLES = sorted((ROOT / "resources" / "database" / "tables").glob("*.toml"))


class TableSourcesTest(unittest.TestCase):
    def test_the_repository_sources_load(self):
        tables = load_tables(TABLES)
        self.assertEqual(len(tables), 89)
        self.assertEqual(sum(len(t.columns) for t in tables), 740)

    def broken(self, old, new):
        """Loads the sources with one text replaced in the file that holds it."""
        with tempfile.TemporaryDirectory() as folder:
            copies = []
            replaced = False
            for path in TABLES:
                text = path.read_text(encoding="utf-8")
                if not replaced and old in text:
                    text = text.replace(old, new, 1)
                    replaced = True
                copy = pathlib.Path(folder) / path.name
                copy.write_text(text, encoding="utf-8")
                copies.append(copy)
            self.assertTrue(replaced, old)
            with self.assertRaises(SourceError) as caught:
                load_tables(copies)
            return str(caught.exception)

    def test_broken_sources_are_refused(self):
        cases = [
            # a property off the naming rule
            ('property = "rowID"', 'property = "rowId"', "should be rowID"),
            # a column type that does not exist
            ('type = "float8"', 'type = "float4"', "unknown type"),
            # a reference to a table that is not there
            ('references = "metablob"', 'references = "metablobs"', "no table with a row_id"),
            # a unique rule naming an unknown column
            ('unique = [["metablob_id"]]', 'unique = [["metablob"]]', "unique rule"),
            # a column added: the totals no longer hold
            ('name = "amount"\nproperty = "amount"\ntype = "numeric"',
             'name = "amount"\nproperty = "amount"\ntype = "numeric"\n\n[[table.column]]\n'
             'name = "amount_extra"\nproperty = "amountExtra"\ntype = "numeric"', "columns"),
            # columns out of column-name order
            ('name = "city"\nproperty = "city"', 'name = "zcity"\nproperty = "zcity"', "column-name order"),
        ]
        for old, new, message in cases:
            with self.subTest(new=new.splitlines()[0]):
                self.assertIn(message, self.broken(old, new))


if __name__ == "__main__":
    unittest.main()
