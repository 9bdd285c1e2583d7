"""The row access generator: it writes the files CMake expects from the
repository's tables, and refuses a name that could not stand bare in an
all-rows statement."""

import importlib.util
import pathlib
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "codegen"))

from codegen_support import SourceError  # noqa: E402

LOCATION = importlib.util.spec_from_file_location(
    "row_access", ROOT / "tools" / "codegen" / "generators" / "row_access.py")
row_access = importlib.util.module_from_spec(LOCATION)
LOCATION.loader.exec_module(row_access)

TABLES = sorted((ROOT / "resources" / "database" / "tables").glob("*.toml"))


class RowAccessGeneratorTest(unittest.TestCase):
    def test_every_table_gets_its_result_class_and_each_group_its_sources(self):
        outputs = row_access.generate(TABLES)
        self.assertEqual(len([p for p in outputs if p.endswith("Result.h")]), 89)
        self.assertEqual(len([p for p in outputs if p.startswith("access/row_access_")]), len(TABLES))
        self.assertEqual(outputs["access/CorvanQueries_RowAccess.h"].count("std::shared_ptr<QDQuery> all"), 89)

    def test_a_reserved_word_as_column_name_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            copies = []
            for path in TABLES:
                text = path.read_text(encoding="utf-8")
                # staff.grp stands for the word the server reserves
                text = text.replace('name = "grp"\nproperty = "grp"', 'name = "group"\nproperty = "group"')
                copy = pathlib.Path(folder) / path.name
                copy.write_text(text, encoding="utf-8")
                copies.append(copy)
            with self.assertRaises(SourceError) as caught:
                row_access.generate(copies)
            self.assertIn("'group' cannot stand bare", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
